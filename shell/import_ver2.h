// Turning the previous major version's users ("Name.Dat", "Data.Dat") into
// user data files in the working folder.
#pragma once

#include <string>

#include "storage/save.h"
#include "ui/services.h"

// The folder offered in the question: the user's home folder, with "/".
std::string DefaultImportFolder();

// Asks whether to import and from which folder, then writes one new ".lgd"
// per old user. Never replaces an existing file and never changes the data
// in memory. Each file is written completely before it takes its name; when
// one cannot be written the user is told which, and the import stops there
// (users imported before keep their files).
void ImportVer2Data(ui::Dialogs& dialogs, storage::Disk& disk = storage::RealDisk(),
                    const std::string& defaultFolder = DefaultImportFolder());
