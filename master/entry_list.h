// The working list of the store and machine editors, without widgets: the
// sorted lines "007,Aa", adding, replacing and deleting entries, and handing
// the result back to a master list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "ui/services.h"

namespace master {

// The name box holds at most this many bytes of the file's code page (CP932).
inline constexpr size_t kMaxNameBytes = kMaxListNameBytes;
// The name box's limit as a player counts it.
inline constexpr const char* kNameLimitText = "全角8文字（半角16文字）まで";
// Ids the Id box can produce (three characters).
inline constexpr int kMinEditorId = 1;
inline constexpr int kMaxEditorId = kMaxListId;

// Why a name cannot go into the list.
enum class NameProblem {
    None,
    Separator,    // ",": refused without a message
    TooLong,      // more than kMaxNameBytes CP932 bytes
    NotStorable,  // a character the user data file cannot hold (storage::StorableText)
};

// The first problem of a name; `offending` receives the first character that
// cannot be stored when the answer is NotStorable.
NameProblem CheckName(std::string_view name, std::string* offending = nullptr);

// The Id typed into the Id box, rounded to the nearest whole number (halves to
// even); nothing when the text is not a plain number or does not fit 16 bits.
std::optional<int16_t> IdFromText(std::string_view text);

// The line shown for an entry: the Id with at least three digits, a comma and
// the name. Ids of four or more digits (only from a file) keep all their digits.
std::string LineText(int16_t id, std::string_view name);

// The editors' questions and messages, shared by the kinds editor:
// "変更確認" before an entry with `id` is replaced, "確認" before `line` is
// deleted (true on OK), and the message for a name that cannot be stored
// (false after showing it; a name with "," is refused without one).
bool AskReplace(ui::Dialogs& dialogs, int id);
bool AskDelete(ui::Dialogs& dialogs, const std::string& line);
bool NameStorable(ui::Dialogs& dialogs, const std::string& nameHeading, const std::string& name);

// The Id the Id box offers for the next entry of a list with these Ids: the
// lowest free Id above the highest one listed, else the lowest free one;
// nothing when 1..999 are all taken.
std::optional<int16_t> NextFreeId(const std::vector<int16_t>& ids);
// Asks whether a second entry named `name` may go in beside the one under
// `otherId`; true when the player agreed.
bool AskSameName(ui::Dialogs& dialogs, const std::string& name, int otherId);

// The same for any of the editors' working lists (entries with DId and DName).
template <class Entry>
std::optional<int16_t> NextFreeIdIn(const std::vector<Entry>& entries) {
    std::vector<int16_t> ids;
    ids.reserve(entries.size());
    for (const Entry& e : entries) ids.push_back(e.DId);
    return NextFreeId(ids);
}
// The first entry other than Id `id` that has this name.
template <class Entry>
const Entry* SameNameIn(const std::vector<Entry>& entries, std::string_view name, int id) {
    for (const Entry& e : entries) {
        if (e.DId != id && e.DName == name) return &e;
    }
    return nullptr;
}
// True when no entry under another Id has this name, or the player agreed to
// a second entry with it. Two blank names are no cause for confusion.
template <class Entry>
bool ConfirmSameNameIn(ui::Dialogs& dialogs, const std::vector<Entry>& entries, int id, const std::string& name) {
    const Entry* other = name.empty() ? nullptr : SameNameIn(entries, name, id);
    return other == nullptr || AskSameName(dialogs, name, other->DId);
}

class EntryList {
public:
    // `nameHeading` is what the name box is called in messages ("店名", "台名").
    EntryList(ui::Dialogs& dialogs, std::string nameHeading);

    // Fills the working list from a master list, sorted by Id.
    void Load(const SMData& list);
    // Replaces the master list with the working list and marks the data modified.
    void Store(SMData& list, States& settings) const;
    // The working list as spare-last arrays, in list order.
    void ToArrays(IdArray& ids, NameArray& names) const;

    int Count() const { return int(entries_.size()); }
    int16_t IdAt(int index) const { return entries_.at(size_t(index)).DId; }  // 0-based
    bool HasId(int16_t id) const;
    std::string Line(int index) const;  // 0-based
    std::vector<std::string> Lines() const;

    // What the Id and name boxes show when line `index` is chosen. An Id the
    // Id box cannot hold (outside 1..999, only from a file) leaves the Id box
    // empty, so that 追加 cannot store the entry under a cut-off Id.
    void Fields(int index, std::string& idText, std::string& name) const;

    // 追加: adds the entry typed into the boxes or, after the user agreed,
    // replaces the entry with the same Id. The name is kept in the form the
    // file gives back (storage::StorableText). Returns the index of the new
    // line, or -1 when nothing was added.
    int Add(std::string_view idText, const std::string& name);

    // 削除: asks, then removes line `index`; false when nothing was removed.
    bool Delete(int index);

    // The Id the Id box offers for the next entry: the lowest free Id above
    // the highest one listed, else the lowest free one; nothing when 1..999
    // are all taken.
    std::optional<int16_t> NextFreeId() const;
    // The first entry other than Id `id` that has this name.
    const MasterRecord* SameName(std::string_view name, int id) const;
    // True when no entry under another Id has this name, or the user agreed
    // to a second entry with it.
    bool ConfirmSameName(int id, const std::string& name);

    // True when the entry may be added without a message: an Id in 1..999 and
    // a name without separators.
    static bool CheckEntry(int id, std::string_view name);

    // True when no line has this Id, or the user agreed to replace the first
    // line that has it (that line is then removed).
    bool ConfirmReplace(int id);

private:
    int Insert(MasterRecord entry);

    ui::Dialogs& dialogs_;
    std::string nameHeading_;
    std::vector<MasterRecord> entries_;  // sorted by Id, then name
};

}  // namespace master
