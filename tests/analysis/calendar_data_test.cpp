// The calendar's pages against a plain computation with std::chrono, and the
// month stepping, opening month, heading and tooltips.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>

#include "analysis/calendar_data.h"
#include "core/text.h"

namespace {

using analysis::YearMonth;

class CalendarDataTest : public ::testing::Test {
protected:
    static AppObjects Ledger() {
        AppObjects app;
        app.StoreList.Append({1, "駅前店"});
        app.StoreList.Append({2, "本店"});
        app.MachineList.Append({1, "海物語"});
        return app;
    }
    AppObjects app = Ledger();
    const CalcMonth& calendar = app.Calendar;
    analysis::Analysis names{app};
    analysis::CalendarData data{names};
};

TEST_F(CalendarDataTest, CellsMatchAPlainCalendar) {
    using namespace std::chrono;
    std::mt19937 rng(5);
    // 2023/01 starts on a Sunday, 2022/10 on a Saturday (six weeks), 2024/02
    // is a leap February, 2015/02 fills exactly four weeks.
    for (YearMonth ym : {YearMonth{2023, 1}, YearMonth{2022, 10}, YearMonth{2024, 2}, YearMonth{2015, 2},
                         YearMonth{1950, 1}, YearMonth{2050, 12}}) {
        SCOPED_TRACE(std::to_string(ym.year) + "/" + std::to_string(ym.month));
        const year_month ymc{year{ym.year}, month{unsigned(ym.month)}};
        const int first = int(weekday{sys_days{ymc / 1}}.c_encoding());
        const int days = int(unsigned((ymc / last).day()));

        std::vector<PlayRecord> plays;
        std::map<int, int64_t> balance;
        std::map<int, int> count;
        std::uniform_int_distribution<int> day(1, days), money(0, 30);
        for (int i = 0; i < 60; ++i) {
            PlayRecord p{
                int16_t(ym.year), int16_t(ym.month), int16_t(day(rng)), money(rng) * 1000, money(rng) * 1000, 1, 1, ""};
            balance[p.DDay] += p.Balance();
            ++count[p.DDay];
            plays.push_back(p);
        }
        // The neighbouring months must stay out of this page.
        const YearMonth before = YearMonth::FromIndex(ym.Index() - 1), after = YearMonth::FromIndex(ym.Index() + 1);
        plays.push_back({int16_t(before.year), int16_t(before.month), 28, 0, 9000, 1, 1, ""});
        plays.push_back({int16_t(after.year), int16_t(after.month), 1, 0, 9000, 1, 1, ""});
        data.SetSelection(plays, 0);

        const analysis::CalendarPage page = data.Page(ym, calendar);
        EXPECT_EQ(page.rows, (first + days + 6) / 7);
        ASSERT_EQ(page.cells.size(), size_t(page.rows * 7));
        for (int row = 0; row < page.rows; ++row) {
            for (int col = 0; col < 7; ++col) {
                const int d = row * 7 + col - first + 1;
                const analysis::CalendarCell& c = page.At(row, col);
                if (d < 1 || d > days) {
                    EXPECT_EQ(c.day, 0) << row << "," << col;
                    continue;
                }
                EXPECT_EQ(c.day, d);
                // The column is the weekday of that date, Sunday first.
                EXPECT_EQ(col, int(weekday{sys_days{ymc / d}}.c_encoding()));
                EXPECT_EQ(c.plays, count[d]) << d;
                EXPECT_EQ(c.balance, balance[d]) << d;
                const std::string expected =
                    count[d] ? std::to_string(d) + "\n" + Money(balance[d]) : std::to_string(d);
                EXPECT_EQ(c.text, expected);
            }
        }
        EXPECT_EQ(page.stats.games, 60);
    }
}

TEST_F(CalendarDataTest, HeadingCountsAsTheLedgerDoes) {
    std::vector<PlayRecord> plays = {
        {2024, 5, 3, 10000, 25000, 1, 1, ""},  // win
        {2024, 5, 3, 16000, 2000, 2, 0, ""},   // loss
        {2024, 5, 9, 3000, 3400, 9, 1, ""},    // a draw at 500
        {2024, 5, 31, 1000, 1000, 0, 1, ""},   // draw
        {2024, 4, 31, 5000, 0, 1, 1, ""},      // a day April lacks
    };
    plays[0].DStart = 1320;  // past midnight
    plays[0].DEnd = 90;
    plays[0].DMinutes = 210;
    plays[2].DMinutes = 330;  // the time played alone
    plays[3].DStart = 600;    // a start alone
    data.SetSelection(plays, 500);
    Data all;
    for (const PlayRecord& p : plays)
        if (p.DMonth == 5) all.DataWrite(p);
    int32_t w, l, d;
    int64_t total;
    all.CalcStatus(500, w, l, d, total);
    const analysis::CalendarPage may = data.Page({2024, 5}, calendar);
    EXPECT_EQ(may.heading, "2024年5月　4戦 (" + std::to_string(w) + "勝 " + std::to_string(l) + "敗 " +
                               std::to_string(d) + "分)　収支 \\1,400");
    EXPECT_EQ(may.heading, "2024年5月　4戦 (1勝 1敗 2分)　収支 \\1,400");
    // One line per play, store / machine, its times and balance; missing and unknown Ids named.
    EXPECT_EQ(may.At(0, 5).day, 3);
    EXPECT_EQ(may.At(0, 5).tooltip, "駅前店 / 海物語　22:00～1:30　\\15,000\n本店 / (台なし)　-\\14,000");
    EXPECT_EQ(may.At(1, 4).tooltip, "(不明) 9 / 海物語　稼働5:30　\\400");
    EXPECT_EQ(may.At(4, 5).tooltip, "(店なし) / 海物語　10:00～　\\0");
    EXPECT_EQ(may.At(4, 5).text, "31\n\\0");

    // A play on a day the month lacks counts in the heading but in no cell.
    const analysis::CalendarPage april = data.Page({2024, 4}, calendar);
    EXPECT_EQ(april.heading, "2024年4月　1戦 (0勝 1敗 0分)　収支 -\\5,000");
    for (const auto& c : april.cells) EXPECT_EQ(c.plays, 0);
}

TEST_F(CalendarDataTest, HeadingAddsTheMonthsBudgetUseOverEveryPlay) {
    // The selection is one store's plays; the budget counts the whole ledger.
    const std::vector<PlayRecord> ledger = {{2024, 5, 3, 20000, 0, 1, 0, ""},
                                            {2024, 5, 20, 15000, 1000, 2, 0, ""},
                                            {2024, 6, 1, 1000, 0, 1, 0, ""}};
    data.SetSelection({ledger[0], ledger[2]}, 0);
    const std::string plain = data.Page({2024, 5}, calendar).heading;
    data.SetBudget(ledger, {0, 0, 30000, 0});
    EXPECT_EQ(data.Page({2024, 5}, calendar).heading, plain + "　予算 117%");
    EXPECT_EQ(data.Page({2024, 7}, calendar).heading, "2024年7月　0戦 (0勝 0敗 0分)　収支 \\0　予算 0%");
    data.SetBudget(ledger, {1000, 1000, 0, 0});  // no monthly limit: nothing to add
    EXPECT_EQ(data.Page({2024, 5}, calendar).heading, plain);
}

TEST_F(CalendarDataTest, OpensAtTheLatestMonthWithPlaysElseToday) {
    EXPECT_EQ(data.OpeningMonth({2026, 12}), (YearMonth{2026, 12}));
    data.SetSelection({{2019, 3, 1, 0, 0, 0, 0, ""},
                       {2021, 11, 30, 0, 0, 0, 0, ""},
                       {2020, 1, 1, 0, 0, 0, 0, ""},
                       {2024, 13, 1, 0, 0, 0, 0, ""},
                       {2077, 1, 1, 0, 0, 0, 0, ""}},
                      0);
    EXPECT_EQ(data.OpeningMonth({2026, 12}), (YearMonth{2021, 11}));
    EXPECT_TRUE(data.HasPlays({2020, 1}));
    EXPECT_FALSE(data.HasPlays({2020, 2}));
    data.SetSelection({}, 0);
    EXPECT_EQ(data.OpeningMonth({2026, 12}), (YearMonth{2026, 12}));
    EXPECT_EQ(data.OpeningMonth({2099, 4}), (YearMonth{2050, 12}));
}

TEST_F(CalendarDataTest, StepsAcrossYearsAndStopsAtTheCalendarsEnds) {
    struct Case {
        YearMonth from;
        int delta;
        YearMonth to;
    };
    const Case cases[] = {
        {{2023, 12}, 1, {2024, 1}}, {{2024, 1}, -1, {2023, 12}}, {{2024, 5}, 12, {2025, 5}},
        {{1950, 1}, -1, {1950, 1}}, {{2050, 12}, 1, {2050, 12}}, {{2024, 5}, -25, {2022, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(analysis::CalendarData::Step(c.from, c.delta), c.to);
    // An empty page outside any play still has its days.
    const analysis::CalendarPage page = data.Page({2050, 12}, calendar);
    EXPECT_EQ(page.heading, "2050年12月　0戦 (0勝 0敗 0分)　収支 \\0");
    EXPECT_EQ(page.At(page.rows - 1, 6).day, 31);  // 2050-12-31 is a Saturday
}

}  // namespace
