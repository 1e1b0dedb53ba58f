#include "storage/user_file.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "core/budget.h"
#include "core/play_time.h"
#include "core/text.h"
#include "storage/cp932.h"
#include "storage/field_reader.h"
#include "storage/load_check.h"
#include "storage/file_io.h"
#include "storage/save.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace storage {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFullWidthQuote = "＂";

// The part of FileSafeText that the writers do while they build the text;
// the rest happens when the text is encoded.
void AppendFileSafe(std::string& out, std::string_view text) {
    size_t done = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char u = static_cast<unsigned char>(text[i]);
        if (u >= 0x20 && u != 0x7F && u != '"') continue;
        out.append(text.data() + done, i - done);
        if (u == '"') {
            out += kFullWidthQuote;
        } else {
            out += ' ';
        }
        done = i + 1;
    }
    out.append(text.data() + done, text.size() - done);
}

bool NeedsFileSafe(std::string_view text) {
    // Eight bytes at a time: whether some byte is below 0x20, a DEL or a
    // quote (each test exact for "some byte", which is all that is asked).
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    const auto any = [&](size_t i) {
        uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        const uint64_t quote = w ^ (kOnes * '"');
        const uint64_t del = w ^ (kOnes * 0x7F);
        return ((((w - kOnes * 0x20) & ~w) | ((quote - kOnes) & ~quote) | ((del - kOnes) & ~del)) & kHighs) != 0;
    };
    const size_t n = text.size();
    if (n < 8) {
        for (const char c : text) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F || u == '"') return true;
        }
        return false;
    }
    for (size_t i = 0; i + 8 < n; i += 8) {
        if (any(i)) return true;
    }
    return any(n - 8);  // the last eight bytes, which may overlap the ones before
}

// The writers build either UTF-8 text (the section texts) or the file's bytes
// directly; the layout is written once, only how a text is added differs.
struct Utf8Out {
    static void Label(std::string& out, std::string_view label) { out += label; }
    static void Text(std::string& out, std::string_view text) { AppendFileSafe(out, text); }
};
struct Cp932Out {
    static void Label(std::string& out, std::string_view label) { AppendCp932Lossy(label, out); }
    static void Text(std::string& out, std::string_view text) {
        if (!NeedsFileSafe(text)) {
            AppendCp932Lossy(text, out);
            return;
        }
        std::string safe;
        AppendFileSafe(safe, text);
        AppendCp932Lossy(safe, out);
    }
};

template <class Out>
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    Out::Text(out, text);
    out += '"';
}

char* PutNumber(char* p, int64_t v) { return std::to_chars(p, p + 24, v).ptr; }

void AppendNumber(std::string& out, int64_t v) {
    char buf[24];
    out.append(buf, PutNumber(buf, v));
}

template <class Out>
void AppendStates(std::string& out, const States& s) {
    Out::Label(out, kStatesLabel);
    out += kLineEnd;
    out += "\"Sound\",";
    out += s.Sound ? '1' : '0';
    out += kLineEnd;
    out += "\"WakeKin\",";
    AppendNumber(out, s.WakeKin);
    out += kLineEnd;
    // A limit that is not set is not written: a ledger without a budget keeps
    // the file it always had.
    for (const budget::LimitField& f : budget::kLimitFields) {
        const int32_t v = s.Budget.*f.field;
        if (v == 0) continue;
        out += '"';
        out += f.key;
        out += "\",";
        AppendNumber(out, v);
        out += kLineEnd;
    }
    out += kLineEnd;
}

template <class Out>
void AppendMaster(std::string& out, const SMData& list, std::string_view label) {
    Out::Label(out, label);
    out += kLineEnd;
    for (const MasterRecord& r : list.Records()) {
        if (r.DId == 0) continue;
        AppendNumber(out, r.DId);
        out += ',';
        AppendQuoted<Out>(out, r.DName);
        out += kLineEnd;
    }
    out += kLineEnd;
}

bool IsSectionLabel(std::string_view v) {
    for (const char* label :
         {kStatesLabel, kStoreLabel, kMachineLabel, kKindLabel, kSpecsLabel, kDetailsLabel, kDataLabel}) {
        if (v == label) return true;
    }
    return false;
}

template <class Out>
void AppendKinds(std::string& out, const KindData& kinds) {
    if (kinds.Records().empty()) return;  // a file without kinds stays as it was
    Out::Label(out, kKindLabel);
    out += kLineEnd;
    for (const KindRecord& k : kinds.Records()) {
        if (k.DId == 0) continue;
        AppendNumber(out, k.DId);
        out += ',';
        AppendQuoted<Out>(out, KindNameText(k.DName));
        out += ',';
        AppendNumber(out, k.DLendPrice);
        out += ',';
        AppendNumber(out, int64_t(k.DUnit));
        out += ',';
        AppendNumber(out, k.DExchangePrice);
        out += kLineEnd;
    }
    out += kLineEnd;
}

