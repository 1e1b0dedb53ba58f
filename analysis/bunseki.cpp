/*
 * Runs a modal analysis dialog with four parts: a row of period, store and machine conditions, two
 * summary labels, one tab per grouping table followed by chart and calendar tabs, and copy and CSV
 * commands for the tables. The constructor builds the widgets, fills the combos and shows the
 * starting conditions. It then clears building_ and calls Refresh once. After that, every
 * condition change goes through KeepPeriodInOrder and Conditions_Change into Refresh. Refresh
 * recomputes logic_, marks every table stale, fills only the current tab's model and emits
 * Refreshed, which updates the chart and calendar. Each other table is filled the first time its
 * tab is shown, and TableOf handles tables that are still stale.
 */
#include "analysis/bunseki.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string_view>

#include "analysis/calendar_tab.h"
#include "analysis/chart_tab.h"
#include "analysis/group_table_model.h"
#include "ui/csv_export.h"
#include "ui/figure_fit.h"
#include "ui/look.h"
#include "ui/total_row_table.h"
#include "ui/widgets.h"

using analysis::TableKind;

namespace {

// The widest name column before names end in "…" (the whole name is the tooltip).
constexpr int kMaxKeyWidth = 380;

// A month spin box that steps into the neighbouring year: up from 12 gives 1
// and one year more, down from 1 gives 12 and one year less.
class MonthSpinBox : public QSpinBox {
public:
    explicit MonthSpinBox(QWidget* parent) : QSpinBox(parent) { setRange(1, 12); }
    // Called with the number of whole years stepped past, before the month changes; BuildWidgets
    // points it at the year box before this box. If it is unset, the month wraps with no change of
    // year.
    std::function<void(int)> carry;

    // Example: at 11 with steps = 3, v is 14, one pass gives v = 2 and years = 1, so carry(1) runs
    // and the box shows 2. At 1 with steps = -1, v = 0 becomes 12 with years = -1.
    void stepBy(int steps) override {
        int v = value() + steps;
        int years = 0;
        while (v > 12) {
            v -= 12;
            ++years;
        }
        while (v < 1) {
            v += 12;
            --years;
        }
        // The year box changes first, so its valueChanged handlers see the new year with the old
        // month, and setValue below then runs the month's handlers.
        if (years != 0 && carry) carry(years);
        setValue(v);
    }

protected:
    // Both arrows stay enabled at 1 and 12 because stepBy wraps instead of stopping at the range
    // ends.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// Keyboard tracking is off, so a typed year emits valueChanged once when editing finishes rather
// than once per digit, and each emission triggers a Refresh.
QSpinBox* MakeYear(QWidget* parent, const char* name, const char* accessible) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setAccessibleName(ui::Q(accessible));
    s->setRange(1, 9999);
    s->setKeyboardTracking(false);
    // Room for a four-digit year beside the arrows in any style.
    s->setMinimumWidth(s->fontMetrics().horizontalAdvance("00000") + 32);
    return s;
}

}  // namespace

// Starts on analysis::WholePeriod of the plays, using today's year and month from the services
// clock.
Bunseki::Bunseki(const AppObjects& app, ui::Services& services, QWidget* parent)
    : Bunseki(
          app, services,
          [&] {
              int y = 0, m = 0, d = 0;
              services.clock.Today(y, m, d);
              return analysis::WholePeriod(app.Plays, y, m);
          }(),
          parent) {}

// The order matters: the widgets must exist before FillCombos and ShowConditions, and Refresh
// reads the boxes those two calls set.
Bunseki::Bunseki(const AppObjects& app, ui::Services& services, const analysis::Conditions& start, QWidget* parent)
    : QDialog(parent), app_(app), services_(services), logic_(app) {
    setObjectName("Bunseki");
    setWindowTitle(ui::Q("Ledgo３  [詳細分析]"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    setModal(true);
    BuildWidgets();
    FillCombos();
    ShowConditions(start);
    // Conditions_Change ignores changes until this point, so the first computation is the single
    // Refresh below.
    building_ = false;
    Refresh();

    // Wide enough for the month table's columns and most pairs of names,
    // within the screen.
    int width = 40;
    // Sums the column widths of views_[0] as fitted by that Refresh, plus 40. Example: columns
    // totalling 1300 give 1340 by 680; on a 1280 by 1000 free area that becomes 1216 by 680.
    for (int c = 0; c < analysis::kColumnCount; ++c) width += views_[0]->columnWidth(c);
    QSize size(std::max(width, 1120), 680);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size() * 0.95);
        resize(size);
        // Runs after the resize so rect() has the final size, which places the window's centre on
        // the centre of the free area.
        move(area.center() - rect().center());
    } else {
        // With no primary screen the size is not capped and the window is not centred.
        resize(size);
    }
}

