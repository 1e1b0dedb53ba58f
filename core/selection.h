// The statistics' conditions, the walk that collects the matching plays and
// the totals of the summary area. No widgets: the window reads its controls
// into Conditions and writes SummaryTexts into its labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"

namespace stats {

// The period options inside the conditions frame.
enum class Period { All, Year, Month, Recent10 };

// What the condition controls hold.
struct Conditions {
    bool allData = true;  // SAll selected (else SJouken)
    Period period = Period::All;
    int32_t year = 0;         // JSYear
    int32_t month = 1;        // JSMonth
    int32_t storeItem = 0;    // shown item of JStore, 0 = "すべての店"
    int32_t machineItem = 0;  // shown item of JMachine, 0 = "すべての台"
};

// The four values handed to JoukenSet, in its argument order.
struct FilterValues {
    int16_t yearOrCount = 0;
    int16_t month = 0;
    int16_t storeId = 0;
    int16_t machineId = 0;
    bool operator==(const FilterValues&) const = default;
};

// Item k of a drop-down list belongs to entry k of its spare-last Id array;
// an item outside the array (never produced by the window) selects nothing.
FilterValues ReadConditions(const Conditions& c, const IdArray& storeIds, const IdArray& machineIds);

// Enabled state of the condition controls.
struct ConditionEnables {
    bool frame = false;  // Jouken, JAll, JYear, JMonth, J10, JStore, JMachine
    bool year = false;   // JSYear, JSYearLabel
    bool month = false;  // JSMonth, JSMonthLabel
    bool operator==(const ConditionEnables&) const = default;
};
ConditionEnables EnableConditions(bool on, Period selected);
// The spinners after clicking a period option (the frame is enabled then).
ConditionEnables PeriodClicked(Period clicked);

// Spinner steps: the left button counts down, any other button up; the month
// wraps into the year. Kept inside 16 bits so the filter never overflows.
void StepYear(int32_t& year, bool leftButton);
void StepMonth(int32_t& year, int32_t& month, bool leftButton);

// The totals gathered with the selection. Counts are 32-bit and sums 64-bit so
// that a ledger at the file format's limit adds up without wrapping.
struct SelectionTotals {
    std::string period;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t draws = 0;
    int64_t balance = 0;
    int64_t investment = 0;
    int64_t payout = 0;
};

// Walks Plays with the filter into `selected` (rebuilt from empty, 0-based,
// play-table order) and returns the totals.
SelectionTotals CollectSelection(Data& plays, const FilterValues& filter, int32_t wakeKin,
                                 std::vector<PlayRecord>& selected);

// The texts of the summary labels, money with its backslash.
struct SummaryTexts {
    std::string Kikan;
    std::string Seiseki;
    std::string Kachikin;
    std::string Toushi;
    std::string ToushiAve;
    std::string Kaishuu;
    std::string KaishuuAve;
};
SummaryTexts ShowSummary(const SelectionTotals& t);

// Average per play as whole yen: the quotient rounded to the nearest yen,
// halves to the even neighbour; 0 without plays.
int64_t AveragePerPlay(int64_t total, int32_t plays);

}  // namespace stats
