// The user data file on arbitrary bytes.
//
// Reading never crashes, and what was read survives a save:
// 1. A = LoadUser(bytes). The readers over the UTF-8 text (ReadPlaysText and
//    the others on the decoded bytes) read exactly A too.
// 2. The save's bytes of A are the CP932 encoding of LedgerText(A).
// 3. B = LoadUser(save(A)) is A with FileSafeText applied to every name and
//    comment (KindNameText to the kinds' names), and nothing else changed:
//    the kinds, the machines' specs and every play's details come back too.
// 4. save(B) gives the same bytes as save(A): a loaded file saved again is a
//    fixed point, so B reads back as B. LoadUser reports every saved file as
//    read completely.
// A itself can hold text the file cannot store (a quoted field runs across
// line ends and may hold TABs and control characters, an unquoted one may hold
// a double quote, bytes that are no CP932 read as U+FFFD), so A == B does not
// hold in general; B == FileSafeText(A) is the strongest equality that does.
// The same bytes, taken as a name and a comment (any bytes, also malformed
// UTF-8), are saved and read back as their FileSafeText. What StorableText
// (the rule for entered text) accepts is its own stored form and survives a
// save unchanged; UnstorableCharacter names a character exactly when it
// refuses; IsStoredForm says whether the bytes are their own stored form.
// Nothing read is lost without a word:
// 5. A = LoadUser(bytes) reports the file damaged, or the file's store,
//    machine and play lines (blank lines and line ends aside) are exactly the
//    lines the save writes, compared as text. A saved file is never reported
//    damaged or foreign, also with LF line ends (which the check compares
//    line by line rather than taking the identical bytes as they are).
// 6. Load, save and load again give the same plays as the first load (as the
//    file can hold them, point 3).
// 7. The load's check finds the damage, on the same line, that the check over
//    the whole write-back of A finds (the load does not write a details
//    section back that stands as the writers write it).
// The field reader's fast paths for plain numbers (NextPlainIntegers,
// NextNumber) read what the general path (Next, ReadNumber) reads, and leave
// the reader at the same place, from every field start in the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/records.h"
#include "fuzz_support.h"
#include "storage/cp932.h"
#include "storage/field_reader.h"
#include "storage/load_check.h"
#include "storage/user_file.h"

