/*
 * The data entry window's widget side. It builds the menu bar, the cream client area with its
 * title banner, the text and combo input boxes and the table view over an EntryGrid, and passes
 * each click, key, menu item and edit to the grid inside Run. Run sets busy_ so that view signals
 * raised while a handler works are ignored, then copies the grid's cursor and selection back into
 * the view. The grid calls back through SelectionSet, InputBoxChanged and FocusInputBox. The
 * recovery timer is wired to the model only after Form_Load has filled the grid, and it writes a
 * copy of the ledger at most once per delay.
 */
#include "entry/nyuuryoku.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <vector>

#include "entry/csv_preview.h"
#include "entry/entry_model.h"
#include "entry/entry_view.h"
#include "master/entry_editor.h"
#include "ui/control_table.h"
#include "ui/figure_fit.h"
#include "ui/look.h"
#include "ui/utilities.h"
#include "ui/widgets.h"

namespace {

using entry::EntryGrid;
using entry::InputBox;

// Client area and the fixed outer height, in twips.
constexpr double kClientWidth = 9225;
constexpr double kClientHeight = 5055;
// Rectangle of the title banner in the client area, in twips; the banner pixmap is drawn to the
// size of the label placed here.
constexpr ui::TwipsFrame kTitleFrame{720, 120, 3720, 825};
// setMinimumWidth uses this, so a resize can never bring the window narrower than 8100 twips.
constexpr double kMinimumWidth = 8100;  // the OK and cancel buttons stay in sight
// Form_Resize and the column layout both subtract this from a width to get the grid's width; at
// the opening width that gives 9225 - 500 = 8725 twips.
constexpr double kGridMargin = 500;     // window width - grid width
const QColor kBackground(255, 255, 240);

// The title picture: a banner with the window's purpose.
QPixmap TitlePicture(const QSize& size) {
    // The pixmap is twice the given size in each direction; every measure below is taken from its
    // own rect, so the drawing keeps its proportions at any size.
    QPixmap pm(size * 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r(pm.rect());
    const double h = r.height();
    QPainterPath frame;
    // Corners are rounded at 18% of the height, and the 2 px inset keeps the 2 px border drawn at
    // the end inside the pixmap.
    frame.addRoundedRect(r.adjusted(2, 2, -2, -2), h * 0.18, h * 0.18);
    QLinearGradient navy(r.topLeft(), r.bottomLeft());
    navy.setColorAt(0, QColor(40, 60, 150));
    navy.setColorAt(1, QColor(15, 25, 80));
    p.fillPath(frame, navy);
    // Fine stripes, as on the program's other banners.
    p.save();
    p.setClipPath(frame);
    p.setPen(QPen(QColor(255, 255, 255, 22), 2));
    // Each stripe runs at 45 degrees across the full height and so spans h horizontally; starting
    // at x = -h lets the first stripes fill the left corner. With h = 100 the first line goes from
    // (-100, 100) to (0, 0), and each next one is 10 px further right.
    for (double x = -h; x < r.width(); x += 10) p.drawLine(QPointF(x, h), QPointF(x + h, 0));
    p.restore();
    // Ball on the left.
    const QRectF ball(h * 0.18, h * 0.18, h * 0.64, h * 0.64);
    // The highlight sits up and to the left of the ball's centre, and its radius is 0.6 of the
    // ball's width, so the lower right edge shades to grey.
    QRadialGradient shine(ball.center() - QPointF(ball.width() * 0.18, ball.height() * 0.2), ball.width() * 0.6);
    shine.setColorAt(0, QColor(255, 255, 255));
    shine.setColorAt(0.35, QColor(210, 215, 225));
    shine.setColorAt(1, QColor(110, 115, 130));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawEllipse(ball);
    // Title.
    QFont f = ui::JapaneseFont(10, true);
    // The font follows the picture height: with h = 100 the text is 42 px high.
    f.setPixelSize(int(h * 0.42));
    p.setFont(f);
    // The text starts at 0.95 h, just right of the ball, which ends at 0.82 h.
    const QRectF textRect(h * 0.95, 0, r.width() - h * 1.1, h);
    // A translucent black copy offset by 2 px goes under the gold text as a shadow.
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(textRect.translated(2, 2), Qt::AlignVCenter | Qt::AlignLeft, ui::Q("成績データ入力"));
    p.setPen(QColor(255, 215, 60));
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, ui::Q("成績データ入力"));
    p.setPen(QPen(QColor(255, 215, 60), 2));
    p.setBrush(Qt::NoBrush);
    // The border is drawn last so it lies over the stripes.
    p.drawPath(frame);
    return pm;
}

}  // namespace

