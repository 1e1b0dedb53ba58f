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

// A label that reports mouse presses (spinners) or clicks (the "成績" label).
class MouseLabel : public QLabel {
public:
    MouseLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}
    std::function<void(int button)> onPress;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (onPress) onPress(e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4);
        QLabel::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (onClick && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onClick();
        QLabel::mouseReleaseEvent(e);
    }
};

// A filled rectangle behind a group of labels.
class Box : public QWidget {
public:
    Box(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) {}
    int lineY = -1;  // a horizontal line across the box, in pixels

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), colour_);
        p.setPen(QColor(128, 128, 128));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        if (lineY >= 0) p.drawLine(0, lineY, width(), lineY);
    }

private:
    QColor colour_;
};

// Forwards the listing's mouse-button releases to the window.
class GridMouseFilter : public QObject {
public:
    GridMouseFilter(Toukei* window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4;
            window_->HGrid_MouseUp(button, e->globalPosition().toPoint());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Toukei* window_;
};

void Place(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(ui::TwipsRect(left, top, width, height));
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(name);
    label->setAlignment(align);
    Place(label, l, t, w, h);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& accessible, double l,
                        double t, double w, double h) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setAutoDefault(false);
    Place(b, l, t, w, h);
    return b;
}

QRadioButton* MakeOption(QWidget* parent, const char* name, const QString& caption, double l, double t, double w,
                         double h) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    r->setAccessibleName(caption);
    Place(r, l, t, w, h);
    return r;
}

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

    Image1 = MakeLabel(c, "Image1", QString(), 1320, 120, 3720, 825, Qt::AlignCenter);
    Image1->setPixmap(QPixmap(":/stats/stats_banner.png"));
    Image1->setAccessibleName(ui::Q("統計表示"));

    TEnd = MakeButton(c, "TEnd", ui::Q("終了"), ui::Q("終了"), 6840, 360, 735, 375);
    connect(TEnd, &QPushButton::clicked, this, &Toukei::TEnd_Click);

    SAll = MakeOption(c, "SAll", ui::Q("全データ"), 360, 960, 1500, 255);
    SJouken = MakeOption(c, "SJouken", ui::Q("条件付き"), 360, 1260, 1500, 255);
    connect(SAll, &QRadioButton::clicked, this, &Toukei::SAll_Click);
    connect(SJouken, &QRadioButton::clicked, this, &Toukei::SJouken_Click);

    Jouken = new QGroupBox(ui::Q("条件"), c);
    Jouken->setObjectName("Jouken");
    Jouken->setAccessibleName(ui::Q("条件"));
    Place(Jouken, 2040, 960, 6135, 975);
    JAll = MakeOption(Jouken, "JAll", ui::Q("全日"), 120, 300, 720, 255);
    JYear = MakeOption(Jouken, "JYear", ui::Q("年"), 840, 300, 540, 255);
    JMonth = MakeOption(Jouken, "JMonth", ui::Q("月"), 1380, 300, 540, 255);
    J10 = MakeOption(Jouken, "J10", ui::Q("最近１０回"), 1920, 300, 1380, 255);
    JAll->setChecked(true);
    connect(JAll, &QRadioButton::clicked, this, &Toukei::JAll_Click);
    connect(JYear, &QRadioButton::clicked, this, &Toukei::JYear_Click);
    connect(JMonth, &QRadioButton::clicked, this, &Toukei::JMonth_Click);
    connect(J10, &QRadioButton::clicked, this, &Toukei::J10_Click);

    auto* year = new MouseLabel(QString(), Jouken);
    year->setObjectName("JSYear");
    year->setFrameStyle(QFrame::Box | QFrame::Plain);
    year->setAlignment(Qt::AlignCenter);
    year->setAccessibleName(ui::Q("年"));
    year->setAccessibleDescription(ui::Q("左クリックで１年前、右クリックで１年後"));
    year->onPress = [this](int button) { JSYear_MouseDown(button); };
    Place(year, 3420, 300, 660, 255);
    JSYear = year;
    JSYearLabel = MakeLabel(Jouken, "JSYearLabel", ui::Q("年"), 4110, 300, 255, 255);

    auto* month = new MouseLabel(QString(), Jouken);
    month->setObjectName("JSMonth");
    month->setFrameStyle(QFrame::Box | QFrame::Plain);
    month->setAlignment(Qt::AlignCenter);
    month->setAccessibleName(ui::Q("月"));
    month->setAccessibleDescription(ui::Q("左クリックで１か月前、右クリックで１か月後"));
    month->onPress = [this](int button) { JSMonth_MouseDown(button); };
    Place(month, 4440, 300, 420, 255);
    JSMonth = month;
    JSMonthLabel = MakeLabel(Jouken, "JSMonthLabel", ui::Q("月"), 4890, 300, 255, 255);

    Label25 = MakeLabel(Jouken, "Label25", ui::Q("店名"), 120, 620, 480, 300);
    JStore = new QComboBox(Jouken);
    JStore->setObjectName("JStore");
    JStore->setAccessibleName(ui::Q("店名"));
    JStore->setEditable(false);
    Place(JStore, 600, 600, 2340, 315);
    Label25->setBuddy(JStore);
    Label26 = MakeLabel(Jouken, "Label26", ui::Q("台名"), 3120, 620, 480, 300);
    JMachine = new QComboBox(Jouken);
    JMachine->setObjectName("JMachine");
    JMachine->setAccessibleName(ui::Q("台名"));
    JMachine->setEditable(false);
    Place(JMachine, 3600, 600, 2340, 315);
    Label26->setBuddy(JMachine);

    SHyouji = MakeButton(c, "SHyouji", ui::Q("表示"), ui::Q("表示"), 600, 1560, 735, 375);
    SHyouji->setAutoDefault(true);
    SHyouji->setDefault(true);
    connect(SHyouji, &QPushButton::clicked, this, &Toukei::SHyouji_Click);

    // Period box.
    auto* period = new Box(QColor(224, 255, 255), c);
    period->setObjectName("PeriodBox");
    Place(period, 240, 2160, 3135, 495);
    MakeLabel(period, "KikanLabel", ui::Q("期間"), 120, 120, 540, 255);
    HKikan = MakeLabel(period, "HKikan", QString(), 660, 120, 2400, 255);
    new ui::FigureFit(HKikan, ui::TwipsRect(660, 120, 3135 - 60 - 660, 255));

    // Results box.
    auto* results = new Box(Qt::white, c);
    results->setObjectName("ResultsBox");
    Place(results, 240, 2760, 3135, 1695);
    results->lineY = ui::Twips(3360 - 2760);
    auto* seiseki = new MouseLabel(ui::Q("成績"), results);
    seiseki->setObjectName("SeisekiLabel");
    seiseki->setAccessibleName(ui::Q("成績"));
    seiseki->setAccessibleDescription(ui::Q("クリックで成績画面を表示"));
    seiseki->setCursor(Qt::PointingHandCursor);
    seiseki->setStyleSheet("color: rgb(0,0,255); text-decoration: underline;");
    seiseki->onClick = [this] { SeisekiLabel_Click(); };
    Place(seiseki, 120, 60, 540, 255);
    SeisekiLabel = seiseki;
    HSeiseki = MakeLabel(results, "HSeiseki", QString(), 660, 60, 2400, 255);
    new ui::FigureFit(HSeiseki, ui::TwipsRect(660, 60, 3135 - 60 - 660, 255));
    HKachikin = MakeLabel(results, "HKachikin", QString(), 660, 300, 1980, 255, Qt::AlignRight | Qt::AlignVCenter);
    HKachikin->setFont(ui::JapaneseFont(12, true));
    new ui::FigureFit(HKachikin, ui::TwipsRect(60, 300, 2640 - 60, 255));
    MakeLabel(results, "KachikinUnit", ui::Q("円"), 2670, 300, 300, 255);
    MakeLabel(results, "ToukeiLabel", ui::Q("統計"), 120, 660, 540, 255);
    const char* rowNames[4] = {"HToushi", "HToushiAve", "HKaishuu", "HKaishuuAve"};
    const char* before[4] = {"投資総額", "　平　均", "回収総額", "　平　均"};
    const char* after[4] = {"円", "円／回", "円", "円／回"};
    QLabel* values[4];
    for (int i = 0; i < 4; ++i) {
        const double top = 660 + 240 * i;
        MakeLabel(results, nullptr, ui::Q(before[i]), 660, top, 780, 255);
        values[i] = MakeLabel(results, rowNames[i], QString(), 1440, top, 1080, 255, Qt::AlignRight | Qt::AlignVCenter);
        // Free space: up to the end of the heading before it.
        new ui::FigureFit(values[i], ui::TwipsRect(1400, top, 2520 - 1400, 255));
        MakeLabel(results, nullptr, ui::Q(after[i]), 2550, top, 570, 255);
    }
    HToushi = values[0];
    HToushiAve = values[1];
    HKaishuu = values[2];
    HKaishuuAve = values[3];

    // Switch panel.
    auto* panel = new Box(QColor(192, 255, 192), c);
    panel->setObjectName("SwitchPanel");
    Place(panel, 3600, 2160, 1095, 2295);
    auto at = [](double l, double t) { return std::pair<double, double>(l - 3600, t - 2160); };
    auto [l5x, l5y] = at(3660, 2220);
    QLabel* label5 = MakeLabel(panel, "Label5", ui::Q("表示切替"), l5x, l5y, 975, 255, Qt::AlignCenter);
    label5->setStyleSheet("color: rgb(0,0,255);");
    auto [gx, gy] = at(3660, 2460);
    SGraph = MakeButton(panel, "SGraph", ui::Q("グラフ"), ui::Q("グラフ"), gx, gy, 975, 255);
    auto [l1x, l1y] = at(3780, 2760);
    QLabel* label1 = MakeLabel(panel, "Label1", ui::Q("ﾗﾝｷﾝｸﾞ"), l1x, l1y, 735, 255, Qt::AlignCenter);
    label1->setStyleSheet("color: rgb(255,0,0);");
    auto [sx, sy] = at(3660, 3000);
    SGStore = MakeButton(panel, "SGStore", ui::Q("優秀店"), ui::Q("優秀店"), sx, sy, 735, 255);
    SGWStore = MakeButton(panel, "SGWStore", ui::Q("劣"), ui::Q("店ワーストランキング"), sx + 720, sy, 255, 255);
    auto [mx, my] = at(3660, 3360);
    SGMachine = MakeButton(panel, "SGMachine", ui::Q("優秀台"), ui::Q("優秀台"), mx, my, 735, 255);
    SGWMachine = MakeButton(panel, "SGWMachine", ui::Q("劣"), ui::Q("台ワーストランキング"), mx + 720, my, 255, 255);
    auto [dx, dy] = at(3660, 3720);
    SGDay = MakeButton(panel, "SGDay", ui::Q("曜　日"), ui::Q("曜日"), dx, dy, 975, 255);
    auto [ax, ay] = at(3660, 4080);
    SAdvice = MakeButton(panel, "SAdvice", ui::Q("アドバイス"), ui::Q("アドバイス"), ax, ay, 975, 255);
    // Tight buttons: the captions fit the small heights of the panel.
    panel->setStyleSheet("QPushButton { padding: 0px; }");
    connect(SGraph, &QPushButton::clicked, this, &Toukei::SGraph_Click);
    connect(SGStore, &QPushButton::clicked, this, &Toukei::SGStore_Click);
    connect(SGWStore, &QPushButton::clicked, this, &Toukei::SGWStore_Click);
    connect(SGMachine, &QPushButton::clicked, this, &Toukei::SGMachine_Click);
    connect(SGWMachine, &QPushButton::clicked, this, &Toukei::SGWMachine_Click);
    connect(SGDay, &QPushButton::clicked, this, &Toukei::SGDay_Click);
    connect(SAdvice, &QPushButton::clicked, this, &Toukei::SAdvice_Click);

    HGamen = new ui::QtDrawingSurface(kSurfaceWidth, kSurfaceHeight, c);
    HGamen->setObjectName("HGamen");
    HGamen->setAccessibleName(ui::Q("表示画面"));
    HGamen->move(ui::Twips(4680), ui::Twips(2160));
    HGamen->SetMeasureFont(font());

    Neichan = new QLabel(c);
    Neichan->setObjectName("Neichan");
    Neichan->setPixmap(QPixmap(":/stats/advice_neichan.png"));
    Place(Neichan, 4800, 1920, 1050, 2205);
    Neichan->hide();
    HGamen->AddPicture(stats::kAdvicePicture, Neichan->pixmap());

    HGrid = new QTableView(c);
    HGrid->setObjectName("HGrid");
    HGrid->setAccessibleName(ui::Q("一覧"));
    Place(HGrid, 240, 4560, 7935, 1815);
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
