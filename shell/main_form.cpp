/*
 * The main window draws its fixed controls from a table and builds the menus. It also owns a
 * budget line that is refreshed every minute. It holds the loaded player's lock, the file stamp
 * read at load time and any kept original of a damaged file. Every button and menu item goes
 * through Open or a dialog run with runModal, and Form_Activate then redraws the summary and the
 * save state. Settings.Corrected marks unsaved data: it enables saving, drives the recovery copy
 * after each editing window, and makes exit and player change ask first.
 */
#include "shell/main_form.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "analysis/bunseki.h"
#include "core/budget.h"
#include "core/text.h"
#include "entry/nyuuryoku.h"
#include "master/entry_editor.h"
#include "master/kind_editor.h"
#include "shell/about.h"
#include "shell/budget_dialog.h"
#include "shell/import_ver2.h"
#include "shell/pselect.h"
#include "shell/users.h"
#include "stats/toukei.h"
#include "storage/recovery.h"
#include "storage/user_file.h"
#include "ui/control_table.h"
#include "ui/figure_fit.h"
#include "ui/look.h"
#include "ui/utilities.h"
#include "ui/widgets.h"

namespace {

// Shared by ConfirmExit, closeEvent and ChangeUser.
constexpr const char* kSavePrompt = "データは更新されています。保存しますか？";

// The row order of kDrawAmounts is also the order of wakeKinGroup_'s actions, because BuildMenus
// adds them in this order. LoadUser and WakeKin_Click index the actions with a table index.
struct DrawAmount {
    const char* name;
    const char* caption;
    int32_t amount;
};
constexpr std::array<DrawAmount, 7> kDrawAmounts = {{
    {"WakeKin0", "0円", 0},
    {"WakeKin500", "±500円未満", 500},
    {"WakeKin1000", "±1000円未満", 1000},
    {"WakeKin2000", "±2000円未満", 2000},
    {"WakeKin3000", "±3000円未満", 3000},
    {"WakeKin5000", "±5000円未満", 5000},
    {"WakeKin10000", "±10000円未満", 10000},
}};

const QColor kBackground(255, 255, 240);
const QColor kGreyCaption(128, 128, 128);

void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

}  // namespace

