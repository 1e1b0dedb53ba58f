// The ledger's records and the five objects that hold one user's data for the
// whole run of the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/calendar.h"

// One play: one machine at one store on one day.
struct PlayRecord {
    int16_t DYear = 0;
    int16_t DMonth = 0;
    int16_t DDay = 0;
    int32_t DToushi = 0;   // yen put in
    int32_t DKaishuu = 0;  // yen taken back
    int16_t DSId = 0;      // store Id, 0 = none
    int16_t DMId = 0;      // machine Id, 0 = none
    std::string DComment;
    // Optional details, kept with the play wherever it moves: start and end
    // as minutes of the day (-1 when not noted; an end earlier than the start
    // is on the next day), minutes played (0 when unknown; computed from the
    // two times when both are there) and the kind Id (0 = none).
    int16_t DStart = -1;
    int16_t DEnd = -1;
    int16_t DMinutes = 0;
    int16_t DKId = 0;
    // Normal spins (games at a slot machine) and jackpots, -1 when not noted.
    int32_t DSpins = kNotNoted;
    int32_t DJackpots = kNotNoted;

    static constexpr int32_t kNotNoted = -1;
    bool HasDetails() const {
        return DStart >= 0 || DEnd >= 0 || DMinutes > 0 || DKId != 0 || DSpins >= 0 || DJackpots >= 0;
    }
    // Balance in 64 bits: the difference of two 32-bit amounts does not fit 32.
    int64_t Balance() const { return int64_t(DKaishuu) - int64_t(DToushi); }
    bool operator==(const PlayRecord&) const = default;
};

// The largest counts a play keeps.
inline constexpr int32_t kMaxSpins = 999999;
inline constexpr int32_t kMaxJackpots = 9999;

// What a balance counts as: a draw when it is 0 or its size is below the draw
// amount, otherwise a win or a loss by its sign. The main window's record and
// every figure of the statistics use this one rule.
enum class Outcome { Win, Loss, Draw };
Outcome ClassifyPlay(int64_t balance, int32_t WakeKin);
// Adds one play to the count of its outcome.
void CountOutcome(int64_t balance, int32_t WakeKin, int32_t& Kachi, int32_t& Make, int32_t& Wake);

// The name shown for store or machine Id 0 and for an Id no entry has.
inline constexpr const char* kUnknownName = "(不明)";

// The most plays the file holds.
inline constexpr int32_t kMaxPlays = 32767;
// What the store and machine editors give: Ids 1..kMaxListId, names of at
// most kMaxListNameBytes bytes in CP932.
inline constexpr int16_t kMaxListId = 999;
inline constexpr size_t kMaxListNameBytes = 16;

// One store or machine.
struct MasterRecord {
    int16_t DId = 0;
    std::string DName;
    bool operator==(const MasterRecord&) const = default;
};

// Arrays exchanged with the master lists are 1-based and end with one spare
// element: index 0 is unused, entries sit at 1..n, and index n+1 is the spare.
// An array with no entries therefore has size 2 here (unused slot + spare).
using IdArray = std::vector<int16_t>;
using NameArray = std::vector<std::string>;

// Number of entries held by a spare-last array.
template <class V>
inline int32_t SpareLastCount(const V& v) {
    return v.size() < 2 ? 0 : int32_t(v.size() - 2);
}
// A fresh spare-last array holding no entries.
inline IdArray EmptyIdArray() { return IdArray(2, 0); }
inline NameArray EmptyNameArray() { return NameArray(2); }

// One kind of play (4円パチンコ, 20円スロット): prices in hundredths of a
// yen per unit, when bought (貸し単価) and when cashed (交換単価).
enum class KindUnit : int16_t { Ball = 0, Medal = 1 };  // 玉, 枚
struct KindRecord {
    int16_t DId = 0;
    std::string DName;
    int32_t DLendPrice = 0;
    KindUnit DUnit = KindUnit::Ball;
    int32_t DExchangePrice = 0;
    bool operator==(const KindRecord&) const = default;
};

