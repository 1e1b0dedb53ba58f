#include "storage/csv_same.h"

#include <functional>
#include <unordered_set>

namespace storage {
namespace {

// The plays are looked at where they are; the set holds only their addresses.
struct PlayHash {
    size_t operator()(const PlayRecord* p) const {
        size_t h = std::hash<std::string>()(p->DComment);
        for (int64_t v : {int64_t(p->DYear), int64_t(p->DMonth), int64_t(p->DDay), int64_t(p->DToushi),
                          int64_t(p->DKaishuu), int64_t(p->DSId), int64_t(p->DMId)}) {
            h = h * 1000003u ^ std::hash<int64_t>()(v);
        }
        return h;
    }
};

// The fields the hash reads: a play's times and kind do not make it another play.
struct PlayEqual {
    bool operator()(const PlayRecord* a, const PlayRecord* b) const {
        return a->DYear == b->DYear && a->DMonth == b->DMonth && a->DDay == b->DDay && a->DToushi == b->DToushi &&
               a->DKaishuu == b->DKaishuu && a->DSId == b->DSId && a->DMId == b->DMId && a->DComment == b->DComment;
    }
};

}  // namespace

size_t MarkSamePlays(CsvImport& imported, const std::vector<PlayRecord>& ledger) {
    std::unordered_set<const PlayRecord*, PlayHash, PlayEqual> seen;
    seen.reserve(ledger.size() + imported.plays.size());
    for (const PlayRecord& p : ledger) seen.insert(&p);
    size_t same = 0;
    for (CsvPlay& p : imported.plays) {
        p.same = !seen.insert(&p.play).second;
        if (p.same) ++same;
    }
    imported.samePlays = same;
    return same;
}

}  // namespace storage
