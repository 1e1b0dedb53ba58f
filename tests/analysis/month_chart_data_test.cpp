// The chart's figures against a plain grouping written here, the per-year
// switch, the texts and the axis helpers.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "analysis/month_chart_data.h"

namespace {

using analysis::YearMonth;

// Each play gets a month drawn evenly by index between from and to inclusive, so a period across a
// new year is still covered. Days stay within 1 to 28 so every date exists, and DSId takes one of
// ten values from 0 to 9.
std::vector<PlayRecord> RandomPlays(std::mt19937& rng, int count, YearMonth from, YearMonth to) {
    std::uniform_int_distribution<int> month(from.Index(), to.Index());
    std::uniform_int_distribution<int> day(1, 28), money(0, 40), odd(0, 9);
    std::vector<PlayRecord> plays;
    for (int i = 0; i < count; ++i) {
        const YearMonth ym = YearMonth::FromIndex(month(rng));
        PlayRecord p;
        p.DYear = int16_t(ym.year);
        p.DMonth = int16_t(ym.month);
        p.DDay = int16_t(day(rng));
        // Investment comes in whole thousands from 0 to 40,000.
        p.DToushi = money(rng) * 1000;
        // Some exact draws and some near draws, so the draw amount matters.
        p.DKaishuu = odd(rng) == 0 ? p.DToushi : odd(rng) == 1 ? p.DToushi + 400 : money(rng) * 1500;
        p.DSId = int16_t(odd(rng));
        plays.push_back(p);
    }
    return plays;
}

// What a month's (or year's) bar must hold, from the ledger's own totals.
struct Expected {
    // Plays go through DataWrite so that CalcStatus can give the ledger's own win, loss and draw
    // counts for the group.
    Data plays;
    int64_t investment = 0, payout = 0;
};

// This rebuilds the chart by hand and compares every figure. More than 36 months gives one bar per
// year: 2022/01 to 2024/12 is 36 months and stays monthly, while 2022/01 to 2025/01 is 37 and goes
// yearly.
void CheckAgainstPlainGrouping(const std::vector<PlayRecord>& plays, int32_t wakeKin, YearMonth from, YearMonth to) {
    const analysis::MonthChartData chart = analysis::BuildMonthChart(plays, wakeKin, from, to);
    const bool byYear = to.Index() - from.Index() + 1 > 36;
    ASSERT_EQ(chart.byYear, byYear);
    std::map<int, Expected> groups;
    int placed = 0, badMonth = 0;
    for (const PlayRecord& p : plays) {
        // A month outside 1 to 12 counts as unplaced before the period is checked, so month 13 of
        // a year inside the period still counts as unplaced, not outside.
        if (p.DMonth < 1 || p.DMonth > 12) {
            ++badMonth;
            continue;
        }
        const int key = p.DYear * 100 + p.DMonth;
        // year*100+month orders months in time because months stay at 12 or below, e.g. 2023/12
        // gives 202312 and 2024/01 gives 202401.
        if (key < from.year * 100 + from.month || key > to.year * 100 + to.month) continue;
        Expected& e = groups[byYear ? p.DYear : key];
        e.plays.DataWrite(p);
        e.investment += p.DToushi;
        e.payout += p.DKaishuu;
        ++placed;
    }
    EXPECT_EQ(chart.plays, placed);
    EXPECT_EQ(chart.unplaced, badMonth);
    // Every play that is neither placed nor unplaced must be counted as outside the period.
    EXPECT_EQ(chart.outside, int(plays.size()) - placed - badMonth);
    // Years run from the first with plays to the last; months cover the period.
    const int firstYear = groups.empty() ? 0 : groups.begin()->first;
    const int lastYear = groups.empty() ? -1 : groups.rbegin()->first;
    // Yearly bars run only from the first to the last year that has a play, whatever the period
    // says. With no groups, firstYear 0 and lastYear -1 give zero bars.
    const size_t bars = byYear ? size_t(lastYear - firstYear + 1) : size_t(to.Index() - from.Index() + 1);
    ASSERT_EQ(chart.bars.size(), bars);
    int64_t running = 0;
    for (size_t i = 0; i < bars; ++i) {
        const analysis::ChartBar& b = chart.bars[i];
        const int key = byYear ? firstYear + int(i)
                               : YearMonth::FromIndex(from.Index() + int(i)).year * 100 +
                                     YearMonth::FromIndex(from.Index() + int(i)).month;
        EXPECT_EQ(byYear ? b.year : b.year * 100 + b.month, key) << i;
        // operator[] adds an empty group for a month with no plays, so its bar is expected to hold
        // zeros.
        Expected& e = groups[key];
        int32_t w = 0, l = 0, d = 0;
        int64_t total = 0;
        e.plays.CalcStatus(wakeKin, w, l, d, total);
        EXPECT_EQ(b.stats.games, e.plays.ListCount()) << key;
        EXPECT_EQ(b.stats.wins, w) << key;
        EXPECT_EQ(b.stats.losses, l) << key;
        EXPECT_EQ(b.stats.draws, d) << key;
        EXPECT_EQ(b.stats.balance, total) << key;
        EXPECT_EQ(b.stats.investment, e.investment) << key;
        EXPECT_EQ(b.stats.payout, e.payout) << key;
        // The cumulative value is the running sum of bar balances, and both the bar range and the
        // cumulative range must enclose every value met.
        running += total;
        EXPECT_EQ(b.cumulative, running) << key;
        EXPECT_LE(chart.barMin, total);
        EXPECT_GE(chart.barMax, total);
        EXPECT_LE(chart.cumMin, running);
        EXPECT_GE(chart.cumMax, running);
    }
}

TEST(MonthChartData, BarsMatchAPlainGroupingPerMonthAndPerYear) {
    std::mt19937 rng(7);
    struct Case {
        YearMonth from, to;
        int32_t wakeKin;
    };
    const Case cases[] = {
        {{2024, 5}, {2024, 5}, 0},     // one month
        {{2022, 1}, {2024, 12}, 500},  // 36 months: still one bar a month
        {{2022, 1}, {2025, 1}, 1000},  // 37 months: one bar a year
        {{1995, 11}, {2023, 2}, 0},    // years, the first and last only in part
        {{2019, 12}, {2020, 2}, 500},  // across a new year
        {{1, 1}, {9999, 12}, 0},       // typed wide open: only the years from the first play to the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.year) + "/" + std::to_string(c.from.month) + "-" +
                     std::to_string(c.to.year) + "/" + std::to_string(c.to.month));
        // The three plays added below must never be counted as placed.
        std::vector<PlayRecord> plays = RandomPlays(rng, 400, c.from, c.to);
        // Plays the bars cannot hold: a month out of range, and outside the period.
        plays.push_back({int16_t(c.to.year), 13, 1, 1000, 0, 0, 0, ""});
        plays.push_back({int16_t(c.to.year + 1), 1, 1, 1000, 0, 0, 0, ""});
        // December 31 of the year before from lies just before the period. In the wide-open case
        // this is year 0.
        plays.push_back({int16_t(c.from.year - 1), 12, 31, 0, 1000, 0, 0, ""});
        CheckAgainstPlainGrouping(plays, c.wakeKin, c.from, c.to);
    }
}