template <class Out>
void AppendSpecs(std::string& out, const MachineSpecData& specs) {
    if (specs.Records().empty()) return;  // a file without specs stays as it was
    Out::Label(out, kSpecsLabel);
    out += kLineEnd;
    for (const MachineSpec& m : specs.Records()) {
        if (m.DId == 0) continue;
        char buf[4 * 25];
        char* e = buf;
        for (const int64_t v : {int64_t(m.DId), int64_t(m.DOdds), int64_t(m.DAverageBalls), int64_t(m.DPayoutRate)}) {
            e = PutNumber(e, v);
            *e++ = ',';
        }
        out.append(buf, e - 1);
        out += kLineEnd;
    }
    out += kLineEnd;
}

template <class Out>
void AppendDetails(std::string& out, const Data& plays) {
    const std::vector<PlayRecord>& list = plays.Records();
    if (std::none_of(list.begin(), list.end(), [](const PlayRecord& p) { return p.HasDetails(); })) return;
    Out::Label(out, kDetailsLabel);
    out += kLineEnd;
    for (size_t k = 0; k < list.size(); ++k) {
        const PlayRecord& p = list[k];
        if (!p.HasDetails()) continue;
        char buf[kTimeDetailsFields * 25];
        char* e = buf;
        for (const int64_t v : {int64_t(k + 1), int64_t(p.DYear), int64_t(p.DMonth), int64_t(p.DDay),
                                int64_t(p.DToushi), int64_t(p.DKaishuu), int64_t(p.DStart), int64_t(p.DEnd),
                                int64_t(p.DMinutes), int64_t(p.DKId)}) {
            e = PutNumber(e, v);
            *e++ = ',';
        }
        out.append(buf, e - 1);
        // The counts only when noted: a play with times alone keeps the line it always had.
        if (p.DSpins >= 0 || p.DJackpots >= 0) {
            out += ',';
            AppendNumber(out, p.DSpins);
            out += ',';
            AppendNumber(out, p.DJackpots);
        }
        out += kLineEnd;
    }
    out += kLineEnd;
}

template <class Out>
void AppendPlays(std::string& out, const Data& plays) {
    Out::Label(out, kDataLabel);
    out += kLineEnd;
    for (const PlayRecord& p : plays.Records()) {
        char buf[7 * 25];
        char* e = buf;
        for (const int64_t v : {int64_t(p.DYear), int64_t(p.DMonth), int64_t(p.DDay), int64_t(p.DToushi),
                                int64_t(p.DKaishuu), int64_t(p.DSId), int64_t(p.DMId)}) {
            e = PutNumber(e, v);
            *e++ = ',';
        }
        out.append(buf, e);
        AppendQuoted<Out>(out, p.DComment);
        out += kLineEnd;
    }
    out += kLineEnd;
}

size_t MasterSizeHint(const SMData& list) {
    size_t n = 32;
    for (const MasterRecord& r : list.Records()) n += 12 + r.DName.size();
    return n;
}
size_t PlaysSizeHint(const Data& plays) {
    size_t n = 16;
    for (const PlayRecord& p : plays.Records()) n += 48 + p.DComment.size() + (p.HasDetails() ? 56 : 0);
    return n;
}

// Sections AppendLedger leaves out, and where the details would stand.
struct LeftOut {
    bool details = false;
    bool plays = false;
    size_t detailsAt = 0;
};

template <class Out>
void AppendLedger(std::string& out, const AppObjects& app, LeftOut* leftOut = nullptr) {
    const bool plays = leftOut == nullptr || !leftOut->plays;
    out.reserve(64 + MasterSizeHint(app.StoreList) + MasterSizeHint(app.MachineList) +
                (plays ? PlaysSizeHint(app.Plays) : 0));
    AppendStates<Out>(out, app.Settings);
    AppendMaster<Out>(out, app.StoreList, kStoreLabel);
    AppendMaster<Out>(out, app.MachineList, kMachineLabel);
    AppendKinds<Out>(out, app.KindList);
    AppendSpecs<Out>(out, app.MachineSpecs);
    if (leftOut != nullptr && leftOut->details) {
        leftOut->detailsAt = out.size();
    } else {
        AppendDetails<Out>(out, app.Plays);
    }
    if (plays) AppendPlays<Out>(out, app.Plays);
}

// Builds a section's bytes with `append` and adds them to the file.
template <class Append>
bool AppendSection(const std::string& fileName, Append append) {
    if (!Cp932Available()) return false;
    std::string bytes;
    append(bytes);
    return AppendFileBytes(fileName, bytes);
}

bool IsOtherSectionHeader(const Field& f) { return !f.quoted && IsSectionLabel(f.value); }

// The readers run over the file's CP932 bytes as they are and decode only the
// texts they keep (names, comments). That reads exactly what decoding the
// whole file first would: the bytes that matter to the fields (comma, quote,
// CR, LF, blank) are never part of a two-byte character, numbers and headers
// are ASCII, and ASCII decodes to itself. The same readers serve text that is
// UTF-8 already.
// AssignWritten also tells whether the writers would write the text back as
// it is in the file (as text: two CP932 forms of one character count as one);
// the UTF-8 reader never claims so, since the writers write CP932.
struct Utf8Text {
    static void Assign(std::string& out, std::string_view value) { out.assign(value); }
    static bool AssignWritten(std::string& out, std::string_view value) {
        out.assign(value);
        return false;
    }
};
struct Cp932Text {
    static void Assign(std::string& out, std::string_view value) { Cp932ToUtf8(value, out); }
    static bool AssignWritten(std::string& out, std::string_view value) {
        return Cp932ToUtf8Exact(value, out) && !NeedsFileSafe(value);
    }
};

