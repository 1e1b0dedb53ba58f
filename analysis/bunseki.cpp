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

#include "analysis/calendar_tab.h"
#include "analysis/chart_tab.h"
#include "analysis/group_table_model.h"
#include "ui/csv_export.h"
#include "ui/figure_fit.h"
#include "ui/look.h"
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
    std::function<void(int)> carry;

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
        if (years != 0 && carry) carry(years);
        setValue(v);
    }

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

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

Bunseki::Bunseki(AppObjects& app, ui::Services& services, QWidget* parent)
    : Bunseki(
          app, services,
          [&] {
              int y = 0, m = 0, d = 0;
              services.clock.Today(y, m, d);
              return analysis::WholePeriod(app.Plays, y, m);
          }(),
          parent) {}

Bunseki::Bunseki(AppObjects& app, ui::Services& services, const analysis::Conditions& start, QWidget* parent)
    : QDialog(parent), app_(app), services_(services), logic_(app) {
    setObjectName("Bunseki");
    setWindowTitle(ui::Q("Ledgo３  [詳細分析]"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    setModal(true);
    BuildWidgets();
    FillCombos();
    ShowConditions(start);
    building_ = false;
    Refresh();

    // Wide enough for the month table's columns and most pairs of names,
    // within the screen.
    int width = 40;
    for (int c = 0; c < analysis::kColumnCount; ++c) width += views_[0]->columnWidth(c);
    QSize size(std::max(width, 1120), 680);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size() * 0.95);
        resize(size);
        move(area.center() - rect().center());
    } else {
        resize(size);
    }
}

Bunseki::~Bunseki() = default;

