// The analysis window's "カレンダー" tab: one month as seven columns, Sunday
// first, each day with its balance and, as a tooltip, its plays. The month
// pages come from analysis/calendar_data.h; this widget shows them and steps.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "analysis/calendar_data.h"
#include "core/calendar.h"
#include "core/records.h"

class QLabel;
class QPushButton;
class QTableView;

namespace analysis {

// One month page as a 7-column table model; headings 日 .. 土.
class CalendarModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetPage(CalendarPage page);
    const CalendarPage& Page() const { return page_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Roles beyond Qt's: the balance line's colour and whether a day has plays.
    static constexpr int kDayRole = Qt::UserRole + 1;      // day number, 0 for a blank cell
    static constexpr int kPlaysRole = Qt::UserRole + 2;    // plays on that day
    static constexpr int kBalanceRole = Qt::UserRole + 3;  // that day's balance (qlonglong)

private:
    CalendarPage page_;
};

}  // namespace analysis

class BCalendar : public QWidget {
    Q_OBJECT
public:
    // Names as `names` gives them; `names` outlives the widget.
    BCalendar(const analysis::Analysis& names, const CalcMonth& calendar, QWidget* parent = nullptr);

    // New plays; stays on the month shown when it still has plays, else opens
    // at the latest month with plays (at `today` when there is none). The page
    // is built when the tab is next shown.
    void SetSelection(const std::vector<PlayRecord>& selected, int32_t wakeKin, analysis::YearMonth today);
    // The heading's budget use, from the player's limits and every play.
    void SetBudget(const std::vector<PlayRecord>& plays, const BudgetLimits& limits);
    analysis::YearMonth Month() const { return month_; }
    void ShowMonth(analysis::YearMonth ym);
    // The page shown (built now if the tab has not been shown since a change).
    const analysis::CalendarPage& Page();

    void BPrevMonth_Click();
    void BNextMonth_Click();
    void BCalendarTable_DblClick(const QModelIndex& index);

signals:
    // A day with plays was double-clicked (or chosen with Enter).
    void DayChosen(int year, int month, int day);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();

    const CalcMonth& calendar_;
    analysis::CalendarData data_;
    analysis::YearMonth month_;
    bool dirty_ = true;
    bool hasSelection_ = false;

    analysis::CalendarModel* model_ = nullptr;
    QPushButton* prev_ = nullptr;
    QPushButton* next_ = nullptr;
    QLabel* heading_ = nullptr;
    QTableView* table_ = nullptr;
};
