// 詳細分析 without widgets: the tables against a grouping written out plainly
// on random ledgers, the interval against hand-computed values, the texts,
// the sorting, the conditions and the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/analysis_tables.h"

namespace {

using analysis::TableKind;

// ---- the oracle --------------------------------------------------------------

struct Agg {
    // One Agg collects one group's figures, keyed by the oracle's row name. Games always equals
    // wins + losses + draws, because Count adds one to games and to exactly one of the other
    // three.
    int32_t games = 0, wins = 0, losses = 0, draws = 0;
    int64_t investment = 0, payout = 0, balance = 0;
    // Each counted play's balance, in counting order, so that ExpectInterval can recompute the
    // group's 95% interval from scratch.
    std::vector<int64_t> balances;
    int32_t timed = 0;  // plays with a time played, their minutes and balance
    // These sums cover only plays with DMinutes > 0, so hours and hourly figures leave out untimed
    // plays while every other figure still counts them.
    int64_t minutes = 0, timedBalance = 0;
};

// Returns the name of the first record whose DId matches, so a repeated Id always resolves to its
// first entry. Id 0 yields the caller's placeholder, and an Id absent from the list yields the
// marker plus the number; for example, 55 gives "(不明) 55".
template <class List>
std::string OracleName(const List& list, int16_t id, const char* none) {
    if (id == 0) return none;
    for (const auto& r : list.Records()) {
        if (r.DId == id) return r.DName;
    }
    return "(不明) " + std::to_string(id);
}

// Weekday by std::chrono, within the years the ledger accepts.
std::string OracleWeekday(int y, int m, int d) {
    using namespace std::chrono;
    // Months and days below 1 become 0 before the unsigned conversion so that a negative value
    // cannot wrap to a huge one; the next check rejects them anyway.
    const year_month_day date{year{y}, month{unsigned(m < 1 ? 0 : m)}, day{unsigned(d < 1 ? 0 : d)}};
    // Years outside 1950..2050, month 0 or 13, day 31 in a 30-day month, and Feb 29 outside a leap
    // year all give "--". These are exactly the dates RandomLedger spoils on purpose, such as 1949
    // or 1999/2/29.
    if (y < 1950 || y > 2050 || m < 1 || m > 12 || d < 1 || !date.ok()) return "--";
    static const char* names[] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};
    // c_encoding numbers Sunday 0 through Saturday 6, which matches the order of names.
    return names[weekday{sys_days{date}}.c_encoding()];
}

// Builds the row name a play should fall under in each table without using the code under test.
// The test then looks up every row.Name() in the groups built from these keys.
std::string OracleKey(TableKind kind, const PlayRecord& p, const AppObjects& app) {
    char buf[32];
    switch (kind) {
        case TableKind::Month:
            // Zero-padded months make "1998/09" sort before "1998/10" as text. The raw month is
            // printed, so plays with month 0 or 13 get rows such as "1999/13" of their own, even
            // though the period check clamps the month.
            std::snprintf(buf, sizeof buf, "%d/%02d", p.DYear, p.DMonth);
            return buf;
        case TableKind::Year:
            return std::to_string(p.DYear);
        case TableKind::Weekday:
            return OracleWeekday(p.DYear, p.DMonth, p.DDay);
        case TableKind::Store:
            return OracleName(app.StoreList, p.DSId, "(店なし)");
        case TableKind::Machine:
            return OracleName(app.MachineList, p.DMId, "(台なし)");
        case TableKind::Combo:
            return OracleName(app.StoreList, p.DSId, "(店なし)") + " / " +
                   OracleName(app.MachineList, p.DMId, "(台なし)");
        case TableKind::Hour:
            // A negative start means the play has no start time. Otherwise the start is in minutes
            // after midnight, so 1320 / 60 gives "22時台".
            return p.DStart < 0 ? "(時刻なし)" : std::to_string(p.DStart / 60) + "時台";
        case TableKind::Kind:
            return OracleName(app.KindList, p.DKId, "(種別なし)");
        // Count has no key of its own and falls through to the empty string.
        case TableKind::Count:
            break;
    }
    return "";
}

// Tallies one play into a. The balance d is payout minus investment. A play is a draw when d is 0
// or |d| < wakeKin; with wakeKin 500, a +400 play is a draw and a +500 play is a win. With wakeKin
// 0, only an exact zero is a draw.
void Count(Agg& a, const PlayRecord& p, int32_t wakeKin) {
    // The balance is widened to 64 bits before subtracting, so the sums below cannot overflow 32
    // bits.
    const int64_t d = int64_t(p.DKaishuu) - p.DToushi;
    ++a.games;
    if (d == 0 || (d < 0 ? -d : d) < wakeKin) {
        ++a.draws;
    } else if (d > 0) {
        ++a.wins;
    } else {
        ++a.losses;
    }
    a.investment += p.DToushi;
    a.payout += p.DKaishuu;
    a.balance += d;
    a.balances.push_back(d);
    // Only plays with a positive time played feed the hours and the hourly figure.
    if (p.DMinutes > 0) {
        ++a.timed;
        a.minutes += p.DMinutes;
        a.timedBalance += d;
    }
}

// 稼働 and 時給 as a file gets them, computed in long double and rounded by
// the FPU's own rule (to nearest, ties to even).
std::string OracleHours(const Agg& a) {
    // An empty string means no play in the group has a time played; the cell under test must be
    // blank too.
    if (a.timed == 0) return "";
    // minutes / 6 counts tenths of an hour; 510 minutes gives 85, printed "8.5". nearbyintl rounds
    // ties to even, so 3 minutes (0.5 tenths) gives 0. llrint then only converts an already whole
    // value.
    const long long tenths = std::llrint(std::nearbyintl(a.minutes / 6.0L));
    // Splitting the tenths with integer division avoids printing a floating value; tenths is never
    // negative here because only positive minutes are summed.
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}
std::string OracleHourly(const Agg& a) {
    if (a.timed == 0) return "";
    // Balance per hour of the timed plays. For example, 15,000 over 210 minutes is 4,285.7, which
    // rounds to 4286, the value OverviewLineWithHours expects for its 22時台 row.
    return std::to_string(std::llrint(std::nearbyintl(a.timedBalance * 60.0L / a.minutes)));
}