Nyuuryoku::Nyuuryoku(AppObjects& app, ui::Services& services, QWidget* parent)
    : QDialog(parent), app_(app), services_(services), grid_(std::make_unique<EntryGrid>(app, services)) {
    InitAssets();
    BuildWindow();
    Form_Load();
    // After the grid is filled: only the player's changes count.
    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(kRecoveryDelayMs);
    connect(recoveryTimer_, &QTimer::timeout, this, &Nyuuryoku::WriteRecoveryCopy);
    // Cell edits, inserted and removed rows, layout changes and resets all count as changes for
    // the recovery copy.
    connect(model_, &QAbstractItemModel::dataChanged, this, &Nyuuryoku::Edited);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &Nyuuryoku::Edited);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &Nyuuryoku::Edited);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &Nyuuryoku::Edited);
    connect(model_, &QAbstractItemModel::modelReset, this, &Nyuuryoku::Edited);
}

// The first change starts the wait; later ones ride along with it, so the
// copy is written at most once every few seconds.
void Nyuuryoku::Edited() {
    // With a 3000 ms delay, changes at 0 s and 2 s give one write at 3 s, and a change at 4 s
    // gives the next write at 7 s.
    if (writeRecovery && !recoveryTimer_->isActive()) recoveryTimer_->start();
}

void Nyuuryoku::WriteRecoveryCopy() {
    // The callback is checked again because it may have been cleared while the timer ran.
    if (!writeRecovery) return;
    // The copy is built from a copy of the application objects whose plays are replaced by the
    // grid's rows; app_ itself is left untouched.
    AppObjects copy = app_;
    copy.Plays.Replace(grid_->PlaysAsTyped());
    writeRecovery(copy);
}

Nyuuryoku::~Nyuuryoku() {
    // The observer is removed first so the grid makes no calls into a window being taken apart.
    grid_->RemoveObserver(this);
    // The model refers to *grid_, and grid_ is destroyed as a member right after this body. view_
    // is a child of client_ and would be deleted only later, by the QObject base destructor, so
    // both are deleted here, view first.
    delete view_;  // the view goes before the model it shows
    view_ = nullptr;
    delete model_;
    model_ = nullptr;
}