// Keys and values are ASCII: the same for CP932 bytes and UTF-8 text.
void ReadStates(std::string_view text, States& s) {
    FieldReader reader(text);
    if (!reader.FindSection(kStatesLabel)) return;
    Field key;
    Field value;
    while (reader.Next(key)) {
        if (key.value.empty() || IsOtherSectionHeader(key)) return;
        int32_t v = 0;
        if (!reader.Next(value) || !ReadNumber(value, v)) return;
        if (key.value == "Sound") {
            s.Sound = v == 1;
        } else if (key.value == "WakeKin") {
            s.WakeKin = v;
        } else {
            for (const budget::LimitField& f : budget::kLimitFields) {
                if (key.value == f.key) s.Budget.*f.field = budget::ClampLimit(v);
            }
        }
    }
}

// Fields after the last one an item needs, up to the line end, belong to no
// item: a hand-edited line with one field too many must not shift every
// line after it.
void SkipRestOfLine(FieldReader& reader) {
    Field rest;
    while (!reader.AtLineStart() && reader.Next(rest)) {
    }
}

// False when the section stopped at something it could not read (an Id that
// is no 16-bit number, an entry cut off by the end): what follows it is not
// in the list.
template <class Text>
bool ReadMaster(std::string_view text, std::string_view label, SMData& list) {
    list.Clear();
    FieldReader reader(text);
    if (!reader.FindSection(label)) return true;
    Field id;
    Field name;
    while (reader.Next(id)) {
        MasterRecord r;
        if (!ReadNumber(id, r.DId)) return false;
        if (r.DId == 0) return true;
        if (!reader.Next(name)) return false;
        Text::Assign(r.DName, name.value);
        SkipRestOfLine(reader);
        list.Append(r);
    }
    return true;
}

template <class Int>
bool Fits(int64_t v, Int& out) {
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) return false;
    out = static_cast<Int>(v);
    return true;
}

// False when the section stopped at something it could not read, as a
// master section does.
template <class Text>
bool ReadKinds(std::string_view text, KindData& kinds) {
    kinds.Clear();
    FieldReader reader(text);
    // The sections written after the kinds end the search: a file without
    // kinds is not read through its details and plays for them.
    if (!reader.FindSectionBefore(kKindLabel, {kSpecsLabel, kDetailsLabel, kDataLabel})) return true;
    Field id;
    Field name;
    while (reader.Next(id)) {
        KindRecord k;
        if (!ReadNumber(id, k.DId)) return false;
        if (k.DId == 0) return true;
        int16_t unit = 0;
        if (!reader.Next(name) || !reader.NextNumber(k.DLendPrice) || !reader.NextNumber(unit) ||
            !reader.NextNumber(k.DExchangePrice)) {
            return false;
        }
        Text::Assign(k.DName, name.value);
        k.DUnit = unit == 1 ? KindUnit::Medal : KindUnit::Ball;
        if (!reader.AtLineStart()) SkipRestOfLine(reader);
        kinds.Append(k);
    }
    return true;
}

// False when the section stopped at something it could not read, as the
// kinds do. A line whose figures are out of range is left out.
bool ReadSpecs(std::string_view text, MachineSpecData& specs) {
    specs.Clear();
    FieldReader reader(text);
    if (!reader.FindSectionBefore(kSpecsLabel, {kDetailsLabel, kDataLabel})) return true;
    Field id;
    while (reader.Next(id)) {
        MachineSpec m;
        if (!ReadNumber(id, m.DId)) return false;
        if (m.DId == 0) return true;
        if (!reader.NextNumber(m.DOdds) || !reader.NextNumber(m.DAverageBalls) || !reader.NextNumber(m.DPayoutRate)) {
            return false;
        }
        if (!reader.AtLineStart()) SkipRestOfLine(reader);
        if (m.DOdds >= 0 && m.DOdds <= kMaxOdds && m.DAverageBalls >= 0 && m.DAverageBalls <= kMaxAverageBalls &&
            m.DPayoutRate >= 0 && m.DPayoutRate <= kMaxPayoutRate) {
            specs.Set(m);
        }
    }
    return true;
}

// One "<PlayDetails>" line as read, before it is matched with its play: the
// fields of an older line without the counts hold kNotNoted there.
struct DetailsLine {
    int32_t v[kDetailsFields];
};

// The run of digits at `q`, at most eight (the bytes must be there): how many
// digits lead (0..8) and their value. A digit at a time: the numbers of a
// ledger are short, and this measured faster than reading eight bytes at once.
inline int EightDigits(const char* q, uint64_t& value) {
    uint64_t v = 0;
    int n = 0;
    for (; n < 8; ++n) {
        const unsigned d = unsigned(uint8_t(q[n])) - unsigned('0');
        if (d > 9) break;
        v = v * 10 + d;
    }
    value = v;
    return n;
}

