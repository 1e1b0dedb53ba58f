// Reading the previous major version's "Name.Dat" and "Data.Dat".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace storage {

struct OldPlay {
    int32_t user = 0;
    int16_t year = 0, month = 0, day = 0;
    int32_t toushi = 0, kaishuu = 0;
};

// The five names of "Name.Dat" (index 0 = old user 1); false when the file is
// missing, cut short or damaged.
bool ReadOldNames(const std::string& path, std::array<std::string, 5>& names);

// Every record of "Data.Dat" in file order; false when a record is damaged or
// cut off (records before it are in `plays`).
bool ReadOldPlays(const std::string& path, std::vector<OldPlay>& plays);

// The complete ".lgd" text for one old user (new-user lines, the user's plays
// in file order, the closing empty line), UTF-8 with CR LF.
std::string ImportedUserText(const std::vector<OldPlay>& plays, int32_t user);

}  // namespace storage