Bunseki::~Bunseki() = default;

// Builds the conditions row from a table, then looks up its boxes by object name and wires them.
// It also adds the summary labels, the menu commands, the tabs and the bottom row of legend and
// buttons.
void Bunseki::BuildWidgets() {
    auto* top = new QVBoxLayout(this);

    // The conditions row, left to right. Boxes are named after the members
    // they fill; a heading is the buddy of the box after it.
    enum class Item { Caption, Year, Month, Choice, Gap };
    struct RowSpec {
        Item item;
        const char* name;
        const char* text;  // a caption's text, a box's spoken name
        // A box's size is passed as its stretch in addWidget, so only the two combos (stretch 1)
        // take extra room.
        int size = 0;      // a gap's width; a box's stretch
    };
    const RowSpec row[] = {
        {Item::Caption, "BPeriodLabel", "期間"},
        {Item::Year, "BFromYear", "期間の始めの年"},
        {Item::Caption, "BFromYearUnit", "年"},
        {Item::Month, "BFromMonth", "期間の始めの月"},
        {Item::Caption, "BFromMonthUnit", "月 ～"},
        {Item::Year, "BToYear", "期間の終わりの年"},
        {Item::Caption, "BToYearUnit", "年"},
        {Item::Month, "BToMonth", "期間の終わりの月"},
        {Item::Caption, "BToMonthUnit", "月"},
        {Item::Gap, "", "", 16},
        {Item::Caption, "BStoreLabel", "店"},
        {Item::Choice, "BStore", "店", 1},
        {Item::Gap, "", "", 8},
        {Item::Caption, "BMachineLabel", "台"},
        {Item::Choice, "BMachine", "台", 1},
    };
    auto* conditions = new QHBoxLayout;
    QLabel* caption = nullptr;  // a heading waiting for its box
    QSpinBox* year = nullptr;   // the year a month box carries into
    for (const RowSpec& r : row) {
        QWidget* made = nullptr;
        switch (r.item) {
            case Item::Caption: {
                QLabel* label = ui::MakeLabel(this, r.name, ui::Q(r.text), QRect(), TextDrawing::Plain);
                label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                conditions->addWidget(label);
                // Headings name the box after them; units do not.
                caption = std::string_view(r.name).ends_with("Label") ? label : nullptr;
                // Continues past the shared buddy and addWidget step, since the label is already
                // in the row.
                continue;
            }
            case Item::Year:
                // Keeps this year box for the month box that follows it, so the from month carries
                // into the from year and the to month into the to year.
                made = year = MakeYear(this, r.name, r.text);
                break;
            case Item::Month: {
                auto* month = new MonthSpinBox(this);
                month->setObjectName(r.name);
                month->setAccessibleName(ui::Q(r.text));
                // Captures the year pointer as it is now; a later Year row does not change this
                // lambda.
                month->carry = [year](int years) { year->setValue(year->value() + years); };
                made = month;
                break;
            }
            case Item::Choice: {
                auto* combo = new QComboBox(this);
                combo->setObjectName(r.name);
                combo->setAccessibleName(ui::Q(r.text));
                combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                // Keeps each combo at least twelve characters wide, however short its items are.
                combo->setMinimumContentsLength(12);
                made = combo;
                break;
            }
            case Item::Gap:
                conditions->addSpacing(r.size);
                // A gap leaves any pending caption as it is; in the row, each gap follows a unit,
                // and units clear caption.
                continue;
        }
        // The pending heading becomes this box's buddy. Clearing caption afterwards means a box
        // that follows a unit gets no buddy.
        if (caption) caption->setBuddy(made);
        caption = nullptr;
        conditions->addWidget(made, r.size);
    }
    top->addLayout(conditions);
    // These lookups depend on the object names in the row table; a renamed entry would leave its
    // member null.
    BFromYear = findChild<QSpinBox*>("BFromYear");
    BFromMonth = findChild<QSpinBox*>("BFromMonth");
    BToYear = findChild<QSpinBox*>("BToYear");
    BToMonth = findChild<QSpinBox*>("BToMonth");
    BStore = findChild<QComboBox*>("BStore");
    BMachine = findChild<QComboBox*>("BMachine");

    // When a change to the start passes the end, the end moves to the start; the next loop does
    // the reverse for the end boxes.
    for (QSpinBox* s : {BFromYear, BFromMonth}) {
        connect(s, &QSpinBox::valueChanged, this, [this] {
            KeepPeriodInOrder(true);
            Conditions_Change();
        });
    }
    for (QSpinBox* s : {BToYear, BToMonth}) {
        connect(s, &QSpinBox::valueChanged, this, [this] {
            KeepPeriodInOrder(false);
            Conditions_Change();
        });
    }
    // The combos need no ordering check and only recompute.
    connect(BStore, &QComboBox::currentIndexChanged, this, &Bunseki::Conditions_Change);
    connect(BMachine, &QComboBox::currentIndexChanged, this, &Bunseki::Conditions_Change);

    // The overview on one line: wrapping could part a figure from its label,
    // so the window keeps at least this width.
    BSummary = ui::MakeLabel(this, "BSummary", QString(), QRect(), TextDrawing::Plain);
    BSummary->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    BSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = font();
    big.setPointSizeF(font().pointSizeF() * 1.2);
    big.setBold(true);
    BSummary->setFont(big);
    BSummary->setWordWrap(false);
    top->addWidget(BSummary);

    BRecords = ui::MakeLabel(this, "BRecords", QString(), QRect(), TextDrawing::Plain);
    BRecords->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    BRecords->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Unlike the summary, the records text wraps, so a long text cannot force the window wider.
    BRecords->setWordWrap(true);
    top->addWidget(BRecords);

    // The commands of the tables' menu.
    struct CommandSpec {
        // The Bunseki member that receives the created action, so the loop can fill BCopy and
        // BCsvExport.
        QAction** member;
        const char* name;
        const char* text;
        void (Bunseki::*handler)();
        QKeySequence key;
    };
    const CommandSpec commands[] = {
        {&BCopy, "BCopy", "ｺﾋﾟｰ(&C)", &Bunseki::BCopy_Click, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {&BCsvExport, "BCsvExport", "CSVファイルに書き出し(&E)...", &Bunseki::BCsvExport_Click, {}},
    };
    BPopup = new QMenu(this);
    BPopup->setObjectName("BPopup");
    for (const CommandSpec& c : commands) {
        auto* action = new QAction(ui::Q(c.text), this);
        action->setObjectName(c.name);
        if (!c.key.isEmpty()) {
            action->setShortcut(c.key);
            // The shortcut works only where focus is within a widget the action is added to;
            // BuildTabs adds BCopy to each table view.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(action, &QAction::triggered, this, c.handler);
        BPopup->addAction(action);
        *c.member = action;
    }

    BTabs = new QTabWidget(this);
    BTabs->setObjectName("BTabs");
    BTabs->setAccessibleName(ui::Q("集計表"));
    // The tabs are added before currentChanged is connected, so adding the first tab does not
    // reach BTabs_Change before any figures exist.
    BuildTabs();
    connect(BTabs, &QTabWidget::currentChanged, this, &Bunseki::BTabs_Change);
    top->addWidget(BTabs, 1);

    auto* bottom = new QHBoxLayout;
    QLabel* legend = ui::MakeLabel(this, "BLegend", ui::Q("★ 平均収支の95%区間がすべてプラス　▼ すべてマイナス"),
                                   QRect(), TextDrawing::Plain);
    legend->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    legend->setWordWrap(true);
    bottom->addWidget(legend, 1);
    BCsvExportButton = ui::MakeButton(this, "BCsvExportButton", ui::Q("CSVファイルに書き出し..."), QRect(),
                                      ui::Q("CSVファイルに書き出し"));
    // The button triggers the same action as the menu item. BTabs_Change enables and disables both
    // together.
    connect(BCsvExportButton, &QPushButton::clicked, BCsvExport, &QAction::trigger);
    bottom->addWidget(BCsvExportButton);
    BClose = ui::MakeButton(this, "BClose", ui::Q("閉じる"), QRect());
    connect(BClose, &QPushButton::clicked, this, &Bunseki::BClose_Click);
    bottom->addWidget(BClose);
    top->addLayout(bottom);
}

void Bunseki::BuildTabs() {
    // A fixed row height of the font height plus 6, shared by every table.
    const int rowHeight = QFontMetrics(font()).height() + 6;
    for (const analysis::Grouping& info : analysis::kGroupings) {
        const TableKind kind = info.kind;
        auto* model = new analysis::GroupTableModel(kind, this);
        auto* view = new TotalRowTable(BTabs);
        view->setObjectName(info.objectName);
        view->setAccessibleName(ui::Q(info.title));
        // The view's total row is named after its table with "Total" appended.
        view->Foot()->setObjectName(QString::fromLatin1(info.objectName) + "Total");
        view->Foot()->setAccessibleName(ui::Q(info.title) + ui::Q("の合計"));
        view->setModel(model);
        view->verticalHeader()->hide();
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(rowHeight);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        view->horizontalHeader()->setStretchLastSection(false);
        view->horizontalHeader()->setHighlightSections(false);
        view->setSelectionMode(QAbstractItemView::ContiguousSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setWordWrap(false);
        view->setTextElideMode(Qt::ElideRight);
        view->setAlternatingRowColors(true);
        const analysis::SortKey s = analysis::DefaultSort(kind);
        // The indicator is set before sorting is enabled, so enabling sorting sorts by the
        // grouping's default column and direction.
        view->horizontalHeader()->setSortIndicator(s.column, s.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        view->setSortingEnabled(true);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& pos) { BPopup->popup(view->viewport()->mapToGlobal(pos)); });
        // Adding BCopy to the view makes Ctrl+C work while the table has focus, as well as from
        // the menu.
        view->addAction(BCopy);
        // Views and models are indexed by table kind, not by tab position; TableOn maps a tab back
        // to its kind.
        views_[size_t(kind)] = view;
        models_[size_t(kind)] = model;
        BTabs->addTab(view, ui::Q(info.title));
    }
    // Pages that are not tables go here, after "組み合わせ", with AddTab.
    BChartTab = new BChart(BTabs);
    AddTab(BChartTab, ui::Q("グラフ"));
    BCalendarTab = new BCalendar(logic_, app_.Calendar, BTabs);
    // The calendar receives every record and the budget setting once, when it is built.
    BCalendarTab->SetBudget(app_.Plays.Records(), app_.Settings.Budget);
    AddTab(BCalendarTab, ui::Q("カレンダー"));
    // Connected before the constructor's Refresh, so the chart and calendar are filled by the
    // first Refresh and by every later one.
    connect(this, &Bunseki::Refreshed, this, &Bunseki::ShowChartAndCalendar);
    connect(BCalendarTab, &BCalendar::DayChosen, this, &Bunseki::BCalendar_DblClick);
}

void Bunseki::ShowChartAndCalendar() {
    const analysis::Conditions& c = logic_.CurrentConditions();
    // The chart gets the chosen period and a pointer to logic_'s figures. The calendar below gets
    // the current month from the clock, not the period.
    BChartTab->SetSelection(logic_.Selected(), logic_.WakeKin(), {c.fromYear, c.fromMonth}, {c.toYear, c.toMonth},
                            &logic_.Figures());
    int year = 0, month = 0, day = 0;
    services_.clock.Today(year, month, day);
    BCalendarTab->SetSelection(logic_.Selected(), logic_.WakeKin(), {year, month});
}

// The day is ignored: a double-clicked day selects its month's row in the month table.
void Bunseki::BCalendar_DblClick(int year, int month, int) { SelectMonth(year, month); }

int Bunseki::AddTab(QWidget* page, const QString& title) {
    page->setParent(BTabs);
    return BTabs->addTab(page, title);
}

void Bunseki::FillCombos() {
    // Signals are blocked so that clearing and refilling a combo does not run Conditions_Change;
    // each combo ends on its first item.
    for (auto [combo, items] : {std::pair{BStore, logic_.StoreItems()}, std::pair{BMachine, logic_.MachineItems()}}) {
        const QSignalBlocker block(combo);
        QStringList list;
        for (const std::string& s : items) list << ui::Q(s);
        combo->clear();
        combo->addItems(list);
        combo->setCurrentIndex(0);
    }
}

// ---- conditions ---------------------------------------------------------------

void Bunseki::ShowConditions(const analysis::Conditions& c) {
    // The year ranges only ever widen, to take in kFirstYear, kLastYear and both condition years.
    // Example: a condition year of 12000 raises the 9999 maximum set by MakeYear to 12000.
    const int lowYear = std::min({kFirstYear, c.fromYear, c.toYear});
    const int highYear = std::max({kLastYear, c.fromYear, c.toYear});
    // Blocking all four boxes keeps KeepPeriodInOrder from moving one end while the other is only
    // half set, and stops any Refresh here.
    for (QSpinBox* s : {BFromYear, BFromMonth, BToYear, BToMonth}) s->blockSignals(true);
    for (QSpinBox* s : {BFromYear, BToYear})
        s->setRange(std::min(lowYear, s->minimum()), std::max(highYear, s->maximum()));
    BFromYear->setValue(c.fromYear);
    // Months outside 1 to 12 are clamped, so 0 shows as 1 and 13 as 12.
    BFromMonth->setValue(std::clamp(c.fromMonth, 1, 12));
    BToYear->setValue(c.toYear);
    BToMonth->setValue(std::clamp(c.toMonth, 1, 12));
    for (QSpinBox* s : {BFromYear, BFromMonth, BToYear, BToMonth}) s->blockSignals(false);
    const QSignalBlocker b1(BStore), b2(BMachine);
    // An item index outside the combo's list falls back to the first item.
    BStore->setCurrentIndex(c.storeItem >= 0 && c.storeItem < BStore->count() ? c.storeItem : 0);
    BMachine->setCurrentIndex(c.machineItem >= 0 && c.machineItem < BMachine->count() ? c.machineItem : 0);
}

analysis::Conditions Bunseki::ReadConditions() const {
    analysis::Conditions c;
    c.fromYear = BFromYear->value();
    c.fromMonth = BFromMonth->value();
    c.toYear = BToYear->value();
    c.toMonth = BToMonth->value();
    // An empty combo reports -1, which is read as item 0.
    c.storeItem = std::max(BStore->currentIndex(), 0);
    c.machineItem = std::max(BMachine->currentIndex(), 0);
    return c;
}

void Bunseki::SetConditions(const analysis::Conditions& c) {
    // ShowConditions blocks the change signals, so the Refresh below is the only recomputation.
    ShowConditions(c);
    Refresh();
}

// A period whose start passes its end is brought back: the other end follows.
void Bunseki::KeepPeriodInOrder(bool fromChanged) {
    const analysis::Conditions c = ReadConditions();
    // An equal start and end is allowed. Example: with the end at 2024/3, moving the start to
    // 2024/5 moves the end to 2024/5.
    if (YearMonth::Of(c.fromYear, c.fromMonth) <= YearMonth::Of(c.toYear, c.toMonth)) return;
    QSpinBox* year = fromChanged ? BToYear : BFromYear;
    QSpinBox* month = fromChanged ? BToMonth : BFromMonth;
    // The blockers stop the moved end from re-entering this check or refreshing; the caller's
    // Conditions_Change then refreshes once.
    const QSignalBlocker b1(year), b2(month);
    year->setValue(fromChanged ? c.fromYear : c.toYear);
    month->setValue(fromChanged ? c.fromMonth : c.toMonth);
}

void Bunseki::Conditions_Change() {
    if (!building_) Refresh();
}

// ---- figures --------------------------------------------------------------------

void Bunseki::Refresh() {
    // Only the current tab's table is filled here. The fill flags make every other table wait
    // until its tab is chosen.
    logic_.Compute(ReadConditions());
    BSummary->setText(ui::YenText(logic_.Overview()));
    BRecords->setText(ui::YenText(logic_.RecordsText()));
    stale_.fill(true);
    BTabs_Change(BTabs->currentIndex());
    emit Refreshed();
}

void Bunseki::ShowTable(TableKind kind) {
    // A table is filled and fitted at most once between two Refresh calls.
    if (!stale_[size_t(kind)]) return;
    stale_[size_t(kind)] = false;
    models_[size_t(kind)]->SetTable(&logic_.Table(kind));
    FitColumns(kind);
}

// Gives the table kind on a tab, or nothing for the chart, the calendar or an index with no page.
std::optional<TableKind> Bunseki::TableOn(int index) const {
    const QWidget* page = BTabs->widget(index);
    for (TableKind kind : analysis::kTableKinds) {
        if (page == views_[size_t(kind)]) return kind;
    }
    return std::nullopt;
}

void Bunseki::BTabs_Change(int index) {
    const std::optional<TableKind> kind = TableOn(index);
    if (kind) ShowTable(*kind);
    // Only the tables are written out; the chart and the calendar have none.
    BCsvExport->setEnabled(kind.has_value());
    BCsvExportButton->setEnabled(kind.has_value());
}

// Column widths from the widest texts, found among a few rows: the total,
// the rows holding each column's extremes and the longest names.
void Bunseki::FitColumns(TableKind kind) {
    QTableView* view = views_[size_t(kind)];
    const analysis::GroupTable& table = logic_.Table(kind);
    const size_t n = table.rows.size();
    // A set, so a row that holds the extreme of several columns is measured only once.
    std::set<const analysis::GroupRow*> rows{&table.total};
    std::array<size_t, analysis::kColumnCount> hi{}, lo{};
    std::array<double, analysis::kColumnCount> hiValue, loValue;
    // Starting at minus and plus infinity means the first row sets every column's highest and
    // lowest entries.
    hiValue.fill(-HUGE_VAL);
    loValue.fill(HUGE_VAL);
    std::vector<std::pair<size_t, size_t>> longest;  // name length, row
    size_t widestHigh = 0;                           // the interval sorts by its lower end; its upper end may be wider
    for (size_t r = 0; r < n; ++r) {
        const analysis::GroupRow& row = table.rows[r];
        // The comparison starts against row 0 even if row 0's interval is not valid, and after
        // that only valid intervals can replace it.
        if (row.interval.valid && std::abs(row.interval.high) > std::abs(table.rows[widestHigh].interval.high)) {
            widestHigh = r;
        }
        // Only the columns from kGames onward are scanned for extremes; the longest names below
        // stand in for the name column.
        for (int c = analysis::kGames; c < analysis::kColumnCount; ++c) {
            const double v = analysis::CellValue(row, c);
            if (v > hiValue[size_t(c)]) {
                hiValue[size_t(c)] = v;
                hi[size_t(c)] = r;
            }
            if (v < loValue[size_t(c)]) {
                loValue[size_t(c)] = v;
                lo[size_t(c)] = r;
            }
        }
        // The name length is the summed size of own, first and second.
        longest.emplace_back(row.own.size() + row.first.size() + row.second.size(), r);
        // Keeps the list bounded: once it holds 65 entries, only the 8 longest are kept, and it
        // grows again from there.
        if (longest.size() > 64) {
            std::partial_sort(longest.begin(), longest.begin() + 8, longest.end(), std::greater<>());
            longest.resize(8);
        }
    }
    // An empty table measures only its total row, since the hi, lo and widestHigh indexes would
    // point at no row.
    if (n > 0) {
        for (int c = analysis::kGames; c < analysis::kColumnCount; ++c) {
            rows.insert(&table.rows[hi[size_t(c)]]);
            rows.insert(&table.rows[lo[size_t(c)]]);
        }
        rows.insert(&table.rows[widestHigh]);
        std::sort(longest.begin(), longest.end(), std::greater<>());
        for (size_t i = 0; i < std::min<size_t>(longest.size(), 8); ++i) rows.insert(&table.rows[longest[i].second]);
    }
    const QFontMetrics cell(view->font());
    QFont headerFont = view->horizontalHeader()->font();
    const QFontMetrics head(headerFont);
    // The text margins and room to breathe: these columns are read at leisure.
    const int margin = 2 * ui::CellTextMargin(*view) + 10;
    // A heading needs room for the sort arrow plus 16 pixels.
    const int arrow = view->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, view) + 16;
    QFont bold = view->font();
    bold.setBold(true);
    const QFontMetrics boldCell(bold);
    for (int c = 0; c < analysis::kColumnCount; ++c) {
        int w = head.horizontalAdvance(ui::Q(analysis::kColumns[size_t(c)].heading)) + arrow;
        for (const analysis::GroupRow* row : rows) {
            // The total row is measured in bold.
            const QFontMetrics& fm = row == &table.total ? boldCell : cell;
            w = std::max(w, fm.horizontalAdvance(ui::YenText(analysis::CellText(*row, c))) + margin);
        }
        // Only the name column is capped; the view elides longer names.
        if (c == analysis::kKey) w = std::min(w, kMaxKeyWidth);
        view->setColumnWidth(c, w);
    }
}

// Selects the whole month-table row for the given month and returns false if the period has no
// such row.
bool Bunseki::SelectMonth(int year, int month) {
    const auto kind = TableKind::Month;
    const analysis::GroupTable& table = logic_.Table(kind);
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const analysis::GroupRow& row = table.rows[r];
        if (row.order != analysis::MonthRowOrder(year, month)) continue;
        QTableView* view = views_[size_t(kind)];
        BTabs->setCurrentWidget(view);
        // setCurrentWidget fills the table only when the tab actually changes, so this call makes
        // sure the model is filled before RowOf is used.
        ShowTable(kind);
        // Maps the row's place in the table to its place in the model's sorted order.
        const int shown = models_[size_t(kind)]->RowOf(int32_t(r));
        const QModelIndex first = view->model()->index(shown, 0);
        view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
        view->selectionModel()->select(QItemSelection(first, view->model()->index(shown, analysis::kColumnCount - 1)),
                                       QItemSelectionModel::ClearAndSelect);
        view->scrollTo(first);
        view->setFocus();
        return true;
    }
    return false;
}