// Two passes in long double: mean, then the squared deviations.
void ExpectInterval(const analysis::Interval& got, const std::vector<int64_t>& xs, const std::string& where) {
    // With fewer than two balances there is no sample deviation, so the code under test must
    // report the interval as invalid.
    if (xs.size() < 2) {
        EXPECT_FALSE(got.valid) << where;
        return;
    }
    // The mean is computed first and the squared deviations from it afterwards, both in long
    // double. This avoids the cancellation a one-pass sum of squares suffers on large balances.
    long double mean = 0;
    for (int64_t x : xs) mean += x;
    mean /= xs.size();
    long double ss = 0;
    for (int64_t x : xs) ss += (x - mean) * (x - mean);
    // Sample standard deviation, dividing by n − 1.
    const double s = double(std::sqrt(ss / (xs.size() - 1)));
    // Two-sided 95% uses the 0.975 quantile of Student's t with n − 1 degrees of freedom, taken
    // from Boost.
    const double t = boost::math::quantile(boost::math::students_t(double(xs.size() - 1)), 0.975);
    const double half = t * s / std::sqrt(double(xs.size()));
    ASSERT_TRUE(got.valid) << where;
    // The tolerance scales with the size of the mean and the half-width, plus 1, so both small and
    // huge intervals get a proportionate bound.
    EXPECT_NEAR(got.low, double(mean) - half, 1e-6 * (std::abs(double(mean)) + half + 1)) << where;
    EXPECT_NEAR(got.high, double(mean) + half, 1e-6 * (std::abs(double(mean)) + half + 1)) << where;
}

// A ledger with draws, store and machine 0, Ids missing from the lists, a
// repeated Id in a list and dates the calendar rejects.
void RandomLedger(AppObjects& app, std::mt19937& rng, int plays) {
    // Each round starts from empty lists and settings.
    app = AppObjects();
    // The draw threshold is picked from four values; 0 makes only an exact zero balance a draw.
    app.Settings.WakeKin = std::vector<int32_t>{0, 500, 1000, 3000}[rng() % 4];
    // Store Ids are out of order so that a list position differs from its Id. The conditions pick
    // stores by position.
    for (int16_t id : {3, 1, 7, 2}) app.StoreList.Append({id, "店" + std::to_string(id)});
    app.StoreList.Append({3, "二番目の店3"});  // the first entry with an Id names it
    // Machine Ids 1, 2 and 4 only; plays may still carry 0 or 9.
    for (int16_t id : {1, 2, 4}) app.MachineList.Append({id, "台" + std::to_string(id)});
    // Only kinds 2 and 5 exist; plays may also carry 0 (none) or 9 (missing from the list).
    app.KindList.Replace({{2, "4円パチンコ", 400, KindUnit::Ball, 400}, {5, "20円スロット", 2000, KindUnit::Medal, 2000}});
    std::vector<PlayRecord> list;
    for (int i = 0; i < plays; ++i) {
        PlayRecord p;
        // Years 1998..2001, with days up to 28 so that every date is valid before the spoiling
        // cases below.
        p.DYear = int16_t(1998 + int(rng() % 4));
        p.DMonth = int16_t(1 + rng() % 12);
        p.DDay = int16_t(1 + rng() % 28);
        switch (rng() % 12) {
            case 0:
                p.DDay = 31;  // invalid in five months
                break;
            case 1:
                // Months outside 1..12: the period check clamps them, and the weekday key becomes
                // "--".
                p.DMonth = int16_t(rng() % 2 == 0 ? 0 : 13);
                break;
            case 2:
                // Below the first year OracleWeekday accepts.
                p.DYear = 1949;
                break;
            case 3:
                p.DMonth = 2;
                p.DDay = 29;  // valid in 2000 only
                break;
            default:
                break;
        }
        // Investment is a multiple of 500 from 0 to 9,500.
        p.DToushi = int32_t(rng() % 20) * 500;
        // A third of the plays end within −500..+500 of the investment in steps of 250, so draws
        // occur under every threshold. The rest pay 0..19,500.
        p.DKaishuu = rng() % 3 == 0 ? p.DToushi + int32_t(rng() % 5) * 250 - 500 : int32_t(rng() % 40) * 500;
        // Investment 0 minus 500 would be negative, so the payout is held at 0.
        if (p.DKaishuu < 0) p.DKaishuu = 0;
        // 0 means no store, and 55 is missing from the list.
        const int16_t storeIds[] = {0, 1, 2, 3, 7, 55};
        const int16_t machineIds[] = {0, 1, 2, 4, 9};
        p.DSId = storeIds[rng() % 6];
        p.DMId = machineIds[rng() % 5];
        // Times on most plays, the time played alone on some, a kind that may be missing from the list.
        switch (rng() % 4) {
            case 0:
                break;
            case 1:
                // A time played with no start: the play counts toward hours but falls in the
                // "(時刻なし)" hour row.
                p.DMinutes = int16_t(1 + rng() % 1440);
                break;
            default:
                p.DStart = int16_t(rng() % 1440);
                p.DEnd = int16_t(rng() % 1440);
                // An end at or before the start wraps past midnight; start 1320 with end 90 gives
                // 210 minutes, and equal times give 1440.
                p.DMinutes = int16_t(p.DEnd > p.DStart ? p.DEnd - p.DStart : 1440 - p.DStart + p.DEnd);
                break;
        }
        const int16_t kindIds[] = {0, 2, 5, 9};
        p.DKId = kindIds[rng() % 4];
        list.push_back(p);
    }
    app.Plays.Replace(list);
}

