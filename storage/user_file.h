// The user data file "<name>.lgd": four sections, CP932 text, CR LF line ends.
//
// The program loads with LoadUser (the file read once) and saves with
// storage::SaveLedger (save.h), which writes LedgerBytes. The methods
// ReadFileData / WriteFileData of States, SMData and Data (core/records.h) are
// thin names over the same section readers and writers, one section per call;
// WriteFileData appends its section to the named file and returns false when
// that fails.
//
// Reading (fields as in storage/field_reader.h; lone LF and lone CR line ends
// are accepted like CR LF):
// - A missing file or section leaves the play table and the master list empty
//   and the settings as they were.
// - A header counts only where it stands without quotes, as the writers put
//   it; a store or a comment named "<Data>" is text, not a header.
// - Bytes that are not CP932 read as U+FFFD each (storage/cp932.h).
// - "<States>": pairs of key and 32-bit value until an empty key; "Sound" is on
//   only for 1, "WakeKin" is taken as it is (also negative), other keys are
//   skipped with their value. The pairs also end at the next section header
//   (a new user's file has no empty line there) and at a value that is not a
//   number. The budget keys ("BudgetDay", "BudgetWeek", "BudgetMonth",
//   "LossMonth", core/budget.h) are written only when set and read into
//   0..budget::kMaxLimit; LoadUser clears the budget before it reads them.
// - Fields after the last one an item needs are skipped up to the line end.
// - Master sections: pairs of Id and name until Id 0 (the closing empty line).
//   An Id that is not a number or does not fit 16 bits ends the section. An Id
//   that fits but is not 1..32767 (a negative one) is taken as it is: plays may
//   refer to it, and dropping it would turn their names into "(不明)".
// - "<KindData>" (between "<MachineData>" and "<Data>", absent from a file
//   without kinds): Id, name, 貸し単価 and 交換単価 in hundredths of a yen and
//   the unit (0 玉, 1 枚) per kind, until Id 0, read like a master section.
// - "<MachineSpecs>" (after "<KindData>", before "<PlayDetails>", absent when
//   no machine has a スペック): per machine with a スペック, its Id, the jackpot odds'
//   denominator in hundredths, the average balls and the payout rate in
//   hundredths of a percent (0 unknown), until Id 0, read like a master
//   section; a line with a figure out of range is left out.
// - "<PlayDetails>" (after "<MachineSpecs>", before "<Data>", absent when no play
//   has any): per play with details, its position in "<Data>" (from 1), its
//   year, month, day, 投資 and 回収, then start and end (minutes of the day,
//   -1 when none), minutes played and kind Id, then (absent from older
//   lines, written only when either is noted) normal spins and jackpots (-1
//   when not noted); fields after these twelve are skipped. A line whose position, date or amounts do not match that play,
//   whose values are out of range, or that repeats a position is dropped and
//   counted; nothing else changes. Minutes played are recomputed from the two
//   times when both are there.
// - "<Data>": eight fields per play until the end of the text. A play cut off
//   by the end is not taken. A number that does not fit its field or a field
//   that is not a number at all (a damaged row) ends the load; the plays before
//   it stay. An empty line where a play would begin is skipped, so the closing
//   empty line, and any number of them, never turns into a play of zeros.
//
// Writing: texts always go between double quotes, and the format has no escape
// for a quote inside one, so the writers store FileSafeText of every name and
// comment; what a saved file reads back is exactly that. A master entry with
// Id 0 is left out: 0 ends a master section, so writing it would hide every
// entry after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/records.h"
#include "storage/file_io.h"
#include "storage/load_check.h"

