// The figures behind the analysis window's calendar: the selected plays
// grouped by month once, then one month at a time as a grid of day cells,
// Sunday first, with each day's balance and plays. No widgets:
// analysis/calendar_tab.* shows a page in a table.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/months.h"
#include "core/calendar.h"
#include "core/records.h"

namespace analysis {

// The months the calendar can show: those whose dates the ledger accepts.
inline constexpr YearMonth kFirstCalendarMonth{kFirstYear, 1};
inline constexpr YearMonth kLastCalendarMonth{kLastYear, 12};

struct CalendarCell {
    int32_t day = 0;  // 0: a blank cell before the 1st or after the last day
    int32_t plays = 0;
    int64_t balance = 0;
    // Money with its backslash, shown as the yen sign.
    std::string text;     // "5", or "5\n\\12,000" on a day with plays
    std::string tooltip;  // one line per play: "store / machine　\\balance"
};

struct CalendarPage {
    YearMonth month;
    int32_t rows = 0;                 // weeks shown, 4..6
    std::vector<CalendarCell> cells;  // rows × 7, Sunday first
    GroupStats stats;                 // every play of the month, also those on a day the month lacks
    std::string heading;              // "2024年5月　N戦 (W勝 L敗 D分)　収支 \\B　予算 117%"
    const CalendarCell& At(int32_t row, int32_t column) const { return cells[size_t(row * 7 + column)]; }
};

class CalendarData {
public:
    // Store and machine names come from the analysis, named as in its tables.
    explicit CalendarData(const Analysis& names) : names_(names) {}
    // Groups the plays by month; the page of any month is built from its group.
    void SetSelection(const std::vector<PlayRecord>& selected, int32_t wakeKin);
    // The player's limits and every play of the ledger (the limits count them
    // all, whatever the selection): the heading adds how much of the month's
    // limits is used. `plays` outlives this object.
    void SetBudget(const std::vector<PlayRecord>& plays, const BudgetLimits& limits);

    bool HasPlays(YearMonth ym) const;
    // The latest month that has plays and can be shown; `today` (brought into
    // the calendar's range) when there is none.
    YearMonth OpeningMonth(YearMonth today) const;
    CalendarPage Page(YearMonth ym, const CalcMonth& calendar) const;

    // A month `delta` months away, kept inside the months the calendar shows.
    static YearMonth Step(YearMonth ym, int32_t delta);
    static YearMonth Clamp(YearMonth ym);

private:
    // A play without its comment, which the calendar never shows.
    std::unordered_map<int32_t, std::vector<PlayRecord>> byMonth_;  // key: YearMonth::Index()
    int32_t latest_ = -1;                                           // index of the latest showable month
    int32_t wakeKin_ = 0;
    const Analysis& names_;
    const std::vector<PlayRecord>* allPlays_ = nullptr;
    BudgetLimits limits_;
};

}  // namespace analysis