// The order of these calls matters. RefreshSummary uses labels from BuildControls, cBudget_ from
// BuildMenus and budgetLine_ from BuildBudgetLine. ShowSaveState needs the save button, the save
// link and fSave_.
MainForm::MainForm(AppObjects& app, ui::Services& services, storage::Disk& disk, QWidget* parent)
    : QMainWindow(parent), app_(app), services_(services), disk_(disk) {
    InitAssets();
    setObjectName("MainForm");
    setWindowTitle(ui::Q("Ledgo３　[Main Menu]"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/ledgo.png")));
    // Fixed single border: no maximize button, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(ui::JapaneseFont(9));

    BuildControls();
    BuildMenus();
    BuildBudgetLine();
    // A fixed size constraint lets the window grow and shrink as the budget line is shown or
    // hidden.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(ui::Twips(1000), ui::Twips(1500));
    RefreshSummary();
    ShowSaveState();
}

MainForm::~MainForm() = default;

void MainForm::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName("MainClient");
    client->setFixedSize(ui::Twips(6360), ui::Twips(4560));
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, kBackground);
    pal.setColor(QPalette::WindowText, Qt::black);
    client->setPalette(pal);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    // Created back to front: later siblings are drawn over earlier ones.
    using Control = ui::ControlSpec<MainForm>;
    using Kind = ui::ControlKind;
    // A picture button and the link beside it that does the same.
    auto picture = [](const char* name, const char* picture, ui::TwipsFrame at, const char* caption,
                      void (MainForm::*click)()) {
        // Both helpers fill a ControlSpec, so the button and its link share a caption and handler
        // shape in the table.
        return Control{.kind = Kind::PictureButton, .name = name, .text = caption, .at = at, .click = click,
                    .picture = picture};
    };
    auto link = [](const char* name, const char* caption, double points, ui::TwipsFrame at, void (MainForm::*click)()) {
        return Control{.kind = Kind::Link, .name = name, .text = caption, .at = at, .click = click, .points = points};
    };
    const Control controls[] = {
        {.kind = Kind::Picture, .name = "Image1", .at = {240, 840, 3060, 3615}, .picture = ":/pictures/main_decor.png"},
        {.kind = Kind::Shape, .name = "Shape1", .at = {3480, 840, 2775, 615}, .fill = Qt::white},
        {.kind = Kind::Shape, .name = "Shape2", .at = {3480, 1680, 2775, 2775}, .fill = QColor(255, 236, 200)},
        {.kind = Kind::Shape, .name = "Shape4", .at = {3600, 960, 495, 375}, .border = QColor(128, 128, 255)},
        {.kind = Kind::ClickLabel,
         .name = "Image3",
         .at = {1080, 60, 4335, 690},
         .spoken = "プレーヤー選択",
         .doubleClick = &MainForm::TitleName_DblClick,
         .picture = ":/pictures/title.png",
         .drawing = TextDrawing::EmBox},
        {.kind = Kind::ClickLabel,
         .name = "TitleName",
         .at = {3000, 240, 2415, 375},
         .doubleClick = &MainForm::TitleName_DblClick,
         .points = 15.75,
         .drawing = TextDrawing::EmBox,
         .textColour = Qt::white},
        {.kind = Kind::Label,
         .name = "Label1",
         .text = "通算成績",
         .at = {3600, 960, 495, 375},
         .align = Qt::AlignCenter,
         .drawing = TextDrawing::EmBox,
         .wordWrap = true},
        // The record line and the total use the white box right of the
        // heading; the record line's frame is kept inside it (the window
        // table's frame reaches under the heading and past the window's edge).
        {.kind = Kind::ClickLabel,
         .name = "Seiseki",
         .at = {4110, 960, 6255 - 4110, 255},
         .align = Qt::AlignHCenter | Qt::AlignTop,
         .release = &MainForm::Seiseki_MouseUp,
         .room = {4110, 960, 6255 - 4110, 255},
         .drawing = TextDrawing::EmBox},
        {.kind = Kind::Label,
         .name = "HKingaku",
         .at = {4560, 1140, 1110, 255},
         .align = Qt::AlignRight | Qt::AlignTop,
         .room = {4110, 1140, 5670 - 4110, 255},
         .points = 11.25,
         .drawing = TextDrawing::EmBox},
        {.kind = Kind::Label, .name = "Label9", .text = "円", .at = {5760, 1200, 255, 255}, .drawing = TextDrawing::EmBox},
        {.kind = Kind::Picture, .name = "Image2", .at = {3960, 1800, 1920, 480}, .picture = ":/pictures/menu_banner.png"},
        picture("MInput", ":/pictures/input.png", {3840, 2280, 495, 495}, "データ入力", &MainForm::MInput_Click),
        link("MLInput", "データ入力", 11.25, {4440, 2520, 1215, 255}, &MainForm::MLInput_Click),
        picture("MDisp", ":/pictures/disp.png", {3840, 2760, 495, 495}, " 統計表示 ", &MainForm::MDisp_Click),
        link("MLDisp", " 統計表示 ", 11.25, {4440, 2880, 1095, 255}, &MainForm::MLDisp_Click),
        picture("MSave", ":/pictures/save.png", {3720, 3360, 375, 375}, "保存", &MainForm::MSave_Click),
        link("MLSave", "保存", 9, {4200, 3480, 495, 255}, &MainForm::MLSave_Click),
        picture("MMiseAdd", ":/pictures/store.png", {4800, 3360, 375, 375}, "店ﾃﾞｰﾀ追加", &MainForm::MMiseAdd_Click),
        link("MLMiseAdd", "店ﾃﾞｰﾀ追加", 9, {5280, 3480, 975, 255}, &MainForm::MLMiseAdd_Click),
        picture("MEnd", ":/pictures/end.png", {3600, 3840, 495, 495}, "終了", &MainForm::MEnd_Click),
        link("MLEnd", "終了", 9, {4200, 3960, 495, 255}, &MainForm::MLEnd_Click),
        picture("MDaiAdd", ":/pictures/machine.png", {4800, 3840, 375, 375}, "台ﾃﾞｰﾀ追加", &MainForm::MDaiAdd_Click),
        link("MLDaiAdd", "台ﾃﾞｰﾀ追加", 9, {5280, 3960, 975, 255}, &MainForm::MLDaiAdd_Click),
    };
    // The controls are then found again by their object names, so each name passed to ui::Made
    // below must match a name in the table.
    ui::MakeControls(this, client, controls);

    auto* image1 = ui::Made<QLabel>(client, "Image1");
    image1->setFrameStyle(QFrame::Box | QFrame::Plain);
    image1->setLineWidth(1);
    // Picture buttons play sound 1 on press. The links play it inside their own click handlers
    // instead.
    for (PictureButton* b : client->findChildren<PictureButton*>()) {
        connect(b, &PictureButton::pressed, this, [this] { PlaySound(1); });
    }
    titleName_ = ui::Made<ClickLabel>(client, "TitleName");
    seiseki_ = ui::Made<ClickLabel>(client, "Seiseki");
    hKingaku_ = ui::Made<QLabel>(client, "HKingaku");
    mSave_ = ui::Made<PictureButton>(client, "MSave");
    mlSave_ = ui::Made<ClickLabel>(client, "MLSave");
}

