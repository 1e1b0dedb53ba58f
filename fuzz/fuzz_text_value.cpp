// The numeric value of typed text on arbitrary bytes, and the conversions of
// that value into 16- and 32-bit fields.
//
// No undefined behaviour and these invariants:
// - The value is never NaN.
// - Blanks, tabs and line feeds anywhere change nothing; neither does text
//   after the number (",000" or "円").
// - Plain digits read as strtod reads them, and a minus sign in front negates.
// - "&H" and "&O" followed by up to 13 digits read as strtoull reads them.
// - Rounding gives a whole number at most one half away, the even one on a tie;
//   ToInt16/ToInt32 give it exactly when it fits, Clamp* agree with them.
// - A whole number formatted with "##0" reads back as itself.
// - A decimal fraction ("12.5") reads as std::from_chars reads it, whatever
//   the process locale: the program runs under the user's locale (Qt sets it
//   from the environment), and one with a decimal comma must not turn 1.5
//   into 1. The harness switches LC_NUMERIC to such a locale when the system
//   has one (the build makes de_DE.UTF-8 under <build>/locale; LOCPATH).
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "fuzz_support.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool AllOf(std::string_view s, size_t from, size_t to, bool (*pred)(char)) {
    if (from >= to || to > s.size()) return false;
    for (size_t i = from; i < to; ++i) {
        if (!pred(s[i])) return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsOctDigit(char c) { return c >= '0' && c <= '7'; }

template <class Int>
void CheckField(double v, std::optional<Int> (*to)(double), Int (*clamp)(double)) {
    const double r = RoundHalfEven(v);
    const std::optional<Int> fitted = to(v);
    const bool fits = r >= double(std::numeric_limits<Int>::min()) && r <= double(std::numeric_limits<Int>::max());
    FUZZ_REQUIRE(fitted.has_value() == fits);
    if (fitted) FUZZ_REQUIRE(double(*fitted) == r);
    const Int clamped = clamp(v);
    if (fitted) {
        FUZZ_REQUIRE(clamped == *fitted);
    } else {
        FUZZ_REQUIRE(clamped == (r < 0 ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max()));
    }
}

void CheckConversions(double v) {
    const double r = RoundHalfEven(v);
    if (std::isinf(v)) {
        FUZZ_REQUIRE(r == v);
    } else {
        FUZZ_REQUIRE(r == std::floor(r));
        FUZZ_REQUIRE(std::fabs(r - v) <= 0.5);
        if (std::fabs(r - v) == 0.5) FUZZ_REQUIRE(std::fmod(r, 2.0) == 0);
    }
    CheckField<int16_t>(v, ToInt16, ClampInt16);
    CheckField<int32_t>(v, ToInt32, ClampInt32);
    const int32_t whole = ClampInt32(v);
    FUZZ_REQUIRE(TextValue(FormatNumber(whole, kAtLeastOneDigit)) == double(whole));
}

// A locale whose decimal point is a comma, when there is one.
bool UseDecimalCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) return true;
    }
    return false;
}

bool IsDecimalFraction(std::string_view s) {
    const size_t point = s.find('.');
    return point != std::string_view::npos && s.size() <= 40 && AllOf(s, 0, point, IsDigit) &&
           AllOf(s, point + 1, s.size(), IsDigit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool decimalComma = UseDecimalCommaLocale();
    (void)decimalComma;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double v = TextValue(text);
    FUZZ_REQUIRE(!std::isnan(v));
    CheckConversions(v);

    std::string stripped;
    std::string spaced = " ";
    for (const char c : text) {
        if (!IsBlank(c)) stripped += c;
        spaced += c;
        spaced += spaced.size() % 3 == 0 ? "\t" : (spaced.size() % 3 == 1 ? " " : "\n");
    }
    FUZZ_REQUIRE(TextValue(stripped) == v);
    FUZZ_REQUIRE(TextValue(spaced) == v);
    FUZZ_REQUIRE(TextValue(std::string(text) + ",000") == v);
    FUZZ_REQUIRE(TextValue(std::string(text) + "円") == v);

    if (AllOf(stripped, 0, stripped.size(), IsDigit)) {
        FUZZ_REQUIRE(v == std::strtod(stripped.c_str(), nullptr));
        FUZZ_REQUIRE(TextValue("-" + std::string(text)) == -v);
        FUZZ_REQUIRE(TextValue("+" + std::string(text)) == v);
    }
    if (IsDecimalFraction(stripped)) {
        double expected = 0;
        const auto res = std::from_chars(stripped.data(), stripped.data() + stripped.size(), expected);
        FUZZ_REQUIRE(res.ec == std::errc() && res.ptr == stripped.data() + stripped.size());
        FUZZ_REQUIRE(v == expected);
    }
    if (stripped.size() >= 3 && stripped.size() <= 15 && stripped[0] == '&') {
        const char kind = stripped[1];
        const bool hex = (kind == 'h' || kind == 'H') && AllOf(stripped, 2, stripped.size(), IsHexDigit);
        const bool oct = (kind == 'o' || kind == 'O') && AllOf(stripped, 2, stripped.size(), IsOctDigit);
        if (hex || oct) {
            FUZZ_REQUIRE(v == double(std::strtoull(stripped.c_str() + 2, nullptr, hex ? 16 : 8)));
        }
    }
    return 0;
}
