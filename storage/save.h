// Saving a ledger without ever leaving a broken file behind: the old file is
// copied to ".Bak", the complete new text goes to a temporary file in the same
// folder, is flushed to disk, and only then renamed over the ".lgd".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/records.h"

namespace storage {

// File operations the save uses; tests replace them to simulate a full disk,
// a read-only folder or a failing rename.
class Disk {
public:
    virtual ~Disk() = default;
    virtual bool Exists(const std::string& path);
    virtual bool Copy(const std::string& from, const std::string& to);  // replaces `to`
    // Writes all bytes to a new file and flushes it to disk.
    virtual bool WriteDurably(const std::string& path, const std::string& bytes);
    virtual bool Rename(const std::string& from, const std::string& to);  // replaces `to`
    // Like Rename, but false (and nothing changed) when `to` already exists.
    virtual bool RenameNoReplace(const std::string& from, const std::string& to);
    virtual void Remove(const std::string& path);
    // Removes the temporary files "<path>.tmp-XXXX" that writes of `path`
    // killed part-way left behind; a file a running write still holds stays.
    virtual void RemoveLeftovers(const std::string& path);
};

// The real file system.
Disk& RealDisk();

struct SaveResult {
    bool ok = false;
    std::string message;  // what to show when !ok
};

// Saves `app` into `userFile` with `backupFile` as the backup. On failure the
// old user file is untouched and the message says what went wrong. When there
// is no old file there is nothing to back up and the file is simply written.
// A user file or backup without write permission is not replaced (the save
// fails), as the file's owner asked. Temporary files of earlier saves that
// were killed part-way are removed first.
// The bytes written are LedgerText(app) encoded in CP932 (see FileSafeText for
// what happens to text the file cannot hold). Corrected is the caller's.
SaveResult SaveLedger(const AppObjects& app, const std::string& userFile, const std::string& backupFile,
                      Disk& disk = RealDisk());

// Creates a user data file with the given text (UTF-8, encoded as the save
// encodes it) through a temporary file as the save does, but never replaces an existing file: false when
// `path` exists or the write fails. For a new user and for the import.
bool CreateUserFile(const std::string& path, std::string_view utf8Text, Disk& disk = RealDisk());

}  // namespace storage
