// Recovery copies: the player's ledger file is written only when the player
// saves, so between two saves a crash or a power cut would lose the work. Each
// time the data becomes modified a copy of the whole ledger, in the ledger's
// own file format, is written atomically to
// $XDG_STATE_HOME/Ledgo/recovery/ (~/.local/state/Ledgo/recovery/ when the
// variable is not set), readable by the player only. A save removes it, and so
// does discarding the changes; a copy found when the player is loaded again is
// what was left unsaved.
#pragma once

#include <string>

#include "core/records.h"

namespace storage {

// The folder of the recovery copies; "" when there is no home folder to put
// it in.
std::string RecoveryFolder();

// The copy for `player` of the working folder `workingFolder` (an absolute
// path): "<player>.<16 hex digits>.lgd", the digits a hash of the folder, so
// players of the same name in two folders never mix. "" without a folder.
std::string RecoveryFileFor(const std::string& workingFolder, const std::string& player);
// The same for the current working folder.
std::string RecoveryFileFor(const std::string& player);

// Writes the copy (folder made as needed, mode 0700; the file 0600, through a
// temporary file and a rename, flushed). False when it cannot be written.
bool WriteRecoveryCopy(const AppObjects& app, const std::string& path);

// Removes the copy, if there is one.
void RemoveRecoveryCopy(const std::string& path);

// When the copy holds a ledger other than `loaded`: true, and `when` is the
// time the copy was written as "yyyy/mm/dd hh:mm" (local time). False when
// there is no copy or it holds just what was loaded.
bool RecoveryDiffers(const std::string& path, const AppObjects& loaded, std::string& when);

}  // namespace storage