// The list of kinds, in list order (the kinds editor keeps it sorted by Id).
class KindData {
public:
    const std::vector<KindRecord>& Records() const { return list_; }
    // The first kind with the Id; nullptr for none.
    const KindRecord* Find(int16_t DId) const;
    int32_t Count() const { return int32_t(list_.size()); }
    void Clear() { list_.clear(); }
    void Append(const KindRecord& r) { list_.push_back(r); }
    void Replace(std::vector<KindRecord> records) { list_ = std::move(records); }
    // As SMData's: kUnknownName for 0 and unknown Ids; 0 when no entry has the Id.
    std::string SeekName(int16_t DId) const;
    int32_t SeekJunban(int16_t DId) const;

private:
    std::vector<KindRecord> list_;
};

// The four kinds offered to an empty list, each 等価.
std::vector<KindRecord> UsualKinds();

// A machine's スペック as its maker gives it, each figure 0 when unknown: the
// jackpot odds' denominator in hundredths (31970 for 1/319.7), the balls a
// jackpot pays net (平均出玉) and the payout rate in hundredths of a percent
// (10550 for 105.5 %, 機械割).
struct MachineSpec {
    int16_t DId = 0;
    int32_t DOdds = 0;
    int32_t DAverageBalls = 0;
    int32_t DPayoutRate = 0;

    bool IsEmpty() const { return DOdds == 0 && DAverageBalls == 0 && DPayoutRate == 0; }
    bool operator==(const MachineSpec&) const = default;
};

// Largest figures a スペック takes (1/99999.99, 99,999 balls, 999.99 %).
inline constexpr int32_t kMaxOdds = 9999999;
inline constexpr int32_t kMaxAverageBalls = 99999;
inline constexpr int32_t kMaxPayoutRate = 99999;

// The specs of the machines that have one, sorted by Id, one per Id.
class MachineSpecData {
public:
    const std::vector<MachineSpec>& Records() const { return list_; }
    int32_t Count() const { return int32_t(list_.size()); }
    void Clear() { list_.clear(); }
    // Sets the スペック of its machine; an empty スペック removes it.
    void Set(const MachineSpec& machineSpec);
    void Remove(int16_t DId);
    // nullptr when the machine has no スペック.
    const MachineSpec* Find(int16_t DId) const;
    bool operator==(const MachineSpecData&) const = default;

private:
    std::vector<MachineSpec> list_;
};

// All plays of the current user, in list order, with a filter cursor.
class Data {
public:
    void DataClear();
    // Appends one play; false (and the table unchanged) when it cannot be stored.
    bool DataWrite(int16_t DYear, int16_t DMonth, int16_t DDay, int32_t DToushi, int32_t DKaishuu, int16_t DSId,
                   int16_t DMId, const std::string& DComment);
    bool DataWrite(const PlayRecord& r);
    // Copies play N (1-based); false with the outputs untouched when N is out of range.
    bool ReadData(int32_t N, int16_t& DYear, int16_t& DMonth, int16_t& DDay, int32_t& DToushi, int32_t& DKaishuu,
                  int16_t& DSId, int16_t& DMId, std::string& DComment) const;
    int32_t ListCount() const { return int32_t(list_.size()); }

    // Filtered walk. A DYear of 1..999 means "the last DYear plays".
    void JoukenSet(int16_t DYear, int16_t DMonth, int16_t DSId, int16_t DMId);
    bool JReadData(int16_t& DYear, int16_t& DMonth, int16_t& DDay, int32_t& DToushi, int32_t& DKaishuu, int16_t& DSId,
                   int16_t& DMId, std::string& DComment);
    bool JReadData(PlayRecord& out);

    // Counts are 32-bit and the total 64-bit: a ledger past the 16-bit limits
    // still adds up instead of wrapping.
    void CalcStatus(int32_t WakeKin, int32_t& TKachi, int32_t& TMake, int32_t& TWake, int64_t& TKingaku) const;