// One plain integer at `q`: an optional minus sign and one to eight digits.
// False when there is none or a ninth digit follows; else moves past it.
// `asWritten` is cleared for a form the writers would not write (a leading
// zero, "-0").
inline bool PlainInteger(const char*& q, int32_t& value, bool& asWritten) {
    const bool negative = *q == '-';
    const char* const digits = q + negative;
    uint64_t v = 0;
    const int n = EightDigits(digits, v);
    if (n == 0 || unsigned(digits[n] - '0') <= 9) return false;
    asWritten = asWritten && !(*digits == '0' && (n > 1 || negative));
    value = negative ? -int32_t(v) : int32_t(v);
    q = digits + n;
    return true;
}

// A line as the writers make it: the longest is ten fields of a sign and ten
// digits with their commas and the line end. With this much text left, no
// read of the fast path below runs past the end.
constexpr ptrdiff_t kFastLineRoom = 160;

// A details line as this program writes it, read in one pass: ten to
// twelve plain integers (an optional minus sign and at most eight digits)
// separated by commas, then the line end, or a comma and more fields
// without a quote up to the line end (fields a later version adds).
// `moreFields` tells a line the writers would write otherwise: such fields,
// eleven numbers, or twelve with both counts not noted. False, with `p`
// unchanged, for any other shape and near the end of the text: the caller
// then reads the line field by field, which reads the same values for this
// shape.
bool FastDetailsLine(const char*& p, const char* end, DetailsLine& line, bool& moreFields) {
    if (end - p < kFastLineRoom) return false;
    const char* q = p;
    line.v[kTimeDetailsFields] = PlayRecord::kNotNoted;
    line.v[kTimeDetailsFields + 1] = PlayRecord::kNotNoted;
    int fields = 0;
    bool anyForm = true;  // the load check takes an added section's numbers by their shape alone
    for (int k = 0; k < kDetailsFields; ++k) {
        if (!PlainInteger(q, line.v[k], anyForm)) return false;
        fields = k + 1;
        if (fields == kDetailsFields || (fields >= kTimeDetailsFields && *q != ',')) break;
        if (*q != ',') return false;
        ++q;
    }
    moreFields = *q == ',';
    if (moreFields) {
        const char* lineEnd = q;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n') {
            if (*lineEnd == '"') return false;
            ++lineEnd;
        }
        q = lineEnd;
    }
    if (q < end && *q == '\r') {
        ++q;
        if (q < end && *q == '\n') ++q;
    } else if (q < end && *q == '\n') {
        ++q;
    } else if (q < end) {
        return false;
    }
    if (fields == kDetailsFields ? line.v[kTimeDetailsFields] < 0 && line.v[kTimeDetailsFields + 1] < 0
                                 : fields != kTimeDetailsFields) {
        moreFields = true;
    }
    p = q;
    return true;
}

// Reads the details lines from `from` (the start of the section's first
// line) up to the empty line that ends the section, a section header or the
// end of the text, and hands every line of ten to twelve numbers to `take`;
// lines that are not, or hold a number no field takes, count in `dropped`.
// Returns where "<Data>" is to be looked for from: after the empty line, at
// the header, or the end of the text. `plain` tells whether every line up to
// the empty line was plain integers as the writers write them.
template <class Take>
size_t ReadDetailsFrom(std::string_view text, size_t from, int32_t& dropped, Take&& take, bool& plain) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + from;
    Field f;
    bool allPlain = true;
    plain = false;
    for (;;) {
        DetailsLine line;
        bool moreFields = false;
        if (FastDetailsLine(p, end, line, moreFields)) {
            allPlain = allPlain && !moreFields;
            take(line);
            continue;
        }
        // Anything else, field by field, from the line's start.
        const size_t lineStart = size_t(p - begin);
        FieldReader reader(text, lineStart);
        if (!reader.Next(f)) return text.size();
        if (f.emptyLine) {
            plain = allPlain && text.substr(lineStart, 2) == kLineEnd;
            return reader.Offset();
        }
        allPlain = false;
        if (IsOtherSectionHeader(f)) return lineStart;
        int64_t v = 0;
        bool ok = !f.quoted && ParseInteger(f.value, INT32_MIN, INT32_MAX, v);
        line.v[0] = int32_t(v);
        line.v[kTimeDetailsFields] = PlayRecord::kNotNoted;
        line.v[kTimeDetailsFields + 1] = PlayRecord::kNotNoted;
        for (int k = 1; k < kDetailsFields && ok; ++k) {
            if (k >= kTimeDetailsFields && reader.AtLineStart()) break;  // an older line, without the counts
            ok = !reader.AtLineStart() && reader.Next(f) && !f.quoted && ParseInteger(f.value, INT32_MIN, INT32_MAX, v);
            line.v[k] = int32_t(v);
        }
        if (!reader.AtLineStart()) SkipRestOfLine(reader);
        p = begin + reader.Offset();
        if (ok) {
            take(line);
        } else {
            ++dropped;
        }
    }
}

