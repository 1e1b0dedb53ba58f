/*
 * Holds a working copy of a store or machine list as MasterRecords, kept sorted by Id and then by
 * name. Load reads the record arrays from an SMData and sorts them; ToArrays and Store turn the
 * entries back into arrays and write them. Add runs its checks in a fixed order: it parses the Id
 * text, checks the range and separator, checks that the name can be stored (with messages), asks
 * about a same name elsewhere, asks before replacing an entry with the same Id, and then inserts
 * at the sorted position. Free functions check names, parse Ids, format lines and find the next
 * free Id.
 */
#include "master/entry_list.h"

#include <algorithm>
#include <tuple>

#include "core/text.h"
#include "storage/cp932.h"
#include "storage/user_file.h"

namespace master {
namespace {

// Entries with equal Ids are ordered by name.
bool ByLine(const MasterRecord& a, const MasterRecord& b) {
    return std::tie(a.DId, a.DName) < std::tie(b.DId, b.DName);
}

}  // namespace

NameProblem CheckName(std::string_view name, std::string* offending) {
    // A comma is refused first, because each line is written as Id, comma, name.
    if (name.find(',') != std::string_view::npos) return NameProblem::Separator;
    if (!storage::StorableText(name)) {
        // The offending character is reported only when the caller passes somewhere to put it.
        if (offending) *offending = storage::UnstorableCharacter(name);
        return NameProblem::NotStorable;
    }
    // The byte length is measured only after the text is known to be storable.
    if (storage::Cp932Length(name) > kMaxNameBytes) return NameProblem::TooLong;
    return NameProblem::None;
}

// For example, " -12" passes the scan and goes to TextValue and ToInt16; "+" alone has no digits
// and is refused; "1-2" is refused because the minus does not come first; "1.2.3" is refused at
// its second point.
std::optional<int16_t> IdFromText(std::string_view text) {
    // A plain decimal number: optional sign, digits, at most one decimal point.
    // Blanks are ignored as the number reading ignores them.
    bool digits = false;
    bool point = false;
    bool first = true;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        const bool sign = first && (c == '+' || c == '-');
        // Only the first character that is not a blank may be a sign.
        first = false;
        if (sign) continue;
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    return ToInt16(TextValue(text));
}

std::string LineText(int16_t id, std::string_view name) {
    std::string line = FormatNumber(id, kThreeDigits);
    line += ',';
    line += name;
    return line;
}

EntryList::EntryList(ui::Dialogs& dialogs, std::string nameHeading)
    : dialogs_(dialogs), nameHeading_(std::move(nameHeading)) {}

void EntryList::Load(const SMData& list) {
    IdArray ids = EmptyIdArray();
    NameArray names = EmptyNameArray();
    list.ReadData(ids, names);
    entries_.clear();
    // The arrays are read from index 1 to n, so slot 0 is never read. A names array shorter than
    // the ids array gives empty names.
    const int32_t n = SpareLastCount(ids);
    for (int32_t k = 1; k <= n; ++k) {
        entries_.push_back(MasterRecord{ids[size_t(k)], size_t(k) < names.size() ? names[size_t(k)] : std::string()});
    }
    // The sort is stable, so entries with the same Id and name keep the order the file gave them.
    std::stable_sort(entries_.begin(), entries_.end(), ByLine);
}

void EntryList::ToArrays(IdArray& ids, NameArray& names) const {
    // Entries keep their Id as a number, so an Id of any width comes back as it went in.
    ids = EmptyIdArray();
    names = EmptyNameArray();
    for (const MasterRecord& e : entries_) {
        // Each entry fills the spare last slot and then appends a fresh one, so the arrays always
        // end with a spare, the layout Load reads back with SpareLastCount.
        ids.back() = e.DId;
        names.back() = e.DName;
        ids.push_back(0);
        names.emplace_back();
    }
}

void EntryList::Store(SMData& list, States& settings) const {
    IdArray ids;
    NameArray names;
    ToArrays(ids, names);
    list.WriteData(ids, names);
    settings.Corrected = true;
}

bool EntryList::HasId(int16_t id) const {
    return std::any_of(entries_.begin(), entries_.end(), [id](const MasterRecord& e) { return e.DId == id; });
}

std::string EntryList::Line(int index) const {
    const MasterRecord& e = entries_.at(size_t(index));
    return LineText(e.DId, e.DName);
}

std::vector<std::string> EntryList::Lines() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const MasterRecord& e : entries_) out.push_back(LineText(e.DId, e.DName));
    return out;
}

void EntryList::Fields(int index, std::string& idText, std::string& name) const {
    const MasterRecord& e = entries_.at(size_t(index));
    // An Id outside kMinEditorId..kMaxEditorId shows as empty text.
    idText = (e.DId >= kMinEditorId && e.DId <= kMaxEditorId) ? FormatNumber(e.DId, kThreeDigits) : std::string();
    name = e.DName;
}

// This refuses without a message. NameStorable is also silent on the separator case, so a name
// with a comma is dropped without any word.
bool EntryList::CheckEntry(int id, std::string_view name) {
    if (CheckName(name) == NameProblem::Separator) return false;
    return id >= kMinEditorId && id <= kMaxEditorId;
}

