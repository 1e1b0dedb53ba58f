#include "storage/field_reader.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace storage {
namespace {

// Bytes that end an unquoted field.
struct Delimiters {
    bool is[256] = {};
    constexpr Delimiters() { is[int(',')] = is[int('\r')] = is[int('\n')] = true; }
};
constexpr Delimiters kDelimiters;

inline bool IsDelimiter(char c) { return kDelimiters.is[static_cast<unsigned char>(c)]; }

}  // namespace

bool FieldReader::Next(Field& field) {
    const size_t n = text_.size();
    const char* s = text_.data();
    const bool startedLine = atLineStart_;
    size_t p = pos_;
    while (p < n && s[p] == ' ') ++p;
    if (p >= n) {
        pos_ = n;
        return false;
    }

    field.quoted = s[p] == '"';
    if (field.quoted) {
        const void* close = std::memchr(s + p + 1, '"', n - p - 1);
        if (close == nullptr) {
            pos_ = n;
            return false;
        }
        const size_t q = size_t(static_cast<const char*>(close) - s);
        field.value = text_.substr(p + 1, q - p - 1);
        p = q + 1;
        while (p < n && !IsDelimiter(s[p])) ++p;
    } else {
        const size_t start = p;
        while (p < n && !IsDelimiter(s[p])) ++p;
        size_t end = p;
        while (end > start && s[end - 1] == ' ') --end;
        field.value = text_.substr(start, end - start);
    }

    // p is at the comma, the line end or the end of the text.
    bool endedLine = true;
    if (p >= n) {
        pos_ = n;
    } else if (s[p] == ',') {
        pos_ = p + 1;
        endedLine = false;
    } else if (s[p] == '\r') {
        pos_ = (p + 1 < n && s[p + 1] == '\n') ? p + 2 : p + 1;
    } else {
        pos_ = p + 1;
    }
    atLineStart_ = endedLine;
    field.emptyLine = startedLine && endedLine && !field.quoted && field.value.empty();
    return true;
}

namespace {

// The number of leading ASCII digits among eight bytes (little-endian, the
// first byte lowest): a byte is a digit when its high nibble is 3 and adding
// 6 keeps it so. A carry can only start at a byte that is no digit, so it
// never hides the first one.
inline int LeadingDigits(uint64_t w) {
    constexpr uint64_t kNibbles = 0xF0F0F0F0F0F0F0F0ull;
    constexpr uint64_t kThrees = 0x3030303030303030ull;
    const uint64_t notDigit = ((w & kNibbles) ^ kThrees) | (((w + 0x0606060606060606ull) & kNibbles) ^ kThrees);
    if (notDigit == 0) return 8;
    return std::countr_zero(notDigit) / 8;
}

// The value of the first `len` (1..8) digits of `w`: the bytes after them
// shifted out and zeros (as digits) shifted in front, then the eight digits
// combined pairwise in three multiplications.
inline int64_t DigitsValue(uint64_t w, int len) {
    uint64_t v = w << (8 * (8 - len));
    v = ((v & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
    return int64_t(((v & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32);
}

}  // namespace

#if defined(__SSE2__)
namespace {

// Bit k: byte k of the 64 at `p` is a comma; and is a digit.
inline void CommasAndDigits(const char* p, uint64_t& commas, uint64_t& digits) {
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nine = _mm_set1_epi8(9);
    commas = 0;
    digits = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i d = _mm_sub_epi8(v, zero);
        commas |= uint64_t(uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, comma)))) << (16 * k);
        digits |= uint64_t(uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, nine), d)))) << (16 * k);
    }
}

// The value of the eight digits ending at `end` (exclusive) of which the last
// `len` (1..8) count.
inline int64_t DigitsBefore(const char* end, int len) {
    uint64_t w;
    std::memcpy(&w, end - 8, 8);
    return DigitsValue(w >> (8 * (8 - len)), len);
}

}  // namespace
#endif

