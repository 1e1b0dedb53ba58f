/*
 * Shows one month of the analysis calendar as a seven-column Qt table. BCalendar keeps an
 * analysis::CalendarData, asks it for the CalendarPage of month_, and hands that page to
 * CalendarModel; DayDelegate then paints the model's roles. Changes to the selection, the budget
 * or the month only set dirty_, and the page is built in Refresh: at once while the widget is
 * visible, otherwise at the next showEvent or Page() call. Month stepping comes from the arrow
 * buttons and PageUp/PageDown. Double-click or Enter on a day with plays emits DayChosen.
 */
#include "analysis/calendar_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/look.h"
#include "ui/widgets.h"

namespace analysis {

namespace {

// Sundays in red, Saturdays in blue, as calendars print them.
const QColor& kSunday = ui::kLossColour;
const QColor& kSaturday = ui::kGainColour;
// Background for cells with day 0, the blanks before the 1st and after the last day, returned
// through BackgroundRole.
const QColor kBlank(0xf0, 0xf0, 0xf0);

// Index 0 is Sunday, matching the Sunday-first columns of CalendarPage and the colouring of
// sections 0 and 6 in headerData.
const char* const kWeekdayHeadings[7] = {"日", "月", "火", "水", "木", "金", "土"};

// Day number at the top left, the balance below it on the right in its
// colour; the balance's font steps down until the figure fits the cell.
class DayDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Without clearing, the style would also draw the DisplayRole text "5\n¥12,000" under the
        // day and balance drawn below.
        opt.text.clear();
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : nullptr;
        if (style) style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        const int day = index.data(CalendarModel::kDayRole).toInt();
        // A blank cell keeps only the background the style drew.
        if (day == 0) return;
        const QRect r = option.rect.adjusted(4, 2, -4, -2);
        const QFontMetrics fm(option.font);
        // Two lines when the row has room; in a short row the balance sits
        // on the day's line, right-aligned.
        const bool oneLine = r.height() < fm.height() * 2;
        const QString dayText = QString::number(day);
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(r, Qt::AlignLeft | (oneLine ? Qt::AlignVCenter : Qt::AlignTop), dayText);
        if (index.data(CalendarModel::kPlaysRole).toInt() > 0) {
            // DisplayRole holds "day\nbalance", and section('\n', 1) keeps the balance line:
            // "5\n¥12,000" gives "¥12,000".
            const QString text = index.data(Qt::DisplayRole).toString().section('\n', 1);
            // On one line the balance must not overrun the day number, so its room is the width
            // less the day's advance and one average character of gap.
            const int room = oneLine ? r.width() - fm.horizontalAdvance(dayText) - fm.averageCharWidth() : r.width();
            QFont f = option.font;
            f.setBold(true);
            // Steps down half a point at a time and stops at 5 points even if the figure still
            // overflows; from 9pt it tries 8.5, 8, 7.5 and so on.
            while (QFontMetrics(f).horizontalAdvance(text) > room && f.pointSizeF() > 5.0) {
                f.setPointSizeF(f.pointSizeF() - 0.5);
            }
            painter->setFont(f);
            // ForegroundRole carries the balance colour for a day with plays.
            painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
            painter->drawText(r, Qt::AlignRight | (oneLine ? Qt::AlignVCenter : Qt::AlignBottom), text);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const QFontMetrics fm(option.font);
        // Room for the widest seven-digit loss plus 8 pixels, and for two lines of text.
        return QSize(fm.horizontalAdvance("-¥9,999,999") + 8, fm.height() * 2 + 8);
    }
};

}  // namespace

void CalendarModel::SetPage(CalendarPage page) {
    // A full reset, because a new page can change the row count (4 to 6 weeks) as well as every
    // cell.
    beginResetModel();
    page_ = std::move(page);
    endResetModel();
}

int CalendarModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : page_.rows; }
int CalendarModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 7; }

