// A save keeps what the files were: permission bits, owner and group of the
// ledger and its backup, and a ledger or backup that is a symbolic link. Also
// the lock per ledger, the check that a file is still the one read and the
// name of a recovery copy.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/file_io.h"
#include "storage/ledger_lock.h"
#include "storage/recovery.h"
#include "storage/save.h"
#include "storage/user_file.h"
#include "storage_test_util.h"

namespace {

namespace fs = std::filesystem;

AppObjects Ledger(int32_t payout) {
    AppObjects app;
    app.StoreList.Append({1, "駅前"});
    app.Plays.DataWrite(2003, 4, 5, 10000, payout, 1, 0, "コメント");
    return app;
}

std::string Bytes(const AppObjects& app) {
    std::string bytes;
    EXPECT_TRUE(storage::LedgerBytes(app, bytes));
    return bytes;
}

struct Owner {
    mode_t mode;
    uid_t uid;
    gid_t gid;
    bool operator==(const Owner&) const = default;
};

Owner OwnerOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {mode_t(st.st_mode & 07777), st.st_uid, st.st_gid};
}

std::ostream& operator<<(std::ostream& os, const Owner& o) {
    return os << std::oct << "0" << o.mode << std::dec << " " << o.uid << ":" << o.gid;
}

// A group other than the process's own that this process may give a file:
// any group for root, else one of the supplementary groups; -1 when none.
gid_t OtherGroup() {
    if (::geteuid() == 0) return ::getegid() + 4242;
    gid_t groups[64];
    const int n = ::getgroups(64, groups);
    for (int i = 0; i < n; ++i) {
        if (groups[i] != ::getegid()) return groups[i];
    }
    return gid_t(-1);
}

TEST(SaveKeepsTheFile, ModeOwnerAndGroupOfLedgerAndBackup) {
    const gid_t other = OtherGroup();
    struct Case {
        const char* what;
        mode_t lgd, bak;  // before the save; bak 0 = no backup yet
        bool otherGroup;
        mode_t lgdAfter, bakAfter;
    };
    const Case cases[] = {
        {"private", 0600, 0600, false, 0600, 0600},
        {"group may read", 0640, 0640, false, 0640, 0640},
        {"everybody may read", 0644, 0644, false, 0644, 0644},
        {"another group", 0640, 0640, true, 0640, 0640},
        {"no backup yet takes the ledger's", 0600, 0, false, 0600, 0600},
        {"a backup more open than the ledger is closed", 0600, 0644, false, 0600, 0600},
        {"a backup kept more private stays so", 0644, 0600, false, 0644, 0600},
        {"a read-only ledger's backup stays replaceable", 0444, 0644, false, 0444, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherGroup && other == gid_t(-1)) {
            std::printf("[ note     ] no second group to test with\n");
            continue;
        }
        TempFolder dir;
        const std::string lgd = dir / "u.lgd", bak = dir / "u.Bak";
        ASSERT_TRUE(storage::SaveLedger(Ledger(1), lgd, bak).ok);
        if (c.bak != 0) {
            ASSERT_TRUE(storage::SaveLedger(Ledger(2), lgd, bak).ok);
            ASSERT_EQ(::chmod(bak.c_str(), c.bak), 0);
        }
        ASSERT_EQ(::chmod(lgd.c_str(), c.lgd), 0);
        if (c.otherGroup) {
            ASSERT_EQ(::chown(lgd.c_str(), uid_t(-1), other), 0);
            ASSERT_EQ(::chown(bak.c_str(), uid_t(-1), other), 0);
        }
        const Owner before = OwnerOf(lgd);
        const std::string oldBytes = ReadBytes(lgd);

        if (c.lgd & S_IWUSR) {
            ASSERT_TRUE(storage::SaveLedger(Ledger(3), lgd, bak).ok);
            EXPECT_EQ(ReadBytes(lgd), Bytes(Ledger(3)));
        } else {
            // Read-only: refused, but the backup it made must not block the next save.
            ASSERT_FALSE(storage::SaveLedger(Ledger(3), lgd, bak).ok);
            ASSERT_EQ(::chmod(lgd.c_str(), 0644), 0);
            ASSERT_TRUE(storage::SaveLedger(Ledger(3), lgd, bak).ok);
            ASSERT_EQ(::chmod(lgd.c_str(), c.lgd), 0);
        }
        EXPECT_EQ(ReadBytes(bak), oldBytes);
        EXPECT_EQ(OwnerOf(lgd), (Owner{c.lgdAfter, before.uid, before.gid}));
        EXPECT_EQ(OwnerOf(bak), (Owner{c.bakAfter, before.uid, before.gid}));
        // Nothing readable is left beside them.
        EXPECT_EQ(dir.Files(), (std::vector<std::string>{"u.Bak", "u.lgd"}));
        const Owner lgdNow = OwnerOf(lgd), bakNow = OwnerOf(bak);
        std::printf("[ outcome  ] %-46s .lgd %04o -> %04o gid %u, .Bak %04o -> %04o gid %u\n", c.what, c.lgd,
                    lgdNow.mode, lgdNow.gid, c.bak, bakNow.mode, bakNow.gid);
    }
}

