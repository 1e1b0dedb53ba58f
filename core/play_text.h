// The texts a play shows in a grid row, shared by the data entry grid and the
// statistics listing, and the constant-time name lookup they fill names with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/records.h"

// Names by Id as SeekName gives them (kUnknownName for 0 and unknown Ids),
// looked up in constant time: the first entry with an Id wins.
class NameIndex {
public:
    explicit NameIndex(const SMData& list);
    const std::string& Name(int16_t id) const;

private:
    std::vector<int32_t> position_;  // 1-based into names_, 0 = none
    std::vector<std::string> names_;
    std::string unknown_ = kUnknownName;
};

// Year "####", month and day "##" (0 shows as ""), the weekday or "--",
// investment and payout as plain integers, the balance in the money pattern,
// the names, and the comment as it stands.
struct PlayTexts {
    std::string year, month, day, youbi;
    std::string toushi, kaishuu, balance;
    std::string storeName, machineName;
    std::string comment;
};
PlayTexts TextsOf(const PlayRecord& r, const CalcMonth& calendar, const NameIndex& stores, const NameIndex& machines);

// One of the number texts of TextsOf, into `out` (these texts fit a string's
// own buffer, so reusing one allocates nothing): grids that make their rows'
// texts only when shown still measure every row's figures this way.
enum class PlayNumber { Year, Month, Day, Youbi, Toushi, Kaishuu, Balance };
void NumberText(const PlayRecord& r, const CalcMonth& calendar, PlayNumber which, std::string& out);
// The same with the names already known (rows that bring their own names).
PlayTexts TextsOf(const PlayRecord& r, const CalcMonth& calendar, const std::string& storeName,
                  const std::string& machineName);