// A period given with its ends swapped must give the same bars, checked by count, balance and
// games.
TEST(MonthChartData, PeriodGivenBackwards) {
    std::mt19937 rng(11);
    const std::vector<PlayRecord> plays = RandomPlays(rng, 200, {2021, 3}, {2022, 8});
    const auto forwards = analysis::BuildMonthChart(plays, 0, {2021, 3}, {2022, 8});
    const auto backwards = analysis::BuildMonthChart(plays, 0, {2022, 8}, {2021, 3});
    ASSERT_EQ(forwards.bars.size(), backwards.bars.size());
    for (size_t i = 0; i < forwards.bars.size(); ++i) {
        EXPECT_EQ(forwards.bars[i].stats.balance, backwards.bars[i].stats.balance);
        EXPECT_EQ(forwards.bars[i].stats.games, backwards.bars[i].stats.games);
    }

}

TEST(MonthChartData, EmptySelectionStillHasEveryMonthOfThePeriod) {
    const auto chart = analysis::BuildMonthChart({}, 0, {2024, 1}, {2024, 12});
    ASSERT_EQ(chart.bars.size(), 12u);
    EXPECT_EQ(chart.plays, 0);
    for (const auto& b : chart.bars) EXPECT_EQ(b.cumulative, 0);
    // With no investment the return rate shows as "--" rather than a percentage.
    EXPECT_EQ(chart.bars.front().tooltip, "2024年1月\n収支 \\0\n0戦 (0勝 0敗 0分)\n回収率 --\n累計収支 \\0");
}