void Nyuuryoku::BuildWindow() {
    setObjectName("Nyuuryoku");
    setWindowTitle(ui::Q("入力画面"));
    // Only a title bar, system menu and close button; with no minimize or maximize hint in the
    // flags, width is the only size that changes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(ui::JapaneseFont(9));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName("MenuBar");
    layout->setMenuBar(menuBar_);

    client_ = new QWidget(this);
    client_->setObjectName("Client");
    client_->setAutoFillBackground(true);
    QPalette pal = client_->palette();
    pal.setColor(QPalette::Window, kBackground);
    client_->setPalette(pal);
    client_->setFixedHeight(ui::Twips(kClientHeight));
    layout->addWidget(client_);

    // Created back to front; the grid and the input boxes, which carry the
    // window's behaviour, are made after the table.
    using Control = ui::ControlSpec<Nyuuryoku>;
    using Kind = ui::ControlKind;
    auto label = [](const char* name, const char* text, ui::TwipsFrame at) {
        // Labels draw their text in the em-box style.
        return Control{.kind = Kind::Label, .name = name, .text = text, .at = at, .drawing = TextDrawing::EmBox};
    };
    auto button = [](const char* name, const char* text, ui::TwipsFrame at, void (Nyuuryoku::*click)()) {
        // Buttons are not Tab stops, which keeps the grid as the only place Tab goes.
        return Control{.kind = Kind::Button, .name = name, .text = text, .at = at, .click = click, .tabStop = false};
    };
    auto picture = [](const char* name, const char* picture, ui::TwipsFrame at, const char* caption,
                      void (Nyuuryoku::*click)()) {
        return Control{.kind = Kind::PictureButton, .name = name, .text = caption, .at = at, .click = click,
                    .picture = picture};
    };
    auto link = [](const char* name, const char* caption, ui::TwipsFrame at, void (Nyuuryoku::*click)()) {
        return Control{.kind = Kind::Link, .name = name, .text = caption, .at = at, .click = click};
    };
    const Control controls[] = {
        {.kind = Kind::Picture, .name = "Image1", .at = kTitleFrame, .spoken = "成績データ入力"},
        {.kind = Kind::Label, .name = "SetsumeiLabel", .at = {4800, 120, 3375, 855}, .points = 8.25,
         .drawing = TextDrawing::EmBox},
        {.kind = Kind::Shape, .name = "Shape1", .at = {1920, 1080, 5055, 495}, .fill = Qt::white},
        {.kind = Kind::Picture, .name = "Image2", .at = {2160, 1140, 480, 360}, .picture = ":/pictures/input.png"},
        {.kind = Kind::Label, .name = "Label2", .text = "入力ボックス", .at = {2640, 1260, 1095, 255},
         .align = Qt::AlignCenter, .drawing = TextDrawing::EmBox, .textColour = QColor(0, 0, 255)},
        label("Label4", "※", {7200, 1080, 255, 255}),
        label("Label1", "移動：TAB、ｶｰｿﾙｷｰ", {7440, 1080, 1695, 255}),
        label("Label3", "入力：Enterｷｰ", {7440, 1320, 1335, 255}),
        button("ISort", "ｿｰﾄ", {240, 1320, 975, 255}, &Nyuuryoku::ISort_Click),
        picture("MMiseAdd", ":/pictures/store.png", {1560, 4440, 375, 375}, "店ﾃﾞｰﾀ追加", &Nyuuryoku::MMiseAdd_Click),
        link("MLMiseAdd", "店ﾃﾞｰﾀ追加", {1320, 4800, 975, 255}, &Nyuuryoku::MMiseAdd_Click),
        picture("MDaiAdd", ":/pictures/machine.png", {2520, 4440, 375, 375}, "台ﾃﾞｰﾀ追加", &Nyuuryoku::MDaiAdd_Click),
        link("MLDaiAdd", "台ﾃﾞｰﾀ追加", {2280, 4800, 975, 255}, &Nyuuryoku::MDaiAdd_Click),
        button("ISave", "OK", {5280, 4560, 975, 375}, &Nyuuryoku::ISave_Click),
        button("ICancel", "ｷｬﾝｾﾙ", {6840, 4560, 975, 375}, &Nyuuryoku::ICancel_Click),
    };
    ui::MakeControls(this, client_, controls);
    // The banner is drawn after MakeControls has given the label its size from kTitleFrame.
    auto* image1 = ui::Made<QLabel>(client_, "Image1");
    image1->setPixmap(TitlePicture(image1->size()));
    setsumei_ = ui::Made<QLabel>(client_, "SetsumeiLabel");
    for (PictureButton* picture : client_->findChildren<PictureButton*>()) {
        // Every picture button plays a sound through the shared sound service as soon as it is
        // pressed, before its click handler runs.
        connect(picture, &PictureButton::pressed, this, [this] { PlaySound(services_.sound, app_.Settings, 1); });
    }

    itext_ = new QLineEdit(client_);
    itext_->setObjectName("IText");
    itext_->setAccessibleName(ui::Q("入力ボックス"));
    itext_->setGeometry(ui::TwipsRect(3840, 1200, 2775, 270));
    // Click focus only: Tab never enters the box. FocusInputBox or the mouse brings the keyboard
    // here, and the event filter takes Enter.
    itext_->setFocusPolicy(Qt::ClickFocus);
    itext_->setAttribute(Qt::WA_InputMethodEnabled);
    itext_->installEventFilter(this);
    // textEdited fires only for the user's own edits, not for setText, so the window's own updates
    // are not sent back to the grid.
    connect(itext_, &QLineEdit::textEdited, this, &Nyuuryoku::OnITextEdited);

    icombo_ = new QComboBox(client_);
    icombo_->setObjectName("ICombo");
    icombo_->setAccessibleName(ui::Q("入力ボックス"));
    // The combo lies over the text box at the same place; UpdateInputBox shows at most one of the
    // two.
    icombo_->setGeometry(ui::TwipsRect(3840, 1200, 2775, 300));
    icombo_->setFocusPolicy(Qt::ClickFocus);
    icombo_->setMaxVisibleItems(16);
    icombo_->installEventFilter(this);
    icombo_->hide();
    // activated fires when the user picks an item; the index goes to the grid as it is.
    connect(icombo_, &QComboBox::activated, this, [this](int k) { Run([&] { grid_->ICombo_Click(k); }); });

    view_ = new entry::EntryView(client_);
    view_->setAccessibleName(ui::Q("成績表"));
    view_->setFont(ui::JapaneseFont(9));
    view_->horizontalHeader()->setFont(ui::JapaneseFont(9));
    // The model reads the grid directly and must not outlive it; see the destructor.
    model_ = new entry::EntryModel(*grid_);
    view_->setModel(model_);
    view_->setGeometry(ui::TwipsRect(240, 1560, kClientWidth - kGridMargin, 2775));
    // The row height is the larger of 240 twips and the font height plus 3 px, so big system fonts
    // are not cut off.
    view_->verticalHeader()->setDefaultSectionSize(std::max(ui::Twips(240), view_->fontMetrics().height() + 3));
    view_->horizontalHeader()->setFixedHeight(std::max(ui::Twips(240), view_->fontMetrics().height() + 4));
    connect(view_, &entry::EntryView::typed, this,
            [this](const QString& text) { Run([&] { grid_->TypeText(ui::S(text)); }); });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { Run([&] { grid_->StartEdit(); }); });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, &Nyuuryoku::OnViewSelectionChanged);
    // Both the current-cell and the selection signals go to one handler, which reads the view's
    // whole state each time.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Nyuuryoku::OnViewSelectionChanged);
    // A right-button release in the table pops up the edit menu at the mouse position.
    connect(view_, &entry::EntryView::rightButtonReleased, this, [this](const QPoint& at) { henshuu_->popup(at); });

    // Menus come after view_ exists, because the shortcuts are attached to the view.
    BuildMenus();

    // The grid is the only stop of the Tab key and has the focus at opening.
    setFocusProxy(view_);
    view_->setFocus();

    // Only the width can change (Form_Resize); narrower than the buttons it does not go.
    setFixedHeight(menuBar_->sizeHint().height() + ui::Twips(kClientHeight));
    setMinimumWidth(ui::Twips(kMinimumWidth));
    // Minimum and maximum width are set after setFixedHeight, so the width alone can change, from
    // kMinimumWidth up without limit.
    setMaximumWidth(QWIDGETSIZE_MAX);
    resize(ui::Twips(kClientWidth), height());

    grid_->AddObserver(this);
    // During a CSV import the grid asks this preview dialog. Cancelling it returns false; withSame
    // is written only when the player accepts.
    grid_->SetCsvPreviewer([this](const storage::CsvImport& imported, const std::string& path, bool& withSame) {
        CsvPreview preview(imported, path, app_.Calendar, this);
        if (preview.exec() != QDialog::Accepted) return false;
        withSame = preview.WithSame();
        return true;
    });
}