bool NameStorable(ui::Dialogs& dialogs, const std::string& nameHeading, const std::string& name) {
    std::string offending;
    switch (CheckName(name, &offending)) {
        case NameProblem::TooLong:
            dialogs.MsgBox(nameHeading + "は16バイト(全角8文字)までです。", ui::Buttons::OK, ui::Icon::Exclamation);
            return false;
        case NameProblem::NotStorable:
            // A lone byte below 0x20, or 0x7F, gets the control-character message; any other
            // offending character is quoted.
            if (offending.size() == 1 && (static_cast<unsigned char>(offending[0]) < 0x20 || offending[0] == 0x7F)) {
                dialogs.MsgBox(nameHeading + "にタブや改行などの制御文字は使えません。", ui::Buttons::OK,
                                ui::Icon::Exclamation);
            } else {
                dialogs.MsgBox(nameHeading + "に保存できない文字「" + offending + "」が含まれています。",
                                ui::Buttons::OK, ui::Icon::Exclamation);
            }
            return false;
        case NameProblem::Separator:
            return false;
        case NameProblem::None:
            break;
    }
    return true;
}

bool AskReplace(ui::Dialogs& dialogs, int id) {
    return dialogs.MsgBox("ID " + std::to_string(id) + "を更新します。よろしいですか？", ui::Buttons::OKCancel,
                          ui::Icon::Question, "変更確認") == ui::Answer::OK;
}

bool AskDelete(ui::Dialogs& dialogs, const std::string& line) {
    return dialogs.MsgBox("' " + line + " ' を削除します。よろしいですか？", ui::Buttons::OKCancel,
                          ui::Icon::Exclamation, "確認") == ui::Answer::OK;
}

// Only the first entry with this Id is removed after OK. When no entry has the Id, this returns
// true without asking.
bool EntryList::ConfirmReplace(int id) {
    for (size_t k = 0; k < entries_.size(); ++k) {
        if (entries_[k].DId != id) continue;
        if (!AskReplace(dialogs_, id)) return false;
        entries_.erase(entries_.begin() + std::ptrdiff_t(k));
        return true;
    }
    return true;
}

int EntryList::Insert(MasterRecord entry) {
    // upper_bound places the new entry after any equal ones.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), entry, ByLine);
    const auto placed = entries_.insert(at, std::move(entry));
    return int(placed - entries_.begin());
}

int EntryList::Add(std::string_view idText, const std::string& name) {
    if (idText.empty()) return -1;
    const std::optional<int16_t> id = IdFromText(idText);
    if (!id) return -1;
    if (!CheckEntry(*id, name)) return -1;
    if (!NameStorable(dialogs_, nameHeading_, name)) return -1;
    // The name is stored in the form StorableText returns, and falls back to the name as typed.
    const std::string stored = storage::StorableText(name).value_or(name);
    // The same-name question comes before the replace question, and cancelling either one adds
    // nothing.
    if (!ConfirmSameName(*id, stored)) return -1;
    if (!ConfirmReplace(*id)) return -1;
    // Kept as the file gives it back ("〜" as "～"), so the line shows now what
    // the name will be after the next save.
    return Insert(MasterRecord{*id, stored});
}

std::optional<int16_t> NextFreeId(const std::vector<int16_t>& ids) {
    // The next one after the highest, as a player numbering in order expects;
    // a gap further down only once 999 is taken.
    int highest = 0;
    for (const int16_t id : ids) {
        if (id <= kMaxEditorId) highest = std::max<int>(highest, id);
    }
    if (highest < kMaxEditorId) return int16_t(std::max(highest + 1, kMinEditorId));
    // Once kMaxEditorId is taken, the lowest unused Id in range is returned; with every Id used,
    // the result is nullopt.
    std::vector<bool> used(size_t(kMaxEditorId) + 1, false);
    for (const int16_t id : ids) {
        if (id >= kMinEditorId && id <= kMaxEditorId) used[size_t(id)] = true;
    }
    for (int id = kMinEditorId; id <= kMaxEditorId; ++id) {
        if (!used[size_t(id)]) return int16_t(id);
    }
    return std::nullopt;
}

bool AskSameName(ui::Dialogs& dialogs, const std::string& name, int otherId) {
    return dialogs.MsgBox("「" + name + "」は ID " + std::to_string(otherId) + " にもあります。追加しますか？",
                          ui::Buttons::OKCancel, ui::Icon::Question, "確認") == ui::Answer::OK;
}

std::optional<int16_t> EntryList::NextFreeId() const { return NextFreeIdIn(entries_); }

const MasterRecord* EntryList::SameName(std::string_view name, int id) const { return SameNameIn(entries_, name, id); }

bool EntryList::ConfirmSameName(int id, const std::string& name) {
    return ConfirmSameNameIn(dialogs_, entries_, id, name);
}

bool EntryList::Delete(int index) {
    // An index out of range returns false without asking.
    if (index < 0 || index >= Count()) return false;
    if (!AskDelete(dialogs_, Line(index))) return false;
    entries_.erase(entries_.begin() + index);
    return true;
}

}  // namespace master