TEST(MonthChartData, LabelsAndTooltips) {
    const std::vector<PlayRecord> plays = {
        {2024, 5, 3, 10000, 25000, 1, 1, ""},
        {2024, 5, 9, 16000, 2000, 1, 1, ""},
        {2024, 6, 1, 3000, 3000, 1, 1, ""},
    };
    const auto months = analysis::BuildMonthChart(plays, 0, {2024, 5}, {2024, 6});
    ASSERT_EQ(months.bars.size(), 2u);
    EXPECT_EQ(months.bars[0].label, "2024/05");
    // Investment is 26,000 and payout 27,000, so the return is 27000/26000 = 103.8%, and the
    // balance is +15,000 − 14,000 = 1,000.
    EXPECT_EQ(months.bars[0].tooltip, "2024年5月\n収支 \\1,000\n2戦 (1勝 1敗 0分)\n回収率 103.8%\n累計収支 \\1,000");
    // 2021/01 to 2024/06 is 42 months, so bars are per year. Only 2024 has plays, so the last bar
    // is 2024.
    const auto years = analysis::BuildMonthChart(plays, 0, {2021, 1}, {2024, 6});
    ASSERT_TRUE(years.byYear);
    EXPECT_EQ(years.bars.back().label, "2024");
    EXPECT_EQ(years.bars.back().tooltip.substr(0, years.bars.back().tooltip.find('\n')), "2024年");
}

TEST(MonthChartData, TicksAreRoundCoverTheRangeAndZeroAndFitTheRoom) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int64_t> amount(-50'000'000, 50'000'000);
    std::uniform_int_distribution<int> room(1, 12);
    // Each draw checks that the step is 1, 2 or 5 times a power of ten, that both ends are
    // multiples of the step, that 0 is a tick, and that the step is the smallest that fits the
    // room.
    for (int i = 0; i < 2000; ++i) {
        int64_t a = amount(rng), b = amount(rng);
        if (i % 5 == 0) a = b = 0;  // nothing at all
        if (i % 7 == 0) b = a;      // one value
        const int32_t maxTicks = room(rng);
        const analysis::AxisTicks t = analysis::NiceTicks(std::min(a, b), std::max(a, b), maxTicks);
        const std::vector<int64_t> v = t.Values();
        ASSERT_GE(v.size(), 2u);
        EXPECT_LE(t.first, std::min({a, b, int64_t(0)}));
        EXPECT_GE(t.last, std::max({a, b, int64_t(0)}));
        // The room is at least 2 intervals when the range has values on both sides of 0, otherwise
        // at least 1. The ticks number one more than the intervals.
        EXPECT_LE(int(v.size()), std::max(maxTicks, std::min(a, b) < 0 && std::max(a, b) > 0 ? 2 : 1) + 1)
            << a << " " << b << " " << maxTicks;
        EXPECT_NE(std::find(v.begin(), v.end(), 0), v.end());
        int64_t m = t.step;
        while (m % 10 == 0) m /= 10;
        EXPECT_TRUE(m == 1 || m == 2 || m == 5) << t.step;
        EXPECT_EQ(t.first % t.step, 0);
        EXPECT_EQ(t.last % t.step, 0);
        // The next smaller round step would not have fitted: it needs more
        // than maxTicks intervals (or there is none smaller than 1).
        const int64_t smaller = m == 2 ? t.step / 2 : m == 5 ? t.step * 2 / 5 : t.step / 2;
        // The next smaller round step is step/2 for 2 (200 to 100), step*2/5 for 5 (500 to 200),
        // and step/2 for 1 (1000 to 500).
        if (t.step > 1 && smaller >= 1) {
            // below and above round to multiples of s toward minus and plus infinity, e.g.
            // below(-250, 100) = -300 and above(-250, 100) = -200.
            auto below = [](int64_t v, int64_t s) { return v >= 0 ? v / s * s : -((-v + s - 1) / s) * s; };
            auto above = [](int64_t v, int64_t s) { return v >= 0 ? (v + s - 1) / s * s : -(-v / s) * s; };
            const int64_t lo = std::min({a, b, int64_t(0)}), hi = std::max({a, b, int64_t(0)});
            const int32_t room = std::max(maxTicks, lo < 0 && hi > 0 ? 2 : 1);
            EXPECT_GT((above(hi, smaller) - below(lo, smaller)) / smaller, room)
                << a << " " << b << " " << maxTicks << " step " << t.step;
        }
    }
}

