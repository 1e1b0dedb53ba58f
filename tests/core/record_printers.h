// Records as readable text in test failure messages.
#pragma once

#include <ostream>

#include "core/records.h"

// GoogleTest calls PrintTo to show a record in a failure message; start, end, minutes, kind, spins
// and jackpots appear only when HasDetails() is true.
inline void PrintTo(const PlayRecord& r, std::ostream* os) {
    *os << "{" << r.DYear << "-" << r.DMonth << "-" << r.DDay << " " << r.DToushi << "/" << r.DKaishuu << " s" << r.DSId
        << " m" << r.DMId << " \"" << r.DComment << "\"";
    if (r.HasDetails()) {
        *os << " " << r.DStart << "-" << r.DEnd << " " << r.DMinutes << "min k" << r.DKId << " n" << r.DSpins << " j"
            << r.DJackpots;
    }
    *os << "}";
}

// Only the id and the name are shown.
inline void PrintTo(const MasterRecord& r, std::ostream* os) { *os << "{" << r.DId << " \"" << r.DName << "\"}"; }