QVariant CalendarModel::data(const QModelIndex& index, int role) const {
    // page_.At indexes cells directly, so rows beyond page_.rows must be rejected first.
    if (!index.isValid() || index.row() >= page_.rows || index.column() >= 7) return {};
    const CalendarCell& c = page_.At(index.row(), index.column());
    switch (role) {
        case Qt::DisplayRole:
            // ui::YenText turns the page's backslash money sign into the yen sign shown on screen.
            return c.day ? ui::YenText(c.text) : QString();
        case Qt::ToolTipRole:
            return c.plays ? QVariant(ui::YenText(c.tooltip)) : QVariant();
        case Qt::AccessibleTextRole:
            // The two display lines are joined by a space for assistive tools.
            return c.day ? ui::YenText(c.text).replace('\n', ' ') : QString();
        case Qt::ForegroundRole:
            // Days without plays are black; for a day with plays, ui::BalanceColour chooses the
            // colour from the balance.
            return c.plays ? ui::BalanceColour(c.balance) : QColor(Qt::black);
        case Qt::BackgroundRole:
            return c.day ? QVariant() : QVariant(kBlank);
        case kDayRole:
            return c.day;
        case kPlaysRole:
            return c.plays;
        case kBalanceRole:
            return qlonglong(c.balance);
        default:
            return {};
    }
}

QVariant CalendarModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= 7) return {};
    if (role == Qt::DisplayRole) return ui::Q(kWeekdayHeadings[section]);
    if (role == Qt::ForegroundRole) {
        if (section == 0) return kSunday;
        if (section == 6) return kSaturday;
    }
    return {};
}

Qt::ItemFlags CalendarModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Blank cells are neither enabled nor selectable, so the selection never lands on them.
    return page_.At(index.row(), index.column()).day ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace analysis

BCalendar::BCalendar(const analysis::Analysis& names, const CalcMonth& calendar, QWidget* parent)
    : QWidget(parent), calendar_(calendar), data_(names) {
    setObjectName("BCalendar");
    setAccessibleName(ui::Q("カレンダー"));

    // A month back and a month on; held down, they repeat.
    struct StepSpec {
        QPushButton** member;
        const char* name;
        const char* arrow;
        const char* spoken;
        void (BCalendar::*click)();
    };
    const StepSpec steps[] = {
        {&prev_, "BPrevMonth", "◀", "前の月", &BCalendar::BPrevMonth_Click},
        {&next_, "BNextMonth", "▶", "次の月", &BCalendar::BNextMonth_Click},
    };
    for (const StepSpec& step : steps) {
        // Nobody's default: Enter in the window is not a month step.
        QPushButton* b = ui::MakeButton(this, step.name, ui::Q(step.arrow), QRect(), ui::Q(step.spoken));
        b->setToolTip(ui::Q(step.spoken));
        // While held down, auto-repeat keeps emitting clicked, so the month steps repeatedly.
        b->setAutoRepeat(true);
        QFont arrow = b->font();  // the Japanese faces draw the triangles small
        arrow.setPointSizeF(arrow.pointSizeF() * 1.6);
        b->setFont(arrow);
        // The enlarged arrow's width plus 32 pixels of padding, fixed so the heading takes the
        // remaining space.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 32);
        connect(b, &QPushButton::clicked, this, step.click);
        *step.member = b;
    }
    heading_ = ui::MakeLabel(this, "BCalendarMonth", QString(), QRect(), TextDrawing::Plain);
    heading_->setAlignment(Qt::AlignCenter);
    heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont hf = font();
    hf.setPointSizeF(hf.pointSizeF() * 1.2);
    hf.setBold(true);
    heading_->setFont(hf);

    model_ = new analysis::CalendarModel(this);
    table_ = new QTableView;
    table_->setObjectName("BCalendarTable");
    table_->setAccessibleName(ui::Q("月のカレンダー"));
    table_->setModel(model_);
    // Parented to table_, so the delegate is deleted with the view.
    table_->setItemDelegate(new analysis::DayDelegate(table_));
    table_->verticalHeader()->hide();
    // Columns and rows stretch to fill the widget; when rows are shorter than two lines, the
    // delegate switches to its one-line layout.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setWordWrap(false);
    QPalette pal = table_->palette();
    // A light highlight with black text, so a selected day's own drawing stays readable.
    pal.setColor(QPalette::Highlight, QColor(0xcf, 0xe3, 0xff));
    pal.setColor(QPalette::HighlightedText, Qt::black);
    table_->setPalette(pal);
    // Seven columns that hold a day's balance (its font steps down for the
    // largest amounts) and six weeks of at least one line each.
    const QFontMetrics fm(font());
    table_->verticalHeader()->setMinimumSectionSize(fm.height() + 4);
    table_->setMinimumSize(7 * (fm.horizontalAdvance("-¥999,999") + 8),
                           table_->horizontalHeader()->sizeHint().height() + 6 * (fm.height() + 6));
    // Catches Enter and PageUp/PageDown on the table before the view handles them itself.
    table_->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(prev_);
    top->addWidget(heading_, 1);
    top->addWidget(next_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);

    connect(table_, &QTableView::doubleClicked, this, &BCalendar::BCalendarTable_DblClick);

    // A placeholder month inside the range; the first SetSelection replaces it because
    // hasSelection_ is still false.
    month_ = analysis::CalendarData::Clamp(analysis::YearMonth{2000, 1});
}