void Nyuuryoku::BuildMenus() {
    auto action = [this](QMenu* menu, const char* name, const char* text, const QKeySequence& key,
                         void (Nyuuryoku::*slot)()) {
        // Actions belong to the window so that findChild in route below can find them by object
        // name.
        auto* a = new QAction(ui::Q(text), this);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // Active while the grid has the focus; in the text box the keys edit its text.
            a->setShortcutContext(Qt::WidgetShortcut);
            // A shortcut lives on the view with widget context, so Ctrl+C, Delete and the rest act
            // only while the table has the focus.
            view_->addAction(a);
        }
        // A null slot leaves the action for route below to connect to a grid handler.
        if (slot) connect(a, &QAction::triggered, this, slot);
        menu->addAction(a);
        return a;
    };
    auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };

    QMenu* file = menuBar_->addMenu(ui::Q("ﾌｧｲﾙ(&F)"));
    file->setObjectName("File");
    file->menuAction()->setObjectName("FileMenu");
    action(file, "FCSV", "表計算ソフトからの入出力", {}, nullptr);
    action(file, "FCsvExport", "CSVファイルに書き出し(&E)...", {}, nullptr);
    action(file, "FCsvImport", "CSVファイルから読み込み(&O)...", {}, nullptr);
    separator(file, "FSep1");
    // The File menu's cancel and end items run the same handlers as the Cancel and OK buttons.
    action(file, "FCancel", "作業のｷｬﾝｾﾙ(&C)", {}, &Nyuuryoku::ICancel_Click);
    action(file, "FEnd", "作業の終了(&X)", {}, &Nyuuryoku::ISave_Click);

    henshuu_ = menuBar_->addMenu(ui::Q("編集(&E)"));
    henshuu_->setObjectName("Henshuu");
    henshuu_->menuAction()->setObjectName("HenshuuMenu");
    action(henshuu_, "ECut", "切り取り(&T)", QKeySequence(Qt::CTRL | Qt::Key_X), nullptr);
    action(henshuu_, "HCopy", "ｺﾋﾟｰ(&C)", QKeySequence(Qt::CTRL | Qt::Key_C), nullptr);
    action(henshuu_, "EPaste", "張り付け(&P)", QKeySequence(Qt::CTRL | Qt::Key_V), nullptr);
    action(henshuu_, "EDel", "値のｸﾘｱ(&N)", QKeySequence(Qt::Key_Delete), nullptr);
    separator(henshuu_, "ESep1");
    action(henshuu_, "EGyouInsert", "行挿入", {}, nullptr);
    action(henshuu_, "EGyouDel", "行の削除", {}, nullptr);

    // The grid's own handlers.
    auto route = [this](const char* name, void (EntryGrid::*handler)()) {
        // The action is found by the object name given in action() above, so the two strings must
        // agree.
        QAction* a = findChild<QAction*>(QString::fromLatin1(name));
        // The grid handler is called through the member pointer inside Run, so the table's cursor
        // follows whatever the handler chose.
        connect(a, &QAction::triggered, this, [this, handler] { Run([&] { ((*grid_).*handler)(); }); });
    };
    route("FCSV", &EntryGrid::FCSV_Click);
    route("FCsvExport", &EntryGrid::FCsvExport_Click);
    route("FCsvImport", &EntryGrid::FCsvImport_Click);
    route("ECut", &EntryGrid::ECut_Click);
    route("HCopy", &EntryGrid::HCopy_Click);
    route("EPaste", &EntryGrid::EPaste_Click);
    route("EDel", &EntryGrid::EDel_Click);
    route("EGyouInsert", &EntryGrid::EGyouInsert_Click);
    route("EGyouDel", &EntryGrid::EGyouDel_Click);
}

