/*
 * Turns the bytes of a CSV file into play records, together with the new store, machine and kind
 * entries that the file's names call for, or refuses the whole file with a line and a message.
 * ReadCsvPlays checks the size, decodes the bytes, picks comma or TAB and splits the text. It then
 * hands the records to a Reader, which finds the heading row, maps headings to column kinds and
 * reads each later row in turn: date, amounts, store, machine, times, counts, kind and comment. A
 * Names object per list matches names against that list, hands out Ids for new names and remembers
 * how each raw name was resolved, so later rows agree. The first refusal stops the reading, and
 * the plays and new entries gathered so far are dropped; the notes stay. AddEntries and AddKinds
 * merge new entries into the lists by Id, and DescribeFormat names the encoding and delimiter that
 * were found.
 */
#include "storage/csv_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/expectation.h"
#include "core/play_time.h"
#include "core/text.h"
#include "storage/cp932.h"
#include "storage/user_file.h"

namespace storage {
namespace {

// The meaning of a heading. Other must stay last: its value is the number of kinds that get a slot
// in Columns, so a kind placed after it would have no slot.
enum class Kind {
    Year,
    Month,
    Day,
    Date,
    Toushi,
    Kaishuu,
    Shuushi,
    StoreName,
    StoreId,
    MachineName,
    MachineId,
    Comment,
    Start,
    End,
    Played,
    KindName,
    KindId,
    Spins,
    Jackpots,
    BareId,  // "ID": the store's, the machine's or the kind's, by the column to its right
    Other,
};


bool EndsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// Limits as messages quote them: "32,767", "-32,768～32,767".
std::string Grouped(int64_t v) { return FormatNumber(v, kGroupedPattern); }
// Gives a type's whole range for a message, e.g. int32_t as "-2,147,483,648～2,147,483,647".
template <class T>
std::string Range() {
    return Grouped(std::numeric_limits<T>::min()) + "～" + Grouped(std::numeric_limits<T>::max());
}

// Without blanks (ASCII and full-width) at either end.
std::string_view Trim(std::string_view s) {
    // Both loops repeat, so a mixed run such as a tab, a full-width blank and a space is removed
    // whole. Only blanks and tabs count, so line breaks are kept.
    constexpr std::string_view wide = kIdeographicSpace;
    for (;;) {
        if (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
            s.remove_prefix(1);
        } else if (s.starts_with(wide)) {
            s.remove_prefix(wide.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
            s.remove_suffix(1);
        } else if (s.ends_with(wide)) {
            s.remove_suffix(wide.size());
        } else {
            break;
        }
    }
    return s;
}

// Full-width digits, signs and letters of numbers and Ids as their ASCII twins.
std::string Narrow(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // U+FF01..U+FF5E are EF BC 81..EF BD 9E: the ASCII characters 0x21..0x7E.
        if (c == 0xEF && i + 2 < s.size()) {
            const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
            const unsigned char c2 = static_cast<unsigned char>(s[i + 2]);
            int cp = -1;
            if (c1 == 0xBC && c2 >= 0x81 && c2 <= 0xBF) cp = 0xFF00 + (c2 - 0x80);
            if (c1 == 0xBD && c2 >= 0x80 && c2 <= 0x9E) cp = 0xFF40 + (c2 - 0x80);
            if (cp >= 0) {
                // Each full-width form in these ranges sits 0xFEE0 above its ASCII twin, and this
                // subtraction removes that offset.
                out += char(cp - 0xFF00 + 0x20);
                i += 2;
                continue;
            }
        }
        // The minus sign (E2 88 92) becomes an ASCII hyphen, so the number parsers see a sign.
        if (c == 0xE2 && i + 2 < s.size() && s[i + 1] == '\x88' && s[i + 2] == '\x92') {  // − U+2212
            out += '-';
            i += 2;
            continue;
        }
        // Every other byte, including the parts of other multibyte characters, is copied
        // untouched, so the result is valid UTF-8 whenever the input was.
        out += char(c);
    }
    return out;
}

// The heading is trimmed and narrowed, a trailing unit in brackets is cut off, and the rest is
// trimmed again and upper-cased in ASCII before the lookup. Example: "投資（円）" becomes "投資", which
// is Kind::Toushi; "ｉｄ" becomes "ID", which is Kind::BareId. Any unknown heading is Kind::Other.
Kind KindOf(std::string_view raw) {
    std::string h = Narrow(Trim(raw));
    // A unit in brackets after the heading: 投資(円), 回収（円）, 投資[円].
    for (const auto& [open, close] : std::array<std::pair<std::string_view, std::string_view>, 3>{
             {{"(", ")"}, {"\xEF\xBC\x88", "\xEF\xBC\x89"}, {"[", "]"}}}) {
        const size_t at = h.find(open);
        // The at > 0 test keeps a heading that is only a bracketed unit, such as "(円)", from being
        // cut to nothing. All three bracket pairs are tried in turn on the same text.
        if (at != std::string::npos && at > 0 && EndsWith(h, close)) h.resize(at);
    }
    h = std::string(Trim(h));
    for (char& c : h) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    static const std::unordered_map<std::string, Kind> kHeadings = {
        {"年", Kind::Year},           {"月", Kind::Month},        {"日", Kind::Day},
        {"日付", Kind::Date},         {"年月日", Kind::Date},     {"投資", Kind::Toushi},
        {"回収", Kind::Kaishuu},      {"収支", Kind::Shuushi},    {"店名", Kind::StoreName},
        {"店舗", Kind::StoreName},    {"店舗名", Kind::StoreName}, {"店ID", Kind::StoreId},
        {"台名", Kind::MachineName},  {"機種", Kind::MachineName}, {"機種名", Kind::MachineName},
        {"台ID", Kind::MachineId},    {"コメント", Kind::Comment}, {"メモ", Kind::Comment},
        {"備考", Kind::Comment},      {"ID", Kind::BareId},       {"開始", Kind::Start},
        {"開始時刻", Kind::Start},    {"終了", Kind::End},        {"終了時刻", Kind::End},
        {"稼働", Kind::Played},       {"稼働時間", Kind::Played}, {"時間", Kind::Played},
        {"種別", Kind::KindName},     {"レート", Kind::KindName}, {"種類", Kind::KindName},
        {"種別ID", Kind::KindId},     {"回転数", Kind::Spins},    {"総回転数", Kind::Spins},
        {"回転", Kind::Spins},        {"大当り", Kind::Jackpots}, {"大当たり", Kind::Jackpots},
        {"初当り", Kind::Jackpots},
    };
    auto it = kHeadings.find(h);
    return it == kHeadings.end() ? Kind::Other : it->second;
}

// Other is the last enumerator, so this counts every kind before it, and Columns holds no slot for
// Other.
constexpr size_t kKinds = size_t(Kind::Other);

// Column of each kind (-1 when absent), the first column of a kind counting.
struct Columns {
    std::array<int, kKinds> at;
    Columns() { at.fill(-1); }
    int operator[](Kind k) const { return at[size_t(k)]; }
    bool has(Kind k) const { return at[size_t(k)] >= 0; }
    // Year, month and day make a date only when all three columns are present.
    bool separateDate() const { return has(Kind::Year) && has(Kind::Month) && has(Kind::Day); }
    bool anyDate() const { return separateDate() || has(Kind::Date); }
};

// Reads a heading row into column positions. When both lists are given, each non-blank heading
// goes to used if its column was taken for some kind, and to ignored otherwise.
Columns ColumnsOf(const CsvRow& headings, std::vector<std::string>* used, std::vector<std::string>* ignored) {
    std::vector<Kind> kinds(headings.size());
    for (size_t i = 0; i < headings.size(); ++i) kinds[i] = KindOf(headings[i]);
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] != Kind::BareId) continue;
        // An "ID" heading takes its meaning from the heading to its right: before "店名" it is the
        // store Id. At the end of the row, or before any other heading, it becomes Other, so the
        // BareId slot always stays -1.
        const Kind right = i + 1 < kinds.size() ? kinds[i + 1] : Kind::Other;
        kinds[i] = right == Kind::StoreName     ? Kind::StoreId
                   : right == Kind::MachineName ? Kind::MachineId
                   : right == Kind::KindName    ? Kind::KindId
                                                : Kind::Other;
    }
    Columns c;
    for (size_t i = 0; i < kinds.size(); ++i) {
        // Only the first column of each kind is kept; a later duplicate counts as unused and is
        // listed as ignored.
        if (kinds[i] != Kind::Other && c.at[size_t(kinds[i])] < 0) c.at[size_t(kinds[i])] = int(i);
    }
    // One way of giving the date: the three columns when all are there.
    if (c.separateDate()) {
        // With all three parts present, a 日付 column is dropped; otherwise any lone year, month or
        // day column is dropped. Either way Date reads exactly one form.
        c.at[size_t(Kind::Date)] = -1;
    } else {
        c.at[size_t(Kind::Year)] = c.at[size_t(Kind::Month)] = c.at[size_t(Kind::Day)] = -1;
    }
    // 収支 counts only where 回収 is missing and 投資 is there to add it to.
    if (c.has(Kind::Kaishuu) || !c.has(Kind::Toushi)) c.at[size_t(Kind::Shuushi)] = -1;
    if (used && ignored) {
        for (size_t i = 0; i < headings.size(); ++i) {
            // A column is used when any kind's slot holds its index. Columns dropped by the date
            // and 収支 rules above therefore show up as ignored.
            const bool taken = std::find(c.at.begin(), c.at.end(), int(i)) != c.at.end();
            const std::string name(Trim(headings[i]));
            if (name.empty()) continue;
            (taken ? used : ignored)->push_back(name);
        }
    }
    return c;
}

