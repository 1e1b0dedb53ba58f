#include "storage/save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <utility>
#include <random>
#include <vector>

#include "storage/cp932.h"
#include "storage/file_io.h"
#include "storage/ledger_lock.h"
#include "storage/user_file.h"

namespace storage {
namespace {

// ---- the real file system, every step checked ------------------------------

// The folder part of a path ("." for a bare name) and the name in it.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool WriteNewFileOnDisk(const std::string& path, const std::string& bytes, bool flush) {
    // O_EXCL: a temporary name that somebody else holds is never written over.
    // Readable by the writer only until SetAttributes gives it the mode of
    // the file it replaces: a private ledger is never readable in between.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The lock tells the clean-up of leftovers (RemoveLeftovers) that this
    // file is being written; the kernel drops it when the process dies. Where
    // the file system has no such locks the clean-up leaves every file alone,
    // so going on without one is safe. Should the clean-up have taken the file
    // away before the lock, writing on is pointless: the rename would find
    // nothing.
    ::flock(fd, LOCK_EX);
    struct stat mine {};
    struct stat named {};
    bool ok = ::fstat(fd, &mine) == 0 && ::stat(path.c_str(), &named) == 0 && SameFile(mine, named);
    ok = ok && WriteAll(fd, bytes);
    if (ok && flush && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    return ok;
}

// After a rename the new name lives in the folder; flushing the folder makes
// it survive a power cut. A folder that cannot be flushed does not make the
// rename fail: the file itself is already on disk.
void SyncFolderOf(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A file its owner made read-only (no write permission for anybody) is not
// replaced. Renaming over it needs only the folder's permission, and root
// passes every permission check, so the mode is looked at here.
bool MayReplace(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return true;  // nothing there (or the rename will say why)
    if (S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

bool RenameOnDisk(const std::string& from, const std::string& to, bool flush) {
    if (!MayReplace(to)) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    if (flush) SyncFolderOf(to);
    return true;
}

bool RenameNoReplaceOnDisk(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) return false;
        // A file system without the flag: a hard link also refuses an existing name.
        if (::link(from.c_str(), to.c_str()) != 0) return false;
        ::unlink(from.c_str());
    }
    SyncFolderOf(to);
    return true;
}

FileAttributes AttributesOfStat(const struct stat& st) {
    FileAttributes a;
    a.mode = st.st_mode & 0777;
    a.owner = st.st_uid;
    a.group = st.st_gid;
    a.ownerKnown = true;
    return a;
}

mode_t CurrentUmask() {
    // Read where the kernel shows it; umask() itself can only be read by
    // changing it.
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found) return mode_t(mask & 0777);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// ---- temporary files ---------------------------------------------------------

constexpr const char* kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryDigits = 4;

std::string TemporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{std::random_device{}()};
    static const char* const kHex = "0123456789abcdef";
    unsigned v = counter.fetch_add(0x9E37u) ^ unsigned(::getpid());
    std::string name = path + kTemporaryMark;
    for (size_t i = 0; i < kTemporaryDigits; ++i) {
        name += kHex[v & 0xF];
        v >>= 4;
    }
    return name;
}

// True for "<name>.tmp-XXXX" with four lower-case hex digits, as made above.
bool IsTemporaryNameOf(const std::string& entry, const std::string& name) {
    const std::string prefix = name + kTemporaryMark;
    if (entry.size() != prefix.size() + kTemporaryDigits || entry.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (size_t i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

enum class WriteStep { kDone, kWrite, kRename, kChanged, kBusy };

// How long a save waits for another copy's save of the same ledger to end.
constexpr int kSaveLockWaitMilliseconds = 15000;

// Everything between the flushed temporary file and its rename: nothing.
// A save puts its lock and its last look at the file there.
struct NoLastStep {
    WriteStep operator()() const { return WriteStep::kDone; }
};

template <class LastStep = NoLastStep>
WriteStep WriteViaTemporary(const std::string& path, const std::string& bytes, bool replace,
                            const FileAttributes& attributes, Disk& disk, LastStep lastStep = LastStep()) {
    std::string temp;
    for (int attempt = 0; attempt < 64; ++attempt) {
        temp = TemporaryNameFor(path);
        if (!disk.Exists(temp)) break;
        temp.clear();
    }
    if (temp.empty()) return WriteStep::kWrite;
    if (!disk.WriteDurably(temp, bytes)) {
        disk.Remove(temp);
        return WriteStep::kWrite;
    }
    disk.SetAttributes(temp, attributes);
    if (const WriteStep step = lastStep(); step != WriteStep::kDone) {
        disk.Remove(temp);
        return step;
    }
    if (!(replace ? disk.Rename(temp, path) : disk.RenameNoReplace(temp, path))) {
        disk.Remove(temp);
        return WriteStep::kRename;
    }
    return WriteStep::kDone;
}

std::string FailureMessage(const std::string& reason, bool oldFileKept) {
    std::string m = std::string(kPlaysWriteFailed) + "。\n" + reason;
    if (oldFileKept) m += "\n保存前のファイルはそのまま残っています。";
    return m;
}

SaveResult Failed(std::string message) {
    SaveResult r;
    r.message = std::move(message);
    return r;
}

int64_t Nanoseconds(const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

bool StampMatches(const struct stat& st, const FileStamp& stamp) {
    return uint64_t(st.st_dev) == stamp.device && uint64_t(st.st_ino) == stamp.inode &&
           uint64_t(st.st_size) == stamp.size && Nanoseconds(st.st_mtim) == stamp.modifiedNs &&
           Nanoseconds(st.st_ctim) == stamp.changedNs;
}

// The stamp of a file just renamed into place with these bytes.
FileStamp StampOfWritten(const std::string& path, const std::string& bytes) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = bytes.size();
    stamp.hash = ContentHash(bytes);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        stamp.device = uint64_t(st.st_dev);
        stamp.inode = uint64_t(st.st_ino);
        stamp.modifiedNs = Nanoseconds(st.st_mtim);
        stamp.changedNs = Nanoseconds(st.st_ctim);
    }
    return stamp;
}

FileAttributes KeptOrNew(const std::string& path) {
    FileAttributes a;
    return AttributesOf(path, a) ? a : NewFileAttributes();
}

}  // namespace

bool AttributesOf(const std::string& path, FileAttributes& attributes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    attributes = AttributesOfStat(st);
    return true;
}

FileAttributes NewFileAttributes() {
    FileAttributes a;
    a.mode = 0666 & ~CurrentUmask();
    return a;
}

FileAttributes BackupAttributes(const FileAttributes& ledger, const FileAttributes* backup) {
    FileAttributes a = ledger;
    // The owner can always read and replace it: a ledger made read-only
    // must not turn its backup into one that blocks every later save.
    a.mode = (ledger.mode & 0700) | 0600;
    a.mode |= ledger.mode & (backup != nullptr ? backup->mode : 0777) & 0077;
    return a;
}

std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    // As many steps as the kernel follows; a loop ends there and the write
    // then fails on the link as it would have anyway.
    for (int step = 0; step < 40; ++step) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(size_t(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || size_t(n) >= target.size()) return current;
        target.resize(size_t(n));
        current = target[0] == '/' ? target : FolderOf(current) + "/" + target;
    }
    return current;
}

bool Disk::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool Disk::Copy(const std::string& from, const std::string& to) {
    // Through a temporary file as well, so that a failed copy leaves the
    // previous backup whole. Not flushed: the backup is the user's spare, the
    // file that must survive a power cut is the new user file, and the save
    // flushes the folder after renaming that one.
    std::string bytes;
    FileAttributes ledger;
    if (!AttributesOf(from, ledger) || !ReadFileBytes(from, bytes)) return false;
    FileAttributes old;
    const FileAttributes attributes = BackupAttributes(ledger, AttributesOf(to, old) ? &old : nullptr);
    const std::string temp = TemporaryNameFor(to);
    if (!WriteNewFileOnDisk(temp, bytes, false)) {
        ::unlink(temp.c_str());
        return false;
    }
    SetAttributes(temp, attributes);
    if (!RenameOnDisk(temp, to, false)) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

void Disk::SetAttributes(const std::string& path, const FileAttributes& attributes) {
    mode_t mode = attributes.mode & 0777;
    struct stat st {};
    if (attributes.ownerKnown && ::stat(path.c_str(), &st) == 0 &&
        (st.st_uid != attributes.owner || st.st_gid != attributes.group) &&
        ::chown(path.c_str(), attributes.owner, attributes.group) != 0) {
        // Not allowed to give it away: the writer owns it, and its group is
        // the writer's, which the old file did not let in.
        mode &= 0700;
    }
    ::chmod(path.c_str(), mode);
}

bool Disk::WriteDurably(const std::string& path, const std::string& bytes) {
    return WriteNewFileOnDisk(path, bytes, true);
}

bool Disk::Rename(const std::string& from, const std::string& to) { return RenameOnDisk(from, to, true); }

bool Disk::RenameNoReplace(const std::string& from, const std::string& to) { return RenameNoReplaceOnDisk(from, to); }

void Disk::Remove(const std::string& path) { ::unlink(path.c_str()); }

void Disk::RemoveLeftovers(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string name = NameOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(dir)) {
        if (IsTemporaryNameOf(e->d_name, name)) found.emplace_back(e->d_name);
    }
    ::closedir(dir);
    for (const std::string& entry : found) {
        const std::string leftover = folder + "/" + entry;
        const int fd = ::open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // Only a file nobody holds: a write in progress (in this or another
        // program instance) keeps its lock until it closes the file.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(leftover.c_str(), &named) == 0 && SameFile(held, named)) {
            ::unlink(leftover.c_str());
        }
        ::close(fd);
    }
}

Disk& RealDisk() {
    static Disk disk;
    return disk;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, Disk& disk,
                         const FileAttributes* attributes) {
    disk.RemoveLeftovers(path);
    return WriteViaTemporary(path, bytes, true, attributes ? *attributes : KeptOrNew(path), disk) == WriteStep::kDone;
}

bool CreateUserFile(const std::string& path, std::string_view utf8Text, Disk& disk) {
    if (disk.Exists(path)) return false;
    disk.RemoveLeftovers(path);
    std::string bytes;
    if (!Utf8ToCp932Lossy(utf8Text, bytes)) return false;
    return WriteViaTemporary(path, bytes, false, NewFileAttributes(), disk) == WriteStep::kDone;
}

std::string WritePathFor(const std::string& path, uid_t owner, bool& replaced) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    const std::string target = ResolveLinks(path);
    // A target that is not there yet is judged by the folder it would go in.
    if (::stat(target.c_str(), &st) != 0 && ::stat(FolderOf(target).c_str(), &st) != 0) {
        replaced = true;
        return path;
    }
    if (st.st_uid == owner) return target;
    replaced = true;
    return path;
}

