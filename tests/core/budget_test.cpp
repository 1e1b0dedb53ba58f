// The budget: period sums against a plain computation over std::chrono, the
// rule that warns only when an OK takes a period past a limit, and the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "core/budget.h"

namespace {

using budget::Limit;
using budget::Overrun;

// MonthSet is called before the calendar is handed to budget::Crossings; every test that needs a
// calendar builds it this way.
CalcMonth MakeCalendar() {
    CalcMonth c;
    c.MonthSet();
    return c;
}

// Only the date and the two amounts vary; every other field is zero and the comment empty, so the
// sums depend on nothing else.
PlayRecord Play(int y, int m, int d, int32_t toushi, int32_t kaishuu = 0) {
    return PlayRecord{int16_t(y), int16_t(m), int16_t(d), toushi, kaishuu, 0, 0, ""};
}

// Every period over its limit, summed the plain way: months by year and
// month, days and weeks by std::chrono's dates, a week from its Monday.
std::vector<Overrun> OverLimits(const std::vector<PlayRecord>& plays, const BudgetLimits& l) {
    using namespace std::chrono;
    using Key = std::tuple<int, int, int, int>;  // limit, first day
    std::map<Key, int64_t> sums;
    // Holds the last date of each day or week key; month and loss keys never get one, so their
    // last fields stay 0.
    std::map<Key, year_month_day> last;
    for (const PlayRecord& p : plays) {
        // Month totals take any year from 1 and month 1..12, even with a day such as 32 or a year
        // outside the calendar; day and week totals also need a real date.
        if (p.DYear >= 1 && p.DMonth >= 1 && p.DMonth <= 12) {
            sums[{int(Limit::Month), p.DYear, p.DMonth, 1}] += p.DToushi;
            sums[{int(Limit::Loss), p.DYear, p.DMonth, 1}] += int64_t(p.DKaishuu) - p.DToushi;
        }
        const year_month_day ymd{year{p.DYear}, month{unsigned(p.DMonth)}, day{unsigned(p.DDay)}};
        // ymd.ok() drops dates such as 1999-02-29 or day 32, and the year bounds keep day and week
        // sums to the calendar's 1950..2050.
        if (!ymd.ok() || p.DYear < 1950 || p.DYear > 2050 || p.DMonth < 1 || p.DDay < 1) continue;
        sums[{int(Limit::Day), p.DYear, p.DMonth, p.DDay}] += p.DToushi;
        last[{int(Limit::Day), p.DYear, p.DMonth, p.DDay}] = ymd;
        // The weekday difference is always 0..6 days, giving the Monday on or before the date: for
        // Sunday 2025-01-05 it is 6 days, so the week starts 2024-12-30.
        const sys_days monday = sys_days{ymd} - (weekday{sys_days{ymd}} - Monday);
        const year_month_day m{monday};
        // A week is keyed by its Monday's date, so a week across a month or year end stays one
        // key.
        const Key week{int(Limit::Week), int(m.year()), int(unsigned(m.month())), int(unsigned(m.day()))};
        sums[week] += p.DToushi;
        // The week's last day is its Sunday, six days after the Monday.
        last[week] = year_month_day{monday + days{6}};
    }
    std::vector<Overrun> out;
    for (const auto& [key, sum] : sums) {
        const auto [limit, y, m, d] = key;
        const int32_t amount = limit == int(Limit::Month)  ? l.BudgetMonth
                               : limit == int(Limit::Loss) ? l.LossMonth
                               : limit == int(Limit::Week) ? l.BudgetWeek
                                                           : l.BudgetDay;
        const int64_t used = limit == int(Limit::Loss) ? -sum : sum;
        // A limit of 0 or below is off, and a period exactly at its limit is not over: 30000 used
        // against 30000 is skipped.
        if (amount <= 0 || used <= amount) continue;
        Overrun o{Limit(limit), y, m, d, 0, 0, 0, used, amount};
        if (last.count(key)) {
            const year_month_day e = last[key];
            o.lastYear = int(e.year());
            o.lastMonth = int(unsigned(e.month()));
            o.lastDay = int(unsigned(e.day()));
        }
        out.push_back(o);
    }
    return out;
}

// Plays crowded round the ends of months and years (and the calendar's ends),
// several to a week, with now and then a date no calendar has.
std::vector<PlayRecord> RandomPlays(std::mt19937& rng, int count) {
    // The calendar's end years 1950 and 2050 plus 1999, 2000 and 2024, with January to March and
    // December, so weeks run across month and year ends.
    const int years[] = {1950, 1999, 2000, 2024, 2050};
    const int months[] = {1, 2, 3, 12};
    std::vector<PlayRecord> plays;
    for (int i = 0; i < count; ++i) {
        const int y = years[rng() % std::size(years)];
        const int m = months[rng() % std::size(months)];
        // Half the days fall on 1..4 and half on 26..31, which also yields dates like February 30
        // that no calendar has.
        int d = rng() % 2 ? int(rng() % 4) + 1 : 26 + int(rng() % 6);
        if (rng() % 40 == 0) d = 32;
        // About one play in 60 gets month 13; investment is 0..11000 and payout 0..9000, both in
        // steps of 1000.
        plays.push_back(Play(y, rng() % 60 == 0 ? 13 : m, d, int32_t(rng() % 12) * 1000, int32_t(rng() % 10) * 1000));
    }
    return plays;
}

// Over 200 rounds, before is a random subset of after, and Crossings must report exactly the
// periods over in after that were not already over in before.
TEST(Budget, PeriodsOverTheirLimitsAreThoseAPlainSumFinds) {
    const CalcMonth cal = MakeCalendar();
    const BudgetLimits l{8000, 15000, 30000, 20000};
    std::mt19937 rng(20);
    size_t found[4] = {};
    for (int round = 0; round < 200; ++round) {
        const std::vector<PlayRecord> after = RandomPlays(rng, 10 + int(rng() % 120));
        std::vector<PlayRecord> before;
        for (const PlayRecord& p : after) {
            // A nonzero remainder keeps roughly two plays in three.
            if (rng() % 3) before.push_back(p);
        }
        // Without plays before, every period over its limit has just been taken past it.
        ASSERT_EQ(budget::Crossings({}, after, l, cal), OverLimits(after, l)) << round;
        // Otherwise only those that were not over before.
        std::vector<Overrun> expected;
        const std::vector<Overrun> was = OverLimits(before, l);
        for (const Overrun& o : OverLimits(after, l)) {
            // A period counts as already over by its limit and first day alone, so a period that
            // was over and grew further is not reported again.
            const bool already = std::any_of(was.begin(), was.end(), [&](const Overrun& w) {
                return std::tie(w.limit, w.year, w.month, w.day) == std::tie(o.limit, o.year, o.month, o.day);
            });
            if (!already) expected.push_back(o);
        }
        ASSERT_EQ(budget::Crossings(before, after, l, cal), expected) << round;
        // found is indexed by the limit's value, so the four kinds must be 0..3.
        for (const Overrun& o : expected) ++found[int(o.limit)];
    }
    // Every kind of limit was crossed, many times over.
    for (size_t n : found) EXPECT_GT(n, 100u) << found[0] << " " << found[1] << " " << found[2] << " " << found[3];
}

TEST(Budget, MonthTotalsAreEveryPlayOfTheMonth) {
    std::mt19937 rng(7);
    const std::vector<PlayRecord> plays = RandomPlays(rng, 500);
    // RandomPlays never makes 2025, so that month must total zero; 1950 month 13 shows MonthTotals
    // counts month-13 plays, which the period sums above leave out.
    for (const auto& [y, m] : {std::pair{2024, 12}, {2025, 1}, {2000, 2}, {1950, 13}}) {
        budget::MonthFigures expected;
        for (const PlayRecord& p : plays) {
            if (p.DYear == y && p.DMonth == m) {
                expected.invested += p.DToushi;
                expected.balance += p.Balance();
            }
        }
        const budget::MonthFigures f = budget::MonthTotals(plays, y, m);
        EXPECT_EQ(f.invested, expected.invested);
        EXPECT_EQ(f.balance, expected.balance);
        // Loss is the balance negated and floored at zero, so a month in profit has a loss of 0.
        EXPECT_EQ(f.Loss(), std::max<int64_t>(0, -expected.balance));
    }
}

// One OK after another, each storing the plays of its step.
TEST(Budget, AnOkWarnsWhenItTakesAPeriodPastALimitAndOnlyThen) {
    const CalcMonth cal = MakeCalendar();
    // Only the 30000 monthly investment limit is set.
    const BudgetLimits l{0, 0, 30000, 0};
    struct Step {
        const char* what;
        std::vector<PlayRecord> plays;
        size_t warnings;
    } steps[] = {
        {"under the limit", {Play(2024, 5, 3, 20000)}, 0},
        {"crosses it", {Play(2024, 5, 3, 20000), Play(2024, 5, 10, 15000)}, 1},
        {"the same month again", {Play(2024, 5, 3, 20000), Play(2024, 5, 10, 15000), Play(2024, 5, 20, 1000)}, 0},
        {"an unchanged OK", {Play(2024, 5, 3, 20000), Play(2024, 5, 10, 15000), Play(2024, 5, 20, 1000)}, 0},
        {"edited back below", {Play(2024, 5, 3, 20000), Play(2024, 5, 10, 5000), Play(2024, 5, 20, 1000)}, 0},
        {"over again", {Play(2024, 5, 3, 20000), Play(2024, 5, 10, 15000), Play(2024, 5, 20, 1000)}, 1},
        {"exactly the limit is not over", {Play(2024, 6, 1, 30000)}, 0},
        {"an old month crosses", {Play(2024, 6, 1, 30000), Play(2023, 1, 9, 40000)}, 1},
    };
    std::vector<PlayRecord> before;
    for (const Step& s : steps) {
        EXPECT_EQ(budget::Crossings(before, s.plays, l, cal).size(), s.warnings) << s.what;
        // Each step is compared with the step just before it alone, so "over again" warns after
        // being edited below, while an unchanged OK stays silent.
        before = s.plays;
    }
}

TEST(Budget, TextsNameThePeriodTheFigureAndThePartOver) {
    const CalcMonth cal = MakeCalendar();
    struct Case {
        BudgetLimits limits;
        std::vector<PlayRecord> plays;
        const char* text;
    } cases[] = {
        {{0, 0, 30000, 0},
         {Play(2024, 5, 3, 20000), Play(2024, 5, 31, 15000)},
         "2024年5月の投資が予算を超えました：\\35,000（予算 \\30,000、\\5,000 超過）"},
        {{0, 0, 0, 30000},
         {Play(2024, 5, 3, 40000, 5000)},
         "2024年5月の負けが予算を超えました：\\35,000（予算 \\30,000、\\5,000 超過）"},
        {{3000, 0, 0, 0}, {Play(2024, 5, 3, 4000)}, "2024年5月3日の投資が予算を超えました：\\4,000（予算 \\3,000、\\1,000 超過）"},
        // Monday 2024-12-30 to Sunday 2025-01-05.
        {{0, 10000, 0, 0},
         {Play(2024, 12, 30, 6000), Play(2025, 1, 5, 6000), Play(2025, 1, 6, 9000)},
         "2024年12月30日～2025年1月5日の週の投資が予算を超えました：\\12,000（予算 \\10,000、\\2,000 超過）"},
        {{0, 10000, 0, 0},
         {Play(2024, 4, 29, 6000), Play(2024, 5, 5, 6000)},
         "2024年4月29日～5月5日の週の投資が予算を超えました：\\12,000（予算 \\10,000、\\2,000 超過）"},
        // 1950-01-01 is a Sunday: its week began in 1949.
        {{0, 1000, 0, 0},
         {Play(1950, 1, 1, 2000)},
         "1949年12月26日～1950年1月1日の週の投資が予算を超えました：\\2,000（予算 \\1,000、\\1,000 超過）"},
    };
    for (const Case& c : cases) {
        // With no plays before, every period over its limit is a crossing.
        const std::vector<Overrun> o = budget::Crossings({}, c.plays, c.limits, cal);
        ASSERT_EQ(o.size(), 1u) << c.text;
        EXPECT_EQ(budget::OverrunText(o[0]), c.text);
    }
}

TEST(Budget, MessageListsEachLimitPassedAndCountsTheRest) {
    const CalcMonth cal = MakeCalendar();
    std::vector<PlayRecord> plays;
    for (int d = 1; d <= 20; ++d) plays.push_back(Play(2024, 5, d, 5000));
    // Each of the 20 days has 5000 against a day limit of 1000, and the month's 100000 passes
    // 50000: 21 overruns, the month first.
    const std::vector<Overrun> o = budget::Crossings({}, plays, {1000, 0, 50000, 0}, cal);
    ASSERT_EQ(o.size(), 21u);
    EXPECT_EQ(o[0].limit, Limit::Month);
    const std::string message = budget::CrossingMessage(o);
    // Two newlines per listed overrun: the one inside each text and the one ending its line.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), long(2 * budget::kListedOverruns));
    // rfind at position 0 tests that the message starts with the first overrun's text.
    EXPECT_EQ(message.rfind(budget::OverrunText(o[0], "\n　"), 0), 0u) << message;
    // Nine left over from 21 ties kListedOverruns to 12.
    EXPECT_NE(message.find("ほかに 9 件"), std::string::npos) << message;
    // A single overrun gives just its text, with no closing newline and no count line.
    EXPECT_EQ(budget::CrossingMessage({o[0]}), "2024年5月の投資が予算を超えました：\n　\\100,000（予算 \\50,000、\\50,000 超過）");
}

TEST(Budget, MonthLineAndUseShowTheMonthlyLimits) {
    struct Case {
        BudgetLimits limits;
        budget::MonthFigures figures;
        std::vector<std::pair<std::string, bool>> items;
        const char* use;
    } cases[] = {
        {{5000, 20000, 0, 0}, {35000, -1000}, {}, ""},
        {{0, 0, 30000, 0}, {25000, 3000}, {{"今月の投資 \\25,000 / \\30,000", false}}, "予算 83%"},
        {{0, 0, 30000, 0}, {30000, 0}, {{"今月の投資 \\30,000 / \\30,000", false}}, "予算 100%"},
        {{0, 0, 30000, 0}, {35000, -20000}, {{"今月の投資 \\35,000 / \\30,000（\\5,000 超過）", true}}, "予算 117%"},
        {{0, 0, 30000, 20000},
         {35000, 4000},
         {{"今月の投資 \\35,000 / \\30,000（\\5,000 超過）", true}, {"今月の負け \\0 / \\20,000", false}},
         "予算 117%　負け上限 0%"},
        {{0, 0, 0, 20000}, {35000, -25000}, {{"今月の負け \\25,000 / \\20,000（\\5,000 超過）", true}}, "負け上限 125%"},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, bool>> items;
        // The over flag is set only above the limit: at exactly 30000 it stays false.
        for (const budget::StatusItem& i : budget::MonthStatus(c.limits, c.figures)) items.emplace_back(i.text, i.over);
        EXPECT_EQ(items, c.items) << c.use;
        EXPECT_EQ(budget::MonthUseText(c.limits, c.figures), c.use);
        EXPECT_EQ(budget::AnyMonthlySet(c.limits), !c.items.empty());
    }
}

TEST(Budget, NewLimitsMarkTheDataModifiedOnlyWhenTheyDiffer) {
    States s;
    // Default limits match those a fresh States holds, so nothing changes and Corrected stays
    // false.
    EXPECT_FALSE(budget::ApplyLimits(s, BudgetLimits()));
    EXPECT_FALSE(s.Corrected);
    EXPECT_TRUE(budget::ApplyLimits(s, {0, 0, 30000, 0}));
    EXPECT_TRUE(s.Corrected);
    EXPECT_EQ(s.Budget.BudgetMonth, 30000);
    // Negative limits clamp to 0 and ones past kMaxLimit to kMaxLimit.
    EXPECT_EQ(budget::ClampLimit(-5), 0);
    EXPECT_EQ(budget::ClampLimit(int64_t(1) << 40), budget::kMaxLimit);
}

}  // namespace
