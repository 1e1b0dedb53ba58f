#include "storage/save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include "storage/cp932.h"
#include "storage/file_io.h"
#include "storage/user_file.h"

namespace storage {
namespace {

// ---- the real file system, every step checked ------------------------------

bool WriteNewFileOnDisk(const std::string& path, const std::string& bytes, bool flush) {
    // O_EXCL: a temporary name that somebody else holds is never written over.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes);
    if (ok && flush && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    return ok;
}

// After a rename the new name lives in the folder; flushing the folder makes
// it survive a power cut. A folder that cannot be flushed does not make the
// rename fail: the file itself is already on disk.
void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool RenameOnDisk(const std::string& from, const std::string& to, bool flush) {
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

// ---- temporary files ---------------------------------------------------------

std::string TemporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{std::random_device{}()};
    static const char* const kHex = "0123456789abcdef";
    unsigned v = counter.fetch_add(0x9E37u) ^ unsigned(::getpid());
    std::string name = path + ".tmp-";
    for (int i = 0; i < 4; ++i) {
        name += kHex[v & 0xF];
        v >>= 4;
    }
    return name;
}

enum class WriteStep { kDone, kWrite, kRename };

WriteStep WriteViaTemporary(const std::string& path, const std::string& bytes, bool replace, Disk& disk) {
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

}  // namespace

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
    if (!ReadFileBytes(from, bytes)) return false;
    const std::string temp = TemporaryNameFor(to);
    if (!WriteNewFileOnDisk(temp, bytes, false) || !RenameOnDisk(temp, to, false)) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool Disk::WriteDurably(const std::string& path, const std::string& bytes) {
    return WriteNewFileOnDisk(path, bytes, true);
}

bool Disk::Rename(const std::string& from, const std::string& to) { return RenameOnDisk(from, to, true); }

bool Disk::RenameNoReplace(const std::string& from, const std::string& to) { return RenameNoReplaceOnDisk(from, to); }

void Disk::Remove(const std::string& path) { ::unlink(path.c_str()); }

Disk& RealDisk() {
    static Disk disk;
    return disk;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, Disk& disk) {
    return WriteViaTemporary(path, bytes, true, disk) == WriteStep::kDone;
}

bool CreateUserFile(const std::string& path, std::string_view utf8Text, Disk& disk) {
    if (disk.Exists(path)) return false;
    std::string bytes;
    if (!Utf8ToCp932Lossy(utf8Text, bytes)) return false;
    return WriteViaTemporary(path, bytes, false, disk) == WriteStep::kDone;
}

SaveResult SaveLedger(const AppObjects& app, const std::string& userFile, const std::string& backupFile, Disk& disk) {
    const bool hadFile = disk.Exists(userFile);
    std::string bytes;
    if (!LedgerBytes(app, bytes)) {
        return {false, FailureMessage("文字コードを変換できませんでした。", hadFile)};
    }
    if (hadFile && !disk.Copy(userFile, backupFile)) {
        return {false, FailureMessage("バックアップファイル「" + backupFile + "」を作成できませんでした。", true)};
    }
    switch (WriteViaTemporary(userFile, bytes, true, disk)) {
        case WriteStep::kDone:
            return {true, std::string()};
        case WriteStep::kWrite:
            return {false, FailureMessage(
                               "ファイルを書き込めませんでした。ディスクの空き容量と書き込みの権限を確認して下さい。",
                               hadFile)};
        case WriteStep::kRename:
            break;
    }
    return {false, FailureMessage("「" + userFile + "」を新しい内容に置き換えられませんでした。", hadFile)};
}

}  // namespace storage
