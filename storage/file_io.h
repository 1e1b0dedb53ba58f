// Whole-file reads and appends with every step checked; each call opens the
// file, works and closes it before it returns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace storage {

// What a file was when it was read or written: enough to tell later whether
// something else has changed it since. Links are followed: it is the content
// that counts.
struct FileStamp {
    bool exists = false;
    uint64_t size = 0;
    uint64_t hash = 0;  // ContentHash of the bytes
    // The inode and its times: while all of these are the same the content is
    // too (the change time cannot be set back), and the bytes need not be read.
    uint64_t device = 0, inode = 0;
    int64_t modifiedNs = 0, changedNs = 0;
};

// A 64-bit hash of the bytes (xxHash's XXH3); for telling contents apart, not secret.
uint64_t ContentHash(std::string_view bytes);

// The message for memory that ran out, wherever it did.
inline constexpr const char* kOutOfMemory = "メモリが足りません。";

// Why a file could not be read.
enum class ReadProblem {
    kNone,
    kMissing,       // no such file
    kFolder,        // not an ordinary file: ...
    kFifo,
    kDevice,
    kSocket,
    kLinkLoop,      // links that lead round in a circle
    kNoPermission,  // an ordinary file the program may not read
    kOutOfMemory,
    kOther,         // an error while reading
};

// The file's bytes and the stamp of exactly what was read. The file is opened
// without blocking and checked before a byte is read, so a FIFO or a device
// never hangs the program; anything but an ordinary file is refused.
ReadProblem ReadOrdinaryFile(const std::string& path, std::string& bytes, FileStamp& stamp);

// The file's bytes; false when it cannot be opened or read (also for a folder).
bool ReadFileBytes(const std::string& path, std::string& bytes);
// The same, and the stamp of exactly what was read (exists false when the
// file cannot be read).
bool ReadFileBytes(const std::string& path, std::string& bytes, FileStamp& stamp);

// Adds bytes at the end of the file, creating it when absent.
bool AppendFileBytes(const std::string& path, std::string_view bytes);

// Writes all bytes to an open descriptor, going on after short writes and
// interruptions.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace storage