// Where the details section that begins at `from` ends, told without reading
// it: after its first empty line when the lines before it hold no quote and
// no "<", so that no reader can see a header or a text among them; npos for
// any other section (it is then read line by line first).
size_t PlainSectionEnd(std::string_view text, size_t from) {
    const char* const s = text.data();
    const size_t n = text.size();
    // The section may be empty: its header's line end and the empty line.
    if (from + 1 < n && s[from - 1] == '\n' && s[from] == '\r' && s[from + 1] == '\n') return from + 2;
    size_t i = from;
#if defined(__SSE2__)
    // Sixteen bytes at a time, in one pass: where the line ends are, and
    // whether a quote or "<" stands before the empty line.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i lt = _mm_set1_epi8('<');
    for (; i + 18 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const unsigned texts =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, lt))));
        for (unsigned ends = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))); ends != 0; ends &= ends - 1) {
            const int k = std::countr_zero(ends);
            if (s[i + k + 1] == '\r' && s[i + k + 2] == '\n') {
                return (texts & ((1u << k) - 1)) != 0 ? std::string_view::npos : i + k + 3;
            }
        }
        if (texts != 0) return std::string_view::npos;
    }
#endif
    for (; i + 2 < n; ++i) {
        if (s[i] == '"' || s[i] == '<') return std::string_view::npos;
        if (s[i] == '\n' && s[i + 1] == '\r' && s[i + 2] == '\n') return i + 3;
    }
    return std::string_view::npos;
}

// Puts a line's details on its play; false when the line does not name its
// play exactly, holds values out of range or repeats a position.
bool ApplyDetails(const DetailsLine& line, std::vector<PlayRecord>& rows) {
    const int32_t* v = line.v;
    const bool named = v[0] >= 1 && v[0] <= int64_t(rows.size());
    PlayRecord* p = named ? &rows[size_t(v[0] - 1)] : nullptr;
    const bool matches = p != nullptr && !p->HasDetails() && v[1] == p->DYear && v[2] == p->DMonth &&
                         v[3] == p->DDay && v[4] == p->DToushi && v[5] == p->DKaishuu;
    const bool inRange = v[6] >= kNoTime && v[6] < kMinutesPerDay && v[7] >= kNoTime && v[7] < kMinutesPerDay &&
                         v[8] >= 0 && v[8] <= kMinutesPerDay && v[9] >= INT16_MIN && v[9] <= INT16_MAX &&
                         v[10] >= PlayRecord::kNotNoted && v[10] <= kMaxSpins &&
                         v[11] >= PlayRecord::kNotNoted && v[11] <= kMaxJackpots;
    if (!matches || !inRange) return false;
    p->DStart = int16_t(v[6]);
    p->DEnd = int16_t(v[7]);
    p->DMinutes = p->DStart >= 0 && p->DEnd >= 0 ? MinutesBetween(p->DStart, p->DEnd) : int16_t(v[8]);
    p->DKId = int16_t(v[9]);
    p->DSpins = v[10];
    p->DJackpots = v[11];
    return true;
}

// A play line in the shape the writers write: seven plain integers (an
// optional minus sign and one to eight digits) each followed by a comma, the
// comment between double quotes, CR LF. False, with `p` unchanged, for any
// other shape and near the end of the text: the caller then reads the line
// field by field, which reads the same values for this shape.
struct FastPlay {
    int32_t v[7];
    std::string_view comment;  // the bytes between the quotes
    bool numbersAsWritten;     // no number has a leading zero or is "-0"
};

bool FastPlayLine(const char*& p, const char* end, FastPlay& line) {
    if (end - p < kFastLineRoom) return false;
    const char* q = p;
    bool asWritten = true;
    for (int k = 0; k < 7; ++k) {
        if (!PlainInteger(q, line.v[k], asWritten) || *q != ',') return false;
        ++q;
    }
    if (*q != '"') return false;
    const char* close = static_cast<const char*>(std::memchr(q + 1, '"', size_t(end - q - 1)));
    if (close == nullptr || end - close < 3 || close[1] != '\r' || close[2] != '\n') return false;
    line.comment = std::string_view(q + 1, size_t(close - q - 1));
    line.numbersAsWritten = asWritten;
    p = close + 3;
    return true;
}

// Sections a load found exactly as the writers write them: the write-back
// check leaves them out and takes them where they stand.
struct AsWritten {
    // "<PlayDetails>" from its header to its empty line: CR LF line ends and
    // lines of plain integers, ten or (with the counts) twelve.
    std::string_view details;
    // "<Data>" from its header to the end of the text: every play line is
    // what writing its play gives (as text), and the empty line ends the text.
    std::string_view plays;
};

