#include "core/expectation.h"

#include <cmath>

#include "core/play_time.h"
#include "core/text.h"

namespace {

// Prices, odds and payout rates are kept in hundredths.
constexpr double kHundredths = 100.0;

bool HasPrices(const KindRecord& kind) { return kind.DLendPrice > 0 && kind.DExchangePrice > 0; }

}  // namespace

std::string RateText(double rate) {
    const int64_t tenths = ClampInt64(rate * 10.0);
    const int64_t tenth = tenths % 10 < 0 ? -(tenths % 10) : tenths % 10;
    const std::string sign = tenths < 0 && tenths > -10 ? "-" : "";
    return sign + FormatNumber(tenths / 10, kAtLeastOneDigit) + "." + std::to_string(tenth);
}

std::optional<int32_t> ReadCount(std::string_view text, int32_t max) {
    const std::optional<std::string> figures = HalfWidthFigures(text);
    if (!figures) return std::nullopt;
    if (figures->empty()) return PlayRecord::kNotNoted;
    int64_t v = 0;
    for (const char c : *figures) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > max) return std::nullopt;
    }
    return int32_t(v);
}

std::optional<double> SpinRate(const PlayRecord& play) {
    if (play.DSpins < 0 || play.DToushi <= 0) return std::nullopt;
    // Spins divided by the 投資 counted in thousands of yen.
    return double(play.DSpins) / (double(play.DToushi) / 1000.0);
}

std::optional<double> BorderRate(const MachineSpec& machineSpec, const KindRecord& kind) {
    if (machineSpec.DOdds <= 0 || machineSpec.DAverageBalls <= 0 || kind.DExchangePrice <= 0) return std::nullopt;
    const double odds = machineSpec.DOdds / kHundredths;
    const double exchange = kind.DExchangePrice / kHundredths;
    // 1,000 yen divided by what one spin brings back on average: its chance of
    // a jackpot times the jackpot's balls at their cash price.
    return 1000.0 / (machineSpec.DAverageBalls / odds * exchange);
}

std::optional<PlayWorth> WorthOf(const PlayRecord& play, const KindRecord* kind, const MachineSpec* machineSpec) {
    if (kind == nullptr || machineSpec == nullptr || !HasPrices(*kind) || play.DSpins < 0) return std::nullopt;
    const double spins = play.DSpins;
    const double exchange = kind->DExchangePrice / kHundredths;
    const double balance = double(play.Balance());
    PlayWorth w;
    if (kind->DUnit == KindUnit::Ball) {
        if (machineSpec->DOdds <= 0 || machineSpec->DAverageBalls <= 0 || play.DJackpots < 0) return std::nullopt;
        const double odds = machineSpec->DOdds / kHundredths;
        // 運: the jackpots above or below what the spins should have brought, at their cash value.
        w.luck = (play.DJackpots - spins / odds) * machineSpec->DAverageBalls * exchange;
        // 仕事量: the result with the luck taken out.
        w.work = balance - w.luck;
    } else {
        if (machineSpec->DPayoutRate <= 0) return std::nullopt;
        const double rate = machineSpec->DPayoutRate / (kHundredths * kHundredths);
        const double lend = kind->DLendPrice / kHundredths;
        // 期待値 (the slot play's 仕事量): every medal bought at 貸し単価 comes back
        // at the payout rate, cashed at 交換単価.
        w.work = spins * kMedalsPerGame * (rate * exchange - lend);
        // 運: whatever the result differs from what the games were worth.
        w.luck = balance - w.work;
    }
    return w;
}

std::optional<PlayWorth> WorthOf(const PlayRecord& play, const KindData& kinds, const MachineSpecData& specs) {
    if (play.DKId == 0 || play.DSpins < 0) return std::nullopt;
    return WorthOf(play, kinds.Find(play.DKId), specs.Find(play.DMId));
}
