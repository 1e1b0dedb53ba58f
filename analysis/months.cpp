#include "analysis/months.h"

namespace analysis {

YearMonth YearMonth::FromIndex(int32_t index) {
    // Floor division keeps negative indexes (never produced by real dates) sane.
    const int32_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    return YearMonth{year, index - year * 12 + 1};
}

std::string RecordText(const GroupStats& g) {
    return std::to_string(g.games) + "戦 (" + std::to_string(g.wins) + "勝 " + std::to_string(g.losses) + "敗 " +
           std::to_string(g.draws) + "分)";
}

std::string PayoutRateText(const GroupStats& g) {
    return "回収率 " + (g.investment == 0 ? std::string("--") : PercentText(g.payout, g.investment) + "%");
}

}  // namespace analysis
