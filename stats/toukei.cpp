#include "stats/toukei.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <array>
#include <vector>

#include "analysis/bunseki.h"
#include "stats/listing_model.h"
#include "ui/csv_export.h"
#include "ui/figure_fit.h"
#include "ui/look.h"
#include "ui/qt_drawing_surface.h"
#include "ui/utilities.h"
#include "ui/widgets.h"

namespace {

constexpr int32_t kWindowWidth = 8400;
constexpr int32_t kWindowHeight = 6480;
constexpr int32_t kSurfaceWidth = 3495;
constexpr int32_t kSurfaceHeight = 2295;

// Mouse buttons as the handlers number them: 1 left, 2 right, 4 middle.
int ButtonNumber(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : 4; }

// Forwards the listing's mouse-button releases to the window.
class GridMouseFilter : public QObject {
public:
    GridMouseFilter(Toukei* window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            window_->HGrid_MouseUp(ButtonNumber(e->button()), e->globalPosition().toPoint());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Toukei* window_;
};

}  // namespace

// Chime and pause for the window's screens; see Toukei::RunScreen.
class ToukeiPacer : public stats::ScreenPacer {
public:
    ToukeiPacer(Toukei* window, ui::Services& services, const States& settings, uint64_t generation)
        : window_(window), services_(services), settings_(settings), generation_(generation) {}
    void Chime() override { PlaySound(services_.sound, settings_, 2); }
    bool Wait(double seconds) override {
        WaitSeconds(services_.clock, seconds);
        // The window may have been closed or even destroyed during the wait.
        return window_ && !window_->closing_ && window_->generation_ == generation_;
    }

private:
    QPointer<Toukei> window_;
    ui::Services& services_;
    const States& settings_;
    uint64_t generation_;
};

Toukei::Toukei(AppObjects& app, ui::Services& services, QWidget* parent)
    : QDialog(parent), app_(app), services_(services) {
    InitAssets();
    setObjectName("Toukei");
    setWindowTitle(ui::Q("Ledgo３  [統計表示]"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(ui::JapaneseFont(9));
    BuildMenus();
    BuildWidgets();

    ui::CentreOnScreen(*this);

    int y = 0, m = 0, d = 0;
    services_.clock.Today(y, m, d);
    spinYear_ = y;
    spinMonth_ = m;
    ShowSpinners();
    LoadMasterLists();
    FillFilterCombos();
    SetupGrid();
    SAll->setChecked(true);
    SAll_Click();
    SHyouji_Click();
}

Toukei::~Toukei() {
    closing_ = true;
    StopScreens();
}

void Toukei::BuildWidgets() {
    const int menuHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, ui::Twips(kWindowWidth), menuHeight);

    content_ = new QWidget(this);
    content_->setObjectName("Content");
    content_->setGeometry(0, menuHeight, ui::Twips(kWindowWidth), ui::Twips(kWindowHeight));
    content_->setAutoFillBackground(true);
    QPalette pal = content_->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 240));
    content_->setPalette(pal);
    setFixedSize(ui::Twips(kWindowWidth), menuHeight + ui::Twips(kWindowHeight));
    QWidget* c = content_;

    const QString banner = ui::Q("統計表示");
    Image1 = ui::MakeLabel(c, "Image1", QString(), ui::TwipsRect(1320, 120, 3720, 825), TextDrawing::Plain, banner);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(QPixmap(":/stats/stats_banner.png"));