// ---- numbers -------------------------------------------------------------------

enum class Parsed { Empty, Number, NotNumber };

// A whole number as spreadsheets write it: blanks, a yen sign or backslash,
// grouping commas and a closing "円" are allowed; a fraction is rounded to the
// nearest whole number, halves to even. `value` is ±inf when it is far too large.
Parsed ParseWhole(std::string_view text, double& value) {
    text = Trim(text);
    if (text.empty()) return Parsed::Empty;
    // Most cells are plain digits.
    {
        // The fast path takes an optional '-' and then only ASCII digits, at most 15 of them so
        // that the double is exact. Anything else, such as a comma, a '+' or full-width digits,
        // falls through to the slow path below; "-" alone is too short for this path.
        const bool negative = text[0] == '-';
        size_t i = negative ? 1 : 0;
        if (i < text.size() && text.size() - i <= 15) {
            double v = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i++] - '0');
            if (i == text.size()) {
                value = negative ? -v : v;
                return Parsed::Number;
            }
        }
    }
    // The slow path narrows full-width characters, lets PlainAmount drop the yen sign or backslash
    // and the grouping commas, and then removes a final "円".
    std::string t = PlainAmount(Narrow(text));
    if (EndsWith(t, "円")) t.resize(t.size() - std::string_view("円").size());
    // A cell holding only "円" counts as empty, not as a wrong number.
    if (t.empty()) return Parsed::Empty;
    size_t i = 0;
    bool negative = false;
    if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
    const size_t digitsFrom = i;
    double v = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') v = v * 10 + (t[i++] - '0');
    size_t digits = i - digitsFrom;
    double fraction = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            fraction += (t[i++] - '0') * scale;
            scale /= 10;
            ++digits;
        }
    }
    // A sign or point without any digit, or any character left over, makes the cell not a number;
    // "12a" and "." both fail.
    if (digits == 0 || i != t.size()) return Parsed::NotNumber;
    // Example: "2.5" gives 2 and "3.5" gives 4. The caller checks whether the value fits its
    // field.
    value = RoundHalfEven(v + fraction);
    if (negative) value = -value;
    return Parsed::Number;
}