void Nyuuryoku::Form_Load() {
    ui::CentreOnScreen(*this);
    // busy_ stays set while the grid is built and filled, so the view's selection signals during
    // the fill are not sent to the grid.
    busy_ = true;
    grid_->LoadNameLists();
    grid_->SetupGrid();
    // Column widths are computed for the grid width at the opening size, 8725 twips, before any
    // rows exist.
    ApplyColumnWidths(EntryGrid::SetColumnWidths(kClientWidth - kGridMargin));
    Form_Resize();
    grid_->FillGrid();
    busy_ = false;
    // With the fill done, the view's cursor and selection, then the input box, are brought to the
    // grid's state once.
    SyncViewSelection();
    UpdateInputBox();
    setsumei_->setText(
        ui::Q("・パチンコ成績を表に書き込んで下さい。\n"
              "・操作方法は表計算ソフトとほぼ同等です。\n"
              "・同日に複数台でプレイした場合は別々に\n"
              "　入力して下さい。"));
}

void Nyuuryoku::ApplyColumnWidths(const std::array<int, entry::kColumnCount>& twips) {
    std::vector<int> px;
    // Widths arrive in twips and are turned into pixels for the view.
    for (int w : twips) px.push_back(ui::Twips(w));
    // The number columns show their values whole, widened as needed at the
    // comment's expense; names and comments may end in "…". The detail
    // columns beyond the comment are laid out wide enough for their times,
    // and the counts and their figures widen into the scrolled part, so that
    // the first view stays as it was.
    columns_ = new ui::GridColumns(
        view_, px,
        {entry::kColYear, entry::kColMonth, entry::kColDay, entry::kColYoubi, entry::kColToushi, entry::kColKaishuu,
         entry::kColShuushi, entry::kColStoreId, entry::kColMachineId, entry::kColSpins, entry::kColJackpots,
         entry::kColSpinRate, entry::kColWork, entry::kColLuck},
        entry::kColComment);
    // The view counts rows from 0 and the grid from 1, so row 0 of the table measures grid row 1.
    columns_->SetTextSource(
        [this](int row, int column) -> const std::string& { return grid_->TextForWidth(row + 1, column); });
    // The rows are measured when the grid is filled (a reset of the table).
    columns_->Reset();
    // Only the rows a change touches are measured again; a reset measures every row from 0 to
    // rowCount - 1.
    connect(model_, &QAbstractItemModel::dataChanged, columns_,
            [this](const QModelIndex& from, const QModelIndex& to) { columns_->FitRows(from.row(), to.row()); });
    connect(model_, &QAbstractItemModel::rowsInserted, columns_,
            [this](const QModelIndex&, int first, int last) { columns_->FitRows(first, last); });
    connect(model_, &QAbstractItemModel::modelReset, columns_,
            [this] { columns_->FitRows(0, model_->rowCount() - 1); });
}