// Removes a trailing ★, then a trailing ▼, each at most once, so a key cell can be compared with
// the plain group name.
std::string StripMark(std::string s) {
    for (const char* mark : {"★", "▼"}) {
        const std::string m(mark);
        if (s.size() >= m.size() && s.compare(s.size() - m.size(), m.size(), m) == 0) s.resize(s.size() - m.size());
    }
    return s;
}

TEST(AnalysisTables, EveryTableMatchesAPlainGroupingOnRandomLedgers) {
    // A fixed seed makes any failing round reproduce.
    std::mt19937 rng(12);
    for (int round = 0; round < 40; ++round) {
        AppObjects app;
        // Round 0 uses an empty ledger.
        RandomLedger(app, rng, round == 0 ? 0 : 1 + int(rng() % 300));
        // One Analysis serves all four passes, so state left from one Compute would surface in the
        // next.
        analysis::Analysis logic(app);
        // One analysis computed four times under other conditions, the last
        // as the first (more rows again): nothing of one computation may show
        // in the next.
        for (int pass = 0; pass < 4; ++pass) {
            // The whole ledger's period; 2026/12 serves only when the ledger is empty.
            analysis::Conditions c = analysis::WholePeriod(app.Plays, 2026, 12);
            // From some month of 1999 to some month of 2000, so from always precedes to.
            if (round % 3 == 1 || pass == 1) {
                c.fromYear = 1999;
                c.fromMonth = int32_t(1 + rng() % 12);
                c.toYear = 2000;
                c.toMonth = int32_t(1 + rng() % 12);
            }
            if (round % 4 == 2 || pass == 2) c.storeItem = int32_t(rng() % 6);    // 5 is the repeated Id 3
            if (round % 5 == 3 || pass == 2) c.machineItem = int32_t(rng() % 4);  // 0..3
            logic.Compute(c);

            // The selection, plainly.
            const int16_t storeId = c.storeItem == 0 ? 0 : app.StoreList.Records()[size_t(c.storeItem - 1)].DId;
            const int16_t machineId = c.machineItem == 0 ? 0 : app.MachineList.Records()[size_t(c.machineItem - 1)].DId;
            std::vector<PlayRecord> chosen;
            for (const PlayRecord& p : app.Plays.Records()) {
                // Only for the period check, month 0 counts as January and 13 as December.
                const int month = p.DMonth < 1 ? 1 : p.DMonth > 12 ? 12 : p.DMonth;
                // Pairs compare year first, then month, and both bounds are inclusive.
                const std::pair<int, int> at{p.DYear, month}, from{c.fromYear, c.fromMonth}, to{c.toYear, c.toMonth};
                if (at < from || to < at) continue;
                if (storeId != 0 && p.DSId != storeId) continue;
                if (machineId != 0 && p.DMId != machineId) continue;
                chosen.push_back(p);
            }
            // Selected must keep ledger order. ASSERT stops the pass so that no table is checked
            // against a wrong selection.
            ASSERT_EQ(logic.Selected(), chosen) << "round " << round << " pass " << pass;

            Agg all;
            for (const PlayRecord& p : chosen) Count(all, p, app.Settings.WakeKin);
            // Tables in another order each time, some left out but the last time.
            std::vector<TableKind> kinds(analysis::kTableKinds.begin(), analysis::kTableKinds.end());
            // A shuffled request order checks that no table's content depends on which tables were
            // asked for before it.
            std::shuffle(kinds.begin(), kinds.end(), rng);
            for (TableKind kind : kinds) {
                // About a third of the tables are skipped in passes 0..2; pass 3 asks for all of
                // them.
                if (pass < 3 && rng() % 3 == 0) continue;
                const std::string where = "round " + std::to_string(round) + " pass " + std::to_string(pass) +
                                          " table " + std::to_string(int(kind));
                std::map<std::string, Agg> want;
                // std::map operator[] creates each group on its first play, so every group has at
                // least one play.
                for (const PlayRecord& p : chosen) Count(want[OracleKey(kind, p, app)], p, app.Settings.WakeKin);
                const analysis::GroupTable& table = logic.Table(kind);
                // Matching counts, together with finding every row's name, means no row is
                // missing, extra or repeated.
                ASSERT_EQ(table.rows.size(), want.size()) << where;
                for (const analysis::GroupRow& row : table.rows) {
                    const std::string name = row.Name();
                    ASSERT_TRUE(want.count(name)) << where << " " << name;
                    const Agg& a = want[name];
                    EXPECT_EQ(row.stats.games, a.games) << where << " " << name;
                    EXPECT_EQ(row.stats.wins, a.wins) << where << " " << name;
                    EXPECT_EQ(row.stats.losses, a.losses) << where << " " << name;
                    EXPECT_EQ(row.stats.draws, a.draws) << where << " " << name;
                    EXPECT_EQ(row.stats.investment, a.investment) << where << " " << name;
                    EXPECT_EQ(row.stats.payout, a.payout) << where << " " << name;
                    EXPECT_EQ(row.stats.balance, a.balance) << where << " " << name;
                    EXPECT_EQ(analysis::CellText(row, analysis::kPlayed, analysis::TextForm::Plain), OracleHours(a))
                        << where << " " << name;
                    EXPECT_EQ(analysis::CellText(row, analysis::kHourly, analysis::TextForm::Plain), OracleHourly(a))
                        << where << " " << name;
                    ExpectInterval(row.interval, a.balances, where + " " + name);
                    // The displayed key may carry an interval mark, which is stripped before
                    // comparing.
                    EXPECT_EQ(StripMark(analysis::CellText(row, analysis::kKey)), name);
                }
                EXPECT_EQ(table.total.Name(), "合計");
                EXPECT_EQ(table.total.stats.games, all.games) << where;
                EXPECT_EQ(table.total.stats.balance, all.balance) << where;
                EXPECT_EQ(table.total.stats.wins, all.wins) << where;
                EXPECT_EQ(analysis::CellText(table.total, analysis::kHourly, analysis::TextForm::Plain),
                          OracleHourly(all))
                    << where;
                ExpectInterval(table.total.interval, all.balances, where + " total");

                // The default order, checked on the texts shown.
                const analysis::SortKey key = analysis::DefaultSort(kind);
                const std::vector<int32_t> order = analysis::SortedOrder(table, key.column, key.descending);
                // Plain texts carry bare numbers, so stoll can read them; the total follows the
                // group rows.
                const analysis::PlainTable shown = analysis::TableTexts(table, order, analysis::TextForm::Plain);
                ASSERT_EQ(shown.rows.size(), want.size() + 1) << where;
                // The first six bytes are the two characters of "合計" in UTF-8, which allows a mark
                // after them.
                EXPECT_EQ(shown.rows.back()[0].substr(0, 6), "合計") << where;
                for (size_t i = 1; i + 1 < shown.rows.size(); ++i) {
                    if (kind == TableKind::Store || kind == TableKind::Machine || kind == TableKind::Combo ||
                        kind == TableKind::Kind) {
                        // Name-keyed tables default to balance, largest first.
                        EXPECT_GE(std::stoll(shown.rows[i - 1][analysis::kBalance]),
                                  std::stoll(shown.rows[i][analysis::kBalance]))
                            << where;
                    } else if (kind != TableKind::Weekday && kind != TableKind::Hour) {
                        // Four-digit years and two-digit months order as text.
                        EXPECT_LT(StripMark(shown.rows[i - 1][0]), StripMark(shown.rows[i][0])) << where;
                    }
                }
                // Weekdays run Sunday first with "--" last, listing only the days that have plays.
                if (kind == TableKind::Weekday && !chosen.empty()) {
                    std::vector<std::string> names;
                    for (size_t i = 0; i + 1 < shown.rows.size(); ++i) names.push_back(StripMark(shown.rows[i][0]));
                    const std::vector<std::string> week = {"日曜日", "月曜日", "火曜日", "水曜日",
                                                           "木曜日", "金曜日", "土曜日", "--"};
                    std::vector<std::string> expected;
                    for (const std::string& w : week) {
                        if (want.count(w)) expected.push_back(w);
                    }
                    EXPECT_EQ(names, expected) << where;
                }
                if (kind == TableKind::Hour) {
                    // From midnight on, the plays without a start last.
                    std::vector<std::string> names, expected;
                    for (size_t i = 0; i + 1 < shown.rows.size(); ++i) names.push_back(StripMark(shown.rows[i][0]));
                    // Hours are ordered numerically; as text, "10時台" would sort before "2時台".
                    for (int h = 0; h < 24; ++h) {
                        if (want.count(std::to_string(h) + "時台")) expected.push_back(std::to_string(h) + "時台");
                    }
                    if (want.count("(時刻なし)")) expected.push_back("(時刻なし)");
                    EXPECT_EQ(names, expected) << where;
                }
            }
        }
    }
}