void Bunseki::BuildWidgets() {
    auto* top = new QVBoxLayout(this);

    auto* conditions = new QHBoxLayout;
    auto label = [this](const char* text) { return new QLabel(ui::Q(text), this); };
    QLabel* periodLabel = label("期間");
    BFromYear = MakeYear(this, "BFromYear", "期間の始めの年");
    auto* fromMonth = new MonthSpinBox(this);
    BFromMonth = fromMonth;
    BFromMonth->setObjectName("BFromMonth");
    BFromMonth->setAccessibleName(ui::Q("期間の始めの月"));
    BToYear = MakeYear(this, "BToYear", "期間の終わりの年");
    auto* toMonth = new MonthSpinBox(this);
    BToMonth = toMonth;
    BToMonth->setObjectName("BToMonth");
    BToMonth->setAccessibleName(ui::Q("期間の終わりの月"));
    fromMonth->carry = [this](int years) { BFromYear->setValue(BFromYear->value() + years); };
    toMonth->carry = [this](int years) { BToYear->setValue(BToYear->value() + years); };
    periodLabel->setBuddy(BFromYear);
    BStore = new QComboBox(this);
    BStore->setObjectName("BStore");
    BStore->setAccessibleName(ui::Q("店"));
    BStore->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    BStore->setMinimumContentsLength(12);
    BMachine = new QComboBox(this);
    BMachine->setObjectName("BMachine");
    BMachine->setAccessibleName(ui::Q("台"));
    BMachine->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    BMachine->setMinimumContentsLength(12);
    QLabel* storeLabel = label("店");
    storeLabel->setBuddy(BStore);
    QLabel* machineLabel = label("台");
    machineLabel->setBuddy(BMachine);

    conditions->addWidget(periodLabel);
    conditions->addWidget(BFromYear);
    conditions->addWidget(label("年"));
    conditions->addWidget(BFromMonth);
    conditions->addWidget(label("月 ～"));
    conditions->addWidget(BToYear);
    conditions->addWidget(label("年"));
    conditions->addWidget(BToMonth);
    conditions->addWidget(label("月"));
    conditions->addSpacing(16);
    conditions->addWidget(storeLabel);
    conditions->addWidget(BStore, 1);
    conditions->addSpacing(8);
    conditions->addWidget(machineLabel);
    conditions->addWidget(BMachine, 1);
    top->addLayout(conditions);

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
    connect(BStore, &QComboBox::currentIndexChanged, this, &Bunseki::Conditions_Change);
    connect(BMachine, &QComboBox::currentIndexChanged, this, &Bunseki::Conditions_Change);

    BSummary = new QLabel(this);
    BSummary->setObjectName("BSummary");
    BSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = font();
    big.setPointSizeF(font().pointSizeF() * 1.2);
    big.setBold(true);
    BSummary->setFont(big);
    // One line: wrapping could part a figure from its label, so the window
    // keeps at least this width.
    BSummary->setWordWrap(false);
    top->addWidget(BSummary);

    BRecords = new QLabel(this);
    BRecords->setObjectName("BRecords");
    BRecords->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BRecords->setWordWrap(true);
    top->addWidget(BRecords);

    BCopy = new QAction(ui::Q("ｺﾋﾟｰ(&C)"), this);
    BCopy->setObjectName("BCopy");
    BCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    BCopy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(BCopy, &QAction::triggered, this, &Bunseki::BCopy_Click);
    BPopup = new QMenu(this);
    BPopup->setObjectName("BPopup");
    BPopup->addAction(BCopy);
    BCsvExport = new QAction(ui::Q("CSVファイルに書き出し(&E)..."), this);
    BCsvExport->setObjectName("BCsvExport");
    connect(BCsvExport, &QAction::triggered, this, &Bunseki::BCsvExport_Click);
    BPopup->addAction(BCsvExport);

    BTabs = new QTabWidget(this);
    BTabs->setObjectName("BTabs");
    BTabs->setAccessibleName(ui::Q("集計表"));
    BuildTabs();
    connect(BTabs, &QTabWidget::currentChanged, this, &Bunseki::BTabs_Change);
    top->addWidget(BTabs, 1);

    auto* bottom = new QHBoxLayout;
    auto* legend = new QLabel(ui::Q("★ 平均収支の95%区間がすべてプラス　▼ すべてマイナス"), this);
    legend->setObjectName("BLegend");
    legend->setWordWrap(true);
    bottom->addWidget(legend, 1);
    BCsvExportButton = new QPushButton(ui::Q("CSVファイルに書き出し..."), this);
    BCsvExportButton->setObjectName("BCsvExportButton");
    BCsvExportButton->setAccessibleName(ui::Q("CSVファイルに書き出し"));
    BCsvExportButton->setAutoDefault(false);
    connect(BCsvExportButton, &QPushButton::clicked, BCsvExport, &QAction::trigger);
    bottom->addWidget(BCsvExportButton);
    BClose = new QPushButton(ui::Q("閉じる"), this);
    BClose->setObjectName("BClose");
    BClose->setAccessibleName(ui::Q("閉じる"));
    BClose->setAutoDefault(false);
    connect(BClose, &QPushButton::clicked, this, &Bunseki::BClose_Click);
    bottom->addWidget(BClose);
    top->addLayout(bottom);
}

void Bunseki::BuildTabs() {
    const int rowHeight = QFontMetrics(font()).height() + 6;
    for (const analysis::Grouping& info : analysis::kGroupings) {
        const TableKind kind = info.kind;
        auto* model = new analysis::GroupTableModel(kind, this);
        auto* view = new QTableView(BTabs);
        view->setObjectName(info.objectName);
        view->setAccessibleName(ui::Q(info.title));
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
        view->horizontalHeader()->setSortIndicator(s.column, s.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        view->setSortingEnabled(true);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& pos) { BPopup->popup(view->viewport()->mapToGlobal(pos)); });
        view->addAction(BCopy);
        views_[size_t(kind)] = view;
        models_[size_t(kind)] = model;
        BTabs->addTab(view, ui::Q(info.title));
    }
    // Pages that are not tables go here, after "組み合わせ", with AddTab.
    chartTab_ = new BChart(BTabs);
    AddTab(chartTab_, ui::Q("グラフ"));
    calendarTab_ = new BCalendar(logic_, app_.Calendar, BTabs);
    calendarTab_->SetBudget(app_.Plays.Records(), app_.Settings.Budget);
    AddTab(calendarTab_, ui::Q("カレンダー"));
    connect(this, &Bunseki::Refreshed, this, &Bunseki::ShowChartAndCalendar);
    connect(calendarTab_, &BCalendar::DayChosen, this, &Bunseki::BCalendar_DblClick);
}

