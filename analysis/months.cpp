/*
 * Builds the record and payout-rate texts of a group's stats; the rate reads "--" when nothing was
 * invested.
 */
#include "analysis/months.h"

#include "core/text.h"

namespace analysis {

std::string RecordText(const GroupStats& g) { return ::RecordText(g.games, g.wins, g.losses, g.draws); }

std::string PayoutRateText(const GroupStats& g) {
    return "回収率 " + (g.investment == 0 ? std::string("--") : PercentText(g.payout, g.investment) + "%");
}

}  // namespace analysis