// False when the plays stopped at a row they could not read (a number too
// large for its field, text where a number belongs, a row cut off by the end
// of the text): the rows from there on are not in the table. `asWritten`,
// when given, receives the details and plays sections that are exactly as
// the writers write them; the others are left empty.
template <class Text>
bool ReadPlays(std::string_view text, Data& plays, int32_t* droppedDetails = nullptr,
               AsWritten* asWritten = nullptr) {
    std::vector<PlayRecord> rows;
    bool complete = true;
    // The details come before "<Data>" and are matched with the plays read
    // after them. A section as the writers make it is passed over at once
    // and read straight onto the plays; any other is read first, into a list.
    int32_t dropped = 0;
    std::vector<DetailsLine> details;
    size_t detailsFrom = std::string_view::npos;
    size_t dataFrom = 0;
    {
        FieldReader finder(text);
        if (finder.FindSectionBefore(kDetailsLabel, {kDataLabel})) {
            detailsFrom = finder.Offset();
            dataFrom = PlainSectionEnd(text, detailsFrom);
            if (dataFrom == std::string_view::npos) {
                bool plain = false;
                dataFrom = ReadDetailsFrom(
                    text, detailsFrom, dropped, [&details](const DetailsLine& line) { details.push_back(line); }, plain);
                detailsFrom = std::string_view::npos;
            }
        } else if (finder.Offset() < text.size()) {
            dataFrom = finder.Offset();  // it stopped before "<Data>"
        }
    }
    FieldReader reader(text, dataFrom);
    const std::string dataHeader = std::string(kDataLabel) + std::string(kLineEnd);
    size_t dataHeaderAt = std::string_view::npos;
    // Whether every line so far is what the writers write, and whether the
    // empty line that ends their section has come.
    bool written = false;
    bool closed = false;
    if (reader.FindSection(kDataLabel)) {
        dataHeaderAt = reader.Offset() - std::min(reader.Offset(), dataHeader.size());
        written = asWritten != nullptr && text.substr(dataHeaderAt, dataHeader.size()) == dataHeader;
        // No line the program writes is shorter than 20 bytes; the pages
        // reserved beyond the plays are never touched.
        rows.reserve(text.size() / 20 + 1);
        Field f;
        int64_t v[7];
        const char* const end = text.data() + text.size();
        // A play's comment; a line counts as the writers' only while every
        // line before it did.
        const auto takeComment = [&written](std::string& comment, std::string_view bytes, bool lineAsWritten) {
            if (written && lineAsWritten) {
                written = Text::AssignWritten(comment, bytes);
            } else {
                written = false;
                Text::Assign(comment, bytes);
            }
        };
        for (size_t lineFrom = reader.Offset();; lineFrom = reader.Offset()) {
            PlayRecord p;
            FastPlay fast;
            const char* q = text.data() + lineFrom;
            if (FastPlayLine(q, end, fast)) {
                // Nearly every line: the writers' own shape, read in one pass.
                if (!Fits(fast.v[0], p.DYear) || !Fits(fast.v[1], p.DMonth) || !Fits(fast.v[2], p.DDay) ||
                    !Fits(fast.v[5], p.DSId) || !Fits(fast.v[6], p.DMId)) {
                    complete = false;
                    break;
                }
                p.DToushi = fast.v[3];
                p.DKaishuu = fast.v[4];
                takeComment(p.DComment, fast.comment, fast.numbersAsWritten);
                rows.push_back(std::move(p));
                reader = FieldReader(text, size_t(q - text.data()));
                continue;
            }
            if (reader.NextPlainIntegers(v, 7, &written)) {
                // A row as the program writes it.
                if (!Fits(v[0], p.DYear) || !Fits(v[1], p.DMonth) || !Fits(v[2], p.DDay) || !Fits(v[3], p.DToushi) ||
                    !Fits(v[4], p.DKaishuu) || !Fits(v[5], p.DSId) || !Fits(v[6], p.DMId)) {
                    complete = false;
                    break;
                }
            } else {
                // Anything else, field by field.
                if (!reader.Next(f)) break;
                if (f.emptyLine) {
                    // Only the writers' empty line at the very end is theirs.
                    closed = text.substr(lineFrom) == kLineEnd;
                    written = written && closed;
                    continue;
                }
                written = false;
                if (!ReadNumber(f, p.DYear) || !reader.NextNumber(p.DMonth) || !reader.NextNumber(p.DDay) ||
                    !reader.NextNumber(p.DToushi) || !reader.NextNumber(p.DKaishuu) || !reader.NextNumber(p.DSId) ||
                    !reader.NextNumber(p.DMId)) {
                    complete = false;
                    break;
                }
            }
            if (!reader.Next(f)) {
                complete = false;
                break;
            }
            // The writers put the comment in quotes with CR LF right after.
            const size_t close = size_t(f.value.data() + f.value.size() - text.data());
            takeComment(p.DComment, f.value,
                        f.quoted && reader.Offset() == close + 3 && text.substr(close + 1, 2) == kLineEnd);
            SkipRestOfLine(reader);
            rows.push_back(std::move(p));
        }
    }
    if (asWritten != nullptr) {
        asWritten->plays = complete && written && closed ? text.substr(dataHeaderAt) : std::string_view();
    }
    auto apply = [&](const DetailsLine& line) { dropped += !ApplyDetails(line, rows); };
    if (detailsFrom != std::string_view::npos) {
        bool plain = false;
        const size_t end = ReadDetailsFrom(text, detailsFrom, dropped, apply, plain);
        const std::string header = std::string(kDetailsLabel) + std::string(kLineEnd);
        if (plain && asWritten != nullptr && detailsFrom >= header.size() &&
            text.substr(detailsFrom - header.size(), header.size()) == header) {
            asWritten->details = text.substr(detailsFrom - header.size(), end - (detailsFrom - header.size()));
        }
    }
    for (const DetailsLine& line : details) apply(line);
    if (droppedDetails != nullptr) *droppedDetails = dropped;
    plays.Replace(std::move(rows));
    return complete;
}