void Bunseki::ShowChartAndCalendar() {
    const analysis::Conditions& c = logic_.CurrentConditions();
    chartTab_->SetSelection(logic_.Selected(), logic_.WakeKin(), {c.fromYear, c.fromMonth}, {c.toYear, c.toMonth});
    int year = 0, month = 0, day = 0;
    services_.clock.Today(year, month, day);
    calendarTab_->SetSelection(logic_.Selected(), logic_.WakeKin(), {year, month});
}

void Bunseki::BCalendar_DblClick(int year, int month, int) { SelectMonth(year, month); }

int Bunseki::AddTab(QWidget* page, const QString& title) {
    page->setParent(BTabs);
    return BTabs->addTab(page, title);
}

void Bunseki::FillCombos() {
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
    const int lowYear = std::min({kFirstYear, c.fromYear, c.toYear});
    const int highYear = std::max({kLastYear, c.fromYear, c.toYear});
    for (QSpinBox* s : {BFromYear, BFromMonth, BToYear, BToMonth}) s->blockSignals(true);
    for (QSpinBox* s : {BFromYear, BToYear})
        s->setRange(std::min(lowYear, s->minimum()), std::max(highYear, s->maximum()));
    BFromYear->setValue(c.fromYear);
    BFromMonth->setValue(std::clamp(c.fromMonth, 1, 12));
    BToYear->setValue(c.toYear);
    BToMonth->setValue(std::clamp(c.toMonth, 1, 12));
    for (QSpinBox* s : {BFromYear, BFromMonth, BToYear, BToMonth}) s->blockSignals(false);
    const QSignalBlocker b1(BStore), b2(BMachine);
    BStore->setCurrentIndex(c.storeItem >= 0 && c.storeItem < BStore->count() ? c.storeItem : 0);
    BMachine->setCurrentIndex(c.machineItem >= 0 && c.machineItem < BMachine->count() ? c.machineItem : 0);
}

analysis::Conditions Bunseki::ReadConditions() const {
    analysis::Conditions c;
    c.fromYear = BFromYear->value();
    c.fromMonth = BFromMonth->value();
    c.toYear = BToYear->value();
    c.toMonth = BToMonth->value();
    c.storeItem = std::max(BStore->currentIndex(), 0);
    c.machineItem = std::max(BMachine->currentIndex(), 0);
    return c;
}

void Bunseki::SetConditions(const analysis::Conditions& c) {
    ShowConditions(c);
    Refresh();
}

// A period whose start passes its end is brought back: the other end follows.
void Bunseki::KeepPeriodInOrder(bool fromChanged) {
    const analysis::Conditions c = ReadConditions();
    if (YearMonth::Of(c.fromYear, c.fromMonth) <= YearMonth::Of(c.toYear, c.toMonth)) return;
    QSpinBox* year = fromChanged ? BToYear : BFromYear;
    QSpinBox* month = fromChanged ? BToMonth : BFromMonth;
    const QSignalBlocker b1(year), b2(month);
    year->setValue(fromChanged ? c.fromYear : c.toYear);
    month->setValue(fromChanged ? c.fromMonth : c.toMonth);
}

void Bunseki::Conditions_Change() {
    if (!building_) Refresh();
}

// ---- figures --------------------------------------------------------------------

