/*
 * Implements the statistics dialog. The constructor builds the menus and then a table-driven set
 * of controls, sets the year and month boxes to today, fills the store and machine combos and runs
 * a first refresh. A refresh reads the conditions from the options, spin values and combos into
 * state_, then shows the summary figures and the listing and starts a 500 ms single-shot timer
 * that draws the results screen. Each screen button goes through RunScreen, whose pacer chimes and
 * waits between drawing steps. The wait reports false once the window is gone, closing, or a newer
 * screen has raised generation_, so an older drawing stops there.
 */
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

#include "stats/listing_model.h"
#include "ui/csv_export.h"
#include "ui/control_table.h"
#include "ui/figure_fit.h"
#include "ui/look.h"
#include "ui/qt_drawing_surface.h"
#include "ui/utilities.h"
#include "ui/widgets.h"

namespace {

// Window, content and grid geometry are in twips and are converted with ui::Twips.
constexpr int32_t kWindowWidth = 8400;
constexpr int32_t kWindowHeight = 6480;
constexpr int32_t kSurfaceWidth = 3495;
constexpr int32_t kSurfaceHeight = 2295;

// Mouse buttons as the handlers number them: 1 left, 2 right, 4 middle.
// Forwards the listing's mouse-button releases to the window.
class GridMouseFilter : public QObject {
public:
    GridMouseFilter(Toukei* window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    // The base filter's result is returned, so the release still reaches the viewport.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            window_->HGrid_MouseUp(ui::ButtonNumber(e->button()), e->globalPosition().toPoint());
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
    // Sound number 2 from the shared settings.
    void Chime() override { PlaySound(services_.sound, settings_, 2); }
    bool Wait(double seconds) override {
        WaitSeconds(services_.clock, seconds);
        // The window may have been closed or even destroyed during the wait.
        return window_ && !window_->closing_ && window_->generation_ == generation_;
    }

private:
    // QPointer turns null when the dialog is destroyed, which is what lets Wait detect that case
    // after the sleep.
    QPointer<Toukei> window_;
    ui::Services& services_;
    const States& settings_;
    uint64_t generation_;
};

Toukei::Toukei(AppObjects& app, ui::Services& services, QWidget* parent)
    : QDialog(parent), app_(app), services_(services) {
    // The menus are built before the widgets because BuildWidgets places the content below the
    // menu bar's height.
    InitAssets();
    setObjectName("Toukei");
    setWindowTitle(ui::Q("Ledgo３  [統計表示]"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(ui::JapaneseFont(9));
    BuildMenus();
    BuildWidgets();

    ui::CentreOnScreen(*this);

    // The spin boxes start at today's year and month. ShowSpinners needs JSYear and JSMonth, which
    // BuildWidgets has just found.
    int y = 0, m = 0, d = 0;
    services_.clock.Today(y, m, d);
    spinYear_ = y;
    spinMonth_ = m;
    ShowSpinners();
    // The master lists go into state_ before the combos are filled from them.
    LoadMasterLists();
    FillFilterCombos();
    SetupGrid();
    // Starts in all-data mode with the condition controls disabled. SHyouji_Click then does the
    // first refresh and queues the results screen.
    SAll->setChecked(true);
    SAll_Click();
    SHyouji_Click();
}

Toukei::~Toukei() {
    // Marks the dialog as closing before the screens are stopped, so a pacer checking afterwards
    // ends its drawing.
    closing_ = true;
    StopScreens();
}

void Toukei::BuildWidgets() {
    const int menuHeight = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, ui::Twips(kWindowWidth), menuHeight);

    content_ = new QWidget(this);
    content_->setObjectName("Content");
    // Content starts under the menu bar. The fixed window height is the menu height plus the
    // content height.
    content_->setGeometry(0, menuHeight, ui::Twips(kWindowWidth), ui::Twips(kWindowHeight));
    content_->setAutoFillBackground(true);
    QPalette pal = content_->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 240));
    content_->setPalette(pal);
    setFixedSize(ui::Twips(kWindowWidth), menuHeight + ui::Twips(kWindowHeight));
    QWidget* c = content_;