    // The controls in the order they take the Tab key (and are drawn), each
    // placed in twips inside its group ("" is the window itself).
    enum class Kind { Button, Option, Group, Panel, Label, Figure, Link, Spinner, Combo };
    struct Control {
        Kind kind;
        const char* in;
        const char* name;
        const char* text;
        double left, top, width, height;
        const char* spoken = nullptr;       // where the text alone says too little
        const char* description = nullptr;  // what a click does, for a label that takes one
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        void (Toukei::*click)() = nullptr;
        void (Toukei::*press)(int) = nullptr;
        double roomLeft = 0, roomRight = 0;  // a figure's free space, left and right edges
        QColor fill = {};                    // a panel's
        double points = 0;                   // a font of its own (bold), laid out before its fit
        const char* style = nullptr;
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Control controls[] = {
        {.kind = Kind::Button, .in = "", .name = "TEnd", .text = "終了", .left = 6840, .top = 360, .width = 735,
         .height = 375, .click = &Toukei::TEnd_Click},
        {.kind = Kind::Option, .in = "", .name = "SAll", .text = "全データ", .left = 360, .top = 960, .width = 1500,
         .height = 255, .click = &Toukei::SAll_Click},
        {.kind = Kind::Option, .in = "", .name = "SJouken", .text = "条件付き", .left = 360, .top = 1260,
         .width = 1500, .height = 255, .click = &Toukei::SJouken_Click},
        {.kind = Kind::Group, .in = "", .name = "Jouken", .text = "条件", .left = 2040, .top = 960, .width = 6135,
         .height = 975},
        {.kind = Kind::Option, .in = "Jouken", .name = "JAll", .text = "全日", .left = 120, .top = 300, .width = 720,
         .height = 255, .click = &Toukei::JAll_Click},
        {.kind = Kind::Option, .in = "Jouken", .name = "JYear", .text = "年", .left = 840, .top = 300, .width = 540,
         .height = 255, .click = &Toukei::JYear_Click},
        {.kind = Kind::Option, .in = "Jouken", .name = "JMonth", .text = "月", .left = 1380, .top = 300,
         .width = 540, .height = 255, .click = &Toukei::JMonth_Click},
        {.kind = Kind::Option, .in = "Jouken", .name = "J10", .text = "最近１０回", .left = 1920, .top = 300,
         .width = 1380, .height = 255, .click = &Toukei::J10_Click},
        {.kind = Kind::Spinner, .in = "Jouken", .name = "JSYear", .text = "", .left = 3420, .top = 300,
         .width = 660, .height = 255, .spoken = "年", .description = "左クリックで１年前、右クリックで１年後",
         .press = &Toukei::JSYear_MouseDown},
        {.kind = Kind::Label, .in = "Jouken", .name = "JSYearLabel", .text = "年", .left = 4110, .top = 300,
         .width = 255, .height = 255},
        {.kind = Kind::Spinner, .in = "Jouken", .name = "JSMonth", .text = "", .left = 4440, .top = 300,
         .width = 420, .height = 255, .spoken = "月", .description = "左クリックで１か月前、右クリックで１か月後",
         .press = &Toukei::JSMonth_MouseDown},
        {.kind = Kind::Label, .in = "Jouken", .name = "JSMonthLabel", .text = "月", .left = 4890, .top = 300,
         .width = 255, .height = 255},
        {.kind = Kind::Label, .in = "Jouken", .name = "Label25", .text = "店名", .left = 120, .top = 620,
         .width = 480, .height = 300},
        {.kind = Kind::Combo, .in = "Jouken", .name = "JStore", .text = "店名", .left = 600, .top = 600,
         .width = 2340, .height = 315},
        {.kind = Kind::Label, .in = "Jouken", .name = "Label26", .text = "台名", .left = 3120, .top = 620,
         .width = 480, .height = 300},
        {.kind = Kind::Combo, .in = "Jouken", .name = "JMachine", .text = "台名", .left = 3600, .top = 600,
         .width = 2340, .height = 315},
        {.kind = Kind::Button, .in = "", .name = "SHyouji", .text = "表示", .left = 600, .top = 1560, .width = 735,
         .height = 375, .click = &Toukei::SHyouji_Click},
        // Period box.
        {.kind = Kind::Panel, .in = "", .name = "PeriodBox", .text = "", .left = 240, .top = 2160, .width = 3135,
         .height = 495, .fill = QColor(224, 255, 255)},
        {.kind = Kind::Label, .in = "PeriodBox", .name = "KikanLabel", .text = "期間", .left = 120, .top = 120,
         .width = 540, .height = 255},
        {.kind = Kind::Figure, .in = "PeriodBox", .name = "HKikan", .text = "", .left = 660, .top = 120,
         .width = 2400, .height = 255, .roomLeft = 660, .roomRight = 3135 - 60},
        // Results box.
        {.kind = Kind::Panel, .in = "", .name = "ResultsBox", .text = "", .left = 240, .top = 2760, .width = 3135,
         .height = 1695, .fill = Qt::white},
        {.kind = Kind::Link, .in = "ResultsBox", .name = "SeisekiLabel", .text = "成績", .left = 120, .top = 60,
         .width = 540, .height = 255, .description = "クリックで成績画面を表示",
         .click = &Toukei::SeisekiLabel_Click, .style = "color: rgb(0,0,255); text-decoration: underline;"},
        {.kind = Kind::Figure, .in = "ResultsBox", .name = "HSeiseki", .text = "", .left = 660, .top = 60,
         .width = 2400, .height = 255, .roomLeft = 660, .roomRight = 3135 - 60},
        {.kind = Kind::Figure, .in = "ResultsBox", .name = "HKachikin", .text = "", .left = 660, .top = 300,
         .width = 1980, .height = 255, .align = right, .roomLeft = 60, .roomRight = 2640, .points = 12},
        {.kind = Kind::Label, .in = "ResultsBox", .name = "KachikinUnit", .text = "円", .left = 2670, .top = 300,
         .width = 300, .height = 255},
        {.kind = Kind::Label, .in = "ResultsBox", .name = "ToukeiLabel", .text = "統計", .left = 120, .top = 660,
         .width = 540, .height = 255},
        // Free space of each figure: up to the end of the heading before it.
        {.kind = Kind::Label, .in = "ResultsBox", .name = "ToushiLabel", .text = "投資総額", .left = 660,
         .top = 660, .width = 780, .height = 255},
        {.kind = Kind::Figure, .in = "ResultsBox", .name = "HToushi", .text = "", .left = 1440, .top = 660,
         .width = 1080, .height = 255, .align = right, .roomLeft = 1400, .roomRight = 2520},
        {.kind = Kind::Label, .in = "ResultsBox", .name = "ToushiUnit", .text = "円", .left = 2550, .top = 660,
         .width = 570, .height = 255},
        {.kind = Kind::Label, .in = "ResultsBox", .name = "ToushiAveLabel", .text = "　平　均", .left = 660,
         .top = 900, .width = 780, .height = 255},
        {.kind = Kind::Figure, .in = "ResultsBox", .name = "HToushiAve", .text = "", .left = 1440, .top = 900,
         .width = 1080, .height = 255, .align = right, .roomLeft = 1400, .roomRight = 2520},
        {.kind = Kind::Label, .in = "ResultsBox", .name = "ToushiAveUnit", .text = "円／回", .left = 2550,
         .top = 900, .width = 570, .height = 255},
        {.kind = Kind::Label, .in = "ResultsBox", .name = "KaishuuLabel", .text = "回収総額", .left = 660,
         .top = 1140, .width = 780, .height = 255},
        {.kind = Kind::Figure, .in = "ResultsBox", .name = "HKaishuu", .text = "", .left = 1440, .top = 1140,
         .width = 1080, .height = 255, .align = right, .roomLeft = 1400, .roomRight = 2520},
        {.kind = Kind::Label, .in = "ResultsBox", .name = "KaishuuUnit", .text = "円", .left = 2550, .top = 1140,
         .width = 570, .height = 255},
        {.kind = Kind::Label, .in = "ResultsBox", .name = "KaishuuAveLabel", .text = "　平　均", .left = 660,
         .top = 1380, .width = 780, .height = 255},
        {.kind = Kind::Figure, .in = "ResultsBox", .name = "HKaishuuAve", .text = "", .left = 1440, .top = 1380,
         .width = 1080, .height = 255, .align = right, .roomLeft = 1400, .roomRight = 2520},
        {.kind = Kind::Label, .in = "ResultsBox", .name = "KaishuuAveUnit", .text = "円／回", .left = 2550,
         .top = 1380, .width = 570, .height = 255},
        // Switch panel.
        {.kind = Kind::Panel, .in = "", .name = "SwitchPanel", .text = "", .left = 3600, .top = 2160,
         .width = 1095, .height = 2295, .fill = QColor(192, 255, 192)},
        {.kind = Kind::Label, .in = "SwitchPanel", .name = "Label5", .text = "表示切替", .left = 60, .top = 60,
         .width = 975, .height = 255, .align = Qt::AlignCenter, .style = "color: rgb(0,0,255);"},
        {.kind = Kind::Button, .in = "SwitchPanel", .name = "SGraph", .text = "グラフ", .left = 60, .top = 300,
         .width = 975, .height = 255, .click = &Toukei::SGraph_Click},
        {.kind = Kind::Label, .in = "SwitchPanel", .name = "Label1", .text = "ﾗﾝｷﾝｸﾞ", .left = 180, .top = 600,
         .width = 735, .height = 255, .align = Qt::AlignCenter, .style = "color: rgb(255,0,0);"},
        {.kind = Kind::Button, .in = "SwitchPanel", .name = "SGStore", .text = "優秀店", .left = 60, .top = 840,
         .width = 735, .height = 255, .click = &Toukei::SGStore_Click},
        {.kind = Kind::Button, .in = "SwitchPanel", .name = "SGWStore", .text = "劣", .left = 780, .top = 840,
         .width = 255, .height = 255, .spoken = "店ワーストランキング", .click = &Toukei::SGWStore_Click},
        {.kind = Kind::Button, .in = "SwitchPanel", .name = "SGMachine", .text = "優秀台", .left = 60, .top = 1200,
         .width = 735, .height = 255, .click = &Toukei::SGMachine_Click},
        {.kind = Kind::Button, .in = "SwitchPanel", .name = "SGWMachine", .text = "劣", .left = 780, .top = 1200,
         .width = 255, .height = 255, .spoken = "台ワーストランキング", .click = &Toukei::SGWMachine_Click},
        {.kind = Kind::Button, .in = "SwitchPanel", .name = "SGDay", .text = "曜　日", .left = 60, .top = 1560,
         .width = 975, .height = 255, .spoken = "曜日", .click = &Toukei::SGDay_Click},
        {.kind = Kind::Button, .in = "SwitchPanel", .name = "SAdvice", .text = "アドバイス", .left = 60,
         .top = 1920, .width = 975, .height = 255, .click = &Toukei::SAdvice_Click},
    };
    const QColor frameGrey(128, 128, 128);
    for (const Control& k : controls) {
        QWidget* in = *k.in ? c->findChild<QWidget*>(QString::fromLatin1(k.in)) : c;
        const QRect frame = ui::TwipsRect(k.left, k.top, k.width, k.height);
        const QString text = ui::Q(k.text);
        const QString spoken = k.spoken ? ui::Q(k.spoken) : QString();
        QWidget* made = nullptr;
        switch (k.kind) {
            case Kind::Button: {
                QPushButton* b = ui::MakeButton(in, k.name, text, frame, spoken);
                connect(b, &QPushButton::clicked, this, k.click);
                made = b;
                break;
            }
            case Kind::Option: {
                QRadioButton* r = ui::MakeOption(in, k.name, text, frame);
                connect(r, &QRadioButton::clicked, this, k.click);
                made = r;
                break;
            }
            case Kind::Group: {
                auto* g = new QGroupBox(text, in);
                g->setObjectName(QString::fromLatin1(k.name));
                g->setAccessibleName(text);
                g->setGeometry(frame);
                made = g;
                break;
            }
            case Kind::Panel:
                made = ui::MakePanel(in, k.name, k.fill, frameGrey, frame);
                break;
            case Kind::Label:
            case Kind::Figure: {
                QLabel* l = ui::MakeLabel(in, k.name, text, frame, TextDrawing::Plain);
                l->setAlignment(k.align);
                if (k.points > 0) l->setFont(ui::JapaneseFont(k.points, true));
                if (k.kind == Kind::Figure) {
                    new ui::FigureFit(l, ui::TwipsRect(k.roomLeft, k.top, k.roomRight - k.roomLeft, k.height));
                }
                made = l;
                break;
            }
            case Kind::Link:
            case Kind::Spinner: {
                ClickLabel* l = ui::MakeClickLabel(in, k.name, text, frame, TextDrawing::Plain, spoken);
                l->setAccessibleDescription(ui::Q(k.description));
                if (k.kind == Kind::Link) {
                    l->setAlignment(k.align);
                    l->setCursor(Qt::PointingHandCursor);
                    connect(l, &ClickLabel::clicked, this, k.click);
                } else {
                    l->setFrameStyle(QFrame::Box | QFrame::Plain);
                    l->setAlignment(Qt::AlignCenter);
                    auto press = k.press;
                    connect(l, &ClickLabel::pressed, this,
                            [this, press](Qt::MouseButton b) { (this->*press)(ButtonNumber(b)); });
                }
                made = l;
                break;
            }
            case Kind::Combo: {
                auto* box = new QComboBox(in);
                box->setObjectName(QString::fromLatin1(k.name));
                box->setAccessibleName(text);
                box->setEditable(false);
                box->setGeometry(frame);
                made = box;
                break;
            }
        }
        if (k.style) made->setStyleSheet(QString::fromLatin1(k.style));
    }
    auto find = [c]<class T>(T*& member, const char* name) { member = c->findChild<T*>(QString::fromLatin1(name)); };
    find(TEnd, "TEnd");
    find(SAll, "SAll");
    find(SJouken, "SJouken");
    find(Jouken, "Jouken");
    find(JAll, "JAll");
    find(JYear, "JYear");
    find(JMonth, "JMonth");
    find(J10, "J10");
    find(JSYear, "JSYear");
    find(JSYearLabel, "JSYearLabel");
    find(JSMonth, "JSMonth");
    find(JSMonthLabel, "JSMonthLabel");
    find(Label25, "Label25");
    find(JStore, "JStore");
    find(Label26, "Label26");
    find(JMachine, "JMachine");
    find(SHyouji, "SHyouji");
    find(HKikan, "HKikan");
    find(SeisekiLabel, "SeisekiLabel");
    find(HSeiseki, "HSeiseki");
    find(HKachikin, "HKachikin");
    find(HToushi, "HToushi");
    find(HToushiAve, "HToushiAve");
    find(HKaishuu, "HKaishuu");
    find(HKaishuuAve, "HKaishuuAve");
    find(SGraph, "SGraph");
    find(SGStore, "SGStore");
    find(SGWStore, "SGWStore");
    find(SGMachine, "SGMachine");
    find(SGWMachine, "SGWMachine");
    find(SGDay, "SGDay");
    find(SAdvice, "SAdvice");

