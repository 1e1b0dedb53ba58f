// Ledgers at the limits of what a player keeps: a few plays or 32,767, totals
// of a loss of over a billion yen or a gain of nearly a hundred billion,
// names of the full 16 bytes and comments of 40 characters. The same every
// time: a fixed pseudo-random sequence.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "core/records.h"

namespace fakes {

struct LimitLedger {
    const char* name;
    int32_t plays;
    int64_t total;
};

// Test names show the ledger's name.
inline void PrintTo(const LimitLedger& l, std::ostream* os) { *os << l.name; }

inline const std::vector<LimitLedger>& LimitLedgers() {
    static const std::vector<LimitLedger> all = {
        {"few", 3, 12000},
        {"loss", 32767, -1234567890},
        {"gain", 32767, 98765432100},
        {"few_huge", 46, 98765432100},
    };
    return all;
}

// Full-width digits keep every name at 8 wide characters, 16 bytes.
inline std::string WideTwoDigits(int n) {
    static const char* const digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    return std::string(digits[n / 10 % 10]) + digits[n % 10];
}

inline void FillLimitLedger(AppObjects& app, const LimitLedger& l) {
    using namespace std::chrono;
    app = AppObjects();
    app.Settings.Sound = true;
    app.Settings.WakeKin = 1000;
    app.Settings.UserName = "限界テスト";
    constexpr int kStores = 40, kMachines = 30;
    for (int i = 1; i <= kStores; ++i) app.StoreList.Append({int16_t(i), "パーラー銀河" + WideTwoDigits(i)});
    for (int i = 1; i <= kMachines; ++i) app.MachineList.Append({int16_t(i), "ＣＲ大海物語" + WideTwoDigits(i)});
    static const char* const kWords[] = {"大当たり", "連チャン", "確変", "ハマり", "単発", "初当たり", "時短", "出玉"};

    uint32_t seed = 20261212u;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return int64_t((seed >> 8) % n);
    };
    // Each play carries its share of the total; pairs of plays add and take
    // away the same amount, so wins and losses mix and the sum stays exact.
    const int64_t share = l.total / l.plays;
    const int64_t rest = l.total - share * l.plays;
    const int64_t size = share < 0 ? -share : share;
    const int64_t spread = size > 100000000 ? 0 : std::max<int64_t>(100000, 2 * size);
    std::vector<PlayRecord> plays;
    plays.reserve(size_t(l.plays));
    sys_days day = year{1990} / January / 1;
    int64_t swing = 0;
    for (int32_t i = 0; i < l.plays; ++i) {
        if (i % 3 == 2) day += days{1};
        const year_month_day d{day};
        int64_t balance = share;
        if (i + 1 == l.plays) {
            balance += rest - swing;
        } else if (i % 2 == 0 && spread > 0) {
            swing = next(uint32_t(spread)) / 1000 * 1000;
            balance += swing;
        } else {
            balance -= swing;
            swing = 0;
        }
        PlayRecord p;
        p.DYear = int16_t(int(d.year()));
        p.DMonth = int16_t(unsigned(d.month()));
        p.DDay = int16_t(unsigned(d.day()));
        // Amounts in 32 bits: the investment is what keeps the payout in range.
        const int64_t toushi = balance < 0 ? -balance + next(50) * 1000 : next(50) * 1000;
        p.DToushi = int32_t(toushi);
        p.DKaishuu = int32_t(toushi + balance);
        p.DSId = int16_t(1 + next(kStores));
        p.DMId = int16_t(1 + next(kMachines));
        // The words are wide characters of three bytes each: 40 of them.
        while (p.DComment.size() < 120) p.DComment += kWords[next(std::size(kWords))];
        p.DComment.resize(120);
        plays.push_back(std::move(p));
    }
    app.Plays.Replace(std::move(plays));
    app.Recalc();
}

// The pictures' ledger: a player's first season, 40 plays over six stores and
// five machines. Fills the lists and the plays; the rest of `app` is left.
inline void FillFirstSeason(AppObjects& app) {
    const char* stores[] = {"駅前店", "本店", "海岸通り店", "パーラー大王", "ニュー銀河", "港町店"};
    const char* machines[] = {"海物語", "花の慶次", "北斗", "エヴァ", "牙狼"};
    app.StoreList.Clear();
    app.MachineList.Clear();
    for (int16_t i = 0; i < 6; ++i) app.StoreList.Append({int16_t(i + 1), stores[i]});
    for (int16_t i = 0; i < 5; ++i) app.MachineList.Append({int16_t(i + 1), machines[i]});
    std::vector<PlayRecord> plays;
    uint32_t seed = 11;
    for (int i = 0; i < 40; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int32_t toushi = int32_t(seed >> 20) % 30 * 1000 + 5000;
        const int32_t kaishuu =
            (seed >> 8) % 3 == 0 ? toushi + int32_t(seed >> 12) % 40 * 1000 : int32_t(seed >> 14) % 8 * 1000;
        plays.push_back({2024, int16_t(1 + i / 4), int16_t(1 + i % 4 * 7), toushi, kaishuu, int16_t(1 + i % 6),
                         int16_t(1 + i % 5), i % 7 == 0 ? "確変" : ""});
    }
    app.Plays.Replace(plays);
}

}  // namespace fakes