// ---- dates ---------------------------------------------------------------------

// "2024/5/3", "2024-05-03", "2024.5.3" or "2024年5月3日", a time after a blank ignored.
bool ParseDate(std::string_view text, int& y, int& m, int& d) {
    std::string s = Narrow(Trim(text));
    const size_t blank = s.find(' ');
    // Only the text before the first blank is read, so "2024/5/3 10:00" gives 2024, 5 and 3.
    if (blank != std::string::npos) s.resize(blank);
    int parts[3] = {0, 0, 0};
    size_t i = 0;
    for (int p = 0; p < 3; ++p) {
        const size_t from = i;
        long v = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - from < 6) v = v * 10 + (s[i++] - '0');
        if (i == from) return false;
        parts[p] = int(v);
        if (p == 2) break;
        // Separators may be mixed, as in "2024/5-3". The 年 and 月 marks are three UTF-8 bytes each,
        // hence the fixed length of 3.
        if (i < s.size() && (s[i] == '/' || s[i] == '-' || s[i] == '.')) {
            ++i;
        } else if (s.compare(i, 3, p == 0 ? "年" : "月") == 0) {
            i += 3;
        } else {
            return false;
        }
    }
    // The closing 日 is optional, so "2024年5月3" is accepted too.
    if (s.compare(i, 3, "日") == 0) i += 3;
    if (i != s.size()) return false;
    // No range is checked here: "2024/13/40" parses, and Date refuses it through the calendar.
    y = parts[0];
    m = parts[1];
    d = parts[2];
    return true;
}

// ---- times ----------------------------------------------------------------------

// A time cell as spreadsheets write it: "10:00", "10:00:00" (the seconds are
// dropped), a date and time ("2024/05/03 10:00": the time is taken), or a
// 12-hour clock, as Calc and Excel write times in some languages ("03:30:00 PM",
// "午後 3:30", "12:45:00 AM" for 0:45), given in 24 hours ("15:30").
std::string TimePart(std::string_view text) {
    std::string s(Trim(text));
    int half = 0;  // 1 before noon, 2 after
    const std::pair<std::string_view, int> markers[] = {{"午前", 1}, {"午後", 2}, {"AM", 1}, {"PM", 2},
                                                        {"am", 1},   {"pm", 2},   {"A.M.", 1}, {"P.M.", 2}};
    // Only the first marker found, in this list's order, is removed. It may stand anywhere in the
    // text, so "PM 3:30" and "3:30 PM" both work.
    for (const auto& [marker, which] : markers) {
        const size_t at = s.find(marker);
        if (at == std::string::npos) continue;
        s.erase(at, marker.size());
        half = which;
        break;
    }
    s = std::string(Trim(s));
    const size_t blank = s.find_last_of(" ");
    // Keeping only what follows the last blank drops a date written before the time.
    if (blank != std::string::npos) s.erase(0, blank + 1);
    const size_t first = s.find(':');
    const size_t second = first == std::string::npos ? first : s.find(':', first + 1);
    if (second != std::string::npos) s.resize(second);
    // Without a marker the text goes back as it is, seconds already cut, for ReadClockTime or
    // ReadPlayedTime to judge.
    if (half == 0) return s;
    // Hours 0 to 12 on a 12-hour clock ("午前0時" is midnight too).
    int hours = 0;
    // The hour is everything before the first colon, or the whole text when there is none; it must
    // be one or two ASCII digits.
    const size_t end = std::min(s.find(':'), s.size());
    if (end == 0 || end > 2) return std::string();
    for (size_t i = 0; i < end; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::string();
        hours = hours * 10 + (s[i] - '0');
    }
    if (hours > 12) return std::string();
    // Example: "12:45:00 AM" becomes "12:45", and hour 12 becomes 0, giving "0:45". "午後 3:30" gets
    // hour 3 + 12 and gives "15:30".
    if (hours == 12) hours = 0;
    if (half == 2) hours += 12;
    return std::to_string(hours) + s.substr(end);
}

// ---- names and comments --------------------------------------------------------

// Line breaks and tabs as one blank each run, so a comment of several lines
// reads as one line.
std::string OneLine(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool inBreak = false;
    // Example: "a\r\nb" becomes "a b", because the CR and LF form one run.
    for (char c : s) {
        if (c == '\r' || c == '\n' || c == '\t') {
            if (!inBreak) out += ' ';
            inBreak = true;
        } else {
            out += c;
            inBreak = false;
        }
    }
    return out;
}

// Cuts a text to at most `limit` CP932 bytes at a character, blanks at the end dropped.
void CutToBytes(std::string& text, size_t limit) {
    // Walks one UTF-8 character at a time, measures it by its CP932 length and stops before the
    // character that would pass the limit, so no character is split. The min keeps a truncated
    // sequence at the end inside the text. Blanks left at the end by the cut are then trimmed,
    // which may leave fewer bytes than the limit.
    size_t bytes = 0;
    size_t cut = 0;
    while (cut < text.size()) {
        const size_t n =
            std::min(Utf8SequenceLength(static_cast<unsigned char>(text[cut])), text.size() - cut);
        const size_t w = Cp932Length(std::string_view(text).substr(cut, n));
        if (bytes + w > limit) break;
        bytes += w;
        cut += n;
    }
    text.resize(cut);
    text.resize(Trim(text).size());
}

