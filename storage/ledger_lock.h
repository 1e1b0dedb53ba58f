// One copy of the program per ledger: while a player is loaded, that copy
// holds an exclusive advisory lock (flock) on a small lock file beside the
// ledger. The kernel drops the lock when the process ends in any way, also
// when it is killed, so a crash never leaves a ledger locked.
#pragma once

#include <string>

namespace storage {

// The lock file of a ledger: ".<name>.lock" beside the file the ledger's
// name leads to (the target of a link, so two folders linking to one ledger
// share it). A hidden name that does not end in ".lgd": no player list
// shows it.
std::string LockFileFor(const std::string& userFile);
// The lock file a save holds around its last step: ".<name>.save-lock" beside
// the same file.
std::string SaveLockFileFor(const std::string& userFile);

class LedgerLock {
public:
    enum class Outcome {
        kLocked,         // this object holds the lock
        kHeldElsewhere,  // another open copy holds it
        kUnavailable,    // no lock file can be made here (a read-only folder, a file system without locks)
    };

    LedgerLock() = default;
    ~LedgerLock() { Release(); }
    LedgerLock(LedgerLock&& other) noexcept;
    LedgerLock& operator=(LedgerLock&& other) noexcept;
    LedgerLock(const LedgerLock&) = delete;
    LedgerLock& operator=(const LedgerLock&) = delete;

    // Takes the lock of the ledger `userFile` without waiting. Any lock held
    // before by this object is released first. Locks are per open file, so a
    // second LedgerLock of the same ledger in the same process is refused too.
    Outcome Acquire(const std::string& userFile);
    // Takes the lock of the lock file `lockPath`, waiting for it up to
    // `waitMilliseconds` while another copy holds it.
    Outcome AcquireFile(const std::string& lockPath, int waitMilliseconds);
    // Releases the lock and removes the lock file (while still holding it, so
    // a copy that opened the old file notices and makes a new one).
    void Release();

    bool Held() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace storage