// ---- the interval -----------------------------------------------------------------

TEST(AnalysisInterval, MatchesHandValuesAndMarksAClearLead) {
    struct Case {
        std::vector<int64_t> balances;
        double low, high;  // mean ± t × s ÷ √n with t from a printed table
        analysis::Mark mark;
        const char* text;
    };
    // 1,000 to 30,000 in steps of 1,000.
    std::vector<int64_t> thirty;
    for (int i = 1; i <= 30; ++i) thirty.push_back(1000 * i);
    std::vector<int64_t> thirtyLosses;
    for (int64_t v : thirty) thirtyLosses.push_back(-v);
    const Case cases[] = {
        // n = 2: mean 2000, s = 1414.2136, t(1) = 12.706205
        {{1000, 3000}, -10706.2047, 14706.2047, analysis::Mark::None, "-\\10,706 ～ \\14,706"},
        // n = 3: mean 3000, s = 3000, t(2) = 4.302653
        {{0, 3000, 6000}, -4452.4131, 10452.4131, analysis::Mark::None, "-\\4,452 ～ \\10,452"},
        // n = 30: mean 15500, s = 8803.4084, t(29) = 2.045230
        {thirty, 12212.7533, 18787.2467, analysis::Mark::Above, "\\12,213 ～ \\18,787"},
        {thirtyLosses, -18787.2467, -12212.7533, analysis::Mark::Below, "-\\18,787 ～ -\\12,213"},
    };
    for (const Case& k : cases) {
        const analysis::Interval i = analysis::MeanInterval95(k.balances);
        ASSERT_TRUE(i.valid);
        EXPECT_NEAR(i.low, k.low, 1e-3) << k.balances.size();
        EXPECT_NEAR(i.high, k.high, 1e-3) << k.balances.size();
        // The mark is Above when the whole interval lies above zero, Below when it lies below, and
        // None when it spans zero.
        EXPECT_EQ(analysis::MarkOf(i), k.mark) << k.balances.size();
        analysis::GroupRow row;
        row.own = "x";
        row.interval = i;
        // Ends round to whole yen with thousands separators, and the minus sign goes before the
        // currency sign: −10,706.2 shows as "-\10,706".
        EXPECT_EQ(analysis::CellText(row, analysis::kInterval), k.text);
    }
    // One balance or none cannot give an interval.
    EXPECT_FALSE(analysis::MeanInterval95(std::vector<int64_t>{5000}).valid);
    EXPECT_FALSE(analysis::MeanInterval95(std::vector<int64_t>{}).valid);
    // Degrees of freedom 1 and 29, the n − 1 of the cases above.
    EXPECT_NEAR(analysis::TQuantile975(1), 12.7062047, 1e-6);
    EXPECT_NEAR(analysis::TQuantile975(29), 2.0452296, 1e-6);
}

