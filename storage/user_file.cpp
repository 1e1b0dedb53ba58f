#include "storage/user_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "core/budget.h"
#include "core/text.h"
#include "storage/cp932.h"
#include "storage/field_reader.h"
#include "storage/load_check.h"
#include "storage/file_io.h"
#include "storage/save.h"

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
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        const uint64_t quote = w ^ (kOnes * '"');
        const uint64_t del = w ^ (kOnes * 0x7F);
        if ((((w - kOnes * 0x20) & ~w) | ((quote - kOnes) & ~quote) | ((del - kOnes) & ~del)) & kHighs) return true;
    }
    for (; i < text.size(); ++i) {
        const unsigned char u = static_cast<unsigned char>(text[i]);
        if (u < 0x20 || u == 0x7F || u == '"') return true;
    }
    return false;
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
    for (const PlayRecord& p : plays.Records()) n += 48 + p.DComment.size();
    return n;
}

template <class Out>
void AppendLedger(std::string& out, const AppObjects& app) {
    out.reserve(64 + MasterSizeHint(app.StoreList) + MasterSizeHint(app.MachineList) + PlaysSizeHint(app.Plays));
    AppendStates<Out>(out, app.Settings);
    AppendMaster<Out>(out, app.StoreList, kStoreLabel);
    AppendMaster<Out>(out, app.MachineList, kMachineLabel);
    AppendPlays<Out>(out, app.Plays);
}

// Builds a section's bytes with `append` and adds them to the file.
template <class Append>
bool AppendSection(const std::string& fileName, Append append) {
    if (!Cp932Available()) return false;
    std::string bytes;
    append(bytes);
    return AppendFileBytes(fileName, bytes);
}

bool IsOtherSectionHeader(const Field& f) {
    if (f.quoted) return false;
    return f.value == kStoreLabel || f.value == kMachineLabel || f.value == kDataLabel || f.value == kStatesLabel;
}

// The readers run over the file's CP932 bytes as they are and decode only the
// texts they keep (names, comments). That reads exactly what decoding the
// whole file first would: the bytes that matter to the fields (comma, quote,
// CR, LF, blank) are never part of a two-byte character, numbers and headers
// are ASCII, and ASCII decodes to itself. The same readers serve text that is
// UTF-8 already.
struct Utf8Text {
    static void Assign(std::string& out, std::string_view value) { out.assign(value); }
};
struct Cp932Text {
    static void Assign(std::string& out, std::string_view value) { Cp932ToUtf8(value, out); }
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

// False when the plays stopped at a row they could not read (a number too
// large for its field, text where a number belongs, a row cut off by the end
// of the text): the rows from there on are not in the table.
template <class Text>
bool ReadPlays(std::string_view text, Data& plays) {
    std::vector<PlayRecord> rows;
    bool complete = true;
    FieldReader reader(text);
    if (reader.FindSection(kDataLabel)) {
        // No line the program writes is shorter than 20 bytes; the pages
        // reserved beyond the plays are never touched.
        rows.reserve(text.size() / 20 + 1);
        Field f;
        int64_t v[7];
        for (;;) {
            PlayRecord p;
            if (reader.NextPlainIntegers(v, 7)) {
                // A row as the program writes it.
                if (!Fits(v[0], p.DYear) || !Fits(v[1], p.DMonth) || !Fits(v[2], p.DDay) || !Fits(v[3], p.DToushi) ||
                    !Fits(v[4], p.DKaishuu) || !Fits(v[5], p.DSId) || !Fits(v[6], p.DMId)) {
                    complete = false;
                    break;
                }
            } else {
                // Anything else, field by field.
                if (!reader.Next(f)) break;
                if (f.emptyLine) continue;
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
            Text::Assign(p.DComment, f.value);
            SkipRestOfLine(reader);
            rows.push_back(std::move(p));
        }
    }
    plays.Replace(std::move(rows));
    return complete;
}

}  // namespace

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

void ReadPlaysText(std::string_view text, Data& plays) { ReadPlays<Utf8Text>(text, plays); }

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
        States settings = app.Settings;
        bool whole = false;
        if (report.utf8) {
            whole = ReadPlays<Utf8Text>(text, plays) & ReadMaster<Utf8Text>(text, kStoreLabel, stores) &
                    ReadMaster<Utf8Text>(text, kMachineLabel, machines);
        } else {
            whole = ReadPlays<Cp932Text>(text, plays) & ReadMaster<Cp932Text>(text, kStoreLabel, stores) &
                    ReadMaster<Cp932Text>(text, kMachineLabel, machines);
        }
        // The budget is the player's: a file without it has none, whoever was loaded before.
        settings.Budget = BudgetLimits();
        ReadStates(text, settings);
        AppObjects loaded;
        loaded.Plays = std::move(plays);
        loaded.StoreList = std::move(stores);
        loaded.MachineList = std::move(machines);
        loaded.Settings = settings;
        std::string written;
        if (!text.empty() && LedgerBytes(loaded, written)) report.damage = FindDamage(text, !report.utf8, written);
        if (!whole && !report.damage.found()) report.damage.kind = DamageKind::kUnexpected;  // no line to name
        report.plays = int32_t(loaded.Plays.Records().size());
        if (report.KeepOriginal()) report.original = std::move(bytes);
        app.Plays = std::move(loaded.Plays);
        app.StoreList = std::move(loaded.StoreList);
        app.MachineList = std::move(loaded.MachineList);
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
