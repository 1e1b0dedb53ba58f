// The running balance and the store, machine and weekday rankings, and the
// ranking screens drawn from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "stats/screens.h"
#include "stats/tables.h"
#include "tests/stats/recording.h"

namespace {

using stats::GroupRow;
using stats_test::RecordingPacer;
using stats_test::RecordingSurface;

// Puts a balance of 0 or more in the fifth field with 0 in the fourth, and a negative one as its
// size in the fourth with 0 in the fifth. Balance() then gives back the argument: Play(-3000, 0)
// holds 3000 and 0.
PlayRecord Play(int32_t balance, int16_t store, int16_t machine = 0, int16_t y = 1999, int16_t m = 7, int16_t d = 20) {
    return balance >= 0 ? PlayRecord{y, m, d, 0, balance, store, machine, ""}
                        : PlayRecord{y, m, d, -balance, 0, store, machine, ""};
}

// Empty places are skipped rather than ending the scan, so only the keys of filled places come
// back, in place order.
std::vector<int32_t> Keys(const std::array<stats::RankPlace, 5>& places) {
    std::vector<int32_t> keys;
    for (const auto& p : places) {
        if (!p.empty) keys.push_back(p.row.key);
    }
    return keys;
}

// The values start with the 0 before any play, so three plays give four values. They run 0, 0 +
// 1000 = 1000, 1000 - 3000 = -2000, -2000 + 500 = -1500. With no plays only that 0 is left, and
// both extremes are 0.
TEST(BuildCumulative, RunningTotalAndExtremes) {
    const auto s = stats::BuildCumulative({Play(1000, 0), Play(-3000, 0), Play(500, 0)});
    EXPECT_EQ(s.values, (std::vector<int64_t>{0, 1000, -2000, -1500}));
    EXPECT_EQ(s.max, 1000);
    EXPECT_EQ(s.min, -2000);
    const auto none = stats::BuildCumulative({});
    EXPECT_EQ(none.values, (std::vector<int64_t>{0}));
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.max, 0);
    EXPECT_EQ(none.min, 0);
}

