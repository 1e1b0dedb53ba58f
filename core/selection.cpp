/*
 * Turns the statistics window's condition controls into filter values, steps the year and month
 * spinners, and collects and sums the plays that match. ReadConditions maps drop-down items to Ids
 * and the period to JoukenSet's year-or-count argument. CollectSelection hands these values to
 * Data::JoukenSet, walks JReadData and adds up the totals, and ShowSummary turns the totals into
 * label texts. CollectSelection moves Data's public filter cursor, so any walk already in progress
 * is restarted.
 */
#include "core/selection.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/text.h"

namespace stats {

namespace {

// Item 0 is the "all" entry and gives Id 0. With an Id array of size 5 (3 entries), item 3 gives
// ids[3], while item 4, the spare, gives 0.
int16_t ItemId(const IdArray& ids, int32_t item) {
    if (item <= 0) return 0;
    // Valid items are 1..count; the spare and anything past it select nothing.
    if (item > SpareLastCount(ids)) return 0;
    return ids[size_t(item)];
}

// This keeps spinner values inside int16 so that the narrowing casts to the filter's fields keep
// their value.
int32_t Clamp16(int32_t v) {
    if (v < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    if (v > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    return v;
}

std::string DateText(int16_t y, int16_t m, int16_t d) {
    return std::to_string(y) + "/" + std::to_string(m) + "/" + std::to_string(d);
}

}  // namespace

FilterValues ReadConditions(const Conditions& c, const IdArray& storeIds, const IdArray& machineIds) {
    FilterValues f;
    // All filter values stay 0, so JoukenSet walks every play.
    if (c.allData) return f;
    f.storeId = ItemId(storeIds, c.storeItem);
    f.machineId = ItemId(machineIds, c.machineItem);
    switch (c.period) {
        case Period::All:
            break;
        case Period::Year:
            f.yearOrCount = int16_t(Clamp16(c.year));
            break;
        case Period::Month:
            f.yearOrCount = int16_t(Clamp16(c.year));
            f.month = int16_t(Clamp16(c.month));
            break;
        case Period::Recent10:
            // JoukenSet reads a value of 1..999 as a count of the latest plays, so 10 selects the
            // last ten.
            f.yearOrCount = 10;
            break;
    }
    return f;
}

ConditionEnables EnableConditions(bool on, Period selected) {
    ConditionEnables e;
    e.frame = on;
    // The year spinner is enabled for Year and Month, and the month spinner only for Month. With
    // the frame off, every control is disabled.
    if (on && selected != Period::All && selected != Period::Recent10) {
        e.year = true;
        e.month = selected == Period::Month;
    }
    return e;
}

ConditionEnables PeriodClicked(Period clicked) { return EnableConditions(true, clicked); }

void StepYear(int32_t& year, bool leftButton) { year = Clamp16(leftButton ? year - 1 : year + 1); }

// Month 1 stepped left becomes 12 of the previous year, and month 12 stepped right becomes 1 of
// the next year. Any other month moves by one.
void StepMonth(int32_t& year, int32_t& month, bool leftButton) {
    if (leftButton) {
        if (month == 1) {
            month = 12;
            StepYear(year, true);
        } else {
            month = month - 1;
        }
    } else {
        if (month == 12) {
            month = 1;
            StepYear(year, false);
        } else {
            month = month + 1;
        }
    }
    month = Clamp16(month);
}

SelectionTotals CollectSelection(Data& plays, const FilterValues& filter, int32_t wakeKin,
                                 std::vector<PlayRecord>& selected) {
    SelectionTotals t;
    plays.JoukenSet(filter.yearOrCount, filter.month, filter.storeId, filter.machineId);
    int16_t y = 0, m = 0, d = 0;
    // Each play is read over the record the last selection left at its place,
    // so a comment takes that record's room instead of a new string.
    size_t n = 0;
    for (;; ++n) {
        // A slot is added only when the records from the previous selection run out.
        if (n == selected.size()) selected.emplace_back();
        const PlayRecord& r = selected[n];
        // When the walk ends, JReadData leaves the last slot untouched; resize(n) then drops it
        // along with any leftovers from a longer earlier selection.
        if (!plays.JReadData(selected[n])) break;
        y = r.DYear;
        m = r.DMonth;
        d = r.DDay;
        // The period opens with the first match's date; y, m and d keep moving until they hold the
        // last match's date.
        if (t.period.empty()) t.period = DateText(y, m, d) + " ～ ";
        const int64_t bal = r.Balance();
        CountOutcome(bal, wakeKin, t.wins, t.losses, t.draws);
        t.balance += bal;
        t.investment += r.DToushi;
        t.payout += r.DKaishuu;
    }
    selected.resize(n);
    // The last date held; 0/0/0 when nothing matched.
    t.period += DateText(y, m, d);
    return t;
}

int64_t AveragePerPlay(int64_t total, int32_t plays) {
    // The quotient is rounded half to even: 1000 over 3 gives 333, 5 over 2 gives 2, and 7 over 2
    // gives 4.
    if (plays <= 0) return 0;
    return int64_t(RoundHalfEven(double(total) / double(plays)));
}

SummaryTexts ShowSummary(const SelectionTotals& t) {
    SummaryTexts s;
    const int32_t games = t.wins + t.losses + t.draws;
    s.Kikan = t.period;
    s.Seiseki = RecordText(games, t.wins, t.losses, t.draws);
    s.Kachikin = Money(t.balance);
    s.Toushi = Money(t.investment);
    s.Kaishuu = Money(t.payout);
    s.ToushiAve = Money(AveragePerPlay(t.investment, games));
    s.KaishuuAve = Money(AveragePerPlay(t.payout, games));
    return s;
}

}  // namespace stats
