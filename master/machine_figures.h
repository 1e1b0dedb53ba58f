// The machine editor's スペック boxes without widgets: what they show for a
// スペック, how what is typed there is read, and the borders a スペック gives at
// each kind's prices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/records.h"

namespace master {

// The three boxes: 大当り確率 (the denominator, "319.7"), 平均出玉 (balls,
// "1500") and 機械割 (percent, "105.5"); an empty box is an unknown figure.
struct SpecTexts {
    std::string odds;
    std::string balls;
    std::string rate;
};
SpecTexts SpecTextsOf(const MachineSpec* machineSpec);

enum class SpecBox { None, Odds, Balls, Rate };

// The スペック typed for machine `id`, in half- or full-width figures; the odds
// may be typed "1/319.7", the rate "105.5%". Nothing when a box holds
// anything else or a figure beyond its limit; `bad` then names the box.
std::optional<MachineSpec> ReadSpecTexts(int16_t id, const SpecTexts& texts, SpecBox& bad);

// The message for a box ReadSpecTexts could not read.
std::string SpecProblemText(SpecBox box);

// What the スペック gives at each kind of the list, one line per kind: the
// ボーダー at a pachinko kind's 交換単価 (one decimal, halves to even), the
// 期待値 of 1,000 games at a slot kind's prices; a kind without its prices
// says so. Empty when the スペック gives nothing at any kind of its unit.
std::string BorderText(const MachineSpec& machineSpec, const KindData& kinds);

}  // namespace master
