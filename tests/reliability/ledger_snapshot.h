// What a save writes and a load gives back, as one value to compare.
#pragma once

#include <cstdint>
#include <vector>

#include "core/records.h"

namespace reliability {

struct Ledger {
    std::vector<PlayRecord> plays;
    std::vector<MasterRecord> stores, machines;
    bool sound = false;
    int32_t wakeKin = 0;
    bool operator==(const Ledger&) const = default;
};

inline Ledger Of(const AppObjects& app) {
    return {app.Plays.Records(), app.StoreList.Records(), app.MachineList.Records(), app.Settings.Sound,
            app.Settings.WakeKin};
}

}  // namespace reliability