// The write-back check of a load (storage/load_check.h). Sections the reader
// found exactly as the writers write them (`known`, parts of `text`) are not
// written back: the file is then the write-back with them where the writers
// put them, or the check goes through the whole write-back line by line.
Damage WrittenBackDamage(std::string_view text, bool cp932, const AppObjects& loaded, const AsWritten& known) {
    if (!Cp932Available()) return Damage();
    std::string written;
    if (cp932 && (!known.details.empty() || !known.plays.empty())) {
        LeftOut left;
        left.details = !known.details.empty();
        left.plays = !known.plays.empty();
        AppendLedger<Cp932Out>(written, loaded, &left);
        const std::string_view w = written;
        std::string_view rest = text;
        const auto same = [&rest](std::string_view part) {
            if (rest.substr(0, part.size()) != part) return false;
            rest.remove_prefix(part.size());
            return true;
        };
        // A known part is the file's own text: it only has to stand here.
        const auto here = [&rest](std::string_view part) {
            if (part.empty()) return true;
            if (part.data() != rest.data()) return false;
            rest.remove_prefix(part.size());
            return true;
        };
        const size_t at = left.details ? left.detailsAt : w.size();
        if (same(w.substr(0, at)) && here(known.details) && same(w.substr(at)) && here(known.plays) && rest.empty()) {
            return Damage();
        }
        written.clear();
    }
    AppendLedger<Cp932Out>(written, loaded);
    return FindDamage(text, cp932, written);
}

}  // namespace

std::string KindNameText(std::string_view name) {
    std::string safe = FileSafeText(name);
    if (IsHeaderLine(safe)) safe.replace(0, 1, "＜");
    return safe;
}

std::string FileSafeText(std::string_view text) {
    std::string replaced;
    replaced.reserve(text.size());
    AppendFileSafe(replaced, text);
    std::string bytes;
    if (!Utf8ToCp932Lossy(replaced, bytes)) return replaced;
    return Cp932ToUtf8(bytes);
}

bool IsStoredForm(std::string_view text) { return !NeedsFileSafe(text) && Cp932RoundTrips(text); }

std::optional<std::string> StorableText(std::string_view text) {
    if (NeedsFileSafe(text)) return std::nullopt;
    // Nearly every text comes back as it is.
    if (Cp932RoundTrips(text)) return std::string(text);
    std::string bytes;
    if (!Utf8ToCp932(text, bytes)) return std::nullopt;
    std::string back = Cp932ToUtf8(bytes);
    // No CP932 character reads back as a quote or a control character, but
    // the answer must never be something the file cannot hold.
    if (NeedsFileSafe(back)) return std::nullopt;
    return back;
}

std::string UnstorableCharacter(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t n = std::min(Utf8SequenceLength(lead), text.size() - i);
        const std::string_view ch = text.substr(i, n);
        if (!StorableText(ch)) return std::string(ch);
        i += n;
    }
    return std::string();
}

std::string PlaysSectionText(const Data& plays) {
    std::string out;
    out.reserve(PlaysSizeHint(plays));
    AppendPlays<Utf8Out>(out, plays);
    return out;
}

std::string LedgerText(const AppObjects& app) {
    std::string out;
    AppendLedger<Utf8Out>(out, app);
    return out;
}

bool LedgerBytes(const AppObjects& app, std::string& bytes) {
    bytes.clear();
    if (!Cp932Available()) return false;
    AppendLedger<Cp932Out>(bytes, app);
    return true;
}

std::string NewUserText() {
    return "<States>\r\n"
           "\"Sound\",1\r\n"
           "\"WakeKin\",0\r\n"
           "<StoreData>\r\n"
           "\r\n"
           "<MachineData>\r\n"
           "\r\n"
           "<Data>\r\n"
           "\r\n";
}

void ReadStatesText(std::string_view text, States& s) { ReadStates(text, s); }

void ReadMasterText(std::string_view text, std::string_view label, SMData& list) {
    ReadMaster<Utf8Text>(text, label, list);
}

void ReadPlaysText(std::string_view text, Data& plays, int32_t* droppedDetails) {
    ReadPlays<Utf8Text>(text, plays, droppedDetails);
}

void ReadKindsText(std::string_view text, KindData& kinds) { ReadKinds<Utf8Text>(text, kinds); }

void ReadSpecsText(std::string_view text, MachineSpecData& specs) { ReadSpecs(text, specs); }

bool ReadFileText(const std::string& fileName, std::string& utf8) {
    std::string bytes;
    if (!ReadFileBytes(fileName, bytes)) {
        utf8.clear();
        return false;
    }
    utf8 = Cp932ToUtf8(bytes);
    return true;
}