TEST(AnalysisInterval, HugeAmountsKeepTheirSpread) {
    // Sums of squares near 2^70: a double would lose the spread entirely.
    const int64_t base = 2'000'000'000;
    const analysis::Interval i = analysis::MeanInterval95(std::vector<int64_t>{base, base + 2, base + 4});
    ASSERT_TRUE(i.valid);
    // The values sit 2 apart around base + 2, so the squares sum to 8 and s = √(8/2) = 2. The
    // width is 2 × t(2) × 2 / √3.
    EXPECT_NEAR(i.high - i.low, 2 * 4.302652729749464 * 2 / std::sqrt(3.0), 1e-3);
}

// ---- texts ---------------------------------------------------------------------------

TEST(AnalysisTexts, RatesAndAveragesRoundHalvesToEven) {
    // Rates print one decimal, rounding ties to even: 6.25 gives 6.2, 18.75 gives 18.8, and both
    // 0.35 and 0.45 give 0.4.
    struct Case {
        int64_t num, den;
        const char* percent;
    } cases[] = {
        {1, 16, "6.2"},                                                         // 6.25
        {3, 16, "18.8"},                                                        // 18.75
        {5, 11, "45.5"},                                                        // 45.45…
        {0, 3, "0.0"},    {1, 1, "100.0"}, {-1, 16, "-6.2"}, {7, 2000, "0.4"},  // 0.35
        {9, 2000, "0.4"},                                                       // 0.45
    };
    for (const Case& k : cases) EXPECT_EQ(analysis::PercentText(k.num, k.den), k.percent) << k.num << "/" << k.den;
    // Ties go to even: 2.5 gives 2 and 3.5 gives 4. Negatives mirror them, while −1/3 gives 0 and
    // −2/3 gives −1.
    EXPECT_EQ(analysis::RoundedQuotient(5, 2), 2);
    EXPECT_EQ(analysis::RoundedQuotient(7, 2), 4);
    EXPECT_EQ(analysis::RoundedQuotient(-5, 2), -2);
    EXPECT_EQ(analysis::RoundedQuotient(-7, 2), -4);
    EXPECT_EQ(analysis::RoundedQuotient(-1, 3), 0);
    EXPECT_EQ(analysis::RoundedQuotient(-2, 3), -1);

    analysis::GroupRow row;
    row.own = "駅前店";
    row.stats.games = 4;
    row.stats.wins = 1;
    row.stats.losses = 2;
    row.stats.draws = 1;
    row.stats.investment = 12000;
    row.stats.payout = 11990;
    row.stats.balance = -10;  // average -2.5 → -2
    // Each pair holds the display text and then the plain text. Display adds %, the currency sign
    // and separators; plain keeps bare numbers. The interval was never set, so both of its forms
    // are empty.
    const std::vector<std::pair<int, std::pair<const char*, const char*>>> cells = {
        {analysis::kKey, {"駅前店", "駅前店"}},  {analysis::kGames, {"4", "4"}},
        {analysis::kWinRate, {"25.0%", "25.0"}}, {analysis::kInvestment, {"\\12,000", "12000"}},
        {analysis::kBalance, {"-\\10", "-10"}},  {analysis::kPayoutRate, {"99.9%", "99.9"}},
        {analysis::kAverage, {"-\\2", "-2"}},    {analysis::kInterval, {"", ""}},
    };
    for (const auto& [column, texts] : cells) {
        EXPECT_EQ(analysis::CellText(row, column), texts.first) << column;
        EXPECT_EQ(analysis::CellText(row, column, analysis::TextForm::Plain), texts.second) << column;
    }
    // With no investment the payout rate has no value: "--" on display and empty in plain form.
    row.stats.investment = 0;
    EXPECT_EQ(analysis::CellText(row, analysis::kPayoutRate), "--");
    EXPECT_EQ(analysis::CellText(row, analysis::kPayoutRate, analysis::TextForm::Plain), "");
}

TEST(AnalysisTexts, OverviewLine) {
    AppObjects app;
    app.Settings.WakeKin = 500;
    app.StoreList.Append({1, "駅前店"});
    app.Plays.Replace({
        {2024, 5, 3, 5000, 7000, 1, 0, ""},  // win
        {2024, 5, 4, 5000, 2000, 1, 0, ""},  // loss
        {2024, 6, 1, 1000, 1400, 0, 0, ""},  // a draw below 500
    });
    analysis::Analysis logic(app);
    logic.Compute(analysis::WholePeriod(app.Plays, 2026, 1));
    // 1 win in 3 is 33.3%. Payout 10,400 over investment 11,000 is 94.545%, which gives 94.5%.
    EXPECT_EQ(logic.Overview(),
              "3戦 (1勝 1敗 1分)　勝率 33.3%　投資 \\11,000　回収 \\10,400　収支 -\\600　回収率 94.5%");
    // Best +2,000 and worst −3,000. With the draw between them, each run is a single play.
    EXPECT_EQ(logic.RecordsText(),
              "最高収支 2024/5/3 駅前店 \\2,000　最低収支 2024/5/4 駅前店 -\\3,000\n"
              "最長連勝 1回 (2024/5/3 ～ 2024/5/3)　最長連敗 1回 (2024/5/4 ～ 2024/5/4)");

    // A year with no plays. Computing again on the same Analysis must empty every figure and
    // table.
    logic.Compute({2025, 1, 2025, 12, 0, 0});
    // With no games, both rates show "--".
    EXPECT_EQ(logic.Overview(), "0戦 (0勝 0敗 0分)　勝率 --%　投資 \\0　回収 \\0　収支 \\0　回収率 --%");
    EXPECT_EQ(logic.RecordsText(), "最高収支 --　最低収支 --\n最長連勝 0回　最長連敗 0回");
    for (TableKind kind : analysis::kTableKinds) EXPECT_TRUE(logic.Table(kind).rows.empty());
}