    JAll->setChecked(true);
    SHyouji->setAutoDefault(true);
    SHyouji->setDefault(true);
    Label25->setBuddy(JStore);
    Label26->setBuddy(JMachine);
    c->findChild<Shape*>("ResultsBox")->SetLine(ui::Twips(3360 - 2760));
    // Tight buttons: the captions fit the small heights of the panel.
    c->findChild<QWidget*>("SwitchPanel")->setStyleSheet("QPushButton { padding: 0px; }");

    HGamen = new ui::QtDrawingSurface(kSurfaceWidth, kSurfaceHeight, c);
    HGamen->setObjectName("HGamen");
    HGamen->setAccessibleName(ui::Q("表示画面"));
    HGamen->move(ui::Twips(4680), ui::Twips(2160));
    HGamen->SetMeasureFont(font());

    Neichan = ui::MakeLabel(c, "Neichan", QString(), ui::TwipsRect(4800, 1920, 1050, 2205), TextDrawing::Plain);
    Neichan->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Neichan->setPixmap(QPixmap(":/stats/advice_neichan.png"));
    Neichan->hide();
    HGamen->AddPicture(stats::kAdvicePicture, Neichan->pixmap());

    HGrid = new QTableView(c);
    HGrid->setObjectName("HGrid");
    HGrid->setAccessibleName(ui::Q("一覧"));
    HGrid->setGeometry(ui::TwipsRect(240, 4560, 7935, 1815));
    listingModel_ = new stats::ListingModel(this);
    HGrid->setModel(listingModel_);
    HGrid->verticalHeader()->hide();
    HGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    HGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    HGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HGrid->setWordWrap(false);
    HGrid->setContextMenuPolicy(Qt::NoContextMenu);
    const int rowHeight = QFontMetrics(font()).height() + 4;
    HGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    HGrid->verticalHeader()->setMinimumSectionSize(1);
    HGrid->verticalHeader()->setDefaultSectionSize(rowHeight);
    HGrid->horizontalHeader()->setMinimumSectionSize(1);
    HGrid->horizontalHeader()->setHighlightSections(false);
    HGrid->horizontalHeader()->setSectionsClickable(false);
    HGrid->horizontalHeader()->setFixedHeight(rowHeight + 2);
    HGrid->viewport()->installEventFilter(new GridMouseFilter(this, HGrid));

