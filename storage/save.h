// Saving a ledger without ever leaving a broken file behind: the old file is
// copied to ".Bak", the complete new text goes to a temporary file in the same
// folder, is flushed to disk, and only then renamed over the ".lgd".
//
// What the file was stays: a ".lgd" or ".Bak" that is a symbolic link stays a
// link and its target is written (the temporary file goes beside the target,
// so the rename stays atomic), and the new file gets the permission bits,
// owner and group of the one it replaces. A file that did not exist gets the
// ordinary mode (0666 less the umask).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include "core/records.h"
#include "storage/file_io.h"

namespace storage {

// Permission bits, owner and group a written file is given.
struct FileAttributes {
    mode_t mode = 0;  // permission bits only (0777)
    uid_t owner = 0;
    gid_t group = 0;
    bool ownerKnown = false;  // false: the file stays the writer's own
};

// The attributes of an existing file (links followed); false when there is none.
bool AttributesOf(const std::string& path, FileAttributes& attributes);
// What a new file gets: 0666 less the umask, owned by the writer.
FileAttributes NewFileAttributes();
// The backup's attributes: it holds the ledger, so it is never more open
// than the ledger. It gets the ledger's owner and group; group and others get
// the ledger's permissions limited by the backup's own (a backup made more
// private by hand stays so); the owner may always read and write it, so that
// the next save can replace it. `backup` null: there is no backup yet.
FileAttributes BackupAttributes(const FileAttributes& ledger, const FileAttributes* backup);

// The path a write of `path` ends in: a symbolic link (also a chain of them,
// relative or absolute) leads to its target, which need not exist yet.
// Anything else is `path` itself.
std::string ResolveLinks(const std::string& path);

// File operations the save uses; tests replace them to simulate a full disk,
// a read-only folder or a failing rename.
class Disk {
public:
    virtual ~Disk() = default;
    virtual bool Exists(const std::string& path);
    // Replaces `to`, which gets BackupAttributes of the two files.
    virtual bool Copy(const std::string& from, const std::string& to);
    // Writes all bytes to a new file, readable by its writer only, and
    // flushes it to disk.
    virtual bool WriteDurably(const std::string& path, const std::string& bytes);
    // Gives a file the attributes before it is renamed into place. Where the
    // owner or the group cannot be set, the bits for group and others are
    // dropped rather than opening the file to the writer's group. Failing to
    // set them (a file system without permissions) does not fail the write.
    virtual void SetAttributes(const std::string& path, const FileAttributes& attributes);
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
    // Not saved because the file on disk is no longer the one `expected`
    // stamped (nothing changed, no message): the caller asks the player.
    bool changedOnDisk = false;
    std::string note;  // after a save that worked: something the player should know
};

// Saves `app` into `userFile` with `backupFile` as the backup. On failure the
// old user file is untouched and the message says what went wrong. When there
// is no old file there is nothing to back up and the file is simply written.
// A user file or backup without write permission is not replaced (the save
// fails), as the file's owner asked. Temporary files of earlier saves that
// were killed part-way are removed first.
// The bytes written are LedgerText(app) encoded in CP932 (see FileSafeText for
// what happens to text the file cannot hold). Corrected is the caller's.
// After a save that worked `written` (when given) is the stamp of the new file.
// `expected`, when given, is the stamp of the file as the caller last read or
// wrote it: once the new file is written and flushed, the save takes a short
// lock of its own (shared by every copy of the program), looks at the file
// again and, when something else has changed it, stops with changedOnDisk.
// Two saves of one ledger thus never overwrite each other unasked, whatever
// the ledger's own lock.
// A ".lgd" or ".Bak" that is a link is written through only to a file of the
// ledger's owner (the owner of the ".lgd" as it stands in the folder);
// another's file is left alone and the link replaced by a file of the
// ledger's own, which the note says.
SaveResult SaveLedger(const AppObjects& app, const std::string& userFile, const std::string& backupFile,
                      Disk& disk = RealDisk(), FileStamp* written = nullptr, const FileStamp* expected = nullptr);

// Where a write of `path` goes: the target of a link when that target (or,
// for one that does not exist yet, its folder) belongs to `owner`, else
// `path` itself, and `replaced` is set.
std::string WritePathFor(const std::string& path, uid_t owner, bool& replaced);

// The name of the original of a damaged or foreign ledger, kept beside it:
// "<userFile>.<yyyymmdd-hhmmss>.damaged" with the local time `when`.
std::string KeptOriginalName(const std::string& userFile, time_t when);
// Writes those bytes under `path` (or, when that name is taken, under it with
// "-2", "-3", ... before ".damaged"), never replacing a file, with the
// ledger's attributes as its backup gets them. The name used goes to `used`.
bool WriteKeptOriginal(const std::string& path, const std::string& bytes, const std::string& userFile,
                       std::string& used, Disk& disk = RealDisk());

// Whether the file is still the one a stamp was taken of.
enum class DiskChange {
    kSame,     // the same bytes (only the times may have changed)
    kChanged,  // other bytes, or a file where there was none
    kGone,     // there was a file and now there is none
};
// Reads the file only when the cheap signs (inode, size, times) differ. A file
// that exists but cannot be read counts as kSame: the save itself will say
// what is wrong with it.
DiskChange CompareWithDisk(const std::string& path, const FileStamp& stamp);

// Writes bytes to a temporary file "<path>.tmp-XXXX" beside `path`, flushes it
// and renames it into place; the primitive that every file creation of the
// program goes through. On failure the temporary file is removed and `path` is
// as it was. Leftover temporary files of `path` are removed first, so writes
// that were killed do not pile up in the folder.
// The file gets `attributes` when given; otherwise an existing file's are
// kept and a new one gets NewFileAttributes.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, Disk& disk = RealDisk(),
                         const FileAttributes* attributes = nullptr);

// Creates a user data file with the given text (UTF-8, encoded as the save
// encodes it) through a temporary file as the save does, but never replaces an existing file: false when
// `path` exists or the write fails. For a new user and for the import.
bool CreateUserFile(const std::string& path, std::string_view utf8Text, Disk& disk = RealDisk());

}  // namespace storage
