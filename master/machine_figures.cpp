/*
 * Converts a MachineSpec to and from the texts of its three スペック boxes, and builds the per-kind
 * border summary. Odds and rate are held in hundredths and average balls as a whole number.
 * SpecTextsOf leaves a box empty for a figure of zero or less, and ReadSpecTexts reads an empty
 * box as 0. ReadSpecTexts checks odds, then balls, then rate, and names the first that fails in
 * `bad` for SpecProblemText. BorderText walks the kinds, using BorderRate for ball kinds and
 * WorthOf for medal kinds.
 */
#include "master/machine_figures.h"

#include <initializer_list>
#include <string_view>

#include "core/expectation.h"
#include "core/play_time.h"
#include "core/text.h"

namespace master {
namespace {

// Hundredths as typed figures: "319.7" for 31970, "1500" for 150000.
std::string HundredthsText(int32_t v) {
    std::string text = std::to_string(v / 100);
    const int32_t rest = v % 100;
    // Trailing zeros are dropped: 31970 has a rest of 70, shown as ".7"; 31905 gives ".05".
    if (rest != 0) text += (rest % 10 == 0 ? "." + std::to_string(rest / 10) : (rest < 10 ? ".0" : ".") + std::to_string(rest));
    return text;
}

// A figure typed with at most two decimals, in hundredths; 0 for an empty
// text, nothing for anything else or beyond `max` hundredths.
std::optional<int32_t> ReadHundredths(const std::string& text, int32_t max) {
    // Trace: "319.7" collects 3197 with one decimal, is scaled once more by 10, and gives 31970.
    const std::optional<std::string> figures = HalfWidthFigures(text);
    if (!figures) return std::nullopt;
    if (figures->empty()) return 0;
    int64_t whole = 0;
    int decimals = -1;  // digits after the point, -1 before it
    bool digits = false;
    for (const char c : *figures) {
        // Only the first point opens the decimals; a second point fails the digit check below.
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        // A third decimal digit is refused, not rounded.
        if (c < '0' || c > '9' || decimals == 2) return std::nullopt;
        whole = whole * 10 + (c - '0');
        digits = true;
        if (decimals >= 0) ++decimals;
        // Checking against the limit while digits accumulate keeps a long run of digits from
        // overflowing before the final scaling.
        if (whole > int64_t(max) * 100) return std::nullopt;
    }
    // A text of only "." has no digits and is refused.
    if (!digits) return std::nullopt;
    for (int d = decimals < 0 ? 0 : decimals; d < 2; ++d) whole *= 10;
    // After scaling to hundredths the figure must be within `max`.
    if (whole > max) return std::nullopt;
    return int32_t(whole);
}

// The text without blanks around and without a leading "1/" (the odds) or a
// trailing "%" (the rate), in either width.
std::string Without(std::string_view text, std::initializer_list<std::string_view> prefixes,
                    std::initializer_list<std::string_view> suffixes) {
    // Blanks are stripped repeatedly from both ends until none is left: space, tab and full-width
    // space.
    auto trim = [](std::string_view& s) {
        for (bool again = true; again;) {
            again = false;
            for (const std::string_view blank : {" ", "\t", "　"}) {
                if (s.starts_with(blank)) s.remove_prefix(blank.size()), again = true;
                if (s.ends_with(blank)) s.remove_suffix(blank.size()), again = true;
            }
        }
    };
    trim(text);
    // Whether the box was blank is recorded before the prefix or suffix is removed.
    const bool empty = text.empty();
    for (const std::string_view p : prefixes) {
        if (text.starts_with(p)) text.remove_prefix(p.size());
    }
    for (const std::string_view s : suffixes) {
        if (text.ends_with(s)) text.remove_suffix(s.size());
    }
    trim(text);
    // "1/" or "%" alone is no figure, though an empty box is.
    return text.empty() && !empty ? "?" : std::string(text);
}

}  // namespace

SpecTexts SpecTextsOf(const MachineSpec* machineSpec) {
    SpecTexts t;
    // Without a スペック all three boxes stay empty.
    if (machineSpec == nullptr) return t;
    // Zero or negative figures show as an empty box, the unknown figure.
    if (machineSpec->DOdds > 0) t.odds = HundredthsText(machineSpec->DOdds);
    if (machineSpec->DAverageBalls > 0) t.balls = std::to_string(machineSpec->DAverageBalls);
    if (machineSpec->DPayoutRate > 0) t.rate = HundredthsText(machineSpec->DPayoutRate);
    return t;
}

std::optional<MachineSpec> ReadSpecTexts(int16_t id, const SpecTexts& texts, SpecBox& bad) {
    MachineSpec machineSpec;
    machineSpec.DId = id;
    // The odds may start with "1/" in either width.
    const std::optional<int32_t> odds = ReadHundredths(Without(texts.odds, {"1/", "１／"}, {}), kMaxOdds);
    if (!odds) {
        bad = SpecBox::Odds;
        return std::nullopt;
    }
    // The limit is passed in hundredths so whole balls can be checked. The %100 test refuses
    // decimals, so "1500" passes and "1500.5" does not.
    const std::optional<int32_t> balls = ReadHundredths(texts.balls, kMaxAverageBalls * 100);
    if (!balls || *balls % 100 != 0) {
        bad = SpecBox::Balls;
        return std::nullopt;
    }
    const std::optional<int32_t> rate = ReadHundredths(Without(texts.rate, {}, {"%", "％"}), kMaxPayoutRate);
    if (!rate) {
        bad = SpecBox::Rate;
        return std::nullopt;
    }
    // `bad` is reset to None only when all three boxes were read.
    bad = SpecBox::None;
    machineSpec.DOdds = *odds;
    machineSpec.DAverageBalls = *balls / 100;
    machineSpec.DPayoutRate = *rate;
    return machineSpec;
}

std::string SpecProblemText(SpecBox box) {
    // None, or any other value, gives an empty message.
    switch (box) {
        case SpecBox::Odds:
            return "大当り確率は分母を 319.7 のように入力して下さい（1/319.7 も可）。";
        case SpecBox::Balls:
            return "平均出玉は 1500 のように玉数を整数で入力して下さい（99999まで）。";
        case SpecBox::Rate:
            return "機械割は 105.5 のように % で入力して下さい（999.99まで）。";
        case SpecBox::None:
            break;
    }
    return std::string();
}

std::string BorderText(const MachineSpec& machineSpec, const KindData& kinds) {
    std::string text;
    auto line = [&text](const std::string& l) {
        if (!text.empty()) text += '\n';
        text += l;
    };
    // Ball kinds need both odds and average balls; medal kinds need only the payout rate.
    const bool pachinko = machineSpec.DOdds > 0 && machineSpec.DAverageBalls > 0;
    const bool slot = machineSpec.DPayoutRate > 0;
    for (const KindRecord& k : kinds.Records()) {
        const bool balls = k.DUnit == KindUnit::Ball;
        // A kind is skipped when the スペック lacks the figures its unit needs.
        if (balls ? !pachinko : !slot) continue;
        // A kind with no price set gets a line saying so instead of a figure.
        if (k.DLendPrice <= 0 || k.DExchangePrice <= 0) {
            line(k.DName + "　単価が未設定です");
            continue;
        }
        if (balls) {
            const std::optional<double> border = BorderRate(machineSpec, k);
            // No line is added when BorderRate gives nothing.
            if (border) line(k.DName + "　ボーダー " + RateText(*border) + "回/千円");
            continue;
        }
        // What a thousand games are worth, by the same rule as a play's.
        PlayRecord thousand;
        // The play is tied to the kind through DKId and counts 1000 games.
        thousand.DKId = k.DId;
        thousand.DSpins = 1000;
        const std::optional<PlayWorth> w = WorthOf(thousand, &k, &machineSpec);
        if (w) line(k.DName + "　期待値 " + Money(ClampInt64(w->work)) + "/千G");
    }
    return text;
}

}  // namespace master
