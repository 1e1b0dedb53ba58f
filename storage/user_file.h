// The user data file "<name>.lgd": four sections, CP932 text, CR LF line ends.
//
// The methods ReadFileData / WriteFileData of States, SMData and Data (declared
// in core/records.h) are implemented in user_file.cpp on top of the functions
// below. Writers there append their section to the named file.
#pragma once

#include <string>
#include <string_view>

#include "core/records.h"

namespace storage {

inline constexpr const char* kStatesLabel = "<States>";
inline constexpr const char* kStoreLabel = "<StoreData>";
inline constexpr const char* kMachineLabel = "<MachineData>";
inline constexpr const char* kDataLabel = "<Data>";

// Messages a failed section write shows.
inline constexpr const char* kPlaysWriteFailed = "データの書き込みに失敗しました";
inline constexpr const char* kMasterWriteFailed = "店データの書き込みに失敗しました";

// Section texts (UTF-8, CR LF line ends), exactly what the writers append.
std::string StatesSectionText(const States& s);
std::string MasterSectionText(const SMData& list, std::string_view label);
std::string PlaysSectionText(const Data& plays);
// The whole file as the save writes it: States, stores, machines, plays.
std::string LedgerText(const AppObjects& app);
// The nine lines of a new user's file.
std::string NewUserText();

// Section readers over already decoded text (the file methods decode once and
// call these). Same rules as the file readers.
void ReadStatesText(std::string_view text, States& s);
void ReadMasterText(std::string_view text, std::string_view label, SMData& list);
void ReadPlaysText(std::string_view text, Data& plays);

// Reads a file's bytes and decodes them; false when it cannot be read.
bool ReadFileText(const std::string& fileName, std::string& utf8);

// Loads a user in the order plays, stores, machines, settings and recomputes
// the record. Reads the file once.
void LoadUser(AppObjects& app, const std::string& fileName);

// Writes a new user's nine-line file; false when it cannot be written.
// Never replaces an existing file.
bool CreateNewUserFile(const std::string& fileName);

}  // namespace storage