std::string KeptOriginalName(const std::string& userFile, time_t when) {
    tm local{};
    char stamp[32] = "00000000-000000";
    if (::localtime_r(&when, &local) != nullptr) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return userFile + "." + stamp + ".damaged";
}

bool WriteKeptOriginal(const std::string& path, const std::string& bytes, const std::string& userFile,
                       std::string& used, Disk& disk) {
    FileAttributes ledger;
    const FileAttributes attributes =
        AttributesOf(userFile, ledger) ? BackupAttributes(ledger, nullptr) : NewFileAttributes();
    const std::string ending = ".damaged";
    const std::string stem = path.size() > ending.size() && path.compare(path.size() - ending.size(), ending.size(),
                                                                          ending) == 0
                                 ? path.substr(0, path.size() - ending.size())
                                 : path;
    for (int n = 1; n <= 100; ++n) {
        used = n == 1 ? path : stem + "-" + std::to_string(n) + ending;
        if (disk.Exists(used)) continue;
        disk.RemoveLeftovers(used);
        const WriteStep step = WriteViaTemporary(used, bytes, false, attributes, disk);
        if (step == WriteStep::kDone) return true;
        if (disk.Exists(used)) continue;  // taken in between
        return false;
    }
    return false;
}

SaveResult SaveLedger(const AppObjects& app, const std::string& userFileName, const std::string& backupFileName,
                      Disk& disk, FileStamp* written, const FileStamp* expected) {
    // A link stays a link when it leads to a file of the ledger's owner: its
    // target is what gets backed up and replaced.
    struct stat st {};
    const uid_t owner = ::lstat(userFileName.c_str(), &st) == 0 ? st.st_uid : ::geteuid();
    bool userLinkReplaced = false;
    bool backupLinkReplaced = false;
    const std::string userFile = WritePathFor(userFileName, owner, userLinkReplaced);
    const std::string backupFile = WritePathFor(backupFileName, owner, backupLinkReplaced);
    disk.RemoveLeftovers(backupFile);
    disk.RemoveLeftovers(userFile);
    const bool hadFile = disk.Exists(userFile);
    std::string bytes;
    try {
        if (!LedgerBytes(app, bytes)) {
            return Failed(FailureMessage("文字コードを変換できませんでした。", hadFile));
        }
    } catch (const std::bad_alloc&) {
        return Failed(FailureMessage(kOutOfMemory, hadFile));
    }
    if (hadFile && !disk.Copy(userFile, backupFile)) {
        return Failed(FailureMessage("バックアップファイル「" + backupFileName +
                                          "」を作成できませんでした。フォルダとバックアップファイルへの書き込みの権限を"
                                          "確認して下さい。",
                                      true));
    }
    // The last step under a lock every copy of the program takes: whoever
    // renames first wins, and the other sees the change before its rename.
    LedgerLock saveLock;
    auto lastStep = [&] {
        if (saveLock.AcquireFile(SaveLockFileFor(userFileName), kSaveLockWaitMilliseconds) ==
            LedgerLock::Outcome::kHeldElsewhere) {
            return WriteStep::kBusy;
        }
        // Where no lock file can be made the look is taken all the same.
        if (expected != nullptr && CompareWithDisk(userFile, *expected) == DiskChange::kChanged) {
            return WriteStep::kChanged;
        }
        return WriteStep::kDone;
    };
    // A link that is replaced says nothing about the file that takes its
    // place: that one is the ledger owner's, with the ordinary mode.
    FileAttributes attributes = KeptOrNew(userFile);
    if (userLinkReplaced && ::lstat(userFileName.c_str(), &st) == 0) {
        attributes = NewFileAttributes();
        attributes.owner = st.st_uid;
        attributes.group = st.st_gid;
        attributes.ownerKnown = true;
    }
    switch (WriteViaTemporary(userFile, bytes, true, attributes, disk, lastStep)) {
        case WriteStep::kDone: {
            if (written != nullptr) *written = StampOfWritten(userFile, bytes);
            SaveResult done;
            done.ok = true;
            for (const auto& [replaced, name] :
                 {std::pair{userLinkReplaced, userFileName}, std::pair{backupLinkReplaced, backupFileName}}) {
                if (!replaced) continue;
                if (!done.note.empty()) done.note += "\n";
                done.note += "「" + name +
                             "」は他のユーザーのファイルへのリンクだったため、そのファイルには書き込まず、"
                             "リンクをこのフォルダのファイルに置き換えました。";
            }
            return done;
        }
        case WriteStep::kChanged: {
            SaveResult changed;
            changed.changedOnDisk = true;
            return changed;
        }
        case WriteStep::kBusy:
            return Failed(FailureMessage("別の Ledgo のウィンドウが「" + userFileName +
                                              "」を保存しているため、保存できませんでした。しばらくしてからもう一度"
                                              "保存して下さい。",
                                          hadFile));
        case WriteStep::kWrite:
            return Failed(FailureMessage(
                               "ファイルを書き込めませんでした。ディスクの空き容量と書き込みの権限を確認して下さい。",
                               hadFile));
        case WriteStep::kRename:
            break;
    }
    return Failed(FailureMessage("「" + userFileName +
                                      "」を新しい内容に置き換えられませんでした。ファイルが読み取り専用になっていないか"
                                      "確認して下さい。",
                                  hadFile));
}

DiskChange CompareWithDisk(const std::string& path, const FileStamp& stamp) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return DiskChange::kSame;
        return stamp.exists ? DiskChange::kGone : DiskChange::kSame;
    }
    if (!stamp.exists) return DiskChange::kChanged;
    if (StampMatches(st, stamp)) return DiskChange::kSame;
    std::string bytes;
    FileStamp now;
    if (!ReadFileBytes(path, bytes, now)) return DiskChange::kSame;
    return now.size == stamp.size && now.hash == stamp.hash ? DiskChange::kSame : DiskChange::kChanged;
}

}  // namespace storage