analysis::PlainTable Bunseki::TableOf(TableKind kind) const {
    const analysis::GroupTableModel* model = models_[size_t(kind)];
    const analysis::GroupTable& table = logic_.Table(kind);
    if (stale_[size_t(kind)]) {
        // Not shown since the last change: the order it will have when shown.
        return analysis::TableTexts(table, analysis::SortedOrder(table, model->SortColumn(), model->SortDescending()),
                                    analysis::TextForm::Plain);
    }
    return analysis::TableTexts(table, model->Order(), analysis::TextForm::Plain);
}

analysis::PlainTable Bunseki::CurrentTable() const {
    const std::optional<TableKind> kind = TableOn(BTabs->currentIndex());
    // A page that is not a table gives an empty PlainTable, which BCsvExport_Click reports as
    // nothing to write.
    return kind ? TableOf(*kind) : analysis::PlainTable{};
}

// ---- copy and close ------------------------------------------------------------------

void Bunseki::BCopy_Click() {
    const std::optional<TableKind> kind = TableOn(BTabs->currentIndex());
    if (!kind) return;
    int top = -1, left = -1, bottom = -1, right = -1;
    // Nothing is copied unless SelectedBlock reports a selection; the block text follows the
    // model's order, so it matches the screen.
    if (!SelectedBlock(*views_[size_t(*kind)], top, left, bottom, right)) return;
    services_.clipboard.Clear();
    services_.clipboard.SetText(
        analysis::BlockText(logic_.Table(*kind), models_[size_t(*kind)]->Order(), top, left, bottom, right));
}

void Bunseki::BCsvExport_Click() {
    const analysis::PlainTable table = CurrentTable();
    // A table with no headings or no rows is not written out; a message says so instead.
    if (table.headings.empty() || table.rows.empty()) {
        services_.dialogs.MsgBox("書き出す表がありません。", ui::Buttons::OK, ui::Icon::Information,
                                 ui::kCsvExportCaption);
        return;
    }
    // The export also receives the user name from the settings.
    ui::ExportCsv(services_, app_.Settings.UserName, table.headings, table.rows);
}

void Bunseki::BClose_Click() { close(); }