TEST(BuildStoreTable, RanksByTotalWithTiesInFirstAppearanceOrder) {
    // Stores 1, 2, 3 with totals 5000, -2000, 5000; Id 0 stays out.
    const std::vector<PlayRecord> sel = {Play(2000, 1), Play(-2000, 2), Play(5000, 3), Play(3000, 1), Play(-9000, 0)};
    // With 0 as the second argument, store 1 collects 2000 + 3000 = 5000 and two wins. Store 3
    // ties it at 5000 from one play, store 2 has -2000 from one loss, and the store-0 play of
    // -9000 counts nowhere.
    const auto g = stats::BuildStoreTable(sel, 0);
    // The 5000 tie keeps store 1, seen first, ahead of store 3. The worst list is the same order
    // read from the end, so there store 3 comes before store 1.
    EXPECT_EQ(Keys(g.best), (std::vector<int32_t>{1, 3, 2}));
    EXPECT_EQ(Keys(g.worst), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(g.best[0].row, (GroupRow{1, 5000, 2, 0, 0}));
    EXPECT_EQ(g.worst[0].row, (GroupRow{2, -2000, 0, 1, 0}));
    // Three groups fill places 0 to 2, and places 3 and 4 stay marked empty in both lists.
    EXPECT_TRUE(g.best[3].empty);
    EXPECT_TRUE(g.worst[4].empty);
}

TEST(BuildStoreTable, OneStoreIsFirstInBothListsAndNoneLeavesAllPlacesEmpty) {
    // With 1000 as the second argument, neither +500 nor -100 counts as a win or a loss. Both go
    // to the fifth count, while the total of 400 is still their sum.
    const auto one = stats::BuildStoreTable({Play(500, 4), Play(-100, 4)}, 1000);
    EXPECT_EQ(Keys(one.best), std::vector<int32_t>{4});
    EXPECT_EQ(Keys(one.worst), std::vector<int32_t>{4});
    EXPECT_EQ(one.best[0].row, (GroupRow{4, 400, 0, 0, 2}));
    // A selection made only of store-0 plays groups nothing.
    const auto none = stats::BuildStoreTable({Play(500, 0)}, 0);
    EXPECT_TRUE(Keys(none.best).empty());
    EXPECT_TRUE(Keys(none.worst).empty());
}

TEST(BuildMachineTable, KeysOnTheMachine) {
    // Grouping follows the machine, not the store. Machine 8 takes 100 from store 1 and -50 from
    // store 2, for a total of 50 with one win and one loss, below machine 9's 300.
    const auto g = stats::BuildMachineTable({Play(100, 1, 8), Play(300, 1, 9), Play(-50, 2, 8)}, 0);
    EXPECT_EQ(Keys(g.best), (std::vector<int32_t>{9, 8}));
    EXPECT_EQ(g.best[1].row, (GroupRow{8, 50, 1, 1, 0}));
}

// Reference ranking: a stable sort would differ from the exchange sort on
// ties, so the reference replays the scan rule on a plain list.
std::vector<GroupRow> ReferenceOrder(std::vector<GroupRow> cols) {
    // Each pass picks the first strictly greatest total from position i on and swaps it into
    // place, which can reorder ties. [A 3, B 3, C 5] becomes [C, B, A] after the first swap, where
    // a stable descending sort gives [C, A, B].
    for (size_t i = 0; i + 1 < cols.size(); ++i) {
        size_t mark = i;
        for (size_t j = i + 1; j < cols.size(); ++j) {
            if (cols[j].total > cols[mark].total) mark = j;
        }
        std::swap(cols[i], cols[mark]);
    }
    return cols;
}

TEST(BuildStoreTable, AnyIdAndAnyTotalIsRankedWithoutOverflow) {
    // Ids beyond the editors' three digits, negative Ids from damaged files,
    // and totals far below -100,000,000 are all grouped and ranked.
    std::vector<PlayRecord> sel;
    // A fixed seed makes the 400 plays the same on every run.
    std::mt19937 rng(7);
    std::vector<int16_t> ids = {1, 999, 1000, 32767, -1, -32768, 500};
    for (int i = 0; i < 400; ++i) {
        const int16_t id = ids[rng() % ids.size()];
        // About half the plays are -2,000,000,000, so a group of several dozen plays sums to tens
        // of billions below zero. The rest fall in -50,000 to 49,999.
        const int32_t bal = int32_t(rng() % 2 ? -2'000'000'000 : int32_t(rng() % 100000) - 50000);
        sel.push_back(Play(bal, id));
    }
    const auto g = stats::BuildStoreTable(sel, 0);
    // Independent totals in first-appearance order.
    std::vector<GroupRow> cols;
    for (const PlayRecord& r : sel) {
        // Groups open in first-appearance order, the order the ranking scan starts from.
        auto it = std::find_if(cols.begin(), cols.end(), [&](const GroupRow& c) { return c.key == r.DSId; });
        if (it == cols.end()) {
            cols.push_back(GroupRow{r.DSId, 0, 0, 0, 0});
            it = cols.end() - 1;
        }
        // A balance above 0 counts as a win and anything else, 0 included, as a loss, so the fifth
        // count stays 0 as the second argument 0 gives.
        it->total += r.Balance();
        (r.Balance() > 0 ? it->wins : it->losses)++;
    }
    const auto order = ReferenceOrder(cols);
    // With this seed all seven Ids, the negative ones included, turn up among the 400 plays.
    ASSERT_EQ(order.size(), ids.size());
    // Both lists come from one ranking: worst place p is the p-th group from the end of it, not a
    // separately sorted ascending list.
    for (size_t p = 0; p < 5; ++p) {
        EXPECT_EQ(g.best[p].row, order[p]) << p;
        EXPECT_EQ(g.worst[p].row, order[order.size() - 1 - p]) << p;
    }
    EXPECT_LT(g.worst[0].row.total, -100'000'000);
}

TEST(BuildWeekdayTable, RanksAllSevenDays) {
    const CalcMonth& cal = AppObjects().Calendar;
    // Weekdays are numbered 1 for Sunday to 7 for Saturday, and each call overwrites all seven
    // places of rank.
    stats::WeekdayRanking rank = stats::UnknownWeekdays();
    // 1999-07-20 is a Tuesday (3), 07-24 a Saturday (7), 07-25 a Sunday (1).
    const std::vector<PlayRecord> sel = {Play(3000, 0, 0, 1999, 7, 20), Play(-500, 1, 0, 1999, 7, 24),
                                         Play(-200, 1, 0, 1999, 7, 25), Play(100, 0, 0, 1999, 7, 24)};
    ASSERT_TRUE(stats::BuildWeekdayTable(sel, cal, 0, rank));
    // The same exchange scan runs over days 1 to 7 holding -200, 0, 3000, 0, 0, 0, -400. Tuesday
    // is swapped to the front, each later pass moves the next 0 day ahead of Sunday's -200, and
    // Saturday's -400 never passes it.
    std::vector<int32_t> keys;
    for (const auto& p : rank) keys.push_back(p.row.key);
    // Tuesday, then the untouched days in number order, then Sunday, Saturday.
    EXPECT_EQ(keys, (std::vector<int32_t>{3, 2, 4, 5, 6, 1, 7}));
    // Saturday collects -500 + 100 = -400 with one win and one loss, the last of the seven.
    EXPECT_EQ(rank[6].row, (GroupRow{7, -400, 1, 1, 0}));

    // An empty selection succeeds, and with every total 0 the scan leaves the days where they are,
    // in number order.
    ASSERT_TRUE(stats::BuildWeekdayTable({}, cal, 0, rank));
    keys.clear();
    for (const auto& p : rank) keys.push_back(p.row.key);
    EXPECT_EQ(keys, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(BuildWeekdayTable, InvalidDateLeavesSevenUnknownDays) {
    const CalcMonth& cal = AppObjects().Calendar;
    stats::WeekdayRanking rank;
    ASSERT_TRUE(stats::BuildWeekdayTable({Play(100, 0, 0, 1999, 7, 20)}, cal, 0, rank));
    // 1999 is not a leap year, so 2/29 makes the call fail, even though the same rank was just
    // filled by a successful call.
    EXPECT_FALSE(stats::BuildWeekdayTable({Play(100, 0, 0, 1999, 7, 20), Play(5, 0, 0, 1999, 2, 29)}, cal, 0, rank));
    // Not the figures of an earlier selection: seven unknown days without figures.
    for (const auto& p : rank) EXPECT_EQ(p.row, GroupRow{});

    // The screen is drawn from the failed result: seven value-initialized rows, each shown as an
    // unknown day with zero figures.
    RecordingSurface s;
    RecordingPacer pace(s);
    stats::DrawWeekdayScreen(s, pace, rank);
    int unknown = 0;
    for (const auto& t : s.texts) {
        if (t.text == "--曜日") ++unknown;
    }
    EXPECT_EQ(unknown, 7);
    EXPECT_NE(s.FindText("\\0円 (0勝0敗/0戦)"), nullptr);
}

TEST(DrawRankingScreen, PlacesFromTheBottomUpWithNamesAndAlignedAmounts) {
    SMData stores;
    stores.Append({1, "駅前店"});
    stores.Append({3, "本店"});
    // Store 2 is not in the list, so its place shows (不明). Stores 1 and 3 tie at 5000 and keep
    // first-appearance order.
    const auto g = stats::BuildStoreTable({Play(5000, 1), Play(-2000, 2), Play(5000, 3)}, 0);

    RecordingSurface s;
    RecordingPacer pace(s);
    // The places are drawn from third to first, each followed by a chime and a wait of 3. Before
    // them come a wait of 5 ahead of the title and a wait of 4 ahead of the first place.
    stats::DrawRankingScreen(s, pace, stats::RankingScreen::BestStores, g.best, stores);
    EXPECT_EQ(s.log,
              (std::vector<std::string>{"clear",  "no picture", "wait 5",      "text 優秀店ﾗﾝｷﾝｸﾞ",        "chime",
                                        "wait 4", "text 3位",   "text (不明)", "text -\\2,000円(0勝/1戦)", "chime",
                                        "wait 3", "text 2位",   "text 本店",   "text \\5,000円(1勝/1戦)",  "chime",
                                        "wait 3", "text 1位",   "text 駅前店", "text \\5,000円(1勝/1戦)",  "chime",
                                        "wait 3"}));
    const auto* title = s.FindText("優秀店ﾗﾝｷﾝｸﾞ");
    EXPECT_EQ(title->x, 400);
    EXPECT_EQ(title->y, 300);
    EXPECT_EQ(title->size, 20);
    EXPECT_EQ(title->colour, stats::kGreen);
    const auto* third = s.FindText("3位");
    // Place rows sit 250 twips apart below 700, so third place is at 1450.
    EXPECT_EQ(third->y, 700 + 250 * 3);
    EXPECT_EQ(third->colour, stats::kBlue);
    // "-\2,000" is 7 bytes = 700 twips wide on the recording surface: right edge at 2350.
    EXPECT_EQ(s.FindText("-\\2,000円(0勝/1戦)")->x, 1450 + 900 - 700);

    RecordingSurface w;
    RecordingPacer pace2(w);
    stats::DrawRankingScreen(w, pace2, stats::RankingScreen::WorstStores, g.worst, stores);
    EXPECT_EQ(w.texts[0].text, "店ﾜｰｽﾄﾗﾝｷﾝｸﾞ");
    // First place on the worst screen is red, and losses replace wins in the count.
    EXPECT_EQ(w.FindText("1位")->colour, stats::kRed);
    EXPECT_NE(w.FindText("-\\2,000円(1敗/1戦)"), nullptr);

    // Fewer than five groups: only those places; none at all: the title only.
    RecordingSurface e;
    RecordingPacer pace3(e);
    // A default GroupRanking's places are all empty, so only the title is drawn.
    stats::DrawRankingScreen(e, pace3, stats::RankingScreen::BestMachines, stats::GroupRanking{}.best, stores);
    ASSERT_EQ(e.texts.size(), 1u);
    EXPECT_EQ(e.texts[0].text, "優秀台ﾗﾝｷﾝｸﾞ");
}

// A name is shortened only when it does not fit: the amounts move right, all
// together, into the room the lines leave at the right edge first.
TEST(DrawRankingScreen, NamesShortenOnlyWhenTheLinesLeaveNoRoom) {
    struct Case {
        const char* what;
        std::string name;  // 40 twips a byte on the recording face
        bool whole;
    } cases[] = {{"room at the right", std::string(30, 'A'), true}, {"not room enough", std::string(60, 'A'), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SMData stores;
        stores.Append({1, c.name});
        stores.Append({2, "B"});
        // On the worst screen store 1, at -1,000,000, is first and store 2, at 5000, is second.
        const auto g = stats::BuildStoreTable({Play(-1000000, 1), Play(5000, 2)}, 0);
        RecordingSurface s;
        RecordingPacer pace(s);
        stats::DrawRankingScreen(s, pace, stats::RankingScreen::WorstStores, g.worst, stores);
        const auto* name = s.FindText(c.name);
        EXPECT_EQ(name != nullptr, c.whole);
        const auto* big = s.FindText("-\\1,000,000円(1敗/1戦)");
        const auto* small = s.FindText("\\5,000円(0敗/1戦)");
        ASSERT_NE(big, nullptr);
        ASSERT_NE(small, nullptr);
        // The amounts keep one right edge (100 twips a byte as laid out).
        EXPECT_EQ(big->x + 1100, small->x + 600);
        for (const auto& t : s.texts) {
            // Only texts that begin with AAAA, the name whole or shortened, are checked.
            if (t.text.find("AAAA") != 0) continue;
            // Whole or shortened, the name ends before its amount and every line inside the surface.
            EXPECT_LE(t.x + s.FaceTextWidth(9, t.text), big->x);
            EXPECT_EQ(c.whole, t.text.find("…") == std::string::npos);
        }
        // The widest amount line still ends within the surface width.
        EXPECT_LE(big->x + s.FaceTextWidth(big->size, big->text), s.width_);
    }
}

TEST(DrawWeekdayScreen, NoPlayShowsSevenDaysSundayFirst) {
    stats::WeekdayRanking rank;
    ASSERT_TRUE(stats::BuildWeekdayTable({}, AppObjects().Calendar, 0, rank));
    RecordingSurface s;
    RecordingPacer pace(s);
    stats::DrawWeekdayScreen(s, pace, rank);
    const char* days[7] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};
    for (int p = 1; p <= 7; ++p) {
        const auto* day = s.FindText(days[p - 1]);
        ASSERT_NE(day, nullptr) << p;
        // Day p sits at 500 + 200p twips, so Sunday is at 700 and Saturday at 1900, all at x 600.
        EXPECT_EQ(day->y, 500 + 200 * p);
        EXPECT_EQ(day->x, 600);
    }
    EXPECT_EQ(s.FindText("日曜日")->colour, stats::kRed);
    EXPECT_EQ(s.FindText("土曜日")->colour, stats::kBlue);
    EXPECT_EQ(s.FindText("水曜日")->colour, stats::kBlack);
    // The two-byte \0 is 200 twips wide, so its right edge is at 2000.
    EXPECT_EQ(s.FindText("\\0円 (0勝0敗/0戦)")->x, 1200 + 800 - 200);
    // There is one chime for the title and one for each of the seven days.
    EXPECT_EQ(pace.chimes, 8);
}

TEST(Screens, StopAtOnceWhenAnotherScreenTakesOver) {
    const auto g = stats::BuildStoreTable({Play(5000, 1), Play(-2000, 2)}, 0);
    SMData stores;
    for (int stopAfter : {0, 1, 2}) {
        RecordingSurface s;
        // The pacer tells the screen to stop at wait number stopAfter + 1. The waits run 5 before
        // the title, 4 before the first place and 3 after each place.
        RecordingPacer pace(s, stopAfter);
        stats::DrawRankingScreen(s, pace, stats::RankingScreen::BestStores, g.best, stores);
        // Nothing is drawn after the wait that said stop.
        ASSERT_EQ(s.log.back(), "wait " + std::to_string(stopAfter == 0 ? 5 : stopAfter == 1 ? 4 : 3));
        EXPECT_EQ(int(pace.waits.size()), stopAfter + 1);
    }
}

}  // namespace