// A name as the lists can hold it: one line, storable, at most 16 CP932
// bytes cut at a character.
std::string ListName(std::string_view raw, bool& shortened) {
    // Control characters become blanks here, so the ends are trimmed again.
    std::string safe(Trim(FileSafeText(Trim(OneLine(raw)))));
    shortened = false;
    // Only a name over the limit is cut and flagged. The flag makes Resolve check whether another
    // long name of the file was already cut to the same text.
    if (Cp932Length(safe) > kMaxListNameBytes) {
        CutToBytes(safe, kMaxListNameBytes);
        shortened = true;
    }
    return safe;
}

// Row uses this to tell whether a comment had characters it reports as replaced.
bool HasUnstorable(std::string_view s) { return s.find('"') != std::string_view::npos || !FitsCp932(s); }

// ---- the reader ----------------------------------------------------------------

std::string Quoted(std::string_view text) { return "「" + std::string(Trim(text)) + "」"; }

// Reads the records of one split file into out. Read finds the heading row and calls Row for each
// later record until the first refusal; each Row appends one CsvPlay, skips the row with a note,
// or sets out's error. The Reader holds references to the calendar and to out, so both must
// outlive it.
class Reader {
public:
    // Each Names object writes its new entries straight into the matching list of out.
    Reader(const SMData& stores, const SMData& machines, const KindData& kinds, const CalcMonth& calendar,
           int32_t room, CsvImport& out)
        : stores_(stores.Records(), "店", out.newStores),
          machines_(machines.Records(), "台", out.newMachines),
          kinds_(kinds.Records(), "種別", out.newKinds),
          calendar_(calendar),
          room_(room),
          out_(out) {}

    void Read(const CsvSplit& split) {
        split_ = &split;
        const std::vector<CsvRecord>& records = split.records;
        size_t head = 0;
        // The heading row is the first of the first 20 records whose headings give a date. Records
        // above it, such as a title line, are skipped.
        for (; head < records.size() && head < 20; ++head) {
            if (ColumnsOf(split.Fields(records[head]), nullptr, nullptr).anyDate()) break;
        }
        // When no heading row is found, the same 20 records are first checked for fields made only
        // of '?', and that more specific message replaces the general one.
        if (head == records.size() || head == 20) {
            for (size_t r = 0; r < records.size() && r < 20; ++r) {
                if (LostJapanese(split.Fields(records[r]))) {
                    Fail(records[r].line, kLostJapaneseText);
                    return;
                }
            }
            Fail(records.empty() ? 1 : records.front().line,
                 "日付の列が見つかりません。見出しの行に「年」「月」「日」の列か「日付」の列が必要です。");
            return;
        }
        // Read again with the lists given, so out's used and ignored columns describe the chosen
        // heading row.
        cols_ = ColumnsOf(split.Fields(records[head]), &out_.usedColumns, &out_.ignoredColumns);
        if (!cols_.has(Kind::Toushi) && !cols_.has(Kind::Kaishuu)) {
            Fail(records[head].line, "金額の列が見つかりません。見出しの行に「投資」か「回収」の列が必要です。");
            return;
        }
        // The loop checks out_.ok() before each row, so it stops right after the first refusal.
        out_.plays.reserve(records.size() - head);
        for (size_t r = head + 1; r < records.size() && out_.ok(); ++r) Row(records[r]);
    }

private:
    // The names of one list: those it has, and the new ones with their Ids.
    class Names {
    public:
        // Indexes an existing list by name and by Id. A name that appears twice keeps its first
        // Id, and every Id is marked used, so no new entry takes one.
        template <class Entry>
        Names(const std::vector<Entry>& list, const char* what, std::vector<MasterRecord>& added)
            : what_(what), idHeading_(std::string(what) + "ID"), added_(added) {
            for (const Entry& m : list) {
                byName_.emplace(m.DName, m.DId);
                used_.insert(m.DId);
                byId_.emplace(m.DId, m.DName);
            }
        }
        const char* What() const { return what_; }
        const std::string& IdHeading() const { return idHeading_; }
        const std::string* NameOf(int16_t id) const {
            auto it = byId_.find(id);
            return it == byId_.end() ? nullptr : &it->second;
        }
        const int16_t* Find(const std::string& name) const {
            auto it = byName_.find(name);
            return it == byName_.end() ? nullptr : &it->second;
        }
        // A new entry: the Id the file gives when it is free, else the lowest free one.
        std::optional<int16_t> Add(const std::string& name, std::optional<int16_t> wanted) {
            int16_t id = 0;
            // The file's Id is honoured only when it is in 1..kMaxListId and free. Otherwise the
            // lowest free Id from next_ upward is taken; next_ only moves forward, and Ids below
            // it are all used. Example: with list Ids 1, 2 and 4 and no wanted Id, the first new
            // entry gets 3 and the next gets 5.
            if (wanted && *wanted >= 1 && *wanted <= kMaxListId && !used_.count(*wanted)) {
                id = *wanted;
            } else {
                while (next_ <= kMaxListId && used_.count(next_)) ++next_;
                if (next_ > kMaxListId) return std::nullopt;
                id = next_;
            }
            used_.insert(id);
            byName_.emplace(name, id);
            byId_.emplace(id, name);
            // Each new entry is also appended to out's list, in the order of creation.
            added_.push_back(MasterRecord{id, name});
            return id;
        }

