/*
 * Tests the record stores and the draw rule. Data is filled with DataWrite and checked for its
 * win, loss and draw tally, its filtered walk (JoukenSet, then JReadData until it returns false)
 * and ReadData's 1-based bounds. SMData must round-trip entries through fixed-size id and name
 * arrays with an unused first slot and a spare last one. ClassifyPlay must call a balance a draw
 * only when it is within WakeKin of zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "record_printers.h"

namespace {

Data PlaysWithBalances(const std::vector<std::pair<int32_t, int32_t>>& toushiKaishuu) {
    Data d;
    // Every play is dated 2000-01-01 with no store or machine, so only the amounts differ.
    for (const auto& [t, k] : toushiKaishuu) d.DataWrite(2000, 1, 1, t, k, 0, 0, "");
    return d;
}

TEST(Data, CalcStatusCountsEachPlayOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> plays;  // investment, payout
        int32_t wakeKin;
        int32_t kachi, make, wake;
        int64_t kingaku;
    } cases[] = {
        {"empty", {}, 500, 0, 0, 0, 0},
        {"WakeKin 0: only 0 draws", {{0, 499}, {499, 0}, {100, 100}}, 0, 1, 1, 1, 0},
        {"WakeKin 500: +-499 draw, +-500 not", {{0, 499}, {499, 0}, {0, 500}, {500, 0}}, 500, 1, 1, 2, 0},
        {"0/0 is a draw at any WakeKin", {{0, 0}}, 0, 0, 0, 1, 0},
        {"0/0 with a negative WakeKin", {{0, 0}, {0, 1}}, -100, 1, 0, 1, 1},
        {"extremes add up in 64 bits",
         {{INT32_MIN, INT32_MAX}, {INT32_MIN, INT32_MAX}},
         10000,
         2,
         0,
         0,
         2 * (int64_t(INT32_MAX) - int64_t(INT32_MIN))},
    };
    for (const Case& c : cases) {
        const Data d = PlaysWithBalances(c.plays);
        // Seeded with -1 so any output CalcStatus leaves unset shows up.
        int32_t kachi = -1, make = -1, wake = -1;
        int64_t kingaku = -1;
        d.CalcStatus(c.wakeKin, kachi, make, wake, kingaku);
        EXPECT_EQ(kachi, c.kachi) << c.name;
        EXPECT_EQ(make, c.make) << c.name;
        EXPECT_EQ(wake, c.wake) << c.name;
        EXPECT_EQ(kingaku, c.kingaku) << c.name;
    }
}

// Positions (1-based) the filtered walk returns.
std::vector<int> Walk(Data& d, int16_t year, int16_t month, int16_t sid, int16_t mid) {
    // The year argument is, from the cases below, a count of the latest plays for 1..999, all
    // plays for 0, a year from 1000 up, and no plays when negative.
    d.JoukenSet(year, month, sid, mid);
    std::vector<int> out;
    PlayRecord r;
    while (d.JReadData(r)) out.push_back(r.DToushi);  // DToushi holds the position
    // Once false, it stays false until the next JoukenSet.
    EXPECT_FALSE(d.JReadData(r));
    return out;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

TEST(Data, FilteredWalk) {
    // 25 plays: position p is in 1998 for p <= 12, else 1999; month = (p - 1) % 12 + 1;
    // store 1 for odd positions, machine 2 for every third.
    Data d25;
    for (int p = 1; p <= 25; ++p) {
        d25.DataWrite(int16_t(p <= 12 ? 1998 : 1999), int16_t((p - 1) % 12 + 1), 1, p, 0, int16_t(p % 2),
                      int16_t(p % 3 == 0 ? 2 : 0), "");
    }
    Data d4;
    for (int p = 1; p <= 4; ++p) d4.DataWrite(2000, 3, 1, p, 0, 0, 0, "");

    EXPECT_EQ(Walk(d4, 10, 0, 0, 0), Range(1, 4));
    EXPECT_EQ(Walk(d25, 10, 0, 0, 0), Range(16, 25));
    // After the walk the position stands one past the 25th play.
    EXPECT_EQ(d25.JoukenPos, 26);
    EXPECT_EQ(Walk(d25, 1998, 0, 0, 0), Range(1, 12));
    EXPECT_EQ(Walk(d25, 0, 0, 0, 0), Range(1, 25));
    EXPECT_EQ(Walk(d25, 10, 3, 0, 0), (std::vector<int>{}));  // months 4..12 and 1 in the last ten
    // The last 14 plays are positions 12..25, and only 15 among them has month 3.
    EXPECT_EQ(Walk(d25, 14, 3, 0, 0), (std::vector<int>{15}));
    EXPECT_EQ(Walk(d25, 0, 3, 0, 0), (std::vector<int>{3, 15}));
    // Odd positions in 1999 that are multiples of three: 15 and 21.
    EXPECT_EQ(Walk(d25, 1999, 0, 1, 2), (std::vector<int>{15, 21}));
    EXPECT_EQ(Walk(d25, -5, 0, 0, 0), (std::vector<int>{}));  // a negative count starts past the end
    EXPECT_EQ(Walk(d25, 999, 0, 0, 0), Range(1, 25));
    EXPECT_EQ(Walk(d25, 1000, 0, 0, 0), (std::vector<int>{}));  // a year, not a count
}

TEST(Data, ReadDataOutsideTheTableLeavesArgumentsAlone) {
    Data d = PlaysWithBalances({{5, 6}});
    int16_t y = -1, m = -1, dd = -1, s = -1, mi = -1;
    int32_t t = -1, k = -1;
    std::string c = "x";
    // Positions are 1-based, so with one play both 0 and 2 are outside.
    EXPECT_FALSE(d.ReadData(0, y, m, dd, t, k, s, mi, c));
    EXPECT_FALSE(d.ReadData(2, y, m, dd, t, k, s, mi, c));
    EXPECT_EQ(y, -1);
    EXPECT_EQ(c, "x");
    EXPECT_TRUE(d.ReadData(1, y, m, dd, t, k, s, mi, c));
    EXPECT_EQ(t, 5);
    // A read in range overwrites the comment, here with the empty one stored.
    EXPECT_EQ(c, "");
}

TEST(SMData, SpareLastArrays) {
    SMData list;
    IdArray ids = EmptyIdArray();
    NameArray names = EmptyNameArray();
    list.ReadData(ids, names);
    EXPECT_EQ(SpareLastCount(ids), 0);

    // Slot 0 is never read and the last slot is spare, so only slots 1..3 become entries.
    ids = {0, 7, 3, 7, 0};  // unused slot, three entries, spare
    names = {"", "Aa", "Bb", "Cc", "spare is ignored"};
    list.WriteData(ids, names);
    EXPECT_EQ(list.Records(), (std::vector<MasterRecord>{{7, "Aa"}, {3, "Bb"}, {7, "Cc"}}));

    IdArray backIds = EmptyIdArray();
    NameArray backNames = EmptyNameArray();
    list.ReadData(backIds, backNames);
    EXPECT_EQ(backIds.size(), 5u);
    EXPECT_EQ(backIds[1], 7);
    EXPECT_EQ(backIds[3], 7);
    EXPECT_EQ(backNames[2], "Bb");
    // SpareLastCount gives the number of entries, 3, and 0 for the empty arrays.
    EXPECT_EQ(SpareLastCount(backIds), 3);

    // Duplicate ids are allowed: SeekName and SeekJunban take the first match, and an id not found
    // gives "(不明)" or 0.
    EXPECT_EQ(list.SeekName(7), "Aa");  // the first match wins
    EXPECT_EQ(list.SeekName(0), "(不明)");
    EXPECT_EQ(list.SeekName(4), "(不明)");
    EXPECT_EQ(list.SeekJunban(3), 2);
    EXPECT_EQ(list.SeekJunban(7), 1);
    EXPECT_EQ(list.SeekJunban(4), 0);

    // Writing empty arrays clears the list.
    list.WriteData(EmptyIdArray(), EmptyNameArray());
    EXPECT_EQ(list.Count(), 0);
}

// The draw rule shared by the main window and the statistics.
TEST(ClassifyPlay, DrawRule) {
    struct Case {
        int32_t wakeKin;
        int64_t d;
        Outcome want;
    };
    // A balance strictly within WakeKin of zero is a draw, one at WakeKin is a win or a loss, and
    // with WakeKin 0 only exactly zero draws.
    const Case cases[] = {
        {0, 0, Outcome::Draw},        {0, 1, Outcome::Win},        {0, -1, Outcome::Loss},
        {1000, 999, Outcome::Draw},   {1000, -999, Outcome::Draw}, {1000, 1000, Outcome::Win},
        {1000, -1000, Outcome::Loss}, {1000, 0, Outcome::Draw},
    };
    for (const Case& k : cases) EXPECT_EQ(ClassifyPlay(k.d, k.wakeKin), k.want) << k.wakeKin << " " << k.d;
}

}  // namespace
