// Whole-file reads and appends with every step checked; each call opens the
// file, works and closes it before it returns.
#pragma once

#include <string>
#include <string_view>

namespace storage {

// The file's bytes; false when it cannot be opened or read (also for a folder).
bool ReadFileBytes(const std::string& path, std::string& bytes);

// Adds bytes at the end of the file, creating it when absent.
bool AppendFileBytes(const std::string& path, std::string_view bytes);

// Writes all bytes to an open descriptor, going on after short writes and
// interruptions.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace storage
