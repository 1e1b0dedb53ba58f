// Number and money texts shared by every window, each rule written once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Format patterns as the program writes them. A backslash in a pattern makes
// the next character literal, so "\\\\#,###,##0" puts one backslash first.
inline constexpr std::string_view kMoneyPattern = "\\\\#,###,##0";  // \12,345  -\500
inline constexpr std::string_view kBalancePattern = "\\\\###,##0";  // same output
inline constexpr std::string_view kGroupedPattern = "#,###,##0";    // 12,345
inline constexpr std::string_view kAtLeastOneDigit = "##0";         // 0 -> "0"
inline constexpr std::string_view kDigitsOrEmpty = "###";           // 0 -> ""
inline constexpr std::string_view kThreeDigits = "000";             // 7 -> "007"
inline constexpr std::string_view kYearPattern = "####";            // 0 -> ""
inline constexpr std::string_view kTwoDigitsOrEmpty = "##";         // 0 -> ""

// Formats a whole number with one of the patterns above: '0' places are always
// written, '#' places only when needed, a ',' anywhere groups by thousands and
// a negative value gets "-" in front of everything (also of the backslash).
std::string FormatNumber(int64_t value, std::string_view pattern);

// Shorthand for the money pattern: "\12,345".
inline std::string Money(int64_t value) { return FormatNumber(value, kMoneyPattern); }

// The leading number of typed text: blanks, tabs and line feeds are ignored
// wherever they stand, then sign, digits, decimal point and exponent (or &H
// hex / &O octal) are read up to the first other character; 0 when none.
double TextValue(std::string_view text);

// Nearest whole number, halves to the even neighbour.
double RoundHalfEven(double v);

// The rounded value when it fits the field's width, else nothing.
std::optional<int16_t> ToInt16(double v);
std::optional<int32_t> ToInt32(double v);

// Rounded and clamped into 16/32 bits, for places that must show something
// instead of refusing (display of damaged values).
int16_t ClampInt16(double v);
int32_t ClampInt32(double v);

// Rounded, clamped to the whole numbers a double holds exactly (±2^53), NaN
// as 0: for computed amounts that may run away (a fit, a typed "1e30").
int64_t ClampInt64(double v);

// UTF-8: characters (code points) in a text; the byte length of the sequence a
// lead byte starts (1 for a byte that starts none); the last character removed.
size_t Utf8Length(std::string_view text);
size_t Utf8SequenceLength(unsigned char lead);
void PopLastCharacter(std::string& text);

// Money text as a person sees it: the backslash shows as the yen sign.
std::string YenOnScreen(std::string_view text);

// An amount in 万 and 億 for a figure too wide to show whole: rounded to
// `unit` (10,000 or 100,000,000 yen), halves to even, without "円":
// "-12億3,457万" or "-12億". A whole yen figure below the unit stays exact.
std::string ManOkuText(int64_t yen, int64_t unit = 10000);

// The record of a set of plays: "N戦 (W勝 L敗 D分)", N their sum.
std::string RecordText(int64_t games, int64_t wins, int64_t losses, int64_t draws);

// The full-width blank that parts the pieces of a Japanese line.
inline constexpr char kIdeographicSpace[] = "\xE3\x80\x80";  // "　"