namespace storage {

inline constexpr const char* kStatesLabel = "<States>";
inline constexpr const char* kStoreLabel = "<StoreData>";
inline constexpr const char* kMachineLabel = "<MachineData>";
inline constexpr const char* kKindLabel = "<KindData>";
inline constexpr const char* kSpecsLabel = "<MachineSpecs>";
inline constexpr const char* kDetailsLabel = "<PlayDetails>";
// Fields of a "<PlayDetails>" line: the ten of the times and the kind, and
// the two counts after them.
inline constexpr int kTimeDetailsFields = 10;
inline constexpr int kDetailsFields = 12;

inline constexpr const char* kDataLabel = "<Data>";

// A kind's name as "<KindData>" stores it: FileSafeText, and a name shaped
// like a section header ("<Data>", or "<Foo>" that a later version may use)
// with its "<" made full-width, so the section never hides another from any
// reader and the load check takes the line for what the writers write.
std::string KindNameText(std::string_view name);

// The start of the message a failed save shows.
inline constexpr const char* kPlaysWriteFailed = "データの書き込みに失敗しました";

// A text as the user data file can hold it: '"' becomes the full-width '＂',
// control characters (CR, LF, TAB and the others) become a space, a character
// without a CP932 form (or a malformed UTF-8 byte) becomes '?', and characters
// CP932 shares between two code points come back as the one CP932 reads
// ("〜" U+301C becomes "～" U+FF5E). Saving and reading back a text gives
// FileSafeText of it; FileSafeText(FileSafeText(t)) == FileSafeText(t). Windows
// may use it to show what will be stored.
std::string FileSafeText(std::string_view text);

// The one rule for text a person enters (names, comments, user names): the
// text as the user data file gives it back, or nothing when the file cannot
// hold it at all. Refused: a double quote (the format has no escape for it),
// a control character (TAB, CR and LF would split a field or a line), a
// character without a CP932 form (an emoji) and malformed UTF-8. Characters
// CP932 shares between two code points come back as the one it reads ("〜"
// U+301C becomes "～" U+FF5E, "−" U+2212 becomes "－", "¥" becomes "\\").
// Where text is entered the returned form is kept and shown at once, so
// nothing changes unseen at the next save. The returned form is its own
// stored form.
std::optional<std::string> StorableText(std::string_view text);
// StorableText(text) == text, found without copying the text: true when the
// text is already its own stored form.
bool IsStoredForm(std::string_view text);
// The first character of `text` that StorableText refuses; "" when none.
std::string UnstorableCharacter(std::string_view text);

// The "<Data>" section as text (UTF-8, CR LF line ends), exactly what the
// writers append after encoding (comments have quotes and control characters
// replaced as in FileSafeText). The one writer of a play line; the import
// builds its files with it.
std::string PlaysSectionText(const Data& plays);
// The whole file as the save writes it: States, stores, machines, plays.
std::string LedgerText(const AppObjects& app);
// The same as the file's bytes: LedgerText encoded in CP932 (what has no
// CP932 form becomes '?'), built directly. False only without a CP932 converter.
bool LedgerBytes(const AppObjects& app, std::string& bytes);
// The nine lines of a new user's file.
std::string NewUserText();

// Section readers over text that is UTF-8 already. Same rules as the file
// readers, which run the same code over the file's CP932 bytes and decode
// only the names and comments they keep; both read the same.
void ReadStatesText(std::string_view text, States& s);
void ReadMasterText(std::string_view text, std::string_view label, SMData& list);
// Reads "<Data>" and the details of "<PlayDetails>" into the plays;
// `droppedDetails`, when given, receives the number of details lines dropped.
void ReadPlaysText(std::string_view text, Data& plays, int32_t* droppedDetails = nullptr);
void ReadKindsText(std::string_view text, KindData& kinds);
void ReadSpecsText(std::string_view text, MachineSpecData& specs);

// Reads a file's bytes and decodes them; false when it cannot be read.
bool ReadFileText(const std::string& fileName, std::string& utf8);

// What a load found besides the data.
struct LoadReport {
    // kMissing: no file, an empty ledger. Anything else but kNone: the file
    // was not loaded at all and memory is as it was.
    ReadProblem problem = ReadProblem::kNone;
    bool byteOrderMark = false;  // the file began with a UTF-8 byte-order mark (dropped)
    bool utf8 = false;           // the file was UTF-8 (another program re-saved it) and was read so
    Damage damage;               // where reading went wrong, if it did
    int32_t plays = 0;           // plays read
    // "<PlayDetails>" lines that matched no play (another program changed the
    // plays): left out, and the player is told once.
    int32_t droppedDetails = 0;
    // The file's bytes, kept when a save would not write them back as they
    // were: the original to keep beside the ledger.
    std::string original;

    bool Refused() const { return problem != ReadProblem::kNone && problem != ReadProblem::kMissing; }
    bool KeepOriginal() const { return damage.found() || utf8 || byteOrderMark; }
};

// Loads a user in the order plays, stores, machines, settings and recomputes
// the record (nothing else: Corrected and UserName are the caller's). Reads
// the file once, without blocking, and only an ordinary file: anything else
// (a folder, a FIFO, a device, a file it may not read) is refused and memory
// stays as it was, as it does when memory runs out. A missing file empties
// the plays and both lists and leaves the settings as they were.
// A file that is well-formed UTF-8 with characters beyond ASCII and not
// well-formed CP932 (so a file this program wrote is never taken for UTF-8)
// is read as UTF-8; a UTF-8 byte-order mark is dropped and never hides the
// first header. What was read is then checked against the file
// (storage/load_check.h); `stamp`, when given, is the stamp of the bytes read.
LoadReport LoadLedger(AppObjects& app, const std::string& fileName, FileStamp* stamp = nullptr);

// LoadLedger for callers that only need to know whether the file was read
// whole: false when it was refused or damaged.
bool LoadUser(AppObjects& app, const std::string& fileName, FileStamp* stamp = nullptr);

// Writes a new user's nine-line file; false when it cannot be written.
// Never replaces an existing file.
bool CreateNewUserFile(const std::string& fileName);

}  // namespace storage