LoadReport LoadLedger(AppObjects& app, const std::string& fileName, FileStamp* stamp) {
    LoadReport report;
    std::string bytes;
    FileStamp read;
    report.problem = ReadOrdinaryFile(fileName, bytes, read);
    if (report.Refused()) return report;
    try {
        std::string_view text = bytes;
        constexpr std::string_view kMark = "\xEF\xBB\xBF";
        if (text.substr(0, kMark.size()) == kMark) {
            report.byteOrderMark = true;
            text.remove_prefix(kMark.size());
        }
        // Bytes that are CP932 as well stay CP932: whatever this program
        // wrote is always read back as it was written. A text editor's UTF-8
        // with Japanese in it is almost never CP932 too.
        report.utf8 =
            std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
            IsUtf8(text) && Cp932ToUtf8(text).find("\xEF\xBF\xBD") != std::string::npos;
        // Read into new objects: memory that runs out part-way leaves the
        // loaded ledger as it was.
        Data plays;
        SMData stores;
        SMData machines;
        KindData kinds;
        MachineSpecData specs;
        States settings = app.Settings;
        AsWritten asWritten;
        // Every section is read, whichever of them is not whole.
        bool whole = true;
        if (report.utf8) {
            whole = ReadPlays<Utf8Text>(text, plays, &report.droppedDetails) && whole;
            whole = ReadMaster<Utf8Text>(text, kStoreLabel, stores) && whole;
            whole = ReadMaster<Utf8Text>(text, kMachineLabel, machines) && whole;
            whole = ReadKinds<Utf8Text>(text, kinds) && whole;
        } else {
            whole = ReadPlays<Cp932Text>(text, plays, &report.droppedDetails, &asWritten) && whole;
            whole = ReadMaster<Cp932Text>(text, kStoreLabel, stores) && whole;
            whole = ReadMaster<Cp932Text>(text, kMachineLabel, machines) && whole;
            whole = ReadKinds<Cp932Text>(text, kinds) && whole;
        }
        whole = ReadSpecs(text, specs) && whole;  // numbers only: the same in either text
        // The budget is the player's: a file without it has none, whoever was loaded before.
        settings.Budget = BudgetLimits();
        ReadStates(text, settings);
        AppObjects loaded;
        loaded.Plays = std::move(plays);
        loaded.StoreList = std::move(stores);
        loaded.MachineList = std::move(machines);
        loaded.KindList = std::move(kinds);
        loaded.MachineSpecs = std::move(specs);
        loaded.Settings = settings;
        if (!text.empty()) report.damage = WrittenBackDamage(text, !report.utf8, loaded, asWritten);
        if (!whole && !report.damage.found()) report.damage.kind = DamageKind::kUnexpected;  // no line to name
        report.plays = int32_t(loaded.Plays.Records().size());
        if (report.KeepOriginal()) report.original = std::move(bytes);
        app.Plays = std::move(loaded.Plays);
        app.StoreList = std::move(loaded.StoreList);
        app.MachineList = std::move(loaded.MachineList);
        app.KindList = std::move(loaded.KindList);
        app.MachineSpecs = std::move(loaded.MachineSpecs);
        app.Settings = settings;
    } catch (const std::bad_alloc&) {
        LoadReport failed;
        failed.problem = ReadProblem::kOutOfMemory;
        return failed;
    }
    if (stamp != nullptr) *stamp = read;
    app.Recalc();
    return report;
}

bool LoadUser(AppObjects& app, const std::string& fileName, FileStamp* stamp) {
    const LoadReport report = LoadLedger(app, fileName, stamp);
    return !report.Refused() && !report.damage.found();
}

bool CreateNewUserFile(const std::string& fileName) { return CreateUserFile(fileName, NewUserText()); }

}  // namespace storage

// ---- the file methods of the record classes ---------------------------------

void States::ReadFileData(const std::string& FileName) {
    std::string bytes;
    if (storage::ReadFileBytes(FileName, bytes)) storage::ReadStates(bytes, *this);
}

bool States::WriteFileData(const std::string& FileName) const {
    return storage::AppendSection(FileName,
                                  [&](std::string& out) { storage::AppendStates<storage::Cp932Out>(out, *this); });
}

void SMData::ReadFileData(const std::string& FileName, const std::string& SLabel) {
    std::string bytes;
    storage::ReadFileBytes(FileName, bytes);
    storage::ReadMaster<storage::Cp932Text>(bytes, SLabel, *this);
}

bool SMData::WriteFileData(const std::string& FileName, const std::string& SLabel) const {
    return storage::AppendSection(
        FileName, [&](std::string& out) { storage::AppendMaster<storage::Cp932Out>(out, *this, SLabel); });
}

void Data::ReadFileData(const std::string& FileName) {
    std::string bytes;
    storage::ReadFileBytes(FileName, bytes);
    storage::ReadPlays<storage::Cp932Text>(bytes, *this);
}

bool Data::WriteFileData(const std::string& FileName) const {
    return storage::AppendSection(FileName,
                                  [&](std::string& out) { storage::AppendPlays<storage::Cp932Out>(out, *this); });
}
