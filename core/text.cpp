/*
 * Converts between numbers and the program's texts. FormatNumber writes integers by a small
 * pattern, and TextValue reads numbers from cell and field texts, with a fast path for plain
 * integers. The To and Clamp functions round half to even and narrow into fixed-width integers.
 * The UTF-8 helpers count, measure and trim characters by their byte patterns, and ManOkuText and
 * RecordText build the 万/億 and win/loss texts.
 */
#include "core/text.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

std::string FormatNumber(int64_t value, std::string_view pattern) {
    size_t prefixLength = 0;
    int minDigits = 0;
    bool grouped = false;
    // A backslash makes the next character a literal, '0' adds a required digit, and ',' turns on
    // grouping by threes. All other pattern characters are ignored.
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            ++prefixLength;
            ++i;
        } else if (c == '0') {
            ++minDigits;
        } else if (c == ',') {
            grouped = true;
        }
    }
    // Magnitude as unsigned so that INT64_MIN has one too; digits lowest first.
    uint64_t mag = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    // Twenty places hold every digit of the largest uint64 value.
    char digits[20];
    int n = 0;
    while (mag > 0) {
        digits[n++] = char('0' + mag % 10);
        mag /= 10;
    }
    // With pattern "#,##0" and 1234567, n = 7 and total = 7, so there are 2 commas and the text is
    // "1,234,567". For 0 the required '0' gives "0"; a pattern with no '0' gives no digits for 0.
    const int total = std::max(n, minDigits);
    const int commas = grouped && total > 0 ? (total - 1) / 3 : 0;
    // Built in place: these texts fill grids of tens of thousands of rows.
    std::string out(size_t(value < 0) + prefixLength + size_t(total + commas), '\0');
    char* o = out.data();
    if (value < 0) *o++ = '-';
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Escaped literals follow the minus sign and come before every digit, wherever they sit in
        // the pattern.
        if (pattern[i] == '\\' && i + 1 < pattern.size()) *o++ = pattern[++i];
    }
    for (int k = total - 1; k >= 0; --k) {
        *o++ = k < n ? digits[k] : '0';
        if (grouped && k > 0 && k % 3 == 0) *o++ = ',';
    }
    return out;
}

namespace {

// strtod in the "C" locale. The program runs under the user's locale (Qt sets
// it from the environment), and with a decimal comma plain strtod would read
// "1.5" as 1.
double DecimalValue(const char* number) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(number, nullptr, c);
}

}  // namespace

namespace {

// Plain whole numbers ("2024", "-5000", "") are nearly every cell; read them
// without building strings. Up to 15 digits the value is exact in a double,
// so the result equals the general path's. Anything else returns nothing.
std::optional<double> PlainIntegerValue(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t first = i;
    int64_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - first < 15) v = v * 10 + (text[i++] - '0');
    if (i != text.size()) return std::nullopt;
    // An empty text reads as 0. A lone sign returns nothing here, and the general path then reads
    // it as 0.
    if (i == first) return negative || first > 0 ? std::optional<double>() : 0.0;
    return negative ? -double(v) : double(v);
}

}  // namespace

double TextValue(std::string_view text) {
    if (const std::optional<double> plain = PlainIntegerValue(text)) return *plain;
    std::string s;
    s.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') s += c;
    }
    size_t i = 0;
    // "&H" and "&O" texts are hexadecimal and octal. Reading stops at the first character that is
    // not a digit of the base, so "&HFF" gives 255 and "&H1G" gives 1.
    if (s.size() >= 2 && s[0] == '&') {
        const char kind = char(s[1] | 0x20);
        int base = 0;
        if (kind == 'h') base = 16;
        if (kind == 'o') base = 8;
        if (base != 0) {
            double v = 0;
            for (i = 2; i < s.size(); ++i) {
                const char c = char(s[i] | 0x20);
                int d = -1;
                if (c >= '0' && c <= '9') d = c - '0';
                if (base == 16 && c >= 'a' && c <= 'f') d = 10 + c - 'a';
                if (d < 0 || d >= base) break;
                v = v * base + d;
            }
            return v;
        }
    }
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
    bool any = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        num += s[i++];
        any = true;
    }
    if (i < s.size() && s[i] == '.') {
        num += s[i++];
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            num += s[i++];
            any = true;
        }
    }
    // A text with no digits, such as "abc" or ".", gives 0. Text after the number is ignored, so
    // "12abc" gives 12.
    if (!any) return 0;
    // D is taken as an exponent marker like E, so "1.5D3" becomes "1.5e3", which is 1500. A marker
    // with no digits after it is dropped.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::string exp = "e";
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
        bool expDigits = false;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            exp += s[j++];
            expDigits = true;
        }
        if (expDigits) num += exp;
    }
    return DecimalValue(num.c_str());
}