template <class F>
void Nyuuryoku::Run(F&& f) {
    // Only the outermost Run clears busy_ and syncs the view. A handler that causes another Run,
    // for example through an observer call, leaves the sync to the outer one, so the view is not
    // moved halfway through.
    const bool outer = !busy_;
    busy_ = true;
    f();
    if (outer) {
        busy_ = false;
        SyncViewSelection();
    }
}

// ---- Table cursor ----------------------------------------------------------

void Nyuuryoku::OnViewSelectionChanged() {
    // Moves made by SyncViewSelection itself, or during a grid handler, are not passed back to the
    // grid.
    if (syncing_ || busy_) return;
    const QModelIndex cur = view_->currentIndex();
    if (!cur.isValid()) return;
    // Without a selection the rectangle is just the current cell; rows get +1 for the grid's
    // 1-based rows, while columns are passed unchanged.
    entry::CellRect rect{cur.row() + 1, cur.row() + 1, cur.column(), cur.column()};
    const QItemSelection sel = view_->selectionModel()->selection();
    if (!sel.isEmpty()) {
        // The grid takes one rectangle, so several ranges become their bounding box: rows 2 to 3
        // in column 1 plus row 5 in columns 4 to 6 give rows 2 to 5 and columns 1 to 6, which is
        // CellRect{3, 6, 1, 6}.
        int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
        for (const QItemSelectionRange& range : sel) {
            top = std::min(top, range.top());
            bottom = std::max(bottom, range.bottom());
            left = std::min(left, range.left());
            right = std::max(right, range.right());
        }
        rect = entry::CellRect{top + 1, bottom + 1, left, right};
    }
    Run([&] { grid_->SelectFromView(cur.row() + 1, cur.column(), rect); });
}