// With times: the hours and 時給 of the plays that have a time played, and
// how many they are; the plays without one count for everything else.
TEST(AnalysisTexts, OverviewLineWithHours) {
    AppObjects app;
    std::vector<PlayRecord> plays = {
        {2024, 5, 3, 10000, 25000, 0, 0, ""},  // +15,000 over 22:00 to 1:30 (3.5 hours)
        {2024, 5, 4, 20000, 8000, 0, 0, ""},   // -12,000 over 5 hours
        {2024, 5, 5, 3000, 0, 0, 0, ""},       // no time played
    };
    // 1320 is 22:00 and 90 is 1:30, which wraps past midnight for 210 minutes.
    plays[0].DStart = 1320;
    plays[0].DEnd = 90;
    plays[0].DMinutes = 210;
    // Time played without a start, so this play lands in the "(時刻なし)" row.
    plays[1].DMinutes = 300;
    app.Plays.Replace(plays);
    analysis::Analysis logic(app);
    logic.Compute(analysis::WholePeriod(app.Plays, 2026, 1));
    // 3,000 over 8.5 hours is 352.94...
    EXPECT_EQ(logic.Overview(),
              "3戦 (1勝 2敗 0分)　勝率 33.3%　投資 \\33,000　回収 \\33,000　収支 \\0　"
              "回収率 100.0%　稼働 8.5時間　時給 \\353（時間の記録 2戦）");
    const analysis::GroupTable& hours = logic.Table(TableKind::Hour);
    ASSERT_EQ(hours.rows.size(), 2u);
    // Ascending key order puts 22時台 before the row without a start.
    const std::vector<int32_t> order = analysis::SortedOrder(hours, analysis::kKey, false);
    EXPECT_EQ(analysis::CellText(hours.rows[size_t(order[0])], analysis::kKey), "22時台");
    EXPECT_EQ(analysis::CellText(hours.rows[size_t(order[0])], analysis::kPlayed), "3.5時間");
    // 15,000 over 3.5 hours is 4,285.7, which gives 4,286.
    EXPECT_EQ(analysis::CellText(hours.rows[size_t(order[0])], analysis::kHourly), "\\4,286");
    // The plays without a start: one with 5 hours, one with none.
    EXPECT_EQ(analysis::CellText(hours.rows[size_t(order[1])], analysis::kKey), "(時刻なし)");
    // That row holds −12,000 over 5 hours and an untimed −3,000. Only the timed play counts:
    // −12,000 / 5 = −2,400.
    EXPECT_EQ(analysis::CellText(hours.rows[size_t(order[1])], analysis::kHourly), "-\\2,400");
    // A row none of whose plays has a time played shows neither.
    EXPECT_EQ(analysis::CellText(logic.Table(TableKind::Kind).total, analysis::kPlayed), "8.5時間");
    // Only the untimed play remains.
    app.Plays.Replace({plays[2]});
    analysis::Analysis untimed(app);
    untimed.Compute(analysis::WholePeriod(app.Plays, 2026, 1));
    EXPECT_EQ(untimed.Overview().find("稼働"), std::string::npos);
    // Kind 0 falls under "(種別なし)".
    EXPECT_EQ(analysis::CellText(untimed.Table(TableKind::Kind).rows[0], analysis::kKey), "(種別なし)");
    EXPECT_EQ(analysis::CellText(untimed.Table(TableKind::Kind).rows[0], analysis::kPlayed), "");
    EXPECT_EQ(analysis::CellText(untimed.Table(TableKind::Kind).rows[0], analysis::kHourly), "");
}

// A ledger whose every play brought exactly the jackpots its spins were due
// (its slot plays exactly what their games were worth) holds no luck: 運 is
// 0 and 仕事量 equals 収支 in every row of every table.
TEST(AnalysisWorth, PlaysThatHitAsExpectedHaveNoLuckInAnyRow) {
    std::mt19937 rng(19);
    AppObjects app;
    RandomLedger(app, rng, 400);
    app.KindList.Replace({{2, "4円パチンコ", 400, KindUnit::Ball, 400},
                          {3, "4円 3.57円", 400, KindUnit::Ball, 357},
                          {5, "20円スロット", 2000, KindUnit::Medal, 2000}});
    app.MachineSpecs.Set({1, 20000, 1500, 11000});  // 1/200, or 110 %
    app.MachineSpecs.Set({2, 10000, 1380, 0});      // 1/100
    app.MachineSpecs.Set({4, 25000, 1000, 0});      // 1/250
    std::vector<PlayRecord> plays = app.Plays.Records();
    for (PlayRecord& p : plays) {
        p.DKId = std::vector<int16_t>{2, 3, 5}[rng() % 3];
        // Machines 0 and 9 have no spec, and slot plays need machine 1, the only spec with a
        // payout rate. This moves such plays to machine 1 so that Find on the next line always
        // finds a spec.
        if (p.DMId == 0 || p.DMId == 9 || (p.DKId == 5 && p.DMId != 1)) p.DMId = 1;
        const MachineSpec& machineSpec = *app.MachineSpecs.Find(p.DMId);
        const int32_t due = int32_t(rng() % 30);
        // Spins are set to due times the odds over 100, so the jackpots equal the expected count
        // exactly; odds 20000 with 3 jackpots gives 600 spins.
        p.DSpins = due * machineSpec.DOdds / 100;
        p.DJackpots = due;
        if (p.DKId == 5) {
            // 3 medals a game at 110 % on 20円 等価 is worth 6円 a game: the result is exactly that.
            p.DSpins = int32_t(rng() % 2000);
            p.DToushi = 50000;
            p.DKaishuu = 50000 + p.DSpins * 6;
        }
    }
    app.Plays.Replace(plays);
    analysis::Analysis logic(app);
    logic.Compute(analysis::WholePeriod(app.Plays, 2026, 12));
    ASSERT_FALSE(logic.Selected().empty());
    for (TableKind kind : analysis::kTableKinds) {
        const analysis::GroupTable& table = logic.Table(kind);
        // The total is checked along with every group row.
        std::vector<const analysis::GroupRow*> rows{&table.total};
        for (const analysis::GroupRow& row : table.rows) rows.push_back(&row);
        for (const analysis::GroupRow* row : rows) {
            SCOPED_TRACE(std::to_string(int(kind)) + " " + row->Name());
            EXPECT_EQ(analysis::CellText(*row, analysis::kLuck), "\\0");
            EXPECT_EQ(analysis::CellText(*row, analysis::kWork), analysis::CellText(*row, analysis::kBalance));
            // rfind with position 0 acts as a starts-with test: the tip must begin with the
            // group's game count.
            EXPECT_EQ(analysis::WorthTip(row->stats).rfind(std::to_string(row->stats.games) + "戦の合計", 0), 0u);
        }
    }
}