        // A name cut to the list's length stands for the first long name of
        // this file that was cut to it; another long name cut to the same
        // is a different entry.
        bool ClaimedByOther(const std::string& name, const std::string& raw) const {
            auto it = claimedBy_.find(name);
            return it != claimedBy_.end() && it->second != raw;
        }
        void Claim(const std::string& name, const std::string& raw) { claimedBy_.emplace(name, raw); }
        // `name` with "~2", "~3", ... at its end (cut to make room) that no
        // entry has yet.
        std::string Distinct(const std::string& name) const {
            // The suffix is added after the name is cut by the suffix's length, so the result
            // still fits the list's limit; ASCII "~k" takes as many CP932 bytes as string bytes.
            // Example: when "name" is taken, "name~2" is tried, then "name~3".
            for (int k = 2;; ++k) {
                const std::string end = "~" + std::to_string(k);
                std::string candidate = name;
                CutToBytes(candidate, kMaxListNameBytes - end.size());
                candidate += end;
                if (!Find(candidate) && !claimedBy_.count(candidate)) return candidate;
            }
        }

        using Resolved = std::pair<int16_t, std::string>;
        // Looks up the file's raw text by view, through the transparent hash below.
        const Resolved* Seen(std::string_view raw) const {
            auto it = seen_.find(raw);
            return it == seen_.end() ? nullptr : &it->second;
        }
        void Remember(const std::string& raw, int16_t id, const std::string& shown) {
            seen_.emplace(raw, Resolved{id, shown});
        }

    private:
        // Found by a view of the file's text, without a string made for it.
        struct TextHash {
            using is_transparent = void;
            // Stored std::string keys and string_view lookups both hash as string_view, so they
            // agree; with equal_to<> this lets find take a view.
            size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
        };
        // Maps a raw name as written in the file to the Id and the shown name it was resolved to.
        std::unordered_map<std::string, Resolved, TextHash, std::equal_to<>> seen_;
        // Maps a cut name to the raw long name that first produced it.
        std::unordered_map<std::string, std::string> claimedBy_;
        const char* what_;
        std::string idHeading_;  // "店ID", as messages name the column
        std::vector<MasterRecord>& added_;
        std::unordered_map<std::string, int16_t> byName_;
        std::unordered_map<int16_t, std::string> byId_;
        std::unordered_set<int16_t> used_;
        int16_t next_ = 1;
    };

    // Setting error makes out not ok, which ends Read's loop, so only the first failure of a file
    // is recorded.
    void Fail(int32_t line, std::string text) {
        out_.errorLine = line;
        out_.error = std::move(text);
    }

    // Every note is counted, but only the first kMaxCsvNotes are kept as text, so noteCount can be
    // larger than notes.size().
    void Note(int32_t line, std::string text) {
        ++out_.noteCount;
        if (out_.notes.size() < kMaxCsvNotes) out_.notes.push_back(CsvNote{line, std::move(text)});
    }

    std::string_view Field(const CsvRecord& rec, Kind k) const {
        const int c = cols_[k];
        // A kind without a column reads as an empty cell, so absent columns behave like blank
        // ones.
        return c >= 0 ? split_->Field(rec, size_t(c)) : std::string_view();
    }

    // A whole number of a column; false (and the file refused) when it is not one.
    bool Number(const CsvRecord& rec, Kind k, const char* heading, double& v) {
        // An empty cell gives 0 and true; only text that is not a number refuses the file.
        v = 0;
        const std::string_view text = Field(rec, k);
        if (ParseWhole(text, v) == Parsed::NotNumber) {
            Fail(rec.line, std::string(heading) + Quoted(text) + "は数値ではありません。");
            return false;
        }
        return true;
    }

    bool Amount(const CsvRecord& rec, Kind k, const char* heading, int32_t& field) {
        double v = 0;
        if (!Number(rec, k, heading, v)) return false;
        // ToInt32 decides whether the rounded value fits. The ±inf of a huge cell fails here too,
        // and the message gives the range.
        const std::optional<int32_t> fits = ToInt32(v);
        if (!fits) {
            Fail(rec.line, std::string(heading) + Quoted(Field(rec, k)) +
                               "は大きすぎて入りません（" + Range<int32_t>() + "）。");
            return false;
        }
        field = *fits;
        return true;
    }

    // 開始, 終了 and 稼働 of a row; false (and the file refused) when one is filled in but is no time.
    bool Times(const CsvRecord& rec, PlayRecord& p) {
        auto clock = [&](Kind k, const char* heading, int16_t& field) {
            const std::string_view text = Field(rec, k);
            // A blank start or end leaves its field as it was. A filled one must read as a clock
            // time once TimePart has cleaned it.
            if (Trim(text).empty()) return true;
            const std::optional<int16_t> t = ReadClockTime(TimePart(text));
            if (!t) {
                Fail(rec.line, std::string(heading) + Quoted(text) + "は時刻として読めません（10:00 の形で）。");
                return false;
            }
            field = *t;
            return true;
        };
        if (!clock(Kind::Start, "開始", p.DStart) || !clock(Kind::End, "終了", p.DEnd)) return false;
        // When both times were read (0 or more), the minutes come from them, and 稼働 is not read
        // even when it is filled in.
        if (p.DStart >= 0 && p.DEnd >= 0) {
            p.DMinutes = MinutesBetween(p.DStart, p.DEnd);
            return true;
        }
        const std::string_view played = Field(rec, Kind::Played);
        if (Trim(played).empty()) return true;
        const std::optional<int16_t> m = ReadPlayedTime(TimePart(played));
        if (!m) {
            Fail(rec.line, "稼働" + Quoted(played) + "は時間として読めません（5:30 か 5.5 の形で、24時間まで）。");
            return false;
        }
        p.DMinutes = *m;
        return true;
    }

