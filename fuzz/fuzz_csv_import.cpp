// The CSV importer on arbitrary bytes (any encoding, separator and quoting).
//
// - Reading never crashes; a refused file names a line of the file (or none)
//   and gives nothing to add.
// - An accepted file gives plays the grid's OK stores as they are: a date the
//   calendar accepts, an amount that is not 0, a comment the ledger file keeps
//   unchanged; lines in file order; no more plays than there is room for.
// - New names are storable, at most 16 CP932 bytes, not in the lists yet, and
//   have distinct Ids 1..999 that the lists do not use.
// - The plays written out as CSV (their times, kinds and counts too) and read
//   again with the grown lists give the same plays and no new names.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/play_time.h"
#include "core/records.h"
#include "fuzz_support.h"
#include "storage/cp932.h"
#include "storage/csv.h"
#include "storage/csv_import.h"
#include "storage/user_file.h"

namespace {

struct Lists {
    SMData stores;
    SMData machines;
    CalcMonth calendar;
    Lists() {
        calendar.MonthSet();
        stores.Append({1, "駅前店"});
        stores.Append({5, "本店"});
        stores.Append({999, "最後の店"});
        machines.Append({2, "海物語"});
        machines.Append({1000, "大きいID"});
    }
};

void CheckNewNames(const std::vector<MasterRecord>& added, const SMData& list) {
    std::set<int16_t> ids;
    for (const MasterRecord& m : list.Records()) ids.insert(m.DId);
    for (const MasterRecord& m : added) {
        FUZZ_REQUIRE(m.DId >= 1 && m.DId <= 999);
        FUZZ_REQUIRE(ids.insert(m.DId).second);
        FUZZ_REQUIRE(storage::StorableText(m.DName) == m.DName);
        FUZZ_REQUIRE(storage::Cp932Length(m.DName) <= kMaxListNameBytes);
        FUZZ_REQUIRE(!m.DName.empty() && m.DName != "(不明)");
        for (const MasterRecord& old : list.Records()) FUZZ_REQUIRE(old.DName != m.DName);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Lists lists;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const int32_t room = size % 7 == 0 ? 2 : storage::kMaxPlays;
    const storage::CsvImport im = storage::ReadCsvPlays(bytes, lists.stores, lists.machines, lists.calendar, room);
    const int32_t lines = int32_t(std::count(bytes.begin(), bytes.end(), '\n') +
                                  std::count(bytes.begin(), bytes.end(), '\r')) + 1;
    if (!im.ok()) {
        FUZZ_REQUIRE(im.errorLine >= 0 && im.errorLine <= lines);
        FUZZ_REQUIRE(im.plays.empty() && im.newStores.empty() && im.newMachines.empty());
        return 0;
    }
    FUZZ_REQUIRE(int32_t(im.plays.size()) <= room);
    int32_t lastLine = 0;
    std::string youbi;
    for (const storage::CsvPlay& p : im.plays) {
        FUZZ_REQUIRE(p.line > lastLine && p.line <= lines);
        lastLine = p.line;
        FUZZ_REQUIRE(lists.calendar.CalcYoubi(youbi, p.play.DYear, p.play.DMonth, p.play.DDay));
        FUZZ_REQUIRE(p.play.DToushi != 0 || p.play.DKaishuu != 0);
        FUZZ_REQUIRE(storage::StorableText(p.play.DComment) == p.play.DComment);
    }
    CheckNewNames(im.newStores, lists.stores);
    CheckNewNames(im.newMachines, lists.machines);

    // Out and in again, with the names the first read added.
    SMData stores = lists.stores;
    SMData machines = lists.machines;
    KindData kinds;
    storage::AddEntries(stores, im.newStores);
    storage::AddEntries(machines, im.newMachines);
    storage::AddKinds(kinds, im.newKinds);
    auto count = [](int32_t n) { return n >= 0 ? std::to_string(n) : std::string(); };
    std::vector<storage::CsvRow> rows;
    for (const storage::CsvPlay& p : im.plays) {
        const PlayRecord& r = p.play;
        rows.push_back({std::to_string(r.DYear), std::to_string(r.DMonth), std::to_string(r.DDay),
                        std::to_string(r.DToushi), std::to_string(r.DKaishuu), std::to_string(r.DSId), p.storeName,
                        std::to_string(r.DMId), p.machineName, r.DComment, TimeText(r.DStart), TimeText(r.DEnd),
                        r.DMinutes > 0 ? TimeText(r.DMinutes) : std::string(), std::to_string(r.DKId), p.kindName,
                        count(r.DSpins), count(r.DJackpots)});
    }
    const std::string again = storage::CsvText({"年", "月", "日", "投資", "回収", "ID", "店名", "ID", "台名", "コメント",
                                                "開始", "終了", "稼働", "ID", "種別", "回転数", "大当り"},
                                               rows);
    const storage::CsvImport back =
        storage::ReadCsvPlays(again, stores, machines, lists.calendar, int32_t(im.plays.size()), kinds);
    FUZZ_REQUIRE(back.ok());
    FUZZ_REQUIRE(back.newStores.empty() && back.newMachines.empty() && back.newKinds.empty());
    FUZZ_REQUIRE(back.plays.size() == im.plays.size());
    for (size_t i = 0; i < im.plays.size(); ++i) FUZZ_REQUIRE(back.plays[i].play == im.plays[i].play);
    return 0;
}
