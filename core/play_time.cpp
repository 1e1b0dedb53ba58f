/*
 * Reads times that people type and writes times for display. HalfWidthFigures turns full-width
 * figures into ASCII, and Normalized narrows that to digits, colon and point. ReadClockTime and
 * ReadPlayedTime then split the result into hours and minutes with Digits. MinutesBetween,
 * TimeText and the hours texts work on minutes, with HoursWith rounding to tenths of an hour.
 */
#include "core/play_time.h"

#include <cmath>

#include "core/text.h"

std::optional<std::string> HalfWidthFigures(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // U+FF10..U+FF19 (０..９) are EF BC 90..99; ：U+FF1A is EF BC 9A; ．U+FF0E is EF BC 8E;
        // the ideographic space U+3000 is E3 80 80.
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBC) {
            const unsigned char t = static_cast<unsigned char>(text[i + 2]);
            if (t >= 0x90 && t <= 0x99) {
                out += char('0' + (t - 0x90));
            } else if (t == 0x9A) {
                out += ':';
            } else if (t == 0x8E) {
                out += '.';
            } else {
                return std::nullopt;
            }
            i += 3;
            continue;
        }
        if (c == 0xE3 && text.substr(i, 3) == "\xE3\x80\x80") {
            out += ' ';
            i += 3;
            continue;
        }
        // Any other non-ASCII byte refuses the whole text.
        if (c >= 0x80) return std::nullopt;
        out += char(c);
        ++i;
    }
    const size_t first = out.find_first_not_of(" \t");
    // An all-blank text gives an empty string, not nothing, so callers can tell a blank from a
    // refusal.
    if (first == std::string::npos) return std::string();
    const size_t last = out.find_last_not_of(" \t");
    return out.substr(first, last - first + 1);
}

namespace {

// The figures of a time: digits, one colon or one point; nothing for anything else.
std::optional<std::string> Normalized(std::string_view text) {
    std::optional<std::string> out = HalfWidthFigures(text);
    if (!out) return out;
    for (char ch : *out) {
        if (!(ch >= '0' && ch <= '9') && ch != ':' && ch != '.') return std::nullopt;
    }
    return out;
}

// A run of 1..max digits as a number; nothing otherwise.
std::optional<int> Digits(std::string_view s, size_t max) {
    if (s.empty() || s.size() > max) return std::nullopt;
    int v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
    }
    return v;
}

}  // namespace

std::optional<int16_t> ReadClockTime(std::string_view text) {
    const std::optional<std::string> n = Normalized(text);
    // A point has no place in a time of day.
    if (!n || n->empty() || n->find('.') != std::string::npos) return std::nullopt;
    std::optional<int> h, m;
    const size_t colon = n->find(':');
    if (colon != std::string::npos) {
        h = Digits(std::string_view(*n).substr(0, colon), 2);
        m = Digits(std::string_view(*n).substr(colon + 1), 2);
    } else if (n->size() <= 2) {
        h = Digits(*n, 2);
        m = 0;
    } else if (n->size() <= 4) {
        h = Digits(std::string_view(*n).substr(0, n->size() - 2), 2);
        m = Digits(std::string_view(*n).substr(n->size() - 2), 2);
    }
    if (!h || !m || *m > 59) return std::nullopt;
    // Both "24:00" and "24" give midnight; "24:30" fails on the hour check.
    if (*h == 24 && *m == 0) return int16_t(0);
    if (*h > 23) return std::nullopt;
    return int16_t(*h * 60 + *m);
}

std::optional<int16_t> ReadPlayedTime(std::string_view text) {
    const std::optional<std::string> n = Normalized(text);
    if (!n || n->empty()) return std::nullopt;
    int minutes = 0;
    const size_t colon = n->find(':');
    if (colon != std::string::npos) {
        if (n->find('.') != std::string::npos) return std::nullopt;
        const std::optional<int> h = Digits(std::string_view(*n).substr(0, colon), 2);
        const std::optional<int> m = Digits(std::string_view(*n).substr(colon + 1), 2);
        // Hours take up to two digits, so 99:59 parses here, but the day limit below rejects it.
        if (!h || !m || *m > 59) return std::nullopt;
        minutes = *h * 60 + *m;
    } else {
        const size_t point = n->find('.');
        if (point != std::string::npos && n->find('.', point + 1) != std::string::npos) return std::nullopt;
        if (*n == ".") return std::nullopt;
        if (n->size() > 8) return std::nullopt;
        const double exact = RoundHalfEven(TextValue(*n) * 60);
        // Far more hours than a day (eight digits are 1e8 hours) would not fit an int.
        if (!(exact >= 0 && exact <= kMinutesPerDay)) return std::nullopt;
        minutes = int(exact);
    }
    if (minutes < 0 || minutes > kMinutesPerDay) return std::nullopt;
    return int16_t(minutes);
}

int16_t MinutesBetween(int16_t start, int16_t end) {
    int d = int(end) - int(start);
    // Start 600 and end 540 give -60 + 1440 = 1380; equal times give 1440.
    if (d <= 0) d += kMinutesPerDay;
    return int16_t(d);
}

std::string TimeText(int16_t minutes) {
    if (minutes < 0) return std::string();
    const int m = minutes % 60;
    return std::to_string(minutes / 60) + (m < 10 ? ":0" : ":") + std::to_string(m);
}

namespace {

// Tenths of an hour are minutes / 6, rounded halves to even.
int64_t TenthsOfAnHour(int64_t minutes) { return int64_t(RoundHalfEven(double(minutes) / 6.0)); }

std::string HoursWith(int64_t minutes, std::string_view wholePattern) {
    // 7410 minutes are 1235 tenths; 3 minutes are half a tenth and round to 0.
    const int64_t tenths = TenthsOfAnHour(minutes);
    const int64_t whole = tenths / 10;
    const int64_t tenth = tenths % 10 < 0 ? -(tenths % 10) : tenths % 10;
    // Integer division truncates toward zero, so -9 minutes (-2 tenths) has whole 0, and the minus
    // would be lost without this sign: "-0.2".
    const std::string sign = tenths < 0 && whole == 0 ? "-" : "";
    return sign + FormatNumber(whole, wholePattern) + "." + std::to_string(tenth);
}

}  // namespace

std::string HoursText(int64_t minutes) { return HoursWith(minutes, kGroupedPattern) + "時間"; }

std::string HoursFigure(int64_t minutes) { return HoursWith(minutes, kAtLeastOneDigit); }
