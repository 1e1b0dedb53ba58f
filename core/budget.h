// The player's budget: limits on 投資 for a day, a week (Monday to Sunday) and
// a month, and on the month's loss. What a period has used, which limits an
// OK of the data entry window takes past for the first time, and the texts
// the windows show. Money texts carry their backslash like every money text
// of the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"
#include "core/records.h"

namespace budget {

// The settings dialog steps in thousands of yen up to this limit; a file
// value outside 0..kMaxLimit reads as the nearest end.
inline constexpr int32_t kStep = 1000;
inline constexpr int32_t kMaxLimit = 999'999'000;
int32_t ClampLimit(int64_t value);

// The limits as the user data file and the settings dialog name them, in the
// dialog's order.
struct LimitField {
    const char* key;                   // the "<States>" key
    const char* label;                 // the dialog's row
    int32_t BudgetLimits::*field;
};
inline constexpr LimitField kLimitFields[] = {
    {"BudgetDay", "1日の投資", &BudgetLimits::BudgetDay},
    {"BudgetWeek", "1週間の投資（月～日）", &BudgetLimits::BudgetWeek},
    {"BudgetMonth", "1か月の投資", &BudgetLimits::BudgetMonth},
    {"LossMonth", "1か月の負け", &BudgetLimits::LossMonth},
};

bool AnySet(const BudgetLimits& l);
// A limit the main window keeps in view (the monthly ones).
bool AnyMonthlySet(const BudgetLimits& l);

// Takes new limits; true (and the data marked modified) when they differ.
bool ApplyLimits(States& s, const BudgetLimits& l);

// The month's figures: 投資 and balance of every play dated in it (also one
// on a day the month lacks, as a damaged file may hold).
struct MonthFigures {
    int64_t invested = 0;
    int64_t balance = 0;
    int64_t Loss() const { return balance < 0 ? -balance : 0; }
};
MonthFigures MonthTotals(const std::vector<PlayRecord>& plays, int year, int month);

// One line of the main window's foot: "今月の投資 \35,000 / \30,000（\5,000 超過）".
struct StatusItem {
    std::string text;
    bool over = false;
};
// The items for the monthly limits that are set, 投資 first.
std::vector<StatusItem> MonthStatus(const BudgetLimits& l, const MonthFigures& f);

// How much of the month's limits is used: "予算 117%　負け上限 40%"; "" when
// no monthly limit is set.
std::string MonthUseText(const BudgetLimits& l, const MonthFigures& f);

// A limit a period went past: the period's first day (a week's Monday, a
// month's 1st) and, for days and weeks, its last, what it used and the limit.
enum class Limit { Month, Loss, Week, Day };
struct Overrun {
    Limit limit = Limit::Month;
    int year = 0, month = 0, day = 0;
    int lastYear = 0, lastMonth = 0, lastDay = 0;
    int64_t used = 0;
    int32_t amount = 0;  // the limit
    bool operator==(const Overrun&) const = default;
};

// The limits the plays `after` go past in periods where the plays `before`
// did not: a limit already passed is not reported again. Month and loss
// periods take every play of the month; days and weeks only plays with a date
// the calendar accepts. Ordered by limit (month, loss, week, day), then by time.
std::vector<Overrun> Crossings(const std::vector<PlayRecord>& before, const std::vector<PlayRecord>& after,
                               const BudgetLimits& l, const CalcMonth& calendar);

// "2024年5月の投資が予算を超えました：\35,000（予算 \30,000、\5,000 超過）",
// with `gap` put before the figures.
std::string OverrunText(const Overrun& o, std::string_view gap = "");
// The message after an OK: each overrun with its figures on a second line, at
// most kListedOverruns of them and then how many more.
inline constexpr size_t kListedOverruns = 12;
std::string CrossingMessage(const std::vector<Overrun>& overruns);
inline constexpr const char* kCrossingCaption = "予算";

}  // namespace budget