namespace {

struct Ledger {
    std::vector<PlayRecord> plays;
    std::vector<MasterRecord> stores;
    std::vector<MasterRecord> machines;
    std::vector<KindRecord> kinds;
    std::vector<MachineSpec> specs;
    bool sound = false;
    int32_t wakeKin = 0;
    bool operator==(const Ledger&) const = default;
};

Ledger Of(const AppObjects& app) {
    return Ledger{app.Plays.Records(),        app.StoreList.Records(), app.MachineList.Records(),
                  app.KindList.Records(),     app.MachineSpecs.Records(), app.Settings.Sound,
                  app.Settings.WakeKin};
}

Ledger LoadBytes(std::string_view bytes, storage::LoadReport* report = nullptr) {
    const std::string file = fuzz::ScratchFolder::File("user.lgd");
    fuzz::WriteBytes(file, bytes);
    AppObjects app;
    storage::LoadReport r = storage::LoadLedger(app, file);
    FUZZ_REQUIRE(!r.Refused());
    if (report) *report = std::move(r);
    return Of(app);
}

// The lines of the master and play sections as text, without blank lines:
// written plainly from the file's layout, apart from the check in
// storage/load_check.
std::vector<std::string> DataLines(std::string_view text) {
    std::vector<std::string> lines;
    bool inSection = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end;
        if (at < text.size()) at += (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
        if (line.find_first_not_of(' ') == std::string_view::npos) continue;
        if (line == "<StoreData>" || line == "<MachineData>" || line == "<Data>") {
            inSection = true;
            lines.emplace_back(line);
        } else if (line.size() > 2 && line.front() == '<' && line.back() == '>') {
            inSection = false;
        } else if (inSection) {
            lines.emplace_back(line);
        }
    }
    return lines;
}

Ledger ReadText(const std::string& text) {
    AppObjects app;
    storage::ReadPlaysText(text, app.Plays);
    storage::ReadMasterText(text, storage::kStoreLabel, app.StoreList);
    storage::ReadMasterText(text, storage::kMachineLabel, app.MachineList);
    storage::ReadKindsText(text, app.KindList);
    storage::ReadSpecsText(text, app.MachineSpecs);
    storage::ReadStatesText(text, app.Settings);
    return Of(app);
}

void ToApp(const Ledger& l, AppObjects& app) {
    app.Plays.Replace(l.plays);
    for (const MasterRecord& r : l.stores) app.StoreList.Append(r);
    for (const MasterRecord& r : l.machines) app.MachineList.Append(r);
    app.KindList.Replace(l.kinds);
    for (const MachineSpec& s : l.specs) app.MachineSpecs.Set(s);
    app.Settings.Sound = l.sound;
    app.Settings.WakeKin = l.wakeKin;
}

Ledger FileSafe(Ledger l) {
    for (PlayRecord& p : l.plays) p.DComment = storage::FileSafeText(p.DComment);
    for (MasterRecord& r : l.stores) r.DName = storage::FileSafeText(r.DName);
    for (MasterRecord& r : l.machines) r.DName = storage::FileSafeText(r.DName);
    for (KindRecord& k : l.kinds) k.DName = storage::KindNameText(k.DName);
    return l;
}

std::string SavedBytes(const Ledger& l) {
    AppObjects app;
    ToApp(l, app);
    std::string bytes;
    FUZZ_REQUIRE(storage::LedgerBytes(app, bytes));
    std::string encoded;
    FUZZ_REQUIRE(storage::Utf8ToCp932Lossy(storage::LedgerText(app), encoded));
    FUZZ_REQUIRE(bytes == encoded);
    return bytes;
}

// After the same reads, two readers are at the same place: the next field
// is the same.
void RequireSamePlace(storage::FieldReader& a, storage::FieldReader& b) {
    FUZZ_REQUIRE(a.AtLineStart() == b.AtLineStart());
    storage::Field fa;
    storage::Field fb;
    const bool gotA = a.Next(fa);
    FUZZ_REQUIRE(gotA == b.Next(fb));
    if (gotA) FUZZ_REQUIRE(fa.value == fb.value && fa.quoted == fb.quoted && fa.emptyLine == fb.emptyLine);
}

template <class Int>
void CheckNextNumber(std::string_view text) {
    storage::FieldReader fast(text);
    storage::FieldReader slow(text);
    Int a = 0;
    Int b = 0;
    storage::Field f;
    const bool okFast = fast.NextNumber(a);
    const bool okSlow = slow.Next(f) && storage::ReadNumber(f, b);
    FUZZ_REQUIRE(okFast == okSlow);
    if (!okFast) return;  // the readers stop there; where they stand does not matter
    FUZZ_REQUIRE(a == b);
    RequireSamePlace(fast, slow);
}

void CheckPlainIntegers(std::string_view text) {
    storage::FieldReader fast(text);
    int64_t v[7];
    if (!fast.NextPlainIntegers(v, 7)) return;
    storage::FieldReader slow(text);
    for (const int64_t x : v) {
        storage::Field f;
        int64_t y = 0;
        FUZZ_REQUIRE(slow.Next(f) && storage::ReadNumber(f, y) && x == y);
    }
    RequireSamePlace(fast, slow);
}

void CheckFastPaths(std::string_view text) {
    int starts = 0;
    for (size_t i = 0; i <= text.size() && starts < 256; ++i) {
        if (i > 0 && text[i - 1] != ',' && text[i - 1] != '\r' && text[i - 1] != '\n') continue;
        ++starts;
        const std::string_view rest = text.substr(i);
        CheckPlainIntegers(rest);
        CheckNextNumber<int16_t>(rest);
        CheckNextNumber<int32_t>(rest);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    CheckFastPaths(bytes);

    storage::LoadReport report;
    const Ledger a = LoadBytes(bytes, &report);
    std::string_view body = bytes;
    if (report.byteOrderMark) body.remove_prefix(3);
    FUZZ_REQUIRE(ReadText(report.utf8 ? std::string(body) : storage::Cp932ToUtf8(body)) == a);
    // A master section ends at Id 0, so no entry read can have it.
    for (const MasterRecord& r : a.stores) FUZZ_REQUIRE(r.DId != 0);
    for (const MasterRecord& r : a.machines) FUZZ_REQUIRE(r.DId != 0);
    for (const KindRecord& k : a.kinds) FUZZ_REQUIRE(k.DId != 0);

    const std::string saved = SavedBytes(a);
    // The load's check, which passes over a details section as the writers
    // write it, finds what the check over the whole write-back finds.
    const storage::Damage whole = storage::FindDamage(body, !report.utf8, saved);
    if (whole.found()) {
        FUZZ_REQUIRE(report.damage.kind == whole.kind && report.damage.line == whole.line);
    } else {
        FUZZ_REQUIRE(report.damage.line == 0);
    }
    if (!report.damage.found()) {
        const std::string text = report.utf8 ? std::string(body) : storage::Cp932ToUtf8(body);
        std::vector<std::string> read = DataLines(text);
        std::vector<std::string> written = DataLines(storage::Cp932ToUtf8(saved));
        // Sections the file lacks are the save's additions, not losses.
        std::vector<std::string> writtenPresent;
        bool keep = false;
        for (const std::string& line : written) {
            if (line.front() == '<') keep = std::find(read.begin(), read.end(), line) != read.end();
            if (keep) writtenPresent.push_back(line);
        }
        FUZZ_REQUIRE(read == writtenPresent);
    }
    storage::LoadReport again;
    const Ledger b = LoadBytes(saved, &again);
    FUZZ_REQUIRE(!again.damage.found() && !again.KeepOriginal());
    std::string savedLf;
    for (const char c : saved) {
        if (c != '\r') savedLf += c;
    }
    storage::LoadReport lf;
    FUZZ_REQUIRE(LoadBytes(savedLf, &lf) == b && !lf.damage.found());
    FUZZ_REQUIRE(b == FileSafe(a));
    FUZZ_REQUIRE(b.plays.size() == a.plays.size());
    FUZZ_REQUIRE(SavedBytes(b) == saved);
    for (const PlayRecord& p : b.plays) FUZZ_REQUIRE(storage::FileSafeText(p.DComment) == p.DComment);

    Ledger texts;
    texts.stores.push_back({1, std::string(bytes)});
    texts.plays.push_back({1999, 7, 20, 5000, 12000, 1, 0, std::string(bytes)});
    const Ledger back = LoadBytes(SavedBytes(texts));
    FUZZ_REQUIRE(back == FileSafe(texts));

    const std::optional<std::string> storable = storage::StorableText(bytes);
    FUZZ_REQUIRE(storable.has_value() == storage::UnstorableCharacter(bytes).empty());
    FUZZ_REQUIRE(storage::IsStoredForm(bytes) == (storable && *storable == bytes));
    if (storable) {
        FUZZ_REQUIRE(storage::StorableText(*storable) == storable);
        FUZZ_REQUIRE(storage::FileSafeText(*storable) == *storable);
    }
    return 0;
}
