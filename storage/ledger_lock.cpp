#include "storage/ledger_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "storage/save.h"

namespace storage {

namespace {

std::string HiddenBeside(const std::string& userFile, const char* ending) {
    const std::string target = ResolveLinks(userFile);
    const size_t slash = target.rfind('/');
    if (slash == std::string::npos) return "." + target + ending;
    return target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ending;
}

}  // namespace

std::string LockFileFor(const std::string& userFile) { return HiddenBeside(userFile, ".lock"); }

std::string SaveLockFileFor(const std::string& userFile) { return HiddenBeside(userFile, ".save-lock"); }

LedgerLock::LedgerLock(LedgerLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

LedgerLock& LedgerLock::operator=(LedgerLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

LedgerLock::Outcome LedgerLock::Acquire(const std::string& userFile) {
    return AcquireFile(LockFileFor(userFile), 0);
}

LedgerLock::Outcome LedgerLock::AcquireFile(const std::string& path, int waitMilliseconds) {
    Release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    // A copy releasing its lock removes the file; one that opened it just
    // before holds a file that no longer has the name. Try again then.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Read-only is enough for flock, so players of a shared folder can
        // lock a file another one made.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return Outcome::kUnavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error != EWOULDBLOCK) return Outcome::kUnavailable;
            if (std::chrono::steady_clock::now() >= deadline) return Outcome::kHeldElsewhere;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            --attempt;  // waiting is not one of the retries below
            continue;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            fd_ = fd;
            path_ = path;
            return Outcome::kLocked;
        }
        ::close(fd);
    }
    return Outcome::kUnavailable;
}

void LedgerLock::Release() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

}  // namespace storage