    // 回転数 and 大当り of a row; false (and the file refused) when one is filled in but is no count.
    bool Counts(const CsvRecord& rec, PlayRecord& p) {
        auto count = [&](Kind k, const char* heading, int32_t max, int32_t& field) {
            const std::string_view text = Field(rec, k);
            // Only an empty cell means not noted. Otherwise grouping commas are removed, and
            // ReadCount judges the rest against max.
            if (text.empty()) {
                field = PlayRecord::kNotNoted;
                return true;
            }
            std::string digits(Trim(text));
            std::erase(digits, ',');  // "1,234" as a spreadsheet groups it
            const std::optional<int32_t> n = ReadCount(digits, max);
            if (!n) {
                Fail(rec.line, std::string(heading) + Quoted(text) + "は" + std::to_string(max) +
                                   "までの0以上の整数として読めません。");
                return false;
            }
            field = *n;
            return true;
        };
        return count(Kind::Spins, "回転数", kMaxSpins, p.DSpins) &&
               count(Kind::Jackpots, "大当り", kMaxJackpots, p.DJackpots);
    }

    // Reads the row's date into p. none is set when the row has no date at all, which Row skips
    // with a note; a date that is there but wrong refuses the file.
    bool Date(const CsvRecord& rec, PlayRecord& p, bool& none) {
        none = false;
        int y = 0, m = 0, d = 0;
        std::string_view text;  // the date column's text, when the date is one column
        if (cols_.separateDate()) {
            double v[3];
            const Kind kinds[3] = {Kind::Year, Kind::Month, Kind::Day};
            const char* names[3] = {"年", "月", "日"};
            bool any = false;
            for (int i = 0; i < 3; ++i) {
                // Each part must be a number or blank, and the row counts as dated when any of the
                // three is filled.
                if (!Number(rec, kinds[i], names[i], v[i])) return false;
                any = any || !Trim(Field(rec, kinds[i])).empty();
            }
            if (!any) {
                none = true;
                return true;
            }
            // Clamping before the cast keeps inf or a huge value within int; such values then fail
            // the int16 check below.
            auto part = [](double x) { return int(std::clamp(x, -99999.0, 99999.0)); };
            y = part(v[0]);
            m = part(v[1]);
            d = part(v[2]);
        } else {
            text = Field(rec, Kind::Date);
            if (Trim(text).empty()) {
                none = true;
                return true;
            }
            if (!ParseDate(text, y, m, d)) {
                Fail(rec.line, "日付" + Quoted(text) + "を読み取れません（2024/5/3、2024-05-03、2024年5月3日の形で）。");
                return false;
            }
        }
        std::string youbi;
        const bool fits = ToInt16(y) && ToInt16(m) && ToInt16(d);
        // CalcYoubi doubles as the validity check: a date it cannot give a weekday for is refused.
        if (!fits || !calendar_.CalcYoubi(youbi, int16_t(y), int16_t(m), int16_t(d))) {
            // With three columns there is no single cell to quote, so the message rebuilds the
            // date from the parts.
            const std::string shown =
                cols_.separateDate()
                    ? "「" + std::to_string(y) + "年" + std::to_string(m) + "月" + std::to_string(d) + "日」"
                    : Quoted(text);
            Fail(rec.line, "日付" + shown + "は暦にありません（" + std::to_string(kFirstYear) + "年～" + std::to_string(kLastYear) +
                               "年の実在する日付が使えます）。");
            return false;
        }
        p.DYear = int16_t(y);
        p.DMonth = int16_t(m);
        p.DDay = int16_t(d);
        return true;
    }

    // Store or machine of a row: by name when the file gives one, else by Id.
    bool Master(const CsvRecord& rec, Names& names, Kind nameKind, Kind idKind, int16_t& id, std::string& shown) {
        std::optional<int16_t> fileId;
        const std::string_view idText = Field(rec, idKind);
        // The Id column is read whenever it exists, even when the name decides. An Id that is not
        // a whole number or does not fit int16 refuses the file, and an empty Id cell reads as 0.
        if (cols_.has(idKind)) {
            double v = 0;
            if (!Number(rec, idKind, names.IdHeading().c_str(), v)) return false;
            fileId = ToInt16(v);
            if (!fileId) {
                Fail(rec.line, names.IdHeading() + Quoted(idText) + "は大きすぎて入りません（" + Range<int16_t>() + "）。");
                return false;
            }
        }
        // A "'" that the writer put before a formula-like name is removed, with blanks trimmed on
        // both sides of it.
        const std::string_view rawView = Trim(WithoutTextGuard(Trim(Field(rec, nameKind))));
        if (rawView.empty() || rawView == kUnknownName) {
            ByIdOnly(names, fileId, id, shown);
            return true;
        }
        // A name seen before goes where it went then.
        if (const auto* seen = names.Seen(rawView)) {
            id = seen->first;
            shown = seen->second;
            return true;
        }
        const std::string raw(rawView);
        bool named = true;
        if (!Resolve(rec, names, raw, fileId, idText, id, shown, named)) return false;
        // A name that stood for no name leaves each row to its own Id.
        if (named) names.Remember(raw, id, shown);
        return true;
    }

    // A row without a usable name: the store or machine the file's Id names,
    // shown by its list name, else "(不明)".
    static void ByIdOnly(Names& names, std::optional<int16_t> fileId, int16_t& id, std::string& shown) {
        id = fileId.value_or(0);
        const std::string* known = id != 0 ? names.NameOf(id) : nullptr;
        shown = known ? *known : kUnknownName;
    }

