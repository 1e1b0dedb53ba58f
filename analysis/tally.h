// Small pieces shared by the chart and the calendar of the analysis window:
// a year and month, the figures of a group of plays and their texts.
#pragma once

#include <cstdint>
#include <string>

#include "core/records.h"

namespace analysis {

// A month of a year; month 1..12. Ordered by time.
struct YearMonth {
    int32_t year = 0;
    int32_t month = 1;
    // Months since year 0: consecutive months differ by one.
    int32_t Index() const { return year * 12 + (month - 1); }
    static YearMonth FromIndex(int32_t index);
    auto operator<=>(const YearMonth& o) const { return Index() <=> o.Index(); }
    bool operator==(const YearMonth& o) const { return Index() == o.Index(); }
};

// Plays, wins, losses, draws and money of a group of plays. Win, loss and
// draw follow the ledger's own rule with the player's draw amount.
struct PlayTally {
    int32_t plays = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t draws = 0;
    int64_t investment = 0;
    int64_t payout = 0;
    int64_t Balance() const { return payout - investment; }
    void Add(const PlayRecord& r, int32_t wakeKin) { Add(r.DToushi, r.DKaishuu, wakeKin); }
    void Add(int32_t toushi, int32_t kaishuu, int32_t wakeKin);
    bool operator==(const PlayTally&) const = default;
};

// numerator ÷ denominator × 100 with one decimal, halves to even: "95.0%";
// "--" when the denominator is 0. Exact for any 64-bit money sums.
std::string PercentText(int64_t numerator, int64_t denominator);

// Money as a person sees it: "¥12,345", "-¥500".
std::string YenAmount(int64_t amount);

// "N戦 (W勝 L敗 D分)"
std::string RecordText(const PlayTally& t);

}  // namespace analysis
