// The tables built from the selected plays in every refresh: the running
// balance and the store, machine and weekday rankings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/records.h"

namespace stats {

// Running total of the balance: values[0] = 0, values[i] after play i.
struct CumulativeSeries {
    std::vector<int64_t> values{0};
    int64_t max = 0;  // never below 0
    int64_t min = 0;  // never above 0
    int32_t Count() const { return int32_t(values.size()) - 1; }
};
CumulativeSeries BuildCumulative(const std::vector<PlayRecord>& selected);

// One group: a store, a machine or a weekday.
struct GroupRow {
    int32_t key = 0;  // store Id, machine Id or weekday number 0..7
    int64_t total = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t draws = 0;
    int32_t Games() const { return wins + losses + draws; }
    bool operator==(const GroupRow&) const = default;
};

// A place of a ranked list; an empty place is not drawn.
struct RankPlace {
    bool empty = true;
    GroupRow row;
};

using GroupTable = std::vector<GroupRow>;  // 1-based: element 0 unused
void SwapColumns(GroupTable& table, size_t a, size_t b);

struct GroupRanking {
    std::array<RankPlace, 5> best;   // highest totals, best first
    std::array<RankPlace, 5> worst;  // lowest totals, worst first
};

enum class GroupKey { Store, Machine };
// Groups the plays by store or machine Id (0 is left out; any other Id of the
// 16-bit range is grouped) and ranks the groups by total.
GroupRanking BuildGroupRanking(const std::vector<PlayRecord>& selected, GroupKey key, int32_t wakeKin);
inline GroupRanking BuildStoreTable(const std::vector<PlayRecord>& selected, int32_t wakeKin) {
    return BuildGroupRanking(selected, GroupKey::Store, wakeKin);
}
inline GroupRanking BuildMachineTable(const std::vector<PlayRecord>& selected, int32_t wakeKin) {
    return BuildGroupRanking(selected, GroupKey::Machine, wakeKin);
}

// All seven weekdays (1 Sunday .. 7 Saturday), highest total first; equal
// totals go to the lower weekday number first.
using WeekdayRanking = std::array<RankPlace, 7>;
// Seven places with weekday 0 ("--") and no figures: the ranking before any
// build and after a build that met an invalid date.
WeekdayRanking UnknownWeekdays();
// False when a selected play has a date the calendar does not accept; `rank`
// is then UnknownWeekdays().
bool BuildWeekdayTable(const std::vector<PlayRecord>& selected, const CalcMonth& calendar, int32_t wakeKin,
                       WeekdayRanking& rank);

inline constexpr const char* kInvalidDateMessage = "日付データにエラーがあります";

// "--", "日" .. "土" for weekday numbers 0..7 ("--" outside that range too).
const char* WeekdayText(int32_t number);

}  // namespace stats