void Bunseki::Refresh() {
    logic_.Compute(ReadConditions());
    BSummary->setText(ui::YenText(logic_.Overview()));
    BRecords->setText(ui::YenText(logic_.RecordsText()));
    stale_.fill(true);
    BTabs_Change(BTabs->currentIndex());
    emit Refreshed();
}

void Bunseki::ShowTable(TableKind kind) {
    if (!stale_[size_t(kind)]) return;
    stale_[size_t(kind)] = false;
    models_[size_t(kind)]->SetTable(&logic_.Table(kind));
    FitColumns(kind);
}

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
    std::set<const analysis::GroupRow*> rows{&table.total};
    std::array<size_t, analysis::kColumnCount> hi{}, lo{};
    std::array<double, analysis::kColumnCount> hiValue, loValue;
    hiValue.fill(-HUGE_VAL);
    loValue.fill(HUGE_VAL);
    std::vector<std::pair<size_t, size_t>> longest;  // name length, row
    size_t widestHigh = 0;                           // the interval sorts by its lower end; its upper end may be wider
    for (size_t r = 0; r < n; ++r) {
        const analysis::GroupRow& row = table.rows[r];
        if (row.interval.valid && std::abs(row.interval.high) > std::abs(table.rows[widestHigh].interval.high)) {
            widestHigh = r;
        }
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
        longest.emplace_back(row.own.size() + row.first.size() + row.second.size(), r);
        if (longest.size() > 64) {
            std::partial_sort(longest.begin(), longest.begin() + 8, longest.end(), std::greater<>());
            longest.resize(8);
        }
    }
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
    const int arrow = view->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, view) + 16;
    QFont bold = view->font();
    bold.setBold(true);
    const QFontMetrics boldCell(bold);
    for (int c = 0; c < analysis::kColumnCount; ++c) {
        int w = head.horizontalAdvance(ui::Q(analysis::kColumns[size_t(c)].heading)) + arrow;
        for (const analysis::GroupRow* row : rows) {
            const QFontMetrics& fm = row == &table.total ? boldCell : cell;
            w = std::max(w, fm.horizontalAdvance(ui::YenText(analysis::CellText(*row, c))) + margin);
        }
        if (c == analysis::kKey) w = std::min(w, kMaxKeyWidth);
        view->setColumnWidth(c, w);
    }
}

bool Bunseki::SelectMonth(int year, int month) {
    const auto kind = TableKind::Month;
    const analysis::GroupTable& table = logic_.Table(kind);
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const analysis::GroupRow& row = table.rows[r];
        if (row.order != analysis::MonthRowOrder(year, month)) continue;
        QTableView* view = views_[size_t(kind)];
        BTabs->setCurrentWidget(view);
        ShowTable(kind);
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
    return kind ? TableOf(*kind) : analysis::PlainTable{};
}

// ---- copy and close ------------------------------------------------------------------

void Bunseki::BCopy_Click() {
    const std::optional<TableKind> kind = TableOn(BTabs->currentIndex());
    if (!kind) return;
    int top = -1, left = -1, bottom = -1, right = -1;
    if (!SelectedBlock(*views_[size_t(*kind)], top, left, bottom, right)) return;
    services_.clipboard.Clear();
    services_.clipboard.SetText(
        analysis::BlockText(logic_.Table(*kind), models_[size_t(*kind)]->Order(), top, left, bottom, right));
}

void Bunseki::BCsvExport_Click() {
    const analysis::PlainTable table = CurrentTable();
    if (table.headings.empty() || table.rows.empty()) {
        services_.dialogs.MsgBox("書き出す表がありません。", ui::Buttons::OK, ui::Icon::Information,
                                 ui::kCsvExportCaption);
        return;
    }
    ui::ExportCsv(services_, app_.Settings.UserName, table.headings, table.rows);
}

void Bunseki::BClose_Click() { close(); }