void Nyuuryoku::SyncViewSelection() {
    // During a handler nothing is synced; the outermost Run calls this again when the handler
    // ends.
    if (!view_ || busy_) return;
    const entry::CellRect& s = grid_->Selection();
    const QModelIndex cur = model_->index(grid_->Row() - 1, grid_->Col());
    const QModelIndex topLeft = model_->index(s.row1 - 1, s.col1);
    const QModelIndex bottomRight = model_->index(s.row2 - 1, s.col2);
    // If any of the grid's cells lies outside the model, the view is left as it is.
    if (!cur.isValid() || !topLeft.isValid() || !bottomRight.isValid()) return;
    QItemSelectionModel* sm = view_->selectionModel();
    const QItemSelection wanted(topLeft, bottomRight);
    const QItemSelection now = sm->selection();
    // When the view already shows exactly this cursor and one range, nothing is done, which avoids
    // a needless reselect and scroll.
    const bool same = view_->currentIndex() == cur && now.size() == 1 && now.first().topLeft() == topLeft &&
                      now.first().bottomRight() == bottomRight;
    if (same) return;
    // syncing_ makes OnViewSelectionChanged ignore the signals the next calls raise.
    syncing_ = true;
    // NoUpdate moves the current cell without touching the selection, which ClearAndSelect then
    // replaces with the single wanted range.
    sm->setCurrentIndex(cur, QItemSelectionModel::NoUpdate);
    sm->select(wanted, QItemSelectionModel::ClearAndSelect);
    view_->scrollTo(cur);
    syncing_ = false;
}

void Nyuuryoku::SelectionSet() { SyncViewSelection(); }

// ---- Input box -------------------------------------------------------------

void Nyuuryoku::InputBoxChanged() { UpdateInputBox(); }

void Nyuuryoku::UpdateInputBox() {
    const InputBox box = grid_->Box();
    const bool textShown = box == InputBox::Text;
    const bool comboShown = box == InputBox::Combo;
    // When the box that has the focus is about to be hidden, the focus goes back to the table
    // first, so it does not land on another widget.
    if ((itext_->hasFocus() && !textShown) || (icombo_->hasFocus() && !comboShown)) view_->setFocus();
    itext_->setVisible(textShown);
    icombo_->setVisible(comboShown);
    if (textShown) {
        // The grid's backslashes are shown as yen signs, and the text is set only when it differs,
        // so the caret does not jump while the player types.
        const QString text = ui::YenText(grid_->InputText());
        if (itext_->text() != text) {
            const QSignalBlocker block(itext_);
            itext_->setText(text);
        }
    }
    if (comboShown) {
        const QSignalBlocker block(icombo_);
        // comboGeneration_ starts at the largest value, so the first time the combo is shown it is
        // filled. After that it is refilled only when the grid's generation changes.
        if (comboGeneration_ != grid_->ComboGeneration()) {
            QStringList items;
            items.reserve(int(grid_->ComboItems().size()));
            for (const std::string& s : grid_->ComboItems()) items << ui::Q(s);
            icombo_->clear();
            icombo_->addItems(items);
            comboGeneration_ = grid_->ComboGeneration();
        }
        if (icombo_->currentIndex() != grid_->ComboIndex()) icombo_->setCurrentIndex(grid_->ComboIndex());
    }
}

