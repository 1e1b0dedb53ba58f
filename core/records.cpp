/*
 * Holds the ledger's plays, store and machine lists, kinds and machine specs in vectors, and gives
 * them their read, write, filter and lookup operations. Plays are appended with DataWrite, read
 * back by 1-based position with ReadData, or walked through a filter. For the walk, JoukenSet
 * stores the conditions and a start position in the public Jouken fields, and each JReadData call
 * advances JoukenPos to the next match, so JoukenSet must come first. ClassifyPlay and
 * CountOutcome give the one win/loss/draw rule that CalcStatus applies to every play. Machine
 * specs stay sorted by Id because every operation on them goes through a binary search.
 */
#include "core/records.h"

#include <algorithm>
#include <cstdlib>
#include <new>

// The filter fields are left as they are. A walk started before the clear finds JoukenPos past the
// empty list and ends at once.
void Data::DataClear() { list_.clear(); }

bool Data::DataWrite(const PlayRecord& r) {
    try {
        list_.push_back(r);
    } catch (const std::bad_alloc&) {
        return false;  // push_back leaves the vector as it was
    }
    return true;
}

bool Data::DataWrite(int16_t DYear, int16_t DMonth, int16_t DDay, int32_t DToushi, int32_t DKaishuu, int16_t DSId,
                     int16_t DMId, const std::string& DComment) {
    try {
        // The eight values fill the leading members. The detail fields keep their defaults: no
        // times, 0 minutes, no kind, and spins and jackpots not noted.
        return DataWrite(PlayRecord{DYear, DMonth, DDay, DToushi, DKaishuu, DSId, DMId, DComment});
    } catch (const std::bad_alloc&) {
        return false;  // copying the comment failed
    }
}

bool Data::ReadData(int32_t N, int16_t& DYear, int16_t& DMonth, int16_t& DDay, int32_t& DToushi, int32_t& DKaishuu,
                    int16_t& DSId, int16_t& DMId, std::string& DComment) const {
    // N is 1-based, so N=1 reads list_[0]. The detail fields are not returned here;
    // JReadData(PlayRecord&) and Records() give them.
    if (N < 1 || N > ListCount()) return false;
    const PlayRecord& r = list_[size_t(N - 1)];
    DYear = r.DYear;
    DMonth = r.DMonth;
    DDay = r.DDay;
    DToushi = r.DToushi;
    DKaishuu = r.DKaishuu;
    DSId = r.DSId;
    DMId = r.DMId;
    DComment = r.DComment;
    return true;
}

void Data::JoukenSet(int16_t DYear, int16_t DMonth, int16_t DSId, int16_t DMId) {
    JoukenYear = DYear;
    JoukenMonth = DMonth;
    JoukenSId = DSId;
    JoukenMId = DMId;
    // A count of 1..999 becomes a start position. With 25 plays and DYear 10, start = 25+1-10 =
    // 16, so plays 16..25 are walked; with 4 plays the start is -5 and is raised to 1. A negative
    // DYear starts past the end, so the walk finds nothing. 0 and real years start at play 1.
    if (DYear != 0 && DYear < 1000) {
        const int32_t start = ListCount() + 1 - DYear;
        JoukenPos = start < 1 ? 1 : start;
    } else {
        JoukenPos = 1;
    }
}

bool Data::JReadData(PlayRecord& out) {
    // Only values of 1000 and up filter by year; a count was already used as the start position in
    // JoukenSet, and 0 means any year. For month, store and machine, 0 means any.
    const bool byYear = JoukenYear >= 1000;
    while (JoukenPos <= ListCount()) {
        const PlayRecord& r = list_[size_t(JoukenPos - 1)];
        // The cursor moves before the tests, so the next call resumes after this play whether it
        // matched or not.
        ++JoukenPos;
        if (byYear && r.DYear != JoukenYear) continue;
        if (JoukenMonth != 0 && r.DMonth != JoukenMonth) continue;
        if (JoukenSId != 0 && r.DSId != JoukenSId) continue;
        if (JoukenMId != 0 && r.DMId != JoukenMId) continue;
        out = r;
        return true;
    }
    return false;
}

bool Data::JReadData(int16_t& DYear, int16_t& DMonth, int16_t& DDay, int32_t& DToushi, int32_t& DKaishuu, int16_t& DSId,
                     int16_t& DMId, std::string& DComment) {
    PlayRecord r;
    if (!JReadData(r)) return false;
    DYear = r.DYear;
    DMonth = r.DMonth;
    DDay = r.DDay;
    DToushi = r.DToushi;
    DKaishuu = r.DKaishuu;
    DSId = r.DSId;
    DMId = r.DMId;
    // r is local, so its comment can be moved out rather than copied.
    DComment = std::move(r.DComment);
    return true;
}

Outcome ClassifyPlay(int64_t balance, int32_t WakeKin) {
    // With WakeKin 1000, balances -999..999 are draws, 1000 is a win and -1000 a loss. With
    // WakeKin 0, only a balance of 0 is a draw.
    if (balance == 0 || std::llabs(balance) < int64_t(WakeKin)) return Outcome::Draw;
    return balance > 0 ? Outcome::Win : Outcome::Loss;
}