    const QString banner = ui::Q("統計表示");
    // The banner label carries its text for accessibility while it shows a picture.
    Image1 = ui::MakeLabel(c, "Image1", QString(), ui::TwipsRect(1320, 120, 3720, 825), TextDrawing::Plain, banner);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(QPixmap(":/stats/stats_banner.png"));

    // The controls in the order they take the Tab key (and are drawn), each
    // placed in twips inside its group ("" is the window itself).
    using Control = ui::ControlSpec<Toukei>;
    using Kind = ui::ControlKind;
    using Frame = ui::TwipsFrame;
    using Click = void (Toukei::*)();
    auto button = [](const char* in, const char* name, const char* text, Frame at, Click click,
                     const char* spoken = nullptr) {
        return Control{.kind = Kind::Button, .in = in, .name = name, .text = text, .at = at, .spoken = spoken, .click = click};
    };
    auto option = [](const char* in, const char* name, const char* text, Frame at, Click click) {
        return Control{.kind = Kind::Option, .in = in, .name = name, .text = text, .at = at, .click = click};
    };
    auto label = [](const char* in, const char* name, const char* text, Frame at,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, const char* style = nullptr) {
        return Control{.kind = Kind::Label, .in = in, .name = name, .text = text, .at = at, .align = align, .style = style};
    };
    // A figure and its free space: up to the end of the heading before it.
    auto figure = [](const char* in, const char* name, Frame at, double roomLeft, double roomRight,
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, double points = 0) {
        // The free room runs from roomLeft to roomRight at the figure's own top and height. For
        // HKachikin that is 60..2640, a width of 2580. A point size above 0 also makes the figure
        // bold.
        return Control{.kind = Kind::Figure,
                    .in = in,
                    .name = name,
                    .at = at,
                    .align = align,
                    .room = {roomLeft, at.top, roomRight - roomLeft, at.height},
                    .points = points,
                    .bold = points > 0};
    };
    auto spinner = [](const char* name, Frame at, const char* spoken, const char* description,
                      void (Toukei::*press)(int)) {
        // Every spin box lives in the Jouken group.
        return Control{.kind = Kind::Spinner,
                    .in = "Jouken",
                    .name = name,
                    .at = at,
                    .spoken = spoken,
                    .description = description,
                    .press = press};
    };
    auto combo = [](const char* name, const char* text, Frame at) {
        return Control{.kind = Kind::Combo, .in = "Jouken", .name = name, .text = text, .at = at};
    };
    const QColor frameGrey(128, 128, 128);
    auto panel = [&frameGrey](const char* name, Frame at, QColor fill) {
        return Control{.kind = Kind::Panel, .name = name, .at = at, .fill = fill, .border = frameGrey};
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const char* kResults = "ResultsBox";
    const char* kSwitch = "SwitchPanel";
    const Control controls[] = {
        button("", "TEnd", "終了", {6840, 360, 735, 375}, &Toukei::TEnd_Click),
        option("", "SAll", "全データ", {360, 960, 1500, 255}, &Toukei::SAll_Click),
        option("", "SJouken", "条件付き", {360, 1260, 1500, 255}, &Toukei::SJouken_Click),
        {.kind = Kind::Group, .name = "Jouken", .text = "条件", .at = {2040, 960, 6135, 975}},
        option("Jouken", "JAll", "全日", {120, 300, 720, 255}, &Toukei::JAll_Click),
        option("Jouken", "JYear", "年", {840, 300, 540, 255}, &Toukei::JYear_Click),
        option("Jouken", "JMonth", "月", {1380, 300, 540, 255}, &Toukei::JMonth_Click),
        option("Jouken", "J10", "最近１０回", {1920, 300, 1380, 255}, &Toukei::J10_Click),
        spinner("JSYear", {3420, 300, 660, 255}, "年", stats::kYearSpinTip, &Toukei::JSYear_MouseDown),
        label("Jouken", "JSYearLabel", "年", {4110, 300, 255, 255}),
        spinner("JSMonth", {4440, 300, 420, 255}, "月", stats::kMonthSpinTip, &Toukei::JSMonth_MouseDown),
        label("Jouken", "JSMonthLabel", "月", {4890, 300, 255, 255}),
        label("Jouken", "Label25", "店名", {120, 620, 480, 300}),
        combo("JStore", "店名", {600, 600, 2340, 315}),
        label("Jouken", "Label26", "台名", {3120, 620, 480, 300}),
        combo("JMachine", "台名", {3600, 600, 2340, 315}),
        button("", "SHyouji", "表示", {600, 1560, 735, 375}, &Toukei::SHyouji_Click),

        panel("PeriodBox", {240, 2160, 3135, 495}, QColor(224, 255, 255)),
        label("PeriodBox", "KikanLabel", "期間", {120, 120, 540, 255}),
        figure("PeriodBox", "HKikan", {660, 120, 2400, 255}, 660, 3135 - 60),

        panel(kResults, {240, 2760, 3135, 1695}, Qt::white),
        {.kind = Kind::ClickLabel,
         .in = kResults,
         .name = "SeisekiLabel",
         .text = "成績",
         .at = {120, 60, 540, 255},
         .description = "クリックで成績画面を表示",
         .align = Qt::AlignLeft | Qt::AlignVCenter,
         .click = &Toukei::SeisekiLabel_Click,
         .style = "color: rgb(0,0,255); text-decoration: underline;",
         .cursor = Qt::PointingHandCursor},
        figure(kResults, "HSeiseki", {660, 60, 2400, 255}, 660, 3135 - 60),
        figure(kResults, "HKachikin", {660, 300, 1980, 255}, 60, 2640, right, 12),
        label(kResults, "KachikinUnit", "円", {2670, 300, 300, 255}),
        label(kResults, "ToukeiLabel", "統計", {120, 660, 540, 255}),
        label(kResults, "ToushiLabel", "投資総額", {660, 660, 780, 255}),
        figure(kResults, "HToushi", {1440, 660, 1080, 255}, 1400, 2520, right),
        label(kResults, "ToushiUnit", "円", {2550, 660, 570, 255}),
        label(kResults, "ToushiAveLabel", "　平　均", {660, 900, 780, 255}),
        figure(kResults, "HToushiAve", {1440, 900, 1080, 255}, 1400, 2520, right),
        label(kResults, "ToushiAveUnit", "円／回", {2550, 900, 570, 255}),
        label(kResults, "KaishuuLabel", "回収総額", {660, 1140, 780, 255}),
        figure(kResults, "HKaishuu", {1440, 1140, 1080, 255}, 1400, 2520, right),
        label(kResults, "KaishuuUnit", "円", {2550, 1140, 570, 255}),
        label(kResults, "KaishuuAveLabel", "　平　均", {660, 1380, 780, 255}),
        figure(kResults, "HKaishuuAve", {1440, 1380, 1080, 255}, 1400, 2520, right),
        label(kResults, "KaishuuAveUnit", "円／回", {2550, 1380, 570, 255}),

        panel(kSwitch, {3600, 2160, 1095, 2295}, QColor(192, 255, 192)),
        label(kSwitch, "Label5", "表示切替", {60, 60, 975, 255}, Qt::AlignCenter, "color: rgb(0,0,255);"),
        button(kSwitch, "SGraph", "グラフ", {60, 300, 975, 255}, &Toukei::SGraph_Click),
        label(kSwitch, "Label1", "ﾗﾝｷﾝｸﾞ", {180, 600, 735, 255}, Qt::AlignCenter, "color: rgb(255,0,0);"),
        button(kSwitch, "SGStore", "優秀店", {60, 840, 735, 255}, &Toukei::SGStore_Click),
        button(kSwitch, "SGWStore", "劣", {780, 840, 255, 255}, &Toukei::SGWStore_Click, "店ワーストランキング"),
        button(kSwitch, "SGMachine", "優秀台", {60, 1200, 735, 255}, &Toukei::SGMachine_Click),
        button(kSwitch, "SGWMachine", "劣", {780, 1200, 255, 255}, &Toukei::SGWMachine_Click, "台ワーストランキング"),
        button(kSwitch, "SGDay", "曜　日", {60, 1560, 975, 255}, &Toukei::SGDay_Click, "曜日"),
        button(kSwitch, "SAdvice", "アドバイス", {60, 1920, 975, 255}, &Toukei::SAdvice_Click),
    };
    ui::MakeControls(this, c, controls);
    // The boxes' keys, wheel and typed digits besides their clicks.
    for (auto [name, box] : {std::pair{"JSYear", stats::SpinBox::Year}, std::pair{"JSMonth", stats::SpinBox::Month}}) {
        auto* l = c->findChild<SpinLabel*>(QString::fromLatin1(name));
        connect(l, &SpinLabel::stepped, this, [this, box](int steps) { Spin_Wheel(box, steps); });
        connect(l, &SpinLabel::paged, this, [this, box](int direction) {
            Spin_Key(box, direction > 0 ? stats::SpinKey::PageUp : stats::SpinKey::PageDown);
        });
        connect(l, &SpinLabel::typed, this, [this, box](char digit) { Spin_Type(box, digit); });
        connect(l, &SpinLabel::typingEnded, this, &Toukei::Spin_TypingEnded);
    }
    // findChild returns null for a name it does not find, so every name below must match one in
    // `controls`.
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
    // Enter in the dialog triggers 表示.
    SHyouji->setAutoDefault(true);
    SHyouji->setDefault(true);
    Label25->setBuddy(JStore);
    Label26->setBuddy(JMachine);
    // The line offset is the absolute 3360 twips measured from the panel's top at 2760, which
    // gives 600.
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
    // The label only supplies the advice picture. The drawing surface gets that picture under
    // kAdvicePicture and draws it itself.
    Neichan->hide();
    HGamen->AddPicture(stats::kAdvicePicture, Neichan->pixmap());

    HGrid = new QTableView(c);
    HGrid->setObjectName("HGrid");
    HGrid->setAccessibleName(ui::Q("一覧"));
    HGrid->setGeometry(ui::TwipsRect(240, 4560, 7935, 1815));
    listingModel_ = new stats::ListingModel(this);
    HGrid->setModel(listingModel_);
    HGrid->verticalHeader()->hide();
    // Whole rectangular blocks of cells can be selected, which is what ECopy_Click copies.
    HGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    HGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    HGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HGrid->setWordWrap(false);
    HGrid->setContextMenuPolicy(Qt::NoContextMenu);
    // Rows are fixed at the font height plus 4 pixels. The header is 2 pixels taller.
    const int rowHeight = QFontMetrics(font()).height() + 4;
    HGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    HGrid->verticalHeader()->setMinimumSectionSize(1);
    HGrid->verticalHeader()->setDefaultSectionSize(rowHeight);
    HGrid->horizontalHeader()->setMinimumSectionSize(1);
    HGrid->horizontalHeader()->setHighlightSections(false);
    HGrid->horizontalHeader()->setSectionsClickable(false);
    HGrid->horizontalHeader()->setFixedHeight(rowHeight + 2);
    // The filter is parented to the grid, so it is deleted with it.
    HGrid->viewport()->installEventFilter(new GridMouseFilter(this, HGrid));

    GamenTimer = new QTimer(this);
    GamenTimer->setObjectName("GamenTimer");
    GamenTimer->setInterval(500);
    // One delayed firing per start. Stopping it cancels a pending results screen.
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
    // Window context plus addAction on the dialog itself make Ctrl+C copy the listing wherever the
    // focus is in the window.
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
    // Each box shows the digits typed so far while typing is in progress, and its value otherwise.
    JSYear->setText(ui::Q(spinTyping_.Shown(stats::SpinBox::Year, spinYear_, spinMonth_)));
    JSMonth->setText(ui::Q(spinTyping_.Shown(stats::SpinBox::Month, spinYear_, spinMonth_)));
}

void Toukei::ApplyEnables(const stats::ConditionEnables& e) {
    // The frame flag covers the group, the period options and both combos together. The year and
    // month flags then switch each spin box with its unit label.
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
    // When no period option is checked, the period is All.
    c.period = JYear->isChecked()    ? stats::Period::Year
               : JMonth->isChecked() ? stats::Period::Month
               : J10->isChecked()    ? stats::Period::Recent10
                                     : stats::Period::All;
    c.year = spinYear_;
    c.month = spinMonth_;
    // An empty combo reports -1, which is clamped to item 0.
    c.storeItem = std::max(JStore->currentIndex(), 0);
    c.machineItem = std::max(JMachine->currentIndex(), 0);
    return c;
}

// Which spin boxes come back depends on the period option that is currently checked.
void Toukei::EnableConditions(bool on) { ApplyEnables(stats::EnableConditions(on, ReadConditions().period)); }

void Toukei::SAll_Click() { EnableConditions(false); }
void Toukei::SJouken_Click() { EnableConditions(true); }
void Toukei::JAll_Click() { ApplyEnables(stats::PeriodClicked(stats::Period::All)); }
void Toukei::JYear_Click() { ApplyEnables(stats::PeriodClicked(stats::Period::Year)); }
void Toukei::JMonth_Click() { ApplyEnables(stats::PeriodClicked(stats::Period::Month)); }
void Toukei::J10_Click() { ApplyEnables(stats::PeriodClicked(stats::Period::Recent10)); }

void Toukei::JSYear_MouseDown(int button) {
    // Any half-typed digits are dropped before the step. Button 1, the left button, is passed as
    // true.
    spinTyping_.Clear();
    stats::StepYear(spinYear_, button == 1);
    ShowSpinners();
}

void Toukei::JSMonth_MouseDown(int button) {
    spinTyping_.Clear();
    stats::StepMonth(spinYear_, spinMonth_, button == 1);
    ShowSpinners();
}

void Toukei::Spin_Key(stats::SpinBox box, stats::SpinKey key) {
    spinTyping_.Clear();
    stats::SpinByKey(box, key, spinYear_, spinMonth_);
    ShowSpinners();
}

void Toukei::Spin_Wheel(stats::SpinBox box, int steps) {
    spinTyping_.Clear();
    stats::SpinSteps(box, steps, spinYear_, spinMonth_);
    ShowSpinners();
}

void Toukei::Spin_Type(stats::SpinBox box, char digit) {
    // The return value is not needed: the display changes with every digit, even before a year
    // takes effect.
    spinTyping_.Type(box, digit, spinYear_, spinMonth_);
    ShowSpinners();
}

void Toukei::Spin_TypingEnded() {
    spinTyping_.Clear();
    ShowSpinners();
}

void Toukei::LoadMasterLists() { state_.LoadMasterLists(app_); }

void Toukei::FillFilterCombos() {
    for (auto [combo, items] : {std::pair{JStore, state_.StoreItems()}, std::pair{JMachine, state_.MachineItems()}}) {
        // Each fill replaces the items and selects item 0.
        combo->clear();
        QStringList list;
        for (const std::string& s : items) list << ui::Q(s);
        combo->addItems(list);
        combo->setCurrentIndex(0);
    }
}

// ---- refresh ----------------------------------------------------------------

void Toukei::SHyouji_Click() {
    // Screens are stopped before state_ is rebuilt, so no drawing runs against changing tables.
    StopScreens();
    state_.Refresh(app_, ReadConditions(), services_.dialogs);
    ShowSummary();
    FillListing();
    HGamen->Clear();
    HGamen->RemoveBackgroundPicture();
    // The advice sequence starts again after each refresh.
    state_.AdviceTurn = 0;
    // The results screen follows after 500 ms unless another screen starts first.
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
    // The grid's width comes from the window width. The column widths are then computed in twips
    // and converted to pixels.
    const int32_t gridWidth = stats::ListingGridWidth(kWindowWidth);
    HGrid->resize(ui::Twips(gridWidth), HGrid->height());
    const auto widths = stats::ColumnWidths(gridWidth);
    std::vector<int> px;
    for (int32_t w : widths) px.push_back(ui::Twips(w));
    // Every column but the names and the comment holds a number (the
    // weekday's single character is as wide as two digits).
    delete columns_;
    // Replaces any earlier column set. Columns 0..6 are the numeric ones.
    columns_ = new ui::GridColumns(HGrid, px, {0, 1, 2, 3, 4, 5, 6}, 9);
    columns_->SetTextSource(
        [this](int row, int column) -> const std::string& { return state_.Listing.TextForWidth(row, column); });
    columns_->FitAll();
}

void Toukei::FillListing() {
    state_.FillListing(app_);
    // The model reads state_.Listing directly, so the listing must stay alive as long as the model
    // shows it.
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
    // Stops a pending results screen, so it cannot replace the screen about to be drawn.
    GamenTimer->stop();
    // A new generation makes Wait in any earlier pacer return false, which stops that drawing.
    const uint64_t generation = ++generation_;
    ToukeiPacer pace(this, services_, app_.Settings, generation);
    // The drawing may wait several times. Nothing may touch members after it returns.
    draw(pace);
    // `this` may be gone here.
}

// Shows the results screen again after the usual 500 ms delay without rebuilding the data.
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
        // The best and worst buttons draw the same kind of screen from the matching half of the
        // ranking, with the master list supplying the names.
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
    // Returns without changing the clipboard when SelectedBlock reports no selected block.
    if (!SelectedBlock(*HGrid, top, left, bottom, right)) return;
    services_.clipboard.Clear();
    services_.clipboard.SetText(stats::BlockText(state_.Listing, top, left, bottom, right));
}

void Toukei::FCSV_Click() {
    services_.dialogs.MsgBox("Excelや1-2-3へのデータの出力はｺﾋﾟｰ&ﾍﾟｰｽﾄで簡単に行えます。", ui::Buttons::OK,
                             ui::Icon::None, "説明");
}

void Toukei::SCsvExport_Click() {
    // An empty selection gets a message instead of an export.
    if (state_.Selected.empty()) {
        services_.dialogs.MsgBox(ui::kNothingToExport, ui::Buttons::OK, ui::Icon::Information, ui::kCsvExportCaption);
        return;
    }
    ui::ExportCsv(services_, app_.Settings.UserName, stats::ListingCsvHeadings(),
                  stats::ListingCsvRows(state_.Listing));
}

void Toukei::HGrid_MouseUp(int button, const QPoint& globalPos) {
    // Only a right-button release over the listing opens the Edit menu there.
    if (button == 2) Henshuu->popup(globalPos);
}

void Toukei::BJouken_Click() {
    // Does nothing while openAnalysis is unset. Otherwise it passes the current conditions and
    // this dialog.
    if (openAnalysis) openAnalysis(ReadConditions(), *this);
}

void Toukei::TEnd_Click() { close(); }
void Toukei::FEnd_Click() { close(); }

void Toukei::showEvent(QShowEvent* event) {
    // A dialog shown again lets pacers run again.
    closing_ = false;
    QDialog::showEvent(event);
}

void Toukei::done(int result) {
    closing_ = true;
    StopScreens();
    // The timer is stopped before the dialog ends, so the results screen cannot start after
    // closing.
    GamenTimer->stop();
    QDialog::done(result);
}
