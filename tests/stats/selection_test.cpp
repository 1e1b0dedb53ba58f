// Conditions, the selection walk and the summary texts.
#include <gtest/gtest.h>

#include "core/selection.h"
#include "stats/toukei_state.h"
#include "support/fakes.h"

namespace {

using stats::Conditions;
using stats::FilterValues;
using stats::Period;

// Store and machine default to 0, and the comment is empty.
PlayRecord Play(int16_t y, int16_t m, int16_t d, int32_t toushi, int32_t kaishuu, int16_t store = 0,
                int16_t machine = 0) {
    return PlayRecord{y, m, d, toushi, kaishuu, store, machine, ""};
}

// Three stores with Ids 7, 3, 12 in master order, two machines 5 and 9.
void Masters(AppObjects& app) {
    // The Ids are not in master order, so an item's position and its Id differ: store item 2 is Id
    // 3.
    app.StoreList.Append({7, "海岸店"});
    app.StoreList.Append({3, "駅前店"});
    app.StoreList.Append({12, "本店"});
    app.MachineList.Append({5, "海物語"});
    app.MachineList.Append({9, "花の慶次"});
}

TEST(ReadConditions, EachOptionGivesItsFilter) {
    AppObjects app;
    Masters(app);
    stats::ToukeiState st;
    st.LoadMasterLists(app);
    struct Case {
        const char* name;
        Conditions c;
        FilterValues want;
    };
    // Item 0 of each list is "all" and gives Id 0; item n is the n-th name in master order. Recent
    // ten puts the count 10 where a year would go, and a year under 1000 is also read as a count.
    // The all-data flag zeroes every filter, whatever period or items are set.
    const Case cases[] = {
        {"all data ignores the frame", {true, Period::Month, 1999, 5, 2, 1}, {0, 0, 0, 0}},
        {"all days, no lists", {false, Period::All, 1999, 5, 0, 0}, {0, 0, 0, 0}},
        {"all days with store item 2", {false, Period::All, 1999, 5, 2, 0}, {0, 0, 3, 0}},
        {"year with machine item 2", {false, Period::Year, 1999, 5, 0, 2}, {1999, 0, 0, 9}},
        {"month with both", {false, Period::Month, 1999, 5, 3, 1}, {1999, 5, 12, 5}},
        {"recent ten", {false, Period::Recent10, 1999, 5, 1, 0}, {10, 0, 7, 0}},
        {"year below 1000 is a count", {false, Period::Year, 25, 5, 0, 0}, {25, 0, 0, 0}},
        {"item past the list selects nothing", {false, Period::All, 1999, 5, 4, 9}, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(stats::ReadConditions(k.c, st.StoreIds, st.MachineIds), k.want) << k.name;
    }
    // The drop-down lists: the "all" item, then the names in master order.
    EXPECT_EQ(st.StoreItems(), (std::vector<std::string>{"すべての店", "海岸店", "駅前店", "本店"}));
    AppObjects empty;
    // Loading again replaces the lists, so an empty master leaves only the "all" item.
    st.LoadMasterLists(empty);
    EXPECT_EQ(st.MachineItems(), (std::vector<std::string>{"すべての台"}));
}

TEST(CollectSelection, FiltersPickTheMatchingPlaysInTableOrder) {
    AppObjects app;
    Masters(app);
    app.Plays.Replace({Play(1998, 12, 30, 1000, 0, 7, 5), Play(1999, 5, 3, 1000, 3000, 3, 9),
                       Play(1999, 5, 20, 2000, 0, 7, 9), Play(1999, 6, 12, 500, 500, 12, 5),
                       Play(2000, 5, 1, 0, 100, 0, 0)});
    struct Case {
        FilterValues f;
        std::vector<int> rows;  // 1-based rows of the table
    };
    // A month of 5 with no year picks May of every year. A value of 2, under 1000, picks the last
    // two rows. A year with no play gives an empty selection.
    const Case cases[] = {
        {{0, 0, 0, 0}, {1, 2, 3, 4, 5}}, {{1999, 0, 0, 0}, {2, 3, 4}}, {{1999, 5, 0, 0}, {2, 3}},
        {{0, 0, 7, 0}, {1, 3}},          {{0, 0, 0, 9}, {2, 3}},       {{1999, 5, 7, 9}, {3}},
        {{0, 5, 0, 0}, {2, 3, 5}},       {{2, 0, 0, 0}, {4, 5}},       {{2001, 0, 0, 0}, {}},
    };
    // One list for every case, as the statistics window keeps it: each
    // selection is read over the one before.
    std::vector<PlayRecord> sel;
    for (const Case& k : cases) {
        stats::CollectSelection(app.Plays, k.f, 0, sel);
        std::vector<PlayRecord> want;
        // The rows are 1-based, hence r - 1.
        for (int r : k.rows) want.push_back(app.Plays.Records()[size_t(r - 1)]);
        EXPECT_EQ(sel, want) << k.f.yearOrCount << "/" << k.f.month << " s" << k.f.storeId << " m" << k.f.machineId;
    }
}

TEST(CollectSelection, RecentTenLooksAtTheLastTenRowsOfTheWholeTable) {
    for (int total : {4, 25}) {
        AppObjects app;
        std::vector<PlayRecord> plays;
        // Day i is row i; odd days go to store 1 and even days to store 2.
        for (int i = 1; i <= total; ++i) plays.push_back(Play(1999, 1, int16_t(i), 0, i, int16_t(i % 2 ? 1 : 2)));
        app.Plays.Replace(plays);
        std::vector<PlayRecord> sel;
        stats::CollectSelection(app.Plays, {10, 0, 0, 0}, 0, sel);
        // With 25 rows the last ten are days 16..25; with 4 rows all of them are taken.
        const int first = total < 10 ? 1 : total - 9;
        ASSERT_EQ(int(sel.size()), total - first + 1) << total;
        EXPECT_EQ(sel.front().DDay, first);
        EXPECT_EQ(sel.back().DDay, total);
        // With a store: that store's plays among those rows, not its last ten.
        stats::CollectSelection(app.Plays, {10, 0, 2, 0}, 0, sel);
        for (const PlayRecord& r : sel) {
            EXPECT_EQ(r.DSId, 2);
            EXPECT_GE(r.DDay, first);
        }
        // Among days 16..25 the even ones, 16, 18, 20, 22 and 24, are store 2's: five in all. Of
        // the four rows, days 2 and 4 are.
        EXPECT_EQ(int(sel.size()), total == 4 ? 2 : 5);
    }
}

TEST(CollectSelection, PeriodTextAndTotals) {
    AppObjects app;
    app.Plays.Replace({Play(1999, 5, 3, 5000, 12000), Play(1999, 5, 30, 3000, 0), Play(1999, 6, 12, 1000, 1500)});
    std::vector<PlayRecord> sel;
    // With a draw amount of 1000, +7000 is a win, -3000 a loss and +500 a draw.
    stats::SelectionTotals t = stats::CollectSelection(app.Plays, {}, 1000, sel);
    // The period runs from the first selected play's date to the last one's.
    EXPECT_EQ(t.period, "1999/5/3 ～ 1999/6/12");
    EXPECT_EQ(t.wins, 1);
    EXPECT_EQ(t.losses, 1);
    EXPECT_EQ(t.draws, 1);  // +500 is below the draw amount
    EXPECT_EQ(t.balance, 7000 - 3000 + 500);
    EXPECT_EQ(t.investment, 9000);
    EXPECT_EQ(t.payout, 13500);

    t = stats::CollectSelection(app.Plays, {1999, 6, 0, 0}, 0, sel);
    EXPECT_EQ(t.period, "1999/6/12 ～ 1999/6/12");

    t = stats::CollectSelection(app.Plays, {2020, 0, 0, 0}, 0, sel);
    EXPECT_TRUE(sel.empty());
    // An empty selection gives "0/0/0" and averages of 0, with no division by the zero count.
    EXPECT_EQ(t.period, "0/0/0");
    const stats::SummaryTexts s = stats::ShowSummary(t);
    EXPECT_EQ(s.Seiseki, "0戦 (0勝 0敗 0分)");
    EXPECT_EQ(s.Kachikin, "\\0");
    EXPECT_EQ(s.ToushiAve, "\\0");
    EXPECT_EQ(s.KaishuuAve, "\\0");
}

TEST(ShowSummary, TextsAndRoundedAverages) {
    stats::SelectionTotals t;
    t.period = "1999/5/3 ～ 1999/6/12";
    t.wins = 5;
    t.losses = 6;
    t.draws = 1;
    t.balance = -5000;
    t.investment = 1234567;
    t.payout = 1229567;
    const stats::SummaryTexts s = stats::ShowSummary(t);
    EXPECT_EQ(s.Kikan, t.period);
    EXPECT_EQ(s.Seiseki, "12戦 (5勝 6敗 1分)");
    EXPECT_EQ(s.Kachikin, "-\\5,000");
    EXPECT_EQ(s.Toushi, "\\1,234,567");
    EXPECT_EQ(s.ToushiAve, "\\102,881");  // 102880.58
    EXPECT_EQ(s.Kaishuu, "\\1,229,567");
    EXPECT_EQ(s.KaishuuAve, "\\102,464");  // 102463.92

    // Halves go to the even yen.
    EXPECT_EQ(stats::AveragePerPlay(1001, 2), 500);
    EXPECT_EQ(stats::AveragePerPlay(1003, 2), 502);
    EXPECT_EQ(stats::AveragePerPlay(-1001, 2), -500);
    EXPECT_EQ(stats::AveragePerPlay(7, 0), 0);
}

TEST(CollectSelection, SumsPastThirtyTwoBitsDoNotWrap) {
    AppObjects app;
    // 32767 plays that each pay 2,000,000,000 sum to 65,534,000,000,000, far past 32 bits.
    std::vector<PlayRecord> plays(32767, Play(2000, 1, 1, 0, 2'000'000'000));
    app.Plays.Replace(plays);
    std::vector<PlayRecord> sel;
    const stats::SelectionTotals t = stats::CollectSelection(app.Plays, {}, 0, sel);
    EXPECT_EQ(t.payout, int64_t(32767) * 2'000'000'000);
    EXPECT_EQ(t.wins, 32767);
    // The average divides back to exactly 2,000,000,000.
    EXPECT_EQ(stats::ShowSummary(t).KaishuuAve, "\\2,000,000,000");
}

TEST(Spinners, StepAndWrap) {
    struct Case {
        int32_t year, month;
        bool left;
        int32_t wantYear, wantMonth;
    };
    // Stepping left from January goes to December of the year before, and right from December to
    // January of the next. Other months keep their year.
    const Case cases[] = {
        {1999, 1, true, 1998, 12}, {1999, 12, false, 2000, 1}, {1999, 5, true, 1999, 4},
        {1999, 5, false, 1999, 6}, {1999, 12, true, 1999, 11}, {1999, 1, false, 1999, 2},
    };
    for (const Case& k : cases) {
        int32_t y = k.year, m = k.month;
        stats::StepMonth(y, m, k.left);
        EXPECT_EQ(y, k.wantYear);
        EXPECT_EQ(m, k.wantMonth);
    }
    int32_t y = 1999;
    stats::StepYear(y, true);
    EXPECT_EQ(y, 1998);
    stats::StepYear(y, false);
    stats::StepYear(y, false);
    EXPECT_EQ(y, 2000);
    // The filter takes 16 bits: the spinner stops at the edge instead of wrapping.
    y = 32767;
    // 32767 is the largest 16-bit value.
    stats::StepYear(y, false);
    EXPECT_EQ(y, 32767);
}

TEST(EnableConditions, Rules) {
    using stats::ConditionEnables;
    // A false first argument turns all three flags off. When it is true, the first flag is on, the
    // second only for Year and Month, and the third only for Month.
    EXPECT_EQ(stats::EnableConditions(false, Period::Month), (ConditionEnables{false, false, false}));
    EXPECT_EQ(stats::EnableConditions(true, Period::All), (ConditionEnables{true, false, false}));
    EXPECT_EQ(stats::EnableConditions(true, Period::Recent10), (ConditionEnables{true, false, false}));
    EXPECT_EQ(stats::EnableConditions(true, Period::Year), (ConditionEnables{true, true, false}));
    EXPECT_EQ(stats::EnableConditions(true, Period::Month), (ConditionEnables{true, true, true}));
    // Clicking a period gives the same flags as enabling with that period.
    EXPECT_EQ(stats::PeriodClicked(Period::Year), (ConditionEnables{true, true, false}));
    EXPECT_EQ(stats::PeriodClicked(Period::Month), (ConditionEnables{true, true, true}));
}

TEST(ToukeiState, RefreshReportsAnInvalidDateAndStillBuildsTheRest) {
    AppObjects app;
    app.StoreList.Append({1, "本店"});
    // 1999/2/30 is no real date; both plays belong to store 1.
    app.Plays.Replace({Play(1999, 2, 30, 1000, 3000, 1), Play(1999, 3, 1, 1000, 0, 1)});
    fakes::FakeServices fx;
    fx.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    stats::ToukeiState st;
    st.LoadMasterLists(app);
    st.Refresh(app, Conditions{}, fx.dialogs);
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    // A single OK box reports the bad date.
    EXPECT_EQ(fx.dialogs.shown[0].text, "日付データにエラーがあります");
    EXPECT_EQ(fx.dialogs.shown[0].caption, "Ledgo3");
    EXPECT_EQ(fx.dialogs.shown[0].buttons, ui::Buttons::OK);
    // Refresh still counts the bad-dated play: +2000 is a win and -1000 a loss.
    EXPECT_EQ(st.Summary.Seiseki, "2戦 (1勝 1敗 0分)");
    // Store 1's total is 2000 - 1000 = 1000.
    EXPECT_EQ(st.Stores.best[0].row.total, 1000);
    // The cumulative series starts at 0 and includes the bad-dated play.
    EXPECT_EQ(st.Cumulative.values, (std::vector<int64_t>{0, 2000, 1000}));
}

}  // namespace
