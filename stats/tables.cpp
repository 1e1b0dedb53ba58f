/*
 * Builds the tables each refresh shows from the selected plays: a running balance with its
 * extremes, store or machine rankings, and a weekday ranking. The group and weekday builders fill
 * 1-based tables of GroupRow through Count, then order them by total, breaking ties in favour of
 * the earlier column. BuildWeekdayTable returns false and the unknown ranking as soon as the
 * calendar rejects a play's date.
 */
#include "stats/tables.h"

#include <utility>

#include "core/selection.h"

namespace stats {

namespace {

// Adds one play to a group: its balance goes into the total, and CountOutcome sorts it into wins,
// losses or draws by reference.
void Count(GroupRow& g, int64_t balance, int32_t wakeKin) {
    g.total += balance;
    CountOutcome(balance, wakeKin, g.wins, g.losses, g.draws);
}

}  // namespace

// Running sum in play order. For balances +500 and -1200 the values are 0, 500, -700, with max 500
// and min -700. Because max and min start at 0, they never cross it.
CumulativeSeries BuildCumulative(const std::vector<PlayRecord>& selected) {
    CumulativeSeries s;
    // One slot for each play plus the leading 0 that values already holds.
    s.values.reserve(selected.size() + 1);
    int64_t run = 0;
    for (const PlayRecord& r : selected) {
        run += r.Balance();
        if (run > s.max) s.max = run;
        if (run < s.min) s.min = run;
        s.values.push_back(run);
    }
    return s;
}

// Swapping a column with itself is skipped.
void SwapColumns(GroupTable& table, size_t a, size_t b) {
    if (a != b) std::swap(table[a], table[b]);
}

GroupRanking BuildGroupRanking(const std::vector<PlayRecord>& selected, GroupKey key, int32_t wakeKin) {
    // Column of each Id over the whole 16-bit range, so that Ids from outside
    // the master editors (above 999 or negative) are grouped like any other.
    std::vector<int32_t> column(65536, 0);
    // Element 0 stays unused, so a column number of 0 in `column` can mean "Id not met yet".
    GroupTable table(1);
    for (const PlayRecord& r : selected) {
        const int16_t id = key == GroupKey::Store ? r.DSId : r.DMId;
        if (id == 0) continue;
        // Shifts the signed Id into the vector: -32768 goes to index 0 and 32767 to 65535.
        int32_t& c = column[size_t(int32_t(id) + 32768)];
        if (c == 0) {
            // A new group gets the next column. The first Id met becomes column 1, the next new
            // one column 2.
            c = int32_t(table.size());
            table.push_back(GroupRow{});
            table.back().key = id;
        }
        Count(table[size_t(c)], r.Balance(), wakeKin);
    }
    // Number of groups, that is, the columns 1..n.
    const size_t n = table.size() - 1;

    // Selection sort, highest total first; among equal totals the column met
    // first in the scan wins. Any total takes part, however low.
    for (size_t i = 1; i < n; ++i) {
        size_t mark = i;
        int64_t best = table[i].total;
        for (size_t j = i + 1; j <= n; ++j) {
            if (table[j].total > best) {
                best = table[j].total;
                mark = j;
            }
        }
        // Column n is never a start, since it is the only one left by then.
        SwapColumns(table, i, mark);
    }

    GroupRanking g;
    // Fewer than five groups leave the remaining places at their default, empty. Best takes
    // columns 1..n from the front and worst from the back, so with three groups both lists hold
    // the same rows in reverse order.
    for (size_t p = 1; p <= 5; ++p) {
        if (p <= n) {
            g.best[p - 1] = RankPlace{false, table[p]};
            g.worst[p - 1] = RankPlace{false, table[n + 1 - p]};
        }
    }
    return g;
}

WeekdayRanking UnknownWeekdays() {
    WeekdayRanking rank;
    // Every place is marked non-empty but holds a default row: key 0 and no figures.
    for (RankPlace& p : rank) p = RankPlace{false, GroupRow{}};
    return rank;
}

bool BuildWeekdayTable(const std::vector<PlayRecord>& selected, const CalcMonth& calendar, int32_t wakeKin,
                       WeekdayRanking& rank) {
    // Columns 1..7 collect the days that WeekdayIndex returns as 0..6. Column 0 keeps its key and
    // is never counted or ranked.
    std::array<GroupRow, 8> table{};
    for (int32_t w = 0; w <= 7; ++w) table[size_t(w)].key = w;
    for (const PlayRecord& r : selected) {
        const int w = calendar.WeekdayIndex(r.DYear, r.DMonth, r.DDay);
        if (w < 0) {
            rank = UnknownWeekdays();
            return false;
        }
        Count(table[size_t(w + 1)], r.Balance(), wakeKin);
    }
    std::array<bool, 8> taken{};
    for (size_t p = 0; p < 7; ++p) {
        // A mark of 0 means no candidate yet. A strict > keeps the lower weekday on equal totals.
        size_t mark = 0;
        for (size_t j = 1; j <= 7; ++j) {
            if (taken[j]) continue;
            if (mark == 0 || table[j].total > table[mark].total) mark = j;
        }
        taken[mark] = true;
        rank[p] = RankPlace{false, table[mark]};
    }
    return true;
}

// Weekday number 1 maps to YoubiText index 0.
const char* WeekdayText(int32_t number) { return CalcMonth::YoubiText(number - 1); }

}  // namespace stats
