/*
 * Sums plays' 投資 and balance per day, week and month, and checks them against the player's limits.
 * Crossings runs SumPeriods over the plays before and after a change. AddCrossings then keeps each
 * period whose use passes a limit only after the change, sorted by time, and OverrunText and
 * CrossingMessage word the result. MonthTotals, MonthStatus and MonthUseText give the current
 * month's figures for the main window.
 */
#include "core/budget.h"

#include <algorithm>
#include <unordered_map>

#include "core/text.h"

namespace budget {
namespace {

// Periods are keyed by a number that grows with time: day numbers for days,
// Monday-based week numbers for weeks, months since year 0 for months.
using Sums = std::unordered_map<int32_t, int64_t>;

// Only the maps of the limits that are set get filled; balance holds each month's signed 収支 for
// the loss limit.
struct PeriodSums {
    Sums day, week, month, balance;
};

// 2024, 5 gives 24292; AddCrossings recovers 2024 by / 12 and 5 by % 12 + 1.
int32_t MonthKey(int year, int month) { return year * 12 + (month - 1); }
// Day 0 is a Sunday: day n belongs to the week whose Monday is day 7k - 6.
int32_t WeekKey(int32_t dayNumber) { return (dayNumber + 6) / 7; }
// Days 1..7 share WeekKey 1 and its Monday, day 1; day 0 has key 0, whose Monday is day -6,
// outside the accepted years but still dated by DateOfDay.
int32_t MondayOfWeek(int32_t key) { return key * 7 - 6; }

// Month sums take a play with month 1..12 even on a day the month lacks. Day and week sums need
// DayNumber to accept the date, and they are skipped for every play when neither the day nor the
// week limit is set.
PeriodSums SumPeriods(const std::vector<PlayRecord>& plays, const BudgetLimits& l, const CalcMonth& calendar) {
    PeriodSums s;
    const bool daily = l.BudgetDay > 0 || l.BudgetWeek > 0;
    for (const PlayRecord& p : plays) {
        if (p.DYear >= 1 && p.DMonth >= 1 && p.DMonth <= 12) {
            const int32_t m = MonthKey(p.DYear, p.DMonth);
            if (l.BudgetMonth > 0) s.month[m] += p.DToushi;
            if (l.LossMonth > 0) s.balance[m] += p.Balance();
        }
        if (!daily) continue;
        const int32_t n = calendar.DayNumber(p.DYear, p.DMonth, p.DDay);
        if (n < 0) continue;
        if (l.BudgetDay > 0) s.day[n] += p.DToushi;
        if (l.BudgetWeek > 0) s.week[WeekKey(n)] += p.DToushi;
    }
    return s;
}

// For the loss limit, a negative balance is the loss (-12,000 uses 12,000) and a gain uses
// nothing; the 投資 limits use the sum as it is.
int64_t Used(Limit limit, int64_t sum) { return limit == Limit::Loss ? (sum < 0 ? -sum : 0) : sum; }

int64_t Find(const Sums& sums, int32_t key) {
    const auto it = sums.find(key);
    return it == sums.end() ? 0 : it->second;
}

// Looks only at periods in `after`; a period missing from `before` counts as 0. Keeps those above
// `amount` now but at most `amount` before: with a 30,000 limit, 28,000 then 35,000 is reported
// with 35,000 used, while 31,000 then 35,000 is not.
void AddCrossings(Limit limit, int32_t amount, const Sums& before, const Sums& after, const CalcMonth& calendar,
                  std::vector<Overrun>& out) {
    if (amount <= 0) return;
    std::vector<std::pair<int32_t, int64_t>> found;
    for (const auto& [key, sum] : after) {
        const int64_t used = Used(limit, sum);
        if (used > amount && Used(limit, Find(before, key)) <= amount) found.emplace_back(key, used);
    }
    // Unordered-map order is unspecified; sorting by key puts each limit's overruns in time order.
    std::sort(found.begin(), found.end());
    for (const auto& [key, used] : found) {
        Overrun o;
        o.limit = limit;
        o.used = used;
        o.amount = amount;
        if (limit == Limit::Month || limit == Limit::Loss) {
            o.year = key / 12;
            o.month = key % 12 + 1;
            o.day = 1;
        } else {
            // A week runs from its Monday to the Sunday six days later; a day is its own first and
            // last date.
            const int32_t first = limit == Limit::Week ? MondayOfWeek(key) : key;
            calendar.DateOfDay(first, o.year, o.month, o.day);
            calendar.DateOfDay(limit == Limit::Week ? first + 6 : first, o.lastYear, o.lastMonth, o.lastDay);
        }
        out.push_back(o);
    }
}

std::string YearMonthText(int year, int month) { return std::to_string(year) + "年" + std::to_string(month) + "月"; }

// "（\5,000 超過）" after a figure that went past its limit.
std::string OverText(int64_t used, int64_t amount) { return "（" + Money(used - amount) + " 超過）"; }

std::string Percent(int64_t used, int32_t amount) {
    // 35,000 of a 30,000 limit is 116.67, shown as 117%.
    return FormatNumber(int64_t(RoundHalfEven(100.0 * double(used) / double(amount))), kAtLeastOneDigit) + "%";
}

}  // namespace

int32_t ClampLimit(int64_t value) { return int32_t(std::clamp<int64_t>(value, 0, kMaxLimit)); }

bool AnySet(const BudgetLimits& l) { return l.BudgetDay > 0 || l.BudgetWeek > 0 || AnyMonthlySet(l); }

bool AnyMonthlySet(const BudgetLimits& l) { return l.BudgetMonth > 0 || l.LossMonth > 0; }

bool ApplyLimits(States& s, const BudgetLimits& l) {
    // Equal limits return before Corrected is set, so the data is not marked modified.
    if (s.Budget == l) return false;
    s.Budget = l;
    s.Corrected = true;
    return true;
}

MonthFigures MonthTotals(const std::vector<PlayRecord>& plays, int year, int month) {
    MonthFigures f;
    for (const PlayRecord& p : plays) {
        if (p.DYear != year || p.DMonth != month) continue;
        f.invested += p.DToushi;
        f.balance += p.Balance();
    }
    return f;
}

std::vector<StatusItem> MonthStatus(const BudgetLimits& l, const MonthFigures& f) {
    std::vector<StatusItem> items;
    auto add = [&](const char* what, int64_t used, int32_t amount) {
        // An unset limit gives no item; a figure equal to its limit is not over, only one above
        // it.
        if (amount <= 0) return;
        StatusItem item{std::string(what) + " " + Money(used) + " / " + Money(amount), used > amount};
        if (item.over) item.text += OverText(used, amount);
        items.push_back(std::move(item));
    };
    add("今月の投資", f.invested, l.BudgetMonth);
    add("今月の負け", f.Loss(), l.LossMonth);
    return items;
}

std::string MonthUseText(const BudgetLimits& l, const MonthFigures& f) {
    std::string out;
    if (l.BudgetMonth > 0) out = "予算 " + Percent(f.invested, l.BudgetMonth);
    if (l.LossMonth > 0) {
        if (!out.empty()) out += kIdeographicSpace;
        out += "負け上限 " + Percent(f.Loss(), l.LossMonth);
    }
    return out;
}

std::vector<Overrun> Crossings(const std::vector<PlayRecord>& before, const std::vector<PlayRecord>& after,
                               const BudgetLimits& l, const CalcMonth& calendar) {
    std::vector<Overrun> out;
    if (!AnySet(l)) return out;
    const PeriodSums was = SumPeriods(before, l, calendar);
    const PeriodSums now = SumPeriods(after, l, calendar);
    AddCrossings(Limit::Month, l.BudgetMonth, was.month, now.month, calendar, out);
    AddCrossings(Limit::Loss, l.LossMonth, was.balance, now.balance, calendar, out);
    AddCrossings(Limit::Week, l.BudgetWeek, was.week, now.week, calendar, out);
    AddCrossings(Limit::Day, l.BudgetDay, was.day, now.day, calendar, out);
    return out;
}

std::string OverrunText(const Overrun& o, std::string_view gap) {
    std::string period;
    switch (o.limit) {
        case Limit::Month:
        case Limit::Loss:
            period = YearMonthText(o.year, o.month);
            break;
        case Limit::Day:
            period = YearMonthText(o.year, o.month) + std::to_string(o.day) + "日";
            break;
        case Limit::Week:
            // The last date's year is written only when the week crosses into a new year, as in
            // 2024年12月30日～2025年1月5日の週.
            period = YearMonthText(o.year, o.month) + std::to_string(o.day) + "日～" +
                     (o.lastYear != o.year ? std::to_string(o.lastYear) + "年" : std::string()) +
                     std::to_string(o.lastMonth) + "月" + std::to_string(o.lastDay) + "日の週";
            break;
    }
    const char* what = o.limit == Limit::Loss ? "の負け" : "の投資";
    return period + what + "が予算を超えました：" + std::string(gap) + Money(o.used) + "（予算 " + Money(o.amount) + "、" +
           Money(o.used - o.amount) + " 超過）";
}

std::string CrossingMessage(const std::vector<Overrun>& overruns) {
    std::string out;
    // With 15 overruns, the first 12 are listed and the closing line counts the other 3.
    for (size_t i = 0; i < overruns.size() && i < kListedOverruns; ++i) {
        if (!out.empty()) out += "\n";
        // The figures on a line of their own: a message box wraps long lines anywhere.
        out += OverrunText(overruns[i], "\n　");
    }
    if (overruns.size() > kListedOverruns) {
        out += "\nほかに " + std::to_string(overruns.size() - kListedOverruns) + " 件、予算を超えました。";
    }
    return out;
}

}  // namespace budget