double RoundHalfEven(double v) {
    // rint follows the current rounding mode, which is round-to-nearest-even.
    return std::rint(v);
}

std::optional<int16_t> ToInt16(double v) {
    const double r = RoundHalfEven(v);
    // The comparison is written so that NaN also fails it. 2.5 rounds to 2 and 3.5 to 4 before the
    // range test.
    if (!(r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max())) return std::nullopt;
    return int16_t(r);
}

std::optional<int32_t> ToInt32(double v) {
    const double r = RoundHalfEven(v);
    if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())) return std::nullopt;
    return int32_t(r);
}

int16_t ClampInt16(double v) {
    if (std::isnan(v)) return 0;
    const double r = RoundHalfEven(v);
    if (r < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    if (r > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    return int16_t(r);
}

int32_t ClampInt32(double v) {
    if (std::isnan(v)) return 0;
    const double r = RoundHalfEven(v);
    if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return int32_t(r);
}

int64_t ClampInt64(double v) {
    // Clamping to ±2^53 keeps the conversion to int64 in range.
    constexpr double kLimit = 9007199254740992.0;  // 2^53
    if (std::isnan(v)) return 0;
    return int64_t(RoundHalfEven(std::clamp(v, -kLimit, kLimit)));
}

size_t Utf8Length(std::string_view text) {
    size_t n = 0;
    for (const char c : text) {
        // Every byte that is not a continuation byte (10xxxxxx) starts a character.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // A byte that cannot lead a sequence counts as one byte.
    return 1;
}

void PopLastCharacter(std::string& text) {
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Continuation bytes are removed until a lead byte has also been removed. A string of only
        // continuation bytes is emptied.
        if ((c & 0xC0) != 0x80) break;
    }
}

std::string YenOnScreen(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        if (c == '\\') {
            // The yen sign is two bytes in UTF-8.
            out += "¥";
        } else {
            out += c;
        }
    }
    return out;
}

std::string RecordText(int64_t games, int64_t wins, int64_t losses, int64_t draws) {
    return std::to_string(games) + "戦 (" + std::to_string(wins) + "勝 " + std::to_string(losses) + "敗 " +
           std::to_string(draws) + "分)";
}

std::string ManOkuText(int64_t yen, int64_t unit) {
    const uint64_t mag = yen < 0 ? uint64_t(0) - uint64_t(yen) : uint64_t(yen);
    const uint64_t u = uint64_t(unit);
    // For unit 10000, 123456789 gives 12345 units and a rest of 6789. Since twice the rest is over
    // 10000, this rounds up to 12346 万, which splits into 1 億 and 2346 万.
    if (mag < u) return FormatNumber(yen, kGroupedPattern);
    uint64_t units = mag / u;
    const uint64_t rest = mag % u;
    // Ties go to the even count: 15000 becomes 2万, and 25000 stays 2万.
    if (rest * 2 > u || (rest * 2 == u && units % 2 != 0)) ++units;
    const uint64_t man = units * (u / 10000);  // in 万
    const uint64_t oku = man / 10000, belowOku = man % 10000;
    std::string s = yen < 0 ? "-" : "";
    if (oku > 0) s += FormatNumber(int64_t(oku), kGroupedPattern) + "億";
    // When the 万 part is 0 beside a nonzero 億, it is left out, so 100000000 gives only the 億 part.
    if (belowOku > 0 || oku == 0) s += FormatNumber(int64_t(belowOku), kGroupedPattern) + "万";
    return s;
}