// Worth summed over the plays that have it, worked out by hand.
TEST(AnalysisWorth, SumsOnlyThePlaysWhoseWorthIsKnown) {
    AppObjects app;
    app.MachineList.Append({7, "海"});
    app.MachineList.Append({8, "ジャグラー"});
    app.KindList.Replace(UsualKinds());
    app.MachineSpecs.Set({7, 20000, 1000, 0});  // 1/200, 1,000 balls
    app.MachineSpecs.Set({8, 0, 0, 10500});     // 105 %
    auto play = [](int16_t day, int32_t in, int32_t out, int16_t machine, int16_t kind, int32_t spins,
                   int32_t jackpots) {
        PlayRecord p{2024, 5, day, in, out, 0, machine, ""};
        p.DKId = kind;
        p.DSpins = spins;
        p.DJackpots = jackpots;
        return p;
    };
    app.Plays.Replace({
        play(1, 20000, 25000, 7, 1, 1000, 7),                    // +5,000: luck +8,000, work −3,000
        play(2, 30000, 10000, 7, 1, 2000, 6),                    // −20,000: luck −16,000, work −4,000
        play(3, 10000, 8000, 8, 3, 600, PlayRecord::kNotNoted),  // −2,000: work +1,800, luck −3,800
        play(4, 10000, 0, 7, 0, 1000, 5),                        // no kind: nothing
        play(5, 10000, 0, 8, 1, 1000, 5),                        // pachinko on a machine with a payout rate alone
        play(6, 10000, 0, 7, 1, PlayRecord::kNotNoted, 5),       // no spins
    });
    analysis::Analysis logic(app);
    logic.Compute(analysis::WholePeriod(app.Plays, 2026, 1));
    // Wins: only day 1. Payout 43,000 over 90,000 is 47.8%. Work −3,000 − 4,000 + 1,800 = −5,200,
    // and luck 8,000 − 16,000 − 3,800 = −11,800. Together they equal the −17,000 balance of the
    // three plays whose worth is known.
    EXPECT_EQ(logic.Overview(),
              "6戦 (1勝 5敗 0分)　勝率 16.7%　投資 \\90,000　回収 \\43,000　収支 -\\47,000　"
              "回収率 47.8%　仕事量 -\\5,200　運 -\\11,800");
    const analysis::GroupTable& machines = logic.Table(TableKind::Machine);
    for (const analysis::GroupRow& row : machines.rows) {
        if (row.Name() == "海") {
            // Only days 1 and 2 have a worth on 海, so work is −7,000 and luck −8,000 over 2 worked
            // plays.
            EXPECT_EQ(analysis::CellText(row, analysis::kWork), "-\\7,000");
            EXPECT_EQ(analysis::CellText(row, analysis::kLuck), "-\\8,000");
            EXPECT_EQ(row.stats.worked, 2);
        } else {
            // The other machine counts only day 3; day 5's pachinko kind on a payout-rate-only
            // spec adds nothing.
            EXPECT_EQ(analysis::CellText(row, analysis::kWork, analysis::TextForm::Plain), "1800");
            EXPECT_EQ(analysis::CellText(row, analysis::kLuck, analysis::TextForm::Plain), "-3800");
            EXPECT_EQ(analysis::WorthTip(row.stats).rfind("1戦の合計", 0), 0u);
        }
    }
    // A group none of whose plays has its worth shows empty cells, sorted last.
    const analysis::GroupTable& kinds = logic.Table(TableKind::Kind);
    for (const analysis::GroupRow& row : kinds.rows) {
        if (row.Name() != "(種別なし)") continue;
        EXPECT_EQ(analysis::CellText(row, analysis::kWork), "");
        EXPECT_EQ(analysis::CellText(row, analysis::kLuck), "");
        // A NaN value is what lets empty worth cells sort last.
        EXPECT_TRUE(std::isnan(analysis::CellValue(row, analysis::kWork)));
        EXPECT_EQ(analysis::WorthTip(row.stats), "");
    }
    // Without any play whose worth is known the overview says nothing of it.
    app.Plays.Replace({app.Plays.Records()[3]});
    analysis::Analysis none(app);
    none.Compute(analysis::WholePeriod(app.Plays, 2026, 1));
    EXPECT_EQ(none.Overview().find("仕事量"), std::string::npos);
}

// ---- sorting and copying --------------------------------------------------------------