bool FieldReader::NextPlainIntegers(int64_t* out, int count, bool* asWritten) {
    const char* c = text_.data() + pos_;
    const char* const end = text_.data() + text_.size();
#if defined(__SSE2__)
    // Where the commas and digits are, for the whole run at once: every
    // number is then read on its own instead of each waiting for the one
    // before it to end. The eight bytes before the run are read too.
    if (count <= 7 && pos_ >= 8 && end - c >= 64) {
        uint64_t commas, digits;
        CommasAndDigits(c, commas, digits);
        int64_t values[7];
        int from = 0;
        bool ok = true;
        bool written = true;
        for (int k = 0; k < count && ok; ++k) {
            if (commas == 0) {
                ok = false;
                break;
            }
            const int comma = std::countr_zero(commas);
            commas &= commas - 1;
            const bool negative = c[from] == '-';
            const int first = from + negative;
            const int len = comma - first;
            const uint64_t run = len >= 1 && len <= 10 ? ((uint64_t(1) << len) - 1) << first : 0;
            ok = run != 0 && (digits & run) == run;
            written = written && !(ok && c[first] == '0' && (len > 1 || negative));
            if (ok) {
                int64_t v = DigitsBefore(c + comma, std::min(len, 8));
                if (len > 8) {
                    const int64_t high = len == 10 ? (c[first] - '0') * 10 + (c[first + 1] - '0') : c[first] - '0';
                    v += high * 100000000;
                }
                values[k] = negative ? -v : v;
            }
            from = comma + 1;
        }
        // Anything else (also a run longer than the 64 bytes) the way below,
        // which decides.
        if (ok) {
            if (asWritten != nullptr && !written) *asWritten = false;
            std::memcpy(out, values, sizeof(int64_t) * size_t(count));
            pos_ += size_t(from);
            atLineStart_ = false;
            return true;
        }
    }
#endif
    // Each number takes at most a sign, eleven digits (one too many, which
    // fails) and the comma; eight bytes are read at a time. Far enough from
    // the end, no step needs a bound.
    if (end - c < std::ptrdiff_t(count) * 13 + 8) return NextPlainIntegersNearEnd(out, count, asWritten);
    bool written = true;
    for (int k = 0; k < count; ++k) {
        const bool negative = *c == '-';
        c += negative;
        written = written && !(*c == '0' && (negative || unsigned(c[1] - '0') <= 9));
        uint64_t w;
        std::memcpy(&w, c, 8);
        const int len = LeadingDigits(w);
        int64_t v = 0;
        if (len < 8) {
            if (len == 0) return false;
            v = DigitsValue(w, len);
            c += len;
        } else {
            // Eight digits or more: rare, one at a time.
            const char* const from = c;
            unsigned d;
            while ((d = unsigned(uint8_t(*c)) - unsigned('0')) <= 9) {
                v = v * 10 + d;
                if (++c - from > 10) return false;
            }
        }
        if (*c != ',') return false;
        out[k] = negative ? -v : v;
        ++c;
    }
    if (asWritten != nullptr && !written) *asWritten = false;
    pos_ = size_t(c - text_.data());
    atLineStart_ = false;
    return true;
}

bool FieldReader::NextPlainIntegersNearEnd(int64_t* out, int count, bool* asWritten) {
    const char* s = text_.data();
    const size_t n = text_.size();
    size_t p = pos_;
    bool written = true;
    for (int k = 0; k < count; ++k) {
        const bool negative = p < n && s[p] == '-';
        if (negative) ++p;
        const size_t from = p;
        int64_t v = 0;
        while (p < n && p - from <= 10) {
            const unsigned d = unsigned(s[p]) - unsigned('0');
            if (d > 9) break;
            v = v * 10 + d;
            ++p;
        }
        if (p == from || p - from > 10 || p >= n || s[p] != ',') return false;
        written = written && !(s[from] == '0' && (negative || p - from > 1));
        out[k] = negative ? -v : v;
        ++p;
    }
    if (asWritten != nullptr && !written) *asWritten = false;
    pos_ = p;
    atLineStart_ = false;
    return true;
}

bool FieldReader::FindSection(std::string_view label) {
    Field f;
    while (Next(f)) {
        if (!f.quoted && f.value == label) return true;
    }
    return false;
}

bool FieldReader::FindSectionBefore(std::string_view label, std::initializer_list<std::string_view> stops) {
    Field f;
    for (;;) {
        const size_t at = pos_;
        const bool lineStart = atLineStart_;
        if (!Next(f)) return false;
        if (f.quoted) continue;
        if (f.value == label) return true;
        if (std::find(stops.begin(), stops.end(), f.value) != stops.end()) {
            pos_ = at;
            atLineStart_ = lineStart;
            return false;
        }
    }
}

bool ParseInteger(std::string_view text, int64_t lo, int64_t hi, int64_t& out) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    size_t end = n;
    while (end > i && text[end - 1] == ' ') --end;
    if (i == end) {
        if (lo > 0 || hi < 0) return false;
        out = 0;
        return true;
    }
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == end) return false;
    while (i + 1 < end && text[i] == '0') ++i;
    // 19 digits would overflow; anything near that is far outside every field anyway.
    if (end - i > 18) return false;
    int64_t v = 0;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (negative) v = -v;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace storage