void MainForm::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");
    // Each menu item gets an object name and is connected to a member slot. The action is returned
    // so that items needing later changes can be kept.
    auto item = [this](QMenu* menu, const char* name, const char* caption, void (MainForm::*slot)()) {
        QAction* a = menu->addAction(ui::Q(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    QMenu* file = bar->addMenu(ui::Q("ﾌｧｲﾙ(&F)"));
    file->setObjectName("File");
    item(file, "FPSelect", "プレーヤー選択(&S)", &MainForm::ChangeUser);
    fSave_ = item(file, "FSave", "保存(&S)", &MainForm::MSave_Click);
    fSave_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    item(file, "FImport", "ﾊﾞｰｼﾞｮﾝ2ﾃﾞｰﾀのｲﾝﾎﾟｰﾄ", &MainForm::ImportVer2Data);
    file->addSeparator();
    item(file, "FEnd", "終了(&X)", &MainForm::ConfirmExit);

    QMenu* menu = bar->addMenu(ui::Q("ﾒﾆｭｰ(&M)"));
    menu->setObjectName("Menu");
    item(menu, "RInput", "データ入力(&I)", &MainForm::RInput_Click);
    item(menu, "RDisp", "統計表示(&D)", &MainForm::RDisp_Click);
    item(menu, "RBunseki", "詳細分析(&A)", &MainForm::RBunseki_Click);
    menu->addSeparator();
    item(menu, "RMiseAdd", "店データ追加(&S)", &MainForm::RMiseAdd_Click);
    item(menu, "RDaiAdd", "台データ追加(&M)", &MainForm::RDaiAdd_Click);
    item(menu, "RShubetsuAdd", "種別データ追加(&K)", &MainForm::RShubetsuAdd_Click);

    QMenu* settei = bar->addMenu(ui::Q("設定(&C)"));
    settei->setObjectName("Settei");
    cSound_ = item(settei, "CSound", "効果音", &MainForm::CSound_Click);
    cSound_->setCheckable(true);
    // The item starts checked. Form_Activate copies it into Settings.Sound, and LoadUser sets it
    // from the loaded player's settings.
    cSound_->setChecked(true);
    cWakeKin_ = settei->addMenu(ui::Q("引き分け金額"));
    cWakeKin_->setObjectName("CWakeKin");
    QAction* title = cWakeKin_->addAction(ui::Q("引き分け設定"));
    title->setObjectName("HTitle");
    title->setEnabled(false);
    cWakeKin_->addSeparator();
    // One checked item at a time; WakeKinClear may still uncheck them all.
    wakeKinGroup_ = new QActionGroup(this);
    wakeKinGroup_->setObjectName("WakeKin");
    // ExclusiveOptional allows no item to be checked, which WakeKinClear relies on.
    wakeKinGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (size_t i = 0; i < kDrawAmounts.size(); ++i) {
        QAction* a = cWakeKin_->addAction(ui::Q(kDrawAmounts[i].caption));
        a->setObjectName(kDrawAmounts[i].name);
        a->setCheckable(true);
        wakeKinGroup_->addAction(a);
        // The index is captured by value, so each item reports its own row of kDrawAmounts.
        connect(a, &QAction::triggered, this, [this, i] { WakeKin_Click(int(i)); });
    }

    cBudget_ = item(settei, "CBudget", "予算(&B)...", &MainForm::CBudget_Click);

    QMenu* help = bar->addMenu(ui::Q("ﾍﾙﾌﾟ(&H)"));
    help->setObjectName("Help");
    item(help, "HAbout", "ﾊﾞｰｼﾞｮﾝ情報(&A)", &MainForm::HAbout_Click);
}

// The budget line sits below the window's own controls, which keep their
// places; the window grows by it while it is shown.
void MainForm::BuildBudgetLine() {
    QStatusBar* foot = statusBar();
    foot->setObjectName("BudgetBar");
    foot->setSizeGripEnabled(false);
    QPalette pal = foot->palette();
    pal.setColor(QPalette::Window, kBackground);
    pal.setColor(QPalette::WindowText, Qt::black);
    foot->setPalette(pal);
    foot->setAutoFillBackground(true);
    budgetLine_ = new QLabel(foot);
    budgetLine_->setObjectName("BudgetLine");
    budgetLine_->setTextFormat(Qt::RichText);
    budgetLine_->setContentsMargins(4, 1, 4, 3);
    // A long figure makes the type smaller, never the window wider.
    budgetLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    foot->addWidget(budgetLine_, 1);
    foot->hide();

    // Because of this one-minute tick, a new day or month from the clock reaches the line even
    // when nothing else happens.
    auto* clock = new QTimer(this);
    clock->setObjectName("BudgetClock");
    clock->setInterval(60 * 1000);
    connect(clock, &QTimer::timeout, this, &MainForm::RefreshBudgetLine);
    clock->start();
}

void MainForm::RefreshBudgetLine() {
    const States& s = app_.Settings;
    QStatusBar* foot = statusBar();
    // With no monthly limit set, the line is hidden and the window shrinks back to its controls.
    if (!budget::AnyMonthlySet(s.Budget)) {
        foot->hide();
        return;
    }
    int year = 0, month = 0, day = 0;
    services_.clock.Today(year, month, day);
    const std::vector<budget::StatusItem> items =
        budget::MonthStatus(s.Budget, budget::MonthTotals(app_.Plays.Records(), year, month));
    // One line per limit; the type steps down (not below 8 pt) for a long figure.
    const int room = centralWidget()->width() - 12;
    const ui::TextMeasure measure = [this](double size, const std::string& text) {
        QFont f = font();
        f.setPointSizeF(size);
        return ui::TextPixels(f, ui::Q(text));
    };
    // points only goes down, so every line is drawn at the smallest size any line needs. For
    // example, if one line fits at 9 pt and another needs 8.5 pt, both are drawn at 8.5 pt.
    double points = 9;
    QStringList lines;
    QStringList spoken;
    for (const budget::StatusItem& item : items) {
        const QString text = ui::YenText(item.text);
        points = std::min(points, ui::FitPoints(measure, ui::S(text), room, 9, 8));
        // The label uses rich text, so the figure is escaped first. Only lines over their limit
        // are wrapped in the loss colour.
        const QString shown = text.toHtmlEscaped();
        lines << (item.over ? QStringLiteral("<span style=\"color:%1\">%2</span>").arg(ui::kLossColour.name(), shown)
                            : shown);
        spoken << text;
    }
    budgetLine_->setFont(ui::JapaneseFont(points));
    budgetLine_->setText(lines.join(QStringLiteral("<br>")));
    // Screen readers get the plain lines without markup, joined by an ideographic space.
    budgetLine_->setAccessibleName(spoken.join(QStringLiteral("　")));
    foot->show();
}

void MainForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The first activation runs once the window is on screen, so that the
    // player selection opens over it.
    if (!initialized_ && !activationQueued_) {
        // Further show events before start-up ends queue no second activation.
        activationQueued_ = true;
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    }
}

void MainForm::Form_Activate() {
    if (!initialized_ && !starting_) {
        // starting_ stops a call made while the player selection is still open from starting
        // start-up again.
        starting_ = true;
        const std::string name = services_.settings.GetSetting(kStartApp, kStartSection, kStartKey, "");
        // A player open in another copy is not loaded; the selection offers the others.
        // Anything at the player's file name is tried, so that a folder or a
        // FIFO there is refused with a word rather than passed over.
        std::error_code ec;
        const bool something = !name.empty() && std::filesystem::exists(
                                                    std::filesystem::symlink_status(UserFileName(name), ec));
        // LoadUser shows its own reason when it refuses. Any failure here falls back to the player
        // selection.
        if (!something || !UserNameProblem(name).empty() || !LoadUser(name)) {
            PlaySound(1);
            OpenPSelect();
        }
        initialized_ = true;
        starting_ = false;
    }
    // Each activation copies the sound menu item into the settings, so the item is always the
    // source of the setting.
    app_.Settings.Sound = cSound_->isChecked();
    RefreshSummary();
    ShowSaveState();
}

void MainForm::RefreshSummary() {
    const States& s = app_.Settings;
    titleName_->setText(ui::Q(s.UserName));
    // The sum is taken in 64 bits, so three large int counts cannot overflow when added.
    const int64_t plays = int64_t(s.Kachi) + s.Make + s.Wake;
    ui::FigureFit::SetText(seiseki_, ui::Q(RecordText(plays, s.Kachi, s.Make, s.Wake)));
    seiseki_->setAccessibleName(seiseki_->text());
    ui::FigureFit::SetText(hKingaku_, ui::YenText(Money(s.Kingaku)));
    // Budgets belong to a player, so the menu item is usable only once a player is loaded.
    cBudget_->setEnabled(!s.UserName.empty());
    RefreshBudgetLine();
}

void MainForm::ShowSaveState() {
    const bool modified = app_.Settings.Corrected;
    mSave_->setEnabled(modified);
    fSave_->setEnabled(modified);
    SetTextColour(mlSave_, modified ? QColor(Qt::black) : kGreyCaption);
}

void MainForm::WakeKinClear() {
    for (QAction* a : wakeKinGroup_->actions()) a->setChecked(false);
}

bool MainForm::LoadUser(const std::string& name) {
    const std::string fileName = UserFileName(name);
    // Choosing the loaded player again keeps its lock; any other player's
    // ledger must not be open in another copy.
    storage::LedgerLock lock;
    // relock is false only when the lock already held is for this same file. In that case the
    // outcome counts as kLocked and nothing is acquired again.
    const bool relock = !(lock_.Held() && lock_.Path() == storage::LockFileFor(fileName));
    const storage::LedgerLock::Outcome locked =
        relock ? lock.Acquire(fileName) : storage::LedgerLock::Outcome::kLocked;
    if (locked == storage::LedgerLock::Outcome::kHeldElsewhere) {
        services_.dialogs.MsgBox(OpenElsewhereMessage(name), ui::Buttons::OK, ui::Icon::Exclamation);
        return false;
    }
    // Read before anything else changes: a file that is refused leaves the
    // loaded player as it was.
    const bool discardChanges = app_.Settings.Corrected;
    storage::FileStamp stamp;
    storage::LoadReport report = storage::LoadLedger(app_, fileName, &stamp);
    if (report.Refused()) {
        services_.dialogs.MsgBox(RefusedFileMessage(name, report.problem), ui::Buttons::OK, ui::Icon::Exclamation);
        return false;
    }
    // Modified data reaches here only after the player answered No to saving it.
    if (discardChanges) RemoveRecoveryCopy();
    if (relock) lock_ = std::move(lock);  // the previous player's lock goes
    // The stamp is what SaveUserData compares the disk against later. Clearing the kept original
    // stops a previous player's original from being written beside this file.
    loadedFile_ = stamp;
    original_.clear();
    originalName_.clear();
    // When no lock could be taken, the ledger still loads and the player is only warned.
    if (locked == storage::LedgerLock::Outcome::kUnavailable) {
        services_.dialogs.MsgBox(LockUnavailableMessage(name, storage::LockFileFor(fileName)), ui::Buttons::OK,
                                 ui::Icon::Exclamation);
    }
    if (report.KeepOriginal()) {
        // Without a word the next save would drop what was not read, for good.
        original_ = std::move(report.original);
        originalName_ = storage::KeptOriginalName(fileName, std::time(nullptr));
        services_.dialogs.MsgBox(LoadReportMessage(name, report, originalName_), ui::Buttons::OK,
                                 ui::Icon::Exclamation);
    }
    if (report.droppedDetails > 0) {
        services_.dialogs.MsgBox(DroppedDetailsMessage(report.droppedDetails, !report.damage.found()), ui::Buttons::OK,
                                 ui::Icon::Exclamation);
    }
    bool recovered = false;
    const std::string recovery = storage::RecoveryFileFor(name);
    std::string when;
    // A recovery copy that differs from the ledger is offered. Answering No deletes it, and a copy
    // with nothing new is deleted without asking.
    if (storage::RecoveryDiffers(recovery, app_, when)) {
        const ui::Answer a =
            services_.dialogs.MsgBox(RecoveryQuestion(when), ui::Buttons::YesNo, ui::Icon::Question, kRecoveryCaption);
        if (a == ui::Answer::Yes) {
            // The copy stays until the player saves or discards: it still
            // holds the only other record of these changes.
            storage::LoadUser(app_, recovery);
            recovered = true;
        } else {
            storage::RemoveRecoveryCopy(recovery);
        }
    } else {
        storage::RemoveRecoveryCopy(recovery);  // nothing in it the ledger lacks
    }
    cSound_->setChecked(app_.Settings.Sound);
    WakeKinClear();
    // The last row that matches wins. A value that matches no row, such as 1500, leaves index 0
    // (0円) checked while Settings.WakeKin stays 1500.
    size_t match = 0;  // an amount the menu does not offer shows as 0円 and is kept as read
    for (size_t i = 0; i < kDrawAmounts.size(); ++i) {
        if (kDrawAmounts[i].amount == app_.Settings.WakeKin) match = i;
    }
    // This relies on the actions being in kDrawAmounts order.
    wakeKinGroup_->actions()[qsizetype(match)]->setChecked(true);
    app_.Settings.UserName = name;
    // A recovered ledger counts as unsaved, so the save controls are enabled for it.
    app_.Settings.Corrected = recovered;
    app_.Recalc();
    return true;
}

bool MainForm::SaveUserData() {
    States& s = app_.Settings;
    // Nothing to save counts as success, so exit and player change go ahead.
    if (!s.Corrected) return true;
    if (s.UserName.empty()) {
        // Without a player there is no file to write to; ".lgd" is no user's file.
        services_.dialogs.MsgBox("プレーヤーが選択されていないため保存できません。", ui::Buttons::OK,
                                 ui::Icon::Exclamation);
        return false;
    }
    const std::string fileName = UserFileName(s.UserName);
    // Another program (a sync tool, a restored copy, an editor) may have
    // written the file since it was read; replacing it unasked would lose that.
    // It is asked here, before the backup turns over, and once more at the
    // save's last step, which catches a save of another window in between.
    const bool changed = storage::CompareWithDisk(fileName, loadedFile_) == storage::DiskChange::kChanged;
    if (changed && services_.dialogs.MsgBox(ChangedOnDiskQuestion(s.UserName), ui::Buttons::YesNo,
                                            ui::Icon::Exclamation, kChangedOnDiskCaption) != ui::Answer::Yes) {
        ShowSaveState();
        return false;
    }
    // The original of a damaged or foreign file goes beside it first, once.
    if (!original_.empty() || !originalName_.empty()) {
        std::string used;
        if (!storage::WriteKeptOriginal(originalName_, original_, fileName, used, disk_)) {
            services_.dialogs.MsgBox(KeepOriginalFailedMessage(originalName_), ui::Buttons::OK,
                                     ui::Icon::Exclamation);
            ShowSaveState();
            return false;
        }
        original_.clear();
        originalName_.clear();
    }
    // This is a copy, because SaveLedger writes the new stamp into loadedFile_.
    const storage::FileStamp expected = loadedFile_;
    storage::SaveResult result = storage::SaveLedger(app_, fileName, BackupFileName(s.UserName), disk_,
                                                     &loadedFile_, changed ? nullptr : &expected);
    if (result.changedOnDisk) {
        // Changed while this save was being written: another window's save.
        if (services_.dialogs.MsgBox(ChangedOnDiskQuestion(s.UserName), ui::Buttons::YesNo, ui::Icon::Exclamation,
                                     kChangedOnDiskCaption) != ui::Answer::Yes) {
            ShowSaveState();
            return false;
        }
        // The retry passes no expected stamp, so the player is asked at most twice.
        result = storage::SaveLedger(app_, fileName, BackupFileName(s.UserName), disk_, &loadedFile_);
    }
    if (!result.ok) {
        services_.dialogs.MsgBox(result.message, ui::Buttons::OK, ui::Icon::Exclamation);
        ShowSaveState();
        return false;
    }
    if (!result.note.empty()) services_.dialogs.MsgBox(result.note, ui::Buttons::OK, ui::Icon::Information);
    // The modified flag is cleared only after a successful save, and after any note has been
    // shown.
    s.Corrected = false;
    RemoveRecoveryCopy();
    ShowSaveState();
    return true;
}

void MainForm::WriteRecoveryCopy() {
    if (app_.Settings.Corrected) WriteRecoveryCopy(app_);
}

// Nyuuryoku passes its typed, not yet stored data here. The file is still named after the loaded
// player.
void MainForm::WriteRecoveryCopy(const AppObjects& ledger) {
    const States& s = app_.Settings;
    if (s.UserName.empty()) return;
    const std::string path = storage::RecoveryFileFor(s.UserName);
    // recoveryWarned_ is never reset in this class, so a failed write is reported once for the
    // life of the window. An empty path shows the recovery folder instead.
    if (storage::WriteRecoveryCopy(ledger, path) || recoveryWarned_) return;
    recoveryWarned_ = true;
    services_.dialogs.MsgBox(RecoveryWriteFailedMessage(path.empty() ? storage::RecoveryFolder() : path),
                             ui::Buttons::OK, ui::Icon::Exclamation);
}

void MainForm::RemoveRecoveryCopy() {
    if (!app_.Settings.UserName.empty()) storage::RemoveRecoveryCopy(storage::RecoveryFileFor(app_.Settings.UserName));
}

void MainForm::ConfirmExit() {
    if (app_.Settings.Corrected) {
        const ui::Answer a =
            services_.dialogs.MsgBox(kSavePrompt, ui::Buttons::YesNoCancel, ui::Icon::Question, "終了確認");
        if (a == ui::Answer::Cancel) return;
        // A failed save keeps the program open: ending now would lose the data.
        if (a == ui::Answer::Yes && !SaveUserData()) return;
        // After Yes, a successful save has already removed the copy. Only No removes it here.
        if (a == ui::Answer::No) RemoveRecoveryCopy();  // the player discards the changes
    }
    EndProgram();
}

void MainForm::closeEvent(QCloseEvent* e) {
    // ending_ is set by EndProgram, so the close() it triggers after ConfirmExit does not ask
    // again.
    if (ending_) {
        e->accept();
        return;
    }
    if (app_.Settings.Corrected) {
        const ui::Answer a =
            services_.dialogs.MsgBox(kSavePrompt, ui::Buttons::OKCancel, ui::Icon::Question, "終了確認");
        // OK saves the data, and a failed save keeps the window open.
        if (a == ui::Answer::OK && !SaveUserData()) {
            e->ignore();
            return;
        }
    }
    ending_ = true;
    e->accept();
}

void MainForm::EndProgram() {
    ending_ = true;
    // An endProgram hook, when one is set, replaces closing the window.
    if (endProgram) {
        endProgram();
    } else {
        close();
    }
}

void MainForm::ChangeUser() {
    if (app_.Settings.Corrected) {
        const ui::Answer a =
            services_.dialogs.MsgBox(kSavePrompt, ui::Buttons::YesNoCancel, ui::Icon::Question, "ユーザ変更");
        if (a == ui::Answer::Cancel) return;
        if (a == ui::Answer::Yes && !SaveUserData()) return;
    }
    PlaySound(1);
    OpenPSelect();
    // After the selection, activation redraws the summary for whichever player is now loaded.
    Form_Activate();
}

void MainForm::OpenAnalysis(const stats::Conditions& conditions, QWidget& over) {
    int y = 0, m = 0, d = 0;
    services_.clock.Today(y, m, d);
    // The analysis window is parented to the statistics window that asked for it, not to the main
    // window.
    Bunseki window(app_, services_, analysis::FromStatistics(conditions, app_.Plays, y, m), &over);
    runModal(window);
}

void MainForm::OpenPSelect() {
    PSelect dialog(
        app_, services_, [this](const std::string& name) { return LoadUser(name); }, this);
    runModal(dialog);
}

// The global function is named explicitly, and the home folder is offered as the default.
void MainForm::ImportVer2Data() { ::ImportVer2Data(services_.dialogs, disk_); }

void MainForm::Open(Window which) {
    switch (which) {
        case Window::Nyuuryoku: {
            Nyuuryoku dialog(app_, services_, this);
            dialog.runModal = runModal;
            // The input window can save its unstored input as a recovery copy while it is still
            // open.
            dialog.writeRecovery = [this](const AppObjects& typed) { WriteRecoveryCopy(typed); };
            runModal(dialog);
            // The copy now holds what the window stored, or nothing when it stored nothing.
            if (app_.Settings.Corrected) {
                WriteRecoveryCopy();
            } else {
                RemoveRecoveryCopy();
            }
            break;
        }
        case Window::Toukei: {
            Toukei dialog(app_, services_, this);
            dialog.runModal = runModal;
            dialog.openAnalysis = [this](const stats::Conditions& c, QWidget& over) { OpenAnalysis(c, over); };
            runModal(dialog);
            break;
        }
        case Window::Bunseki: {
            Bunseki dialog(app_, services_, this);
            runModal(dialog);
            break;
        }
        case Window::MiseAdd: {
            EntryEditor dialog(EntryEditor::Kind::Store, app_, services_, this);
            runModal(dialog);
            // The editors leave the ledger in app_, and the no-argument WriteRecoveryCopy writes
            // only when the data is modified.
            WriteRecoveryCopy();
            break;
        }
        case Window::DaiAdd: {
            EntryEditor dialog(EntryEditor::Kind::Machine, app_, services_, this);
            runModal(dialog);
            WriteRecoveryCopy();
            break;
        }
        case Window::ShubetsuAdd: {
            KindEditor dialog(app_, services_, this);
            runModal(dialog);
            WriteRecoveryCopy();
            break;
        }
    }
    // Every window, whatever it changed, ends with the summary and save state redrawn.
    Form_Activate();
}

void MainForm::PlaySound(int kind) { ::PlaySound(services_.sound, app_.Settings, kind); }

void MainForm::MInput_Click() {
    // The picture buttons and links do nothing without a player.
    if (!app_.Settings.UserName.empty()) Open(Window::Nyuuryoku);
}

void MainForm::MLInput_Click() {
    PlaySound(1);
    MInput_Click();
}

// The menu items open their windows even with no player selected.
void MainForm::RInput_Click() { Open(Window::Nyuuryoku); }

void MainForm::MDisp_Click() {
    if (!app_.Settings.UserName.empty()) Open(Window::Toukei);
}

void MainForm::MLDisp_Click() {
    PlaySound(1);
    MDisp_Click();
}

void MainForm::RDisp_Click() { Open(Window::Toukei); }

// Like RDisp, it opens without a selected player.
void MainForm::RBunseki_Click() { Open(Window::Bunseki); }

void MainForm::MMiseAdd_Click() {
    if (!app_.Settings.UserName.empty()) Open(Window::MiseAdd);
}

void MainForm::MLMiseAdd_Click() {
    PlaySound(1);
    MMiseAdd_Click();
}

void MainForm::RMiseAdd_Click() { Open(Window::MiseAdd); }

void MainForm::MDaiAdd_Click() {
    if (!app_.Settings.UserName.empty()) Open(Window::DaiAdd);
}

void MainForm::MLDaiAdd_Click() {
    PlaySound(1);
    MDaiAdd_Click();
}

void MainForm::RDaiAdd_Click() { Open(Window::DaiAdd); }

void MainForm::RShubetsuAdd_Click() { Open(Window::ShubetsuAdd); }

void MainForm::MSave_Click() { SaveUserData(); }

void MainForm::MLSave_Click() {
    // The click sound plays only when there is something to save.
    if (app_.Settings.Corrected) PlaySound(1);
    SaveUserData();
}

void MainForm::MEnd_Click() { ConfirmExit(); }

void MainForm::MLEnd_Click() {
    PlaySound(1);
    ConfirmExit();
}

void MainForm::TitleName_DblClick() {
    PlaySound(1);
    ChangeUser();
}

void MainForm::CSound_Click() { app_.Settings.Sound = cSound_->isChecked(); }

void MainForm::WakeKin_Click(int index) {
    // The group allows none checked, so the chosen item is set explicitly after clearing the
    // others.
    WakeKinClear();
    wakeKinGroup_->actions()[index]->setChecked(true);
    app_.Settings.WakeKin = kDrawAmounts[size_t(index)].amount;
    // Recalc runs first, so RefreshSummary shows its figures.
    app_.Recalc();
    RefreshSummary();
}

void MainForm::CBudget_Click() {
    BudgetDialog dialog(app_.Settings.Budget, this);
    // ApplyLimits runs only when the dialog was accepted. The copy is written only when
    // ApplyLimits returns true, and then only if the data is modified.
    if (runModal(dialog) == QDialog::Accepted && budget::ApplyLimits(app_.Settings, dialog.Limits())) {
        WriteRecoveryCopy();
    }
    Form_Activate();
}

void MainForm::HAbout_Click() {
    // The version window uses sound 3, unlike the other items, which use sound 1.
    PlaySound(3);
    About dialog(this);
    runModal(dialog);
    Form_Activate();
}

void MainForm::Seiseki_MouseUp(Qt::MouseButton button, QPoint globalPos) {
    // A right click on the record line opens the draw amount menu at the cursor.
    if (button == Qt::RightButton) cWakeKin_->popup(globalPos);
}