    // Matching goes in steps. The file-safe name is looked up in the list as it is, then the list
    // form from ListName (one line, cut), made distinct when another long name already claimed
    // that cut. That form is looked up again, and only then is a new entry added.
    bool Resolve(const CsvRecord& rec, Names& names, const std::string& raw, std::optional<int16_t> fileId,
                 std::string_view idText, int16_t& id, std::string& shown, bool& named) {
        std::string clean = FileSafeText(raw);
        if (const int16_t* found = names.Find(clean)) {
            id = *found;
            shown = clean;
            return true;
        }
        bool shortened = false;
        std::string name = ListName(raw, shortened);
        if (shortened) {
            if (names.ClaimedByOther(name, raw)) name = names.Distinct(name);
            names.Claim(name, raw);
        }
        if (name.empty() || name == kUnknownName) {
            // Nothing printable, or the unknown name once control characters
            // are gone: as if the file had no name there. "(不明)" is never a
            // name of the lists.
            ByIdOnly(names, fileId, id, shown);
            named = false;
            return true;
        }
        if (const int16_t* found = names.Find(name)) {
            id = *found;
            shown = name;
            return true;
        }
        // The file's Id is offered only when the Id cell is filled, so an empty cell, read as 0,
        // never asks for Id 0.
        const std::optional<int16_t> added = names.Add(name, Trim(idText).empty() ? std::nullopt : fileId);
        if (!added) {
            Fail(rec.line, std::string("新しい") + names.What() + "名" + Quoted(raw) + "を登録できません。" +
                               names.What() + "のID（1～" + std::to_string(kMaxListId) + "）に空きがありません。");
            return false;
        }
        // A note is given only when the stored name differs from the file's text, because it was
        // cut or had characters replaced.
        if (name != raw) {
            Note(rec.line, std::string(names.What()) + "名" + Quoted(raw) + "は" + Quoted(name) +
                               "として登録します（" + std::to_string(kMaxListNameBytes) +
                               "バイトまで、保存できない文字は置き換え）。");
        }
        id = *added;
        shown = name;
        return true;
    }

    void Row(const CsvRecord& rec) {
        bool empty = true;
        // A row of nothing but blank cells is skipped without a note.
        for (size_t i = 0; i < rec.count && empty; ++i) empty = Trim(split_->Field(rec, i)).empty();
        if (empty) return;
        CsvPlay cp;
        cp.line = rec.line;
        PlayRecord& p = cp.play;
        bool noDate = false;
        if (!Date(rec, p, noDate)) return;
        if (noDate) {
            Note(rec.line, "日付がないため読み込みません。");
            return;
        }
        // A missing amount column reads as 0.
        if (!Amount(rec, Kind::Toushi, "投資", p.DToushi) || !Amount(rec, Kind::Kaishuu, "回収", p.DKaishuu)) return;
        if (cols_.has(Kind::Shuushi)) {
            int32_t balance = 0;
            if (!Amount(rec, Kind::Shuushi, "収支", balance)) return;
            // The sum is taken in double, so it cannot overflow before the range check. Example:
            // 投資 10000 and 収支 -3000 give 回収 7000.
            const std::optional<int32_t> payout = ToInt32(double(p.DToushi) + double(balance));
            if (!payout) {
                Fail(rec.line, "投資と収支から求めた回収が大きすぎて入りません（" +
                               Grouped(std::numeric_limits<int32_t>::max()) + "まで）。");
                return;
            }
            p.DKaishuu = *payout;
        }
        // This is checked after 収支 has set 回収, so a row with 投資 0 and 収支 0 is skipped too.
        if (p.DToushi == 0 && p.DKaishuu == 0) {
            Note(rec.line, "投資も回収も0のため読み込みません。");
            return;
        }
        if (!Master(rec, stores_, Kind::StoreName, Kind::StoreId, p.DSId, cp.storeName)) return;
        if (!Master(rec, machines_, Kind::MachineName, Kind::MachineId, p.DMId, cp.machineName)) return;
        if (!Times(rec, p) || !Counts(rec, p)) return;
        // Kinds are read only when the file has a kind column; otherwise DKId stays as PlayRecord
        // sets it.
        if (cols_.has(Kind::KindName) || cols_.has(Kind::KindId)) {
            if (!Master(rec, kinds_, Kind::KindName, Kind::KindId, p.DKId, cp.kindName)) return;
            // A play without a kind shows empty cells, as the grid shows it.
            if (p.DKId == 0) cp.kindName.clear();
        }
        const std::string_view comment = WithoutTextGuard(Field(rec, Kind::Comment));
        if (IsStoredForm(comment)) {
            // Nearly every comment: one line the file holds as it is.
            p.DComment = comment;
        } else {
            // Otherwise the comment is made one line and file-safe, and a single note says which
            // of the two changes happened.
            const std::string oneLine = OneLine(comment);
            p.DComment = FileSafeText(oneLine);
            const bool joined = oneLine != comment;
            const bool replaced = HasUnstorable(oneLine);
            if (joined && replaced) {
                Note(rec.line, "コメントの改行を空白にし、保存できない文字を置き換えました。");
            } else if (joined) {
                Note(rec.line, "コメントの改行を空白にしました。");
            } else if (replaced) {
                Note(rec.line, "コメントの保存できない文字を置き換えました。");
            }
        }
        // The room check comes last, so a row with another problem reports that problem first.
        // room is how many plays the file may add in all.
        if (int32_t(out_.plays.size()) >= room_) {
            Fail(rec.line, "成績は全部で" + Grouped(kMaxPlays) + "件までのため、この行から先は入りません。");
            return;
        }
        out_.plays.push_back(std::move(cp));
    }

