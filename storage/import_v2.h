// Reading the previous major version's "Name.Dat" and "Data.Dat" (CP932,
// read with the same field model as the user data file, storage/field_reader.h).
//
// A user's new file is written with CreateUserFile(name + ".lgd",
// ImportedUserText(plays, k)) (storage/save.h), which never replaces an
// existing file. The names come from a file, not from typing: the import checks
// them with the rule for typed names before they become file names.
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

// Every record of "Data.Dat" in file order; false when a record is damaged (a
// field that is not a number or does not fit its width) or cut off by the end
// of the file (records before it are in `plays`). Blank lines where a record
// would begin are skipped.
bool ReadOldPlays(const std::string& path, std::vector<OldPlay>& plays);

// The complete ".lgd" text for one old user (new-user lines, the user's plays
// in file order, the closing empty line), UTF-8 with CR LF.
std::string ImportedUserText(const std::vector<OldPlay>& plays, int32_t user);

}  // namespace storage