    GamenTimer = new QTimer(this);
    GamenTimer->setObjectName("GamenTimer");
    GamenTimer->setInterval(500);
    GamenTimer->setSingleShot(true);
    connect(GamenTimer, &QTimer::timeout, this, &Toukei::GamenTimer_Timer);
}

void Toukei::BuildMenus() {
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName("MenuBar");
    MFile = menuBar_->addMenu(ui::Q("ﾌｧｲﾙ(&F)"));
    MFile->setObjectName("MFile");
    FCSV = MFile->addAction(ui::Q("表計算ソフトに出力"));
    FCSV->setObjectName("FCSV");
    SCsvExport = MFile->addAction(QString::fromUtf8("CSVファイルに書き出し(&E)..."));
    SCsvExport->setObjectName("SCsvExport");
    QAction* sep = MFile->addSeparator();
    sep->setObjectName("FSep1");
    FEnd = MFile->addAction(ui::Q("統計表示の終了(&X)"));
    FEnd->setObjectName("FEnd");
    Henshuu = menuBar_->addMenu(ui::Q("編集(&E)"));
    Henshuu->setObjectName("Henshuu");
    ECopy = Henshuu->addAction(ui::Q("ｺﾋﾟｰ(&C)"));
    ECopy->setObjectName("ECopy");
    ECopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    ECopy->setShortcutContext(Qt::WindowShortcut);
    // Also on the window itself, so the shortcut works wherever the focus is.
    addAction(ECopy);
    MBunseki = menuBar_->addMenu(ui::Q("分析(&A)"));
    MBunseki->setObjectName("MBunseki");
    BJouken = MBunseki->addAction(ui::Q("この条件で詳細分析(&A)"));
    BJouken->setObjectName("BJouken");
    connect(BJouken, &QAction::triggered, this, &Toukei::BJouken_Click);
    connect(FCSV, &QAction::triggered, this, &Toukei::FCSV_Click);
    connect(SCsvExport, &QAction::triggered, this, &Toukei::SCsvExport_Click);
    connect(FEnd, &QAction::triggered, this, &Toukei::FEnd_Click);
    connect(ECopy, &QAction::triggered, this, &Toukei::ECopy_Click);
}

// ---- conditions -------------------------------------------------------------

void Toukei::ShowSpinners() {
    JSYear->setText(QString::number(spinYear_));
    JSMonth->setText(QString::number(spinMonth_));
}

void Toukei::ApplyEnables(const stats::ConditionEnables& e) {
    for (QWidget* w : std::initializer_list<QWidget*>{Jouken, JAll, JYear, JMonth, J10, JStore, JMachine}) {
        w->setEnabled(e.frame);
    }
    JSYear->setEnabled(e.year);
    JSYearLabel->setEnabled(e.year);
    JSMonth->setEnabled(e.month);
    JSMonthLabel->setEnabled(e.month);
}

stats::Conditions Toukei::ReadConditions() const {
    stats::Conditions c;
    c.allData = SAll->isChecked();
    c.period = JYear->isChecked()    ? stats::Period::Year
               : JMonth->isChecked() ? stats::Period::Month
               : J10->isChecked()    ? stats::Period::Recent10
                                     : stats::Period::All;
    c.year = spinYear_;
    c.month = spinMonth_;
    c.storeItem = std::max(JStore->currentIndex(), 0);
    c.machineItem = std::max(JMachine->currentIndex(), 0);
    return c;
}

void Toukei::EnableConditions(bool on) { ApplyEnables(stats::EnableConditions(on, ReadConditions().period)); }

void Toukei::SAll_Click() { EnableConditions(false); }
void Toukei::SJouken_Click() { EnableConditions(true); }
void Toukei::JAll_Click() { ApplyEnables(stats::PeriodClicked(stats::Period::All)); }
void Toukei::JYear_Click() { ApplyEnables(stats::PeriodClicked(stats::Period::Year)); }
void Toukei::JMonth_Click() { ApplyEnables(stats::PeriodClicked(stats::Period::Month)); }
void Toukei::J10_Click() { ApplyEnables(stats::PeriodClicked(stats::Period::Recent10)); }

void Toukei::JSYear_MouseDown(int button) {
    stats::StepYear(spinYear_, button == 1);
    ShowSpinners();
}

void Toukei::JSMonth_MouseDown(int button) {
    stats::StepMonth(spinYear_, spinMonth_, button == 1);
    ShowSpinners();
}

void Toukei::LoadMasterLists() { state_.LoadMasterLists(app_); }

void Toukei::FillFilterCombos() {
    for (auto [combo, items] : {std::pair{JStore, state_.StoreItems()}, std::pair{JMachine, state_.MachineItems()}}) {
        combo->clear();
        QStringList list;
        for (const std::string& s : items) list << ui::Q(s);
        combo->addItems(list);
        combo->setCurrentIndex(0);
    }
}

// ---- refresh ----------------------------------------------------------------

void Toukei::SHyouji_Click() {
    StopScreens();
    state_.Refresh(app_, ReadConditions(), services_.dialogs);
    ShowSummary();
    FillListing();
    HGamen->Clear();
    HGamen->RemoveBackgroundPicture();
    state_.AdviceTurn = 0;
    GamenTimer->start();
}

void Toukei::ShowSummary() {
    const stats::SummaryTexts& s = state_.Summary;
    ui::FigureFit::SetText(HKikan, ui::Q(s.Kikan));
    ui::FigureFit::SetText(HSeiseki, ui::Q(s.Seiseki));
    ui::FigureFit::SetText(HKachikin, ui::YenText(s.Kachikin));
    ui::FigureFit::SetText(HToushi, ui::YenText(s.Toushi));
    ui::FigureFit::SetText(HToushiAve, ui::YenText(s.ToushiAve));
    ui::FigureFit::SetText(HKaishuu, ui::YenText(s.Kaishuu));
    ui::FigureFit::SetText(HKaishuuAve, ui::YenText(s.KaishuuAve));
}

void Toukei::SetupGrid() {
    const int32_t gridWidth = stats::ListingGridWidth(kWindowWidth);
    HGrid->resize(ui::Twips(gridWidth), HGrid->height());
    const auto widths = stats::ColumnWidths(gridWidth);
    std::vector<int> px;
    for (int32_t w : widths) px.push_back(ui::Twips(w));
    // Every column but the names and the comment holds a number (the
    // weekday's single character is as wide as two digits).
    delete columns_;
    columns_ = new ui::GridColumns(HGrid, px, {0, 1, 2, 3, 4, 5, 6}, 9);
    columns_->SetTextSource(
        [this](int row, int column) -> const std::string& { return state_.Listing[size_t(row)][size_t(column)]; });
    columns_->FitAll();
}

void Toukei::FillListing() {
    state_.FillListing(app_);
    listingModel_->SetRows(&state_.Listing);
    // Columns widen for new figures; widths the user dragged stay otherwise.
    if (columns_) columns_->FitRows(0, listingModel_->rowCount() - 1);
    // The first cell of the first play selected, as a fresh grid starts.
    const QModelIndex first = listingModel_->index(0, 0);
    HGrid->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    HGrid->scrollToTop();
}

// ---- screens ----------------------------------------------------------------

void Toukei::RunScreen(const std::function<void(stats::ScreenPacer&)>& draw) {
    GamenTimer->stop();
    const uint64_t generation = ++generation_;
    ToukeiPacer pace(this, services_, app_.Settings, generation);
    draw(pace);
    // `this` may be gone here.
}

void Toukei::SeisekiLabel_Click() {
    StopScreens();
    HGamen->Clear();
    HGamen->RemoveBackgroundPicture();
    GamenTimer->start();
}

void Toukei::GamenTimer_Timer() {
    RunScreen([this](stats::ScreenPacer& pace) { stats::DrawResults(*HGamen, pace, state_.Summary); });
}

void Toukei::SGraph_Click() {
    RunScreen([this](stats::ScreenPacer& pace) { stats::DrawGraph(*HGamen, pace, state_.Cumulative); });
}

void Toukei::SGStore_Click() {
    RunScreen([this](stats::ScreenPacer& pace) {
        stats::DrawRankingScreen(*HGamen, pace, stats::RankingScreen::BestStores, state_.Stores.best, app_.StoreList);
    });
}

void Toukei::SGWStore_Click() {
    RunScreen([this](stats::ScreenPacer& pace) {
        stats::DrawRankingScreen(*HGamen, pace, stats::RankingScreen::WorstStores, state_.Stores.worst, app_.StoreList);
    });
}

void Toukei::SGMachine_Click() {
    RunScreen([this](stats::ScreenPacer& pace) {
        stats::DrawRankingScreen(*HGamen, pace, stats::RankingScreen::BestMachines, state_.Machines.best,
                                 app_.MachineList);
    });
}

void Toukei::SGWMachine_Click() {
    RunScreen([this](stats::ScreenPacer& pace) {
        stats::DrawRankingScreen(*HGamen, pace, stats::RankingScreen::WorstMachines, state_.Machines.worst,
                                 app_.MachineList);
    });
}

void Toukei::SGDay_Click() {
    RunScreen([this](stats::ScreenPacer& pace) { stats::DrawWeekdayScreen(*HGamen, pace, state_.Weekdays); });
}

void Toukei::SAdvice_Click() {
    RunScreen(
        [this](stats::ScreenPacer& pace) { stats::DrawAdvice(*HGamen, pace, state_.AdviceTurn, state_.Cumulative); });
}

// ---- listing, menus, closing ------------------------------------------------

void Toukei::ECopy_Click() {
    int top = -1, left = -1, bottom = -1, right = -1;
    if (!SelectedBlock(*HGrid, top, left, bottom, right)) return;
    services_.clipboard.Clear();
    services_.clipboard.SetText(stats::BlockText(state_.Listing, top, left, bottom, right));
}

void Toukei::FCSV_Click() {
    services_.dialogs.MsgBox("Excelや1-2-3へのデータの出力はｺﾋﾟｰ&ﾍﾟｰｽﾄで簡単に行えます。", ui::Buttons::OK,
                             ui::Icon::None, "説明");
}

void Toukei::SCsvExport_Click() {
    if (state_.Selected.empty()) {
        services_.dialogs.MsgBox(ui::kNothingToExport, ui::Buttons::OK, ui::Icon::Information, ui::kCsvExportCaption);
        return;
    }
    ui::ExportCsv(services_, app_.Settings.UserName, stats::ListingCsvHeadings(), stats::ListingCsvRows(state_.Listing));
}

void Toukei::HGrid_MouseUp(int button, const QPoint& globalPos) {
    if (button == 2) Henshuu->popup(globalPos);
}

void Toukei::BJouken_Click() {
    int y = 0, m = 0, d = 0;
    services_.clock.Today(y, m, d);
    Bunseki window(app_, services_, analysis::FromStatistics(ReadConditions(), app_.Plays, y, m), this);
    runModal(window);
}

void Toukei::TEnd_Click() { close(); }
void Toukei::FEnd_Click() { close(); }

void Toukei::showEvent(QShowEvent* event) {
    closing_ = false;
    QDialog::showEvent(event);
}

void Toukei::done(int result) {
    closing_ = true;
    StopScreens();
    GamenTimer->stop();
    QDialog::done(result);
}