void Nyuuryoku::OnITextEdited(const QString& text) {
    // The text box shows a backslash as the yen sign, as the grid does; both
    // are the one character the file knows.
    QString typed = text;
    // 0xA5 is the yen sign, turned back into the backslash the grid stores.
    typed.replace(QChar(0xA5), QLatin1Char('\\'));
    const QString before = ui::YenText(grid_->InputText());
    // The caret is read before the grid is asked, because resetting the text would move it.
    int pos = itext_->cursorPosition();
    bool accepted = true;
    Run([&] { accepted = grid_->IText_Change(ui::S(typed)); });
    // Refused: the box shows the cell again, the caret where the edit began.
    // Accepted: the box shows the text as the cell keeps it.
    if (!accepted) pos -= int(text.size() - before.size());
    const QString shown = ui::YenText(grid_->InputText());
    if (itext_->text() != shown) {
        const QSignalBlocker block(itext_);
        itext_->setText(shown);
        // The caret is clamped to the new text, which may be shorter than the position worked out
        // above.
        itext_->setCursorPosition(std::clamp(pos, 0, int(shown.size())));
    }
}

void Nyuuryoku::FocusInputBox(InputBox box) {
    if (box == InputBox::Text) {
        itext_->setFocus(Qt::OtherFocusReason);
        // The caret goes to the end with nothing selected, so typing adds to the cell's text
        // instead of replacing it.
        itext_->deselect();
        itext_->end(false);
    } else if (box == InputBox::Combo) {
        icombo_->setFocus(Qt::OtherFocusReason);
    }
}

bool Nyuuryoku::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the two input boxes are looked at; every other event goes on to QDialog
    // unchanged.
    if ((watched == itext_ || watched == icombo_) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter is swallowed and the focus goes back to the grid.
            view_->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Nyuuryoku::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the window: the grid would be gone without a word.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Buttons -----------------------------------------------------------------

void Nyuuryoku::ISave_Click() {
    bool stored = false;
    Run([&] { stored = grid_->SaveEntries(); });
    // The window closes only if the grid stored the entries; otherwise it stays open with the grid
    // as it is.
    if (stored) accept();
}

// Cancel asks nothing of the grid and drops what was typed.
void Nyuuryoku::ICancel_Click() { reject(); }

void Nyuuryoku::ISort_Click() {
    Run([&] { grid_->SortRows(); });
}

void Nyuuryoku::OpenEditor(bool stores) {
    {
        // The editor sits in its own block, so it is gone before the grid reloads the list it
        // edited; runModal can be replaced to run it another way.
        EntryEditor editor(stores ? EntryEditor::Kind::Store : EntryEditor::Kind::Machine, app_, services_, this);
        runModal(editor);
    }
    Run([&] { grid_->MasterEdited(stores ? entry::ComboList::Stores : entry::ComboList::Machines); });
    // The grid may have rebuilt the combo's list, so the input box is refreshed outside Run.
    UpdateInputBox();
    Edited();  // the lists may have changed
}

void Nyuuryoku::MMiseAdd_Click() { OpenEditor(true); }

void Nyuuryoku::MDaiAdd_Click() { OpenEditor(false); }

void Nyuuryoku::Form_Resize() {
    if (!view_) return;
    // The table follows the window width less the margin, never below 0, while its height stays
    // fixed at 2775 twips.
    view_->resize(std::max(0, width() - ui::Twips(kGridMargin)), ui::Twips(2775));
}

void Nyuuryoku::resizeEvent(QResizeEvent* event) {
    // The base class handles the event first, so width() already holds the new size when
    // Form_Resize reads it.
    QDialog::resizeEvent(event);
    Form_Resize();
}