// Both axes must span the same number of steps below 0 and the same number above, so their zero
// lines and grid lines meet.
TEST(MonthChartData, SideAxesShareTheirZeroAndGridLines) {
    std::mt19937 rng(9);
    std::uniform_int_distribution<int64_t> amount(-90'000'000, 90'000'000);
    std::uniform_int_distribution<int> room(2, 14);
    for (int i = 0; i < 2000; ++i) {
        // d is 0 on every third draw and c is shrunk by up to 50 times, which gives one-sided and
        // very uneven line ranges.
        int64_t a = amount(rng), b = amount(rng), c = amount(rng) / (1 + i % 50), d = amount(rng) * (i % 3);
        if (i % 11 == 0) a = b = 0;
        const int32_t maxTicks = room(rng);
        const auto t = analysis::AlignedTicks(std::min(a, b), std::max(a, b), std::min(c, d), std::max(c, d), maxTicks);
        // Each axis still covers its values and 0 with round steps.
        EXPECT_LE(t.bars.first, std::min({a, b, int64_t(0)}));
        EXPECT_GE(t.bars.last, std::max({a, b, int64_t(0)}));
        EXPECT_LE(t.line.first, std::min({c, d, int64_t(0)}));
        EXPECT_GE(t.line.last, std::max({c, d, int64_t(0)}));
        // The same steps below and above 0 on both sides, within the room.
        EXPECT_EQ(t.bars.first / t.bars.step, t.line.first / t.line.step);
        EXPECT_EQ(t.bars.last / t.bars.step, t.line.last / t.line.step);
        EXPECT_EQ(t.bars.first % t.bars.step, 0);
        // Only the bar axis is held to the room. The line axis follows it step for step.
        EXPECT_LE(t.bars.Values().size(), size_t(maxTicks) + 1) << a << " " << b << " " << c << " " << d;
    }
}

// The label step must leave each label at least its width. A monthly step of 12 or less must also
// divide 12, so labels fall on the same months every year.
TEST(MonthChartData, LabelStepLeavesEachLabelItsWidth) {
    for (bool byYear : {false, true}) {
        for (double slot : {0.5, 3.0, 7.5, 20.0, 64.0, 300.0}) {
            for (double width : {30.0, 48.0, 70.0}) {
                const int step = analysis::LabelStep(width, slot, byYear);
                EXPECT_GE(step * slot, width) << byYear << " " << slot << " " << width;
                if (!byYear && step <= 12) {
                    EXPECT_EQ(12 % step, 0) << step;
                }
            }
        }
    }
}

// The running 仕事量 beside the running balance: plays whose worth is known
// count their 仕事量, the others their balance, so the two lines part by the
// luck of the plays that have it.
TEST(MonthChart, RunningWorkPartsFromTheBalanceByTheLuck) {
    AppObjects app;
    app.KindList.Replace(UsualKinds());
    // The plays below name machine 7, as this spec does.
    app.MachineSpecs.Set({7, 20000, 1000, 0});  // 1/200, 1,000 balls
    auto play = [](int16_t month, int32_t in, int32_t out, int32_t spins, int32_t jackpots) {
        PlayRecord p{2024, month, 1, in, out, 0, 7, ""};
        p.DKId = 1;
        p.DSpins = spins;
        p.DJackpots = jackpots;
        return p;
    };
    // Work is the balance minus the luck: −3,000 in January, −4,000 for the first February play,
    // then +2,000 for the play of unknown worth, which counts its balance. That gives −3,000,
    // −5,000, −5,000 and −5,000.
    app.Plays.Replace({
        play(1, 20000, 25000, 1000, 7),                                        // +5,000, luck +8,000
        play(2, 30000, 10000, 2000, 6),                                        // −20,000, luck −16,000
        play(2, 10000, 12000, PlayRecord::kNotNoted, PlayRecord::kNotNoted),  // +2,000, worth unknown
        play(4, 10000, 10000, 1000, 5),                                        // ±0, no luck
    });
    analysis::Analysis logic(app);
    logic.Compute(analysis::WholePeriod(app.Plays, 2026, 1));
    const analysis::MonthChartData chart =
        analysis::BuildMonthChart(logic.Selected(), 0, {2024, 1}, {2024, 4}, &logic.Figures());
    ASSERT_EQ(chart.bars.size(), 4u);
    EXPECT_EQ(chart.worked, 3);
    const int64_t balance[] = {5000, -13000, -13000, -13000};
    const int64_t work[] = {-3000, -3000 - 4000 + 2000, -5000, -5000};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(chart.bars[i].cumulative, balance[i]) << i;
        EXPECT_EQ(chart.bars[i].cumulativeWork, work[i]) << i;
    }
    // The running balance falls to −13,000, lower than the work's −5,000, and cumMin reaches it.
    EXPECT_EQ(chart.cumMin, -13000);
    EXPECT_NE(chart.bars[1].tooltip.find("\n累計仕事量 -\\5,000"), std::string::npos);
    // Without figures (or without any worth) there is no second line to tell of.
    const analysis::MonthChartData plain = analysis::BuildMonthChart(logic.Selected(), 0, {2024, 1}, {2024, 4});
    EXPECT_EQ(plain.worked, 0);
    EXPECT_EQ(plain.bars[0].tooltip.find("累計仕事量"), std::string::npos);
}

}  // namespace