// A player who may not give the new file the old group (not a member of it)
// gets a file of their own group: it must not be readable by that group then.
// Needs root to set the scene up: the save itself runs as "nobody".
TEST(SaveKeepsTheFile, AGroupThatCannotBeKeptDoesNotOpenTheFileToAnother) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
    TempFolder dir;
    const uid_t nobody = 65534;
    const gid_t theirs = 4243;  // a group "nobody" is not in
    const std::string lgd = dir / "u.lgd", bak = dir / "u.Bak";
    ASSERT_TRUE(storage::SaveLedger(Ledger(1), lgd, bak).ok);
    ASSERT_EQ(::chown(fs::path(lgd).parent_path().c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown(lgd.c_str(), nobody, theirs), 0);
    ASSERT_EQ(::chmod(lgd.c_str(), 0640), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const gid_t none[1] = {nobody};
        const bool dropped = ::setgroups(1, none) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
        ::_exit(dropped && storage::SaveLedger(Ledger(2), lgd, bak).ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save as nobody failed";
    EXPECT_EQ(ReadBytes(lgd), Bytes(Ledger(2)));
    EXPECT_EQ(OwnerOf(lgd), (Owner{0600, nobody, nobody}));
    EXPECT_EQ(OwnerOf(bak), (Owner{0600, nobody, nobody}));
    std::printf("[ outcome  ] %-46s .lgd 0640 gid %u -> %04o gid %u\n", "group not keepable (save as nobody)", theirs,
                OwnerOf(lgd).mode, OwnerOf(lgd).gid);
}

TEST(SaveKeepsTheFile, ANewFileGetsTheOrdinaryMode) {
    TempFolder dir;
    const mode_t old = ::umask(027);
    const bool saved = storage::SaveLedger(Ledger(1), dir / "u.lgd", dir / "u.Bak").ok;
    const bool created = storage::CreateUserFile(dir / "v.lgd", storage::NewUserText());
    ::umask(old);
    ASSERT_TRUE(saved && created);
    EXPECT_EQ(OwnerOf(dir / "u.lgd").mode, mode_t(0640));
    EXPECT_EQ(OwnerOf(dir / "v.lgd").mode, mode_t(0640));
}

// Links: relative, absolute, a chain of two, and one whose target is gone.
TEST(SaveKeepsTheFile, ALinkStaysALinkAndItsTargetIsWritten) {
    struct Case {
        const char* what;
        bool absolute, chain, dangling, backupLinked;
    };
    const Case cases[] = {
        {"relative link", false, false, false, false},       {"absolute link", true, false, false, false},
        {"chain of two links", false, true, false, false},   {"link to a file that is gone", false, false, true, false},
        {"backup is a link too", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        fs::create_directory(dir / "work");
        fs::create_directory(dir / "sync");
        const std::string target = dir / "sync/ledger.lgd";
        const std::string lgd = dir / "work/u.lgd", bak = dir / "work/u.Bak";
        if (!c.dangling) {
            ASSERT_TRUE(storage::SaveLedger(Ledger(1), target, dir / "sync/unused.Bak").ok);
        }
        ASSERT_EQ(::chmod(target.c_str(), 0600) == 0, !c.dangling);
        if (c.chain) {
            fs::create_symlink("../sync/ledger.lgd", dir / "work/middle.lgd");
            fs::create_symlink("middle.lgd", lgd);
        } else {
            fs::create_symlink(c.absolute ? fs::path(target) : fs::path("../sync/ledger.lgd"), lgd);
        }
        if (c.backupLinked) fs::create_symlink("../sync/ledger.Bak", bak);

        ASSERT_TRUE(storage::SaveLedger(Ledger(2), lgd, bak).ok);
        EXPECT_TRUE(fs::is_symlink(lgd));
        EXPECT_EQ(ReadBytes(target), Bytes(Ledger(2)));
        if (!c.dangling) {
            EXPECT_EQ(OwnerOf(target).mode, mode_t(0600));
            EXPECT_EQ(ReadBytes(bak), Bytes(Ledger(1)));
            EXPECT_EQ(fs::is_symlink(bak), c.backupLinked);
            if (c.backupLinked) {
                EXPECT_EQ(ReadBytes(dir / "sync/ledger.Bak"), Bytes(Ledger(1)));
            }
        } else {
            EXPECT_FALSE(fs::exists(bak));
        }
        std::printf("[ outcome  ] %-46s link kept: %s, target written: %s, .Bak = old target: %s\n", c.what,
                    fs::is_symlink(lgd) ? "yes" : "NO", ReadBytes(target) == Bytes(Ledger(2)) ? "yes" : "NO",
                    c.dangling                           ? "(none before)"
                    : ReadBytes(bak) == Bytes(Ledger(1)) ? "yes"
                                                         : "NO");
        // No temporary file anywhere, and the second save works the same.
        ASSERT_TRUE(storage::SaveLedger(Ledger(3), lgd, bak).ok);
        EXPECT_TRUE(fs::is_symlink(lgd));
        EXPECT_EQ(ReadBytes(target), Bytes(Ledger(3)));
        for (const char* folder : {"work", "sync"}) {
            for (const auto& e : fs::directory_iterator(dir / folder)) {
                EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
            }
        }
    }
}

// A link is written through only to a file of the ledger's owner: a ".Bak"
// or ".lgd" leading to another user's file (as root every write would pass)
// is replaced by a file of the ledger's own, the other file stays exactly as
// it was, owner included, and the save says so.
TEST(SaveKeepsTheFile, ALinkToAnotherUsersFileIsNotWrittenThrough) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
    const uid_t other = ::geteuid() + 4321;
    for (const char* linked : {"u.Bak", "u.lgd"}) {
        SCOPED_TRACE(linked);
        TempFolder dir;
        const std::string lgd = dir / "u.lgd", bak = dir / "u.Bak", theirs = dir / "theirs";
        ASSERT_TRUE(storage::SaveLedger(Ledger(1), lgd, bak).ok);
        const std::string secret = "their own\n";
        WriteBytes(theirs, secret);
        ASSERT_EQ(::chown(theirs.c_str(), other, ::getegid()), 0);
        ASSERT_EQ(::chmod(theirs.c_str(), 0600), 0);
        const Owner theirOwner = OwnerOf(theirs);
        const std::string before = ReadBytes(lgd);
        if (std::string(linked) == "u.lgd") {
            // The ledger itself leads there; the link is ours, the target is not.
            fs::remove(lgd);
            fs::create_symlink("theirs", lgd);
        } else {
            fs::create_symlink("theirs", bak);
        }

        const storage::SaveResult r = storage::SaveLedger(Ledger(2), lgd, bak);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_NE(r.note.find(std::string("「") + (dir / linked) + "」は他のユーザーのファイルへのリンク"),
                  std::string::npos)
            << r.note;
        EXPECT_EQ(ReadBytes(theirs), secret);
        EXPECT_EQ(OwnerOf(theirs), theirOwner);
        EXPECT_FALSE(fs::is_symlink(dir / linked)) << "the link became a file of the ledger's own";
        EXPECT_EQ(ReadBytes(lgd), Bytes(Ledger(2)));
        EXPECT_EQ(OwnerOf(dir / linked).uid, ::geteuid());
        if (std::string(linked) == "u.Bak") {
            EXPECT_EQ(ReadBytes(bak), before);
        }
        std::printf("[ outcome  ] %s a link to another user's file: not written through, replaced by a file; told\n",
                    linked);
    }
}

// A ledger the program may not read is refused as such, never read as empty
// (as root every file is readable, so the read runs as "nobody").
TEST(ReadOrdinaryFile, AFileThatMayNotBeReadIsToldApart) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to read as another user";
    TempFolder dir;
    const std::string lgd = dir / "u.lgd";
    ASSERT_TRUE(storage::SaveLedger(Ledger(1), lgd, dir / "u.Bak").ok);
    ASSERT_EQ(::chmod(lgd.c_str(), 0600), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const gid_t none[1] = {65534};
        const bool dropped = ::setgroups(1, none) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        AppObjects app;
        app.Plays.DataWrite(1999, 1, 1, 1, 1, 0, 0, "前の");
        const storage::LoadReport r = storage::LoadLedger(app, lgd);
        ::_exit(dropped && r.problem == storage::ReadProblem::kNoPermission && app.Plays.Records().size() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not refused as unreadable, or memory changed";
    std::printf("[ outcome  ] an unreadable ledger (read as nobody): refused, 読み取りの権限がありません\n");
}

TEST(CompareWithDisk, TellsAChangedFileFromATouchedOne) {
    TempFolder dir;
    const std::string lgd = dir / "u.lgd";
    enum What { kSaved, kTouched, kRewrittenSame, kChanged, kDeleted, kLinkToSame, kLinkToOther };
    struct Case {
        const char* what;
        What change;
        storage::DiskChange expected;
    };
    const Case cases[] = {
        {"as saved", kSaved, storage::DiskChange::kSame},
        {"only the time touched", kTouched, storage::DiskChange::kSame},
        {"written again with the same bytes", kRewrittenSame, storage::DiskChange::kSame},
        {"other bytes of the same size", kChanged, storage::DiskChange::kChanged},
        {"deleted", kDeleted, storage::DiskChange::kGone},
        {"a link to the same bytes", kLinkToSame, storage::DiskChange::kSame},
        {"a link to other bytes", kLinkToOther, storage::DiskChange::kChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storage::FileStamp stamp;
        ASSERT_TRUE(storage::SaveLedger(Ledger(1000), lgd, dir / "u.Bak", storage::RealDisk(), &stamp).ok);
        const std::string bytes = ReadBytes(lgd);
        switch (c.change) {
            case kSaved:
                break;
            case kTouched: {
                const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 3600, 0}};
                ASSERT_EQ(::utimensat(AT_FDCWD, lgd.c_str(), times, 0), 0);
                break;
            }
            case kRewrittenSame:
                WriteBytes(lgd, bytes);
                break;
            case kChanged:
                WriteBytes(lgd, Bytes(Ledger(2000)));
                ASSERT_EQ(ReadBytes(lgd).size(), bytes.size());
                break;
            case kDeleted:
                fs::remove(lgd);
                break;
            case kLinkToSame:
            case kLinkToOther:
                WriteBytes(dir / "elsewhere.lgd", c.change == kLinkToSame ? bytes : Bytes(Ledger(2000)));
                fs::remove(lgd);
                fs::create_symlink("elsewhere.lgd", lgd);
                break;
        }
        EXPECT_EQ(storage::CompareWithDisk(lgd, stamp), c.expected);
        fs::remove(lgd);
    }
    // A file where there was none counts as changed; nothing where nothing was is the same.
    EXPECT_EQ(storage::CompareWithDisk(lgd, storage::FileStamp()), storage::DiskChange::kSame);
    WriteBytes(lgd, "x");
    EXPECT_EQ(storage::CompareWithDisk(lgd, storage::FileStamp()), storage::DiskChange::kChanged);
    // The stamp a load takes is as good as the one a save gives.
    AppObjects app;
    storage::FileStamp loaded;
    storage::LoadUser(app, lgd, &loaded);
    EXPECT_EQ(storage::CompareWithDisk(lgd, loaded), storage::DiskChange::kSame);
}

// A copy left by an earlier version (a crash, then an update) is still found:
// the folder's part of the name is FNV-1a of its path, worked out by hand here.
TEST(RecoveryCopy, NamedAsEarlierVersionsNamedIt) {
    const std::string name = storage::RecoveryFileFor("/home/p/Ledgo", "u");
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(name.ends_with("/Ledgo/recovery/u.b6127fb157dd46a2.lgd")) << name;
}

TEST(LedgerLock, OneHolderPerLedgerUntilReleased) {
    TempFolder dir;
    const std::string lgd = dir / "u.lgd";
    WriteBytes(lgd, storage::NewUserText());
    using Outcome = storage::LedgerLock::Outcome;

    storage::LedgerLock first, second;
    ASSERT_EQ(first.Acquire(lgd), Outcome::kLocked);
    EXPECT_EQ(first.Path(), dir / ".u.lgd.lock");
    EXPECT_EQ(second.Acquire(lgd), Outcome::kHeldElsewhere);
    EXPECT_FALSE(second.Held());
    // Another ledger of the folder is free.
    EXPECT_EQ(second.Acquire(dir / "v.lgd"), Outcome::kLocked);
    second.Release();

    // Moving keeps the lock; the moved-from object holds nothing.
    storage::LedgerLock moved = std::move(first);
    EXPECT_TRUE(moved.Held());
    EXPECT_FALSE(first.Held());
    EXPECT_EQ(second.Acquire(lgd), Outcome::kHeldElsewhere);
    moved.Release();
    EXPECT_FALSE(fs::exists(dir / ".u.lgd.lock"));
    EXPECT_EQ(second.Acquire(lgd), Outcome::kLocked);

    // Two names of one ledger share its lock: beside the link's target.
    fs::create_symlink("u.lgd", dir / "w.lgd");
    storage::LedgerLock viaLink;
    EXPECT_EQ(viaLink.Acquire(dir / "w.lgd"), Outcome::kHeldElsewhere);

    // A lock file left by a copy that was killed is no lock.
    second.Release();
    WriteBytes(dir / ".u.lgd.lock", "");
    EXPECT_EQ(viaLink.Acquire(lgd), Outcome::kLocked);
}

}  // namespace