    // Built from the lists given to the constructor; each writes its new entries into out.
    Names stores_;
    Names machines_;
    Names kinds_;
    const CsvSplit* split_ = nullptr;
    const CalcMonth& calendar_;
    int32_t room_;
    CsvImport& out_;
    // Set by Read from the heading row before any call to Row.
    Columns cols_;
};

}  // namespace

namespace {
CsvImport ReadCsvPlaysOrThrow(std::string_view bytes, const SMData& stores, const SMData& machines,
                              const CalcMonth& calendar, int32_t room, const KindData& kinds);
}  // namespace

std::string CsvImport::ErrorText() const {
    // Example: errorLine 12 puts "12行目: " before the message; 0, for a file-wide error, gives the
    // message alone.
    return errorLine > 0 ? std::to_string(errorLine) + "行目: " + error : error;
}

CsvImport ReadCsvPlays(std::string_view bytes, const SMData& stores, const SMData& machines,
                       const CalcMonth& calendar, int32_t room, const KindData& kinds) {
    // A std::bad_alloc during reading becomes an ordinary refusal with no line.
    try {
        return ReadCsvPlaysOrThrow(bytes, stores, machines, calendar, room, kinds);
    } catch (const std::bad_alloc&) {
        CsvImport failed;
        failed.error = kOutOfMemory;
        return failed;
    }
}

namespace {

CsvImport ReadCsvPlaysOrThrow(std::string_view bytes, const SMData& stores, const SMData& machines,
                              const CalcMonth& calendar, int32_t room, const KindData& kinds) {
    CsvImport out;
    // The size is checked on the raw bytes, before any decoding.
    if (bytes.size() > size_t(kMaxCsvBytes)) {
        out.error = "ファイルが大きすぎます（" + std::to_string(kMaxCsvBytes / (1024 * 1024)) + "MBまで）。";
        return out;
    }
    std::string converted;
    // text may view either bytes or converted, so converted must live until the split is done.
    const std::string_view text = DecodeCsvBytes(bytes, out.encoding, converted);
    out.delimiter = GuessDelimiter(text);
    CsvSplit split = SplitCsv(text, out.delimiter);
    if (!split.ok()) {
        out.errorLine = split.errorLine;
        out.error = split.error;
        return out;
    }
    if (split.records.empty()) {
        out.error = "ファイルにデータがありません。";
        return out;
    }
    // The Reader is a temporary; all of its results are in out.
    Reader(stores, machines, kinds, calendar, room, out).Read(split);
    // A refused file keeps no plays and no new entries, so nothing half-read can be added; its
    // notes stay.
    if (!out.ok()) {
        out.plays.clear();
        out.newStores.clear();
        out.newMachines.clear();
        out.newKinds.clear();
    }
    return out;
}

}  // namespace

// Each entry is inserted before the first record with a larger Id, so a list sorted by Id stays
// sorted, and the list is then rebuilt from the merged copy. Example: Ids 1 and 5 with a new 3
// give 1, 3, 5.
void AddEntries(SMData& list, const std::vector<MasterRecord>& entries) {
    if (entries.empty()) return;
    std::vector<MasterRecord> all = list.Records();
    for (const MasterRecord& e : entries) {
        auto at = std::find_if(all.begin(), all.end(), [&e](const MasterRecord& m) { return m.DId > e.DId; });
        all.insert(at, e);
    }
    list.Clear();
    for (const MasterRecord& m : all) list.Append(m);
}

void AddKinds(KindData& list, const std::vector<MasterRecord>& entries) {
    if (entries.empty()) return;
    std::vector<KindRecord> all = list.Records();
    const std::vector<KindRecord> usual = UsualKinds();
    for (const MasterRecord& e : entries) {
        // A new kind gets zero prices and the ball unit, unless a usual kind has the same name; it
        // then takes that kind's prices and unit, and when several match, the last one wins.
        KindRecord k{e.DId, KindNameText(e.DName), 0, KindUnit::Ball, 0};
        for (const KindRecord& u : usual) {
            if (u.DName == k.DName) {
                k.DLendPrice = u.DLendPrice;
                k.DUnit = u.DUnit;
                k.DExchangePrice = u.DExchangePrice;
            }
        }
        auto at = std::find_if(all.begin(), all.end(), [&k](const KindRecord& m) { return m.DId > k.DId; });
        all.insert(at, k);
    }
    // The merged copy replaces the whole list at once.
    list.Replace(std::move(all));
}

bool LostJapanese(const CsvRow& fields) {
    int lost = 0;
    for (const std::string& f : fields) {
        const std::string_view t = Trim(f);
        if (!t.empty() && t.find_first_not_of('?') == std::string_view::npos) ++lost;
    }
    return lost >= 2;
}

// Example: Cp932 with '\t' gives "Shift_JIS（CP932）・タブ区切り". Any delimiter other than TAB is
// described as a comma.
std::string DescribeFormat(CsvEncoding encoding, char delimiter) {
    std::string s;
    switch (encoding) {
        case CsvEncoding::Utf8:
            s = "UTF-8";
            break;
        case CsvEncoding::Utf8WithMark:
            s = "UTF-8（BOM付き）";
            break;
        case CsvEncoding::Cp932:
            s = "Shift_JIS（CP932）";
            break;
        case CsvEncoding::Utf16:
            s = "UTF-16";
            break;
    }
    return s + (delimiter == '\t' ? "・タブ区切り" : "・カンマ区切り");
}

}  // namespace storage
