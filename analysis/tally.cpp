/*
 * Holds year-month arithmetic, per-group tallies of plays and the texts made from them.
 * PercentText works in 128-bit integers, so 64-bit money sums times 1000 cannot overflow before
 * rounding.
 */
#include "analysis/tally.h"

#include "core/text.h"
#include "stats/selection.h"

namespace analysis {

YearMonth YearMonth::FromIndex(int32_t index) {
    // Floor division keeps negative indexes (never produced by real dates) sane.
    int32_t year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    return YearMonth{year, index - year * 12 + 1};
}

void PlayTally::Add(int32_t toushi, int32_t kaishuu, int32_t wakeKin) {
    const int64_t d = int64_t(kaishuu) - int64_t(toushi);
    ++plays;
    // The outcome comes from payout minus investment, judged by ClassifyPlay against wakeKin;
    // investment and payout then add up in 64 bits.
    switch (stats::ClassifyPlay(d, wakeKin)) {
        case stats::Outcome::Win:
            ++wins;
            break;
        case stats::Outcome::Loss:
            ++losses;
            break;
        case stats::Outcome::Draw:
            ++draws;
            break;
    }
    investment += toushi;
    payout += kaishuu;
}

std::string PercentText(int64_t numerator, int64_t denominator) {
    if (denominator == 0) return "--";
    // Tenths of a percent: numerator × 1000 ÷ denominator, rounded half to even
    // in integers (a double would misjudge exact halves).
    bool negative = (numerator < 0) != (denominator < 0);
    __int128 num = numerator < 0 ? -__int128(numerator) : __int128(numerator);
    __int128 den = denominator < 0 ? -__int128(denominator) : __int128(denominator);
    num *= 1000;
    __int128 q = num / den;
    const __int128 r2 = (num % den) * 2;
    // Halves go to the even tenth: 1 of 16 is 62.5 tenths and stays 6.2%, while 3 of 16 is 187.5
    // and becomes 18.8%.
    if (r2 > den || (r2 == den && q % 2 != 0)) ++q;
    // A result that rounds to 0.0% drops its minus sign.
    if (q == 0) negative = false;
    const int64_t tenths = int64_t(q);
    std::string out = negative ? "-" : "";
    out += std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
    return out;
}

std::string YenAmount(int64_t amount) { return YenOnScreen(Money(amount)); }

std::string RecordText(const PlayTally& t) {
    return std::to_string(t.plays) + "戦 (" + std::to_string(t.wins) + "勝 " + std::to_string(t.losses) + "敗 " +
           std::to_string(t.draws) + "分)";
}

}  // namespace analysis