void CountOutcome(int64_t balance, int32_t WakeKin, int32_t& Kachi, int32_t& Make, int32_t& Wake) {
    switch (ClassifyPlay(balance, WakeKin)) {
        case Outcome::Draw:
            ++Wake;
            break;
        case Outcome::Win:
            ++Kachi;
            break;
        case Outcome::Loss:
            ++Make;
            break;
    }
}

void Data::CalcStatus(int32_t WakeKin, int32_t& TKachi, int32_t& TMake, int32_t& TWake, int64_t& TKingaku) const {
    // The outputs start from zero, so an empty list gives 0 wins, 0 losses, 0 draws and a total of
    // 0.
    TKachi = TMake = TWake = 0;
    TKingaku = 0;
    for (const PlayRecord& r : list_) {
        const int64_t d = r.Balance();
        CountOutcome(d, WakeKin, TKachi, TMake, TWake);
        TKingaku += d;
    }
}

void SMData::ReadData(IdArray& DId, NameArray& DName) const {
    // The caller hands over arrays holding no entries; entry k goes to position k.
    const size_t n = list_.size();
    // Whatever the arrays held is replaced. With 3 entries, both arrays get size 5: index 0 and
    // the spare at index 4 hold 0 or an empty name, and list entries 0..2 go to indices 1..3.
    DId.assign(n + 2, 0);
    DName.assign(n + 2, std::string());
    for (size_t k = 0; k < n; ++k) {
        DId[k + 1] = list_[k].DId;
        DName[k + 1] = list_[k].DName;
    }
}

void SMData::WriteData(const IdArray& DId, const NameArray& DName) {
    std::vector<MasterRecord> next;
    // The count comes from DId alone. A DName array shorter than DId gives empty names, and a DId
    // array of size under 2 gives an empty list. The new list is built apart and moved in, so
    // list_ stays as it was if building it throws.
    const int32_t n = SpareLastCount(DId);
    next.reserve(size_t(n));
    for (int32_t k = 1; k <= n; ++k) {
        next.push_back(MasterRecord{DId[size_t(k)], size_t(k) < DName.size() ? DName[size_t(k)] : std::string()});
    }
    list_ = std::move(next);
}

namespace {

// The name of the first entry with the Id (kUnknownName for 0 and unknown Ids)
// and its 1-based position (0 when none), for any list of entries with DId and DName.
template <class Entry>
std::string NameIn(const std::vector<Entry>& list, int16_t DId) {
    // Id 0 yields kUnknownName even when an entry has Id 0, while PositionIn does find such an
    // entry. With duplicate Ids, both functions use the first.
    if (DId == 0) return kUnknownName;
    for (const Entry& r : list) {
        if (r.DId == DId) return r.DName;
    }
    return kUnknownName;
}

template <class Entry>
int32_t PositionIn(const std::vector<Entry>& list, int16_t DId) {
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k].DId == DId) return int32_t(k + 1);
    }
    return 0;
}

}  // namespace

std::string SMData::SeekName(int16_t DId) const { return NameIn(list_, DId); }

int32_t SMData::SeekJunban(int16_t DId) const { return PositionIn(list_, DId); }

std::string KindData::SeekName(int16_t DId) const { return NameIn(list_, DId); }

int32_t KindData::SeekJunban(int16_t DId) const { return PositionIn(list_, DId); }

const KindRecord* KindData::Find(int16_t DId) const {
    const int32_t k = SeekJunban(DId);
    // The pointer stays valid only until the list is changed through Append, Replace or Clear.
    return k == 0 ? nullptr : &list_[size_t(k - 1)];
}

namespace {
// This is the comparator for lower_bound over the spec list. Set keeps that list sorted by Id,
// which the binary search needs.
bool SpecBefore(const MachineSpec& s, int16_t id) { return s.DId < id; }
}  // namespace

void MachineSpecData::Set(const MachineSpec& machineSpec) {
    if (machineSpec.IsEmpty()) {
        Remove(machineSpec.DId);
        return;
    }
    // lower_bound gives the first spec whose Id is not below the new one. An equal Id is
    // overwritten; otherwise the spec is inserted there, so with Ids 3 and 7 a spec for 5 lands
    // between them, and the order stays one spec per Id.
    const auto at = std::lower_bound(list_.begin(), list_.end(), machineSpec.DId, SpecBefore);
    if (at != list_.end() && at->DId == machineSpec.DId) {
        *at = machineSpec;
    } else {
        list_.insert(at, machineSpec);
    }
}

void MachineSpecData::Remove(int16_t DId) {
    const auto at = std::lower_bound(list_.begin(), list_.end(), DId, SpecBefore);
    // Removing an Id that has no spec changes nothing.
    if (at != list_.end() && at->DId == DId) list_.erase(at);
}

const MachineSpec* MachineSpecData::Find(int16_t DId) const {
    const auto at = std::lower_bound(list_.begin(), list_.end(), DId, SpecBefore);
    return at != list_.end() && at->DId == DId ? &*at : nullptr;
}

// Prices are in hundredths of a yen, so 400 is 4 yen per ball and 2000 is 20 yen per medal. Lend
// and exchange prices are equal in each kind.
std::vector<KindRecord> UsualKinds() {
    return {
        {1, "4円パチンコ", 400, KindUnit::Ball, 400},
        {2, "1円パチンコ", 100, KindUnit::Ball, 100},
        {3, "20円スロット", 2000, KindUnit::Medal, 2000},
        {4, "5円スロット", 500, KindUnit::Medal, 500},
    };
}
