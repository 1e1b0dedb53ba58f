// What a play was worth apart from the luck of its jackpots: the border of a
// machine at a kind's prices, a play's spins per 1,000 yen, its 運 (luck)
// and its 仕事量 (the result with the luck taken out).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/records.h"

// Medals a slot machine takes per game.
inline constexpr int32_t kMedalsPerGame = 3;

// 回転率: normal spins per 1,000 yen of 投資; nothing without spins or 投資.
std::optional<double> SpinRate(const PlayRecord& play);

// ボーダー: the spins per 1,000 yen at which a pachinko machine pays back
// what goes in, at the kind's 交換単価; nothing without odds, balls or price.
std::optional<double> BorderRate(const MachineSpec& machineSpec, const KindRecord& kind);

// 回転率 and ボーダー as shown: one decimal, halves to even ("53.3"), no
// grouping (a spreadsheet reads it as a number).
std::string RateText(double rate);

// A count as typed (spins, jackpots): whole digits, half- or full-width, up
// to `max`; PlayRecord::kNotNoted for a blank text, nothing for any other.
std::optional<int32_t> ReadCount(std::string_view text, int32_t max);

// A play's 仕事量 and 運 in yen, unrounded; they add up to its 収支.
struct PlayWorth {
    double work = 0;
    double luck = 0;
};

// The play's worth by its kind's unit: a pachinko play (玉) needs its spins,
// its jackpots and the machine's odds and balls, a slot play (枚) its games
// and the machine's payout rate, both the kind's two prices. Nothing when
// any of these is missing (kind or スペック nullptr included).
std::optional<PlayWorth> WorthOf(const PlayRecord& play, const KindRecord* kind, const MachineSpec* machineSpec);
// The same with the play's kind and スペック looked up by its Ids.
std::optional<PlayWorth> WorthOf(const PlayRecord& play, const KindData& kinds, const MachineSpecData& specs);
