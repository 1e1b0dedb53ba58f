// What a spreadsheet's CSV file means for the ledger: its columns found by
// their headings, each row turned into a play, and the store and machine
// names the lists do not have yet given the Ids the editors would give them.
// Nothing here changes the ledger; the entry window appends the result to its
// grid when the player agrees.
//
// Headings (blanks and a unit in brackets such as "(円)" are ignored):
//   date     年, 月, 日 (all three), or one of 日付 / 年月日 holding
//            "2024/5/3", "2024-05-03" or "2024年5月3日" (a time after it is ignored)
//   money    投資, 回収; or 収支 together with 投資 (回収 = 投資 + 収支)
//   store    店名 (also 店舗, 店舗名) and/or 店ID; a heading "ID" just left of 店名 is 店ID
//   machine  台名 (also 機種, 機種名) and/or 台ID; a heading "ID" just left of 台名 is 台ID
//   comment  コメント, メモ or 備考
//   times    開始 (開始時刻), 終了 (終了時刻): "10:00", "10:00:00", a date and
//            time; 稼働 (稼働時間, 時間): "5:30" or "5.5", read only where a
//            play has not both times
//   kind     種別 (also レート, 種類) and/or 種別ID; a heading "ID" just left of 種別 is 種別ID
//   counts   回転数 (also 総回転数, 回転) and 大当り (also 大当たり, 初当り): whole
//            numbers, empty when not noted
// Other columns (曜 and anything unknown) are left out.
//
// The heading row is the first row of the file that has a date heading; rows
// above it (a title) are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "storage/csv.h"

namespace storage {

inline constexpr int32_t kMaxCsvBytes = 64 * 1024 * 1024;
using ::kMaxPlays;
inline constexpr size_t kMaxCsvNotes = 1000;       // notes kept; the rest are only counted

// One play read from the file, with the names it will show.
struct CsvPlay {
    int32_t line = 0;
    PlayRecord play;
    std::string storeName;  // "(不明)" when the play has no store the list knows
    std::string machineName;
    std::string kindName;  // "" when the play has no kind
    bool same = false;  // equal to a play already there (storage/csv_same.h)
};

struct CsvNote {
    int32_t line = 0;
    std::string text;
};

struct CsvImport {
    CsvEncoding encoding = CsvEncoding::Utf8;
    char delimiter = ',';
    std::vector<std::string> usedColumns;     // headings read, in file order
    std::vector<std::string> ignoredColumns;  // headings left out
    std::vector<CsvPlay> plays;               // in file order
    size_t samePlays = 0;                     // plays marked `same`
    // Entries to add to the lists, in the order they first appear.
    std::vector<MasterRecord> newStores;
    std::vector<MasterRecord> newMachines;
    std::vector<MasterRecord> newKinds;
    // Rows left out or changed on the way; noteCount counts them all.
    std::vector<CsvNote> notes;
    size_t noteCount = 0;

    // When the file cannot be read: the line (0 = the file as a whole) and
    // what is wrong; nothing of the rest is meaningful then.
    int32_t errorLine = 0;
    std::string error;
    bool ok() const { return error.empty(); }
    // "12行目: ..." or the bare text when no line is named.
    std::string ErrorText() const;
};

// Reads a CSV or tab-separated file's bytes. `room` is how many plays may
// still be added (the file format holds kMaxPlays). The lists are only read.
CsvImport ReadCsvPlays(std::string_view bytes, const SMData& stores, const SMData& machines,
                       const CalcMonth& calendar, int32_t room = kMaxPlays, const KindData& kinds = KindData());

// Adds the new entries to a list, each before the first entry with a greater
// Id, so a list sorted by Id (as the editors keep it) stays sorted.
void AddEntries(SMData& list, const std::vector<MasterRecord>& entries);

// The same for the kinds: a new kind named like one of UsualKinds takes its
// prices; any other gets none (0), to be filled in in the kinds editor.
void AddKinds(KindData& list, const std::vector<MasterRecord>& entries);
// True when a row reads like headings whose Japanese was lost: a spreadsheet
// that saved the file in an encoding without Japanese wrote "?" for every
// Japanese character, so at least two fields are nothing but "?".
bool LostJapanese(const CsvRow& fields);
inline constexpr const char* kLostJapaneseText =
    "見出しが「?」になっています。表計算ソフトが日本語を「?」に置き換えて保存したため、"
    "ファイルに日本語が残っていません。\n表計算ソフトで元の表を開き、UTF-8（またはShift-JIS）のCSVとして"
    "保存し直して下さい。";

// The encoding and separator as the preview names them: "UTF-8（BOM付き）・カンマ区切り".
std::string DescribeFormat(CsvEncoding encoding, char delimiter);

}  // namespace storage