TEST(AnalysisSort, NumbersByValueTotalLastEmptyCellsLast) {
    analysis::GroupTable table;
    // Losses are games minus wins, so every row has zero draws.
    auto add = [&](const char* name, int64_t order, int32_t games, int32_t wins, int64_t inv, int64_t pay) {
        analysis::GroupRow& r = table.rows.emplace_back();
        r.own = name;
        r.order = order;
        r.stats.games = games;
        r.stats.wins = wins;
        r.stats.losses = games - wins;
        r.stats.investment = inv;
        r.stats.payout = pay;
        r.stats.balance = pay - inv;
    };
    add("a", 1, 20, 19, 1000, 500);  // 95.0%, payout 50.0%
    add("b", 2, 21, 2, 1000, 2000);  // 9.5% (as text "9.5%" > "45.5%"), payout 200.0%
    add("c", 3, 11, 5, 0, 300);      // 45.5%, payout "--"
    add("d", 4, 2, 0, 1000, 1000);   // 0.0%, payout 100.0%
    table.total.own = "合計";

    // Concatenates the row names in the order SortedOrder returns.
    auto names = [&](int column, bool descending) {
        std::string s;
        for (int32_t r : analysis::SortedOrder(table, column, descending)) s += table.rows[size_t(r)].own;
        return s;
    };
    // Numeric order 0.0 < 9.5 < 45.5 < 95.0, not text order.
    EXPECT_EQ(names(analysis::kWinRate, false), "dbca");
    EXPECT_EQ(names(analysis::kWinRate, true), "acbd");
    // c has no payout rate and is last in both directions.
    EXPECT_EQ(names(analysis::kPayoutRate, false), "adbc");
    EXPECT_EQ(names(analysis::kPayoutRate, true), "bdac");
    // The key column follows each row's order field.
    EXPECT_EQ(names(analysis::kKey, true), "dcba");
    // Equal values keep the key's order in both directions.
    EXPECT_EQ(names(analysis::kLosses, false), "adcb");
    // All draws are zero, so ties keep key order even when descending.
    EXPECT_EQ(names(analysis::kDraws, false), "abcd");
    EXPECT_EQ(names(analysis::kDraws, true), "abcd");

    const std::vector<int32_t> order = analysis::SortedOrder(table, analysis::kWinRate, true);
    const analysis::PlainTable t = analysis::TableTexts(table, order, analysis::TextForm::Plain);
    EXPECT_EQ(t.headings.front(), "区分");
    EXPECT_EQ(t.headings.back(), "95%区間");
    EXPECT_EQ(t.rows.back()[0], "合計");

    // Rows 1..4 (the last being the total), columns 区分..勝: headings first, CR LF after every row.
    EXPECT_EQ(analysis::BlockText(table, order, 2, 0, 9, 2), "区分\t戦\t勝\r\nb\t21\t2\r\nd\t2\t0\r\n合計\t0\t0\r\n");
    EXPECT_EQ(analysis::BlockText(table, order, 0, 6, 0, 6), "投資\r\n\\1,000\r\n");
    EXPECT_EQ(analysis::BlockText(table, order, 3, 0, 2, 0), "");
}

// ---- conditions and records -------------------------------------------------------------

TEST(AnalysisConditions, StartFromTheStatisticsWindow) {
    Data plays;
    std::vector<PlayRecord> list;
    // One play a month from 2020/1 through 2022/1, 25 plays in all.
    for (int i = 0; i < 25; ++i) list.push_back({int16_t(2020 + i / 12), int16_t(i % 12 + 1), 1, 0, 0, 0, 0, ""});
    std::swap(list[0], list[5]);  // the whole period does not rely on the order
    plays.Replace(list);

    struct Case {
        stats::Conditions c;
        analysis::Conditions want;
    } cases[] = {
        {{true, stats::Period::Year, 1999, 3, 2, 1}, {2020, 1, 2022, 1, 0, 0}},  // 全データ ignores the rest
        {{false, stats::Period::All, 1999, 3, 2, 1}, {2020, 1, 2022, 1, 2, 1}},
        {{false, stats::Period::Year, 2021, 3, 1, 0}, {2021, 1, 2021, 12, 1, 0}},
        {{false, stats::Period::Month, 2021, 3, 0, 2}, {2021, 3, 2021, 3, 0, 2}},
        {{false, stats::Period::Recent10, 1999, 3, 0, 0}, {2021, 4, 2022, 1, 0, 0}},  // plays 16..25
        {{false, stats::Period::Year, 3, 3, 0, 0}, {2021, 11, 2022, 1, 0, 0}},        // a year below 1000 counts
    };
    for (const Case& k : cases) {
        // 2026/12 is the fallback month when the ledger gives no period.
        EXPECT_EQ(analysis::FromStatistics(k.c, plays, 2026, 12), k.want) << int(k.c.period) << " " << k.c.year;
    }
    // An empty ledger gives the fallback month at both ends.
    EXPECT_EQ(analysis::WholePeriod(Data(), 2026, 7), (analysis::Conditions{2026, 7, 2026, 7, 0, 0}));
    stats::Conditions recent;
    recent.allData = false;
    recent.period = stats::Period::Recent10;
    EXPECT_EQ(analysis::FromStatistics(recent, Data(), 2026, 7), (analysis::Conditions{2026, 7, 2026, 7, 0, 0}));
}

TEST(AnalysisRecords, BestWorstAndRunsEndedByDraws) {
    // W W D W L L L W: a draw ends the first run of wins.
    const int32_t balances[] = {1000, 3000, 0, 2000, -500, -8000, -100, 500};
    std::vector<PlayRecord> plays;
    for (int32_t b : balances) plays.push_back({2024, 1, 1, 10000, 10000 + b, 0, 0, ""});
    // With threshold 0, only the balance 0 is a draw. The best is index 1 (+3,000) and the worst
    // is index 5 (−8,000).
    analysis::Records r = analysis::FindRecords(plays, 0);
    EXPECT_EQ(r.best, 1);
    EXPECT_EQ(r.worst, 5);
    EXPECT_EQ(r.winRun, 2);
    EXPECT_EQ(r.winRunFirst, 0);
    EXPECT_EQ(r.lossRun, 3);
    EXPECT_EQ(r.lossRunFirst, 4);
    // With a draw amount of 1000 the ±500 plays become draws.
    r = analysis::FindRecords(plays, 1000);
    EXPECT_EQ(r.winRun, 2);
    EXPECT_EQ(r.lossRun, 1);
    EXPECT_EQ(r.lossRunFirst, 5);
    // An empty ledger has no best play (−1) and no runs.
    r = analysis::FindRecords({}, 0);
    EXPECT_EQ(r.best, -1);
    EXPECT_EQ(r.winRun, 0);
}

}  // namespace