    // Direct access for bulk work (grid filling, saving, statistics).
    const std::vector<PlayRecord>& Records() const { return list_; }
    // Replaces the whole table at once; used where a new table is built first.
    void Replace(std::vector<PlayRecord> records) { list_ = std::move(records); }
    // The user data file's "<Data>" section: thin names over the section
    // reader and writer that storage::LoadUser and storage::SaveLedger use
    // (storage/user_file.cpp).
    void ReadFileData(const std::string& FileName);
    bool WriteFileData(const std::string& FileName) const;

    int16_t JoukenYear = 0;
    int16_t JoukenMonth = 0;
    int16_t JoukenSId = 0;
    int16_t JoukenMId = 0;
    int32_t JoukenPos = 1;

private:
    std::vector<PlayRecord> list_;
};

// A master list (stores or machines), in list order.
class SMData {
public:
    // Appends every entry to spare-last arrays (see IdArray above).
    void ReadData(IdArray& DId, NameArray& DName) const;
    // Replaces the list with entries 1..n of spare-last arrays.
    void WriteData(const IdArray& DId, const NameArray& DName);
    // The name of the first entry with the Id; kUnknownName for 0 and unknown Ids.
    std::string SeekName(int16_t DId) const;
    int32_t SeekJunban(int16_t DId) const;

    int32_t Count() const { return int32_t(list_.size()); }
    const std::vector<MasterRecord>& Records() const { return list_; }
    void Clear() { list_.clear(); }
    void Append(const MasterRecord& r) { list_.push_back(r); }

    // A master section of the user data file (as Data's file methods).
    void ReadFileData(const std::string& FileName, const std::string& SLabel);
    bool WriteFileData(const std::string& FileName, const std::string& SLabel) const;

private:
    std::vector<MasterRecord> list_;
};

// Limits the player sets on what goes into the machines (投資) and on the
// month's loss, each in yen; 0 means none. core/budget.h holds their rules.
struct BudgetLimits {
    int32_t BudgetDay = 0;    // 投資 on one day
    int32_t BudgetWeek = 0;   // 投資 from Monday to Sunday
    int32_t BudgetMonth = 0;  // 投資 in one month
    int32_t LossMonth = 0;    // the month's balance below -LossMonth
    bool operator==(const BudgetLimits&) const = default;
};

// The current user, options, summary figures and the modified flag.
class States {
public:
    std::string UserName;
    int32_t Kachi = 0;
    int32_t Make = 0;
    int32_t Wake = 0;
    int64_t Kingaku = 0;
    int32_t WakeKin = 0;
    bool Corrected = false;
    bool Sound = false;
    BudgetLimits Budget;  // the player's, kept in the user data file

    // The "<States>" section of the user data file (as Data's file methods).
    void ReadFileData(const std::string& FileName);
    bool WriteFileData(const std::string& FileName) const;
};

// The five objects, constructed in member order: Plays, MachineList,
// StoreList, Settings, Calendar (whose month tables are filled on creation),
// and the list of kinds and the machines' specs beside them.
struct AppObjects {
    Data Plays;
    SMData MachineList;
    SMData StoreList;
    States Settings;
    CalcMonth Calendar;
    KindData KindList;
    MachineSpecData MachineSpecs;

    AppObjects() { Calendar.MonthSet(); }
    // Both master lists as the spare-last arrays the windows work on.
    void ReadMasterArrays(IdArray& StoreIds, NameArray& StoreNames, IdArray& MachineIds,
                          NameArray& MachineNames) const {
        StoreList.ReadData(StoreIds, StoreNames);
        MachineList.ReadData(MachineIds, MachineNames);
    }
    // Wins, losses, draws and total of the plays at the current draw amount.
    void Recalc() {
        Plays.CalcStatus(Settings.WakeKin, Settings.Kachi, Settings.Make, Settings.Wake, Settings.Kingaku);
    }
};
