// The field reading model shared by the user data file and the previous
// version's files: the text is a stream of comma-separated fields.
//
// - A field ends at a comma or a line end (CR LF, a lone LF or a lone CR).
// - Spaces before a field are skipped; an unquoted field also loses its
//   trailing spaces.
// - A field that begins with a double quote runs to the next double quote,
//   across line ends if need be; the quotes are not part of the value and
//   anything between the closing quote and the next comma or line end is
//   ignored. A quote that is never closed ends the text (the field is cut off).
// - An empty line gives one empty field.
// - Readers take as many fields as they need, across line ends.
//
// Fields are views into the text: reading allocates nothing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>

namespace storage {

struct Field {
    std::string_view value;
    bool quoted = false;
    // The field is a whole line with nothing on it (blanks aside): what ends
    // a section, as opposed to an empty field between commas.
    bool emptyLine = false;
};

class FieldReader {
public:
    explicit FieldReader(std::string_view text) : text_(text) {}
    // Reads from `offset` on, which must be the start of a field at a line start.
    FieldReader(std::string_view text, size_t offset) : text_(text), pos_(offset < text.size() ? offset : text.size()) {}

    // Where the next field begins.
    size_t Offset() const { return pos_; }

    // The next field; false at the end of the text or at a quote that is never closed.
    bool Next(Field& field);

    // The next field as a number (see ReadNumber below); false at the end of
    // the text or when the field is not a number that fits. Reads exactly
    // what Next and ReadNumber read, only faster for plain digits.
    template <class Int>
    bool NextNumber(Int& out);

    // `count` fields that are plain integers (an optional minus sign and at
    // most ten digits), each ended by a comma, read as one run: the shape of
    // every line this program writes. False, with nothing read, when the text
    // there has any other shape; the caller then reads field by field, which
    // gives the same values for this shape. `asWritten`, when given, is
    // cleared when a number is not as the writers write its value (a leading
    // zero, "-0") and left as it was otherwise.
    bool NextPlainIntegers(int64_t* out, int count, bool* asWritten = nullptr);

    // True when the last field read ended its line (or the text), so the
    // next field begins a line.
    bool AtLineStart() const { return atLineStart_; }

    // Reads single fields from the current position until an unquoted one
    // equals `label` exactly; false (at the end of the text) when none does.
    // Header lines are written without quotes and every text with them, so a
    // store or comment named like a header never passes for one.
    bool FindSection(std::string_view label);
    // The same, but gives up at an unquoted field equal to one of `stops`
    // (the reader then stands before it) and returns false.
    bool FindSectionBefore(std::string_view label, std::initializer_list<std::string_view> stops);

private:
    bool NextPlainIntegersNearEnd(int64_t* out, int count, bool* asWritten);

    std::string_view text_;
    size_t pos_ = 0;
    bool atLineStart_ = true;
};

// A plain decimal integer (optional sign, digits, blanks around it) within
// [lo, hi]; an empty or blank field is 0. False for anything else: text, a
// decimal point, or a value outside the range.
bool ParseInteger(std::string_view text, int64_t lo, int64_t hi, int64_t& out);

namespace detail {
// The common case inline: a few digits, maybe a minus sign, nothing else.
inline bool ParsePlainInteger(std::string_view text, int64_t lo, int64_t hi, int64_t& out) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    if (i == text.size() || text.size() - i > 10) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const unsigned d = unsigned(text[i]) - unsigned('0');
        if (d > 9) return false;
        v = v * 10 + d;
    }
    if (negative) v = -v;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}
}  // namespace detail

// A field as a 16- or 32-bit number.
template <class Int>
bool ReadNumber(const Field& field, Int& out) {
    constexpr int64_t lo = std::numeric_limits<Int>::min();
    constexpr int64_t hi = std::numeric_limits<Int>::max();
    int64_t v = 0;
    if (!detail::ParsePlainInteger(field.value, lo, hi, v) && !ParseInteger(field.value, lo, hi, v)) return false;
    out = static_cast<Int>(v);
    return true;
}

template <class Int>
inline bool FieldReader::NextNumber(Int& out) {
    constexpr int64_t lo = std::numeric_limits<Int>::min();
    constexpr int64_t hi = std::numeric_limits<Int>::max();
    const char* s = text_.data();
    const size_t n = text_.size();
    size_t p = pos_;
    const bool negative = p < n && s[p] == '-';
    if (negative) ++p;
    const size_t digitsFrom = p;
    int64_t v = 0;
    while (p < n && p - digitsFrom < 11) {
        const unsigned d = unsigned(s[p]) - unsigned('0');
        if (d > 9) break;
        v = v * 10 + d;
        ++p;
    }
    const size_t digits = p - digitsFrom;
    if (digits == 0 || digits > 10 || (p < n && s[p] != ',' && s[p] != '\r' && s[p] != '\n')) {
        // Anything but plain digits up to the delimiter: the general way.
        Field f;
        return Next(f) && ReadNumber(f, out);
    }
    if (negative) v = -v;
    if (v < lo || v > hi) return false;
    out = static_cast<Int>(v);
    if (p >= n) {
        pos_ = n;
        atLineStart_ = true;
    } else if (s[p] == ',') {
        pos_ = p + 1;
        atLineStart_ = false;
    } else {
        pos_ = (s[p] == '\r' && p + 1 < n && s[p + 1] == '\n') ? p + 2 : p + 1;
        atLineStart_ = true;
    }
    return true;
}

}  // namespace storage