void BCalendar::SetSelection(const std::vector<PlayRecord>& selected, int32_t wakeKin, analysis::YearMonth today) {
    data_.SetSelection(selected, wakeKin);
    // After the first selection, the shown month stays only while it still has plays. Otherwise
    // OpeningMonth gives the latest showable month with plays, or today clamped.
    if (!hasSelection_ || !data_.HasPlays(month_)) month_ = data_.OpeningMonth(today);
    hasSelection_ = true;
    dirty_ = true;
    // A hidden widget defers the build to showEvent, so several condition changes cost one page.
    if (isVisible()) Refresh();
}

void BCalendar::SetBudget(const std::vector<PlayRecord>& plays, const BudgetLimits& limits) {
    data_.SetBudget(plays, limits);
    dirty_ = true;
    if (isVisible()) Refresh();
}

void BCalendar::ShowMonth(analysis::YearMonth ym) {
    month_ = analysis::CalendarData::Clamp(ym);
    dirty_ = true;
    if (isVisible()) Refresh();
}

const analysis::CalendarPage& BCalendar::Page() {
    // Builds now when dirty, so callers get the current page even while the tab is hidden.
    if (dirty_) Refresh();
    return model_->Page();
}

void BCalendar::BPrevMonth_Click() { ShowMonth(analysis::CalendarData::Step(month_, -1)); }
void BCalendar::BNextMonth_Click() { ShowMonth(analysis::CalendarData::Step(month_, +1)); }

void BCalendar::BCalendarTable_DblClick(const QModelIndex& index) {
    // Blank days and days without plays ignore the double-click, so DayChosen only names days that
    // have plays.
    if (!index.isValid() || index.data(analysis::CalendarModel::kPlaysRole).toInt() == 0) return;
    // The year and month come from the page on screen, which matches month_ after Refresh.
    const analysis::YearMonth ym = model_->Page().month;
    emit DayChosen(ym.year, ym.month, index.data(analysis::CalendarModel::kDayRole).toInt());
}

void BCalendar::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (dirty_) Refresh();
}

bool BCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            BCalendarTable_DblClick(table_->currentIndex());
            // Consuming the key stops the table from also moving its current cell or starting an
            // edit.
            return true;
        }
        if (k->key() == Qt::Key_PageUp) {
            BPrevMonth_Click();
            return true;
        }
        if (k->key() == Qt::Key_PageDown) {
            BNextMonth_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BCalendar::Refresh() {
    // Cleared first so that Page(), called during the rebuild, does not start another Refresh.
    dirty_ = false;
    model_->SetPage(data_.Page(month_, calendar_));
    heading_->setText(ui::YenText(model_->Page().heading));
    // The arrows are disabled at the ends of the range, where Step would only clamp to the same
    // month.
    prev_->setEnabled(analysis::kFirstCalendarMonth < month_);
    next_->setEnabled(month_ < analysis::kLastCalendarMonth);
}
