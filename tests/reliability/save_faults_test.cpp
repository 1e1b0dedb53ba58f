// Saves that cannot be made: a full disk, a read-only folder, a read-only user
// file, a backup that cannot be written. Each goes through the main window's
// save; the user file must stay byte for byte as it was, the player must be
// told, the data must stay marked as modified, and the next save, once the
// cause is gone, must work.
//
// The read-only cases run twice where the system allows: once through a disk
// whose steps fail as the kernel would answer (always), and once for real with
// the immutable flag (chattr +i), which stops even root; the tests run as root
// on CI, where taking away write permission alone would stop nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records.h"
#include "shell/main_form.h"
#include "storage/save.h"
#include "storage/user_file.h"
#include "support/fakes.h"

namespace {

constexpr const char* kUserFile = "u.lgd";
constexpr const char* kBackupFile = "u.Bak";

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of the folder, apart from the lock the loaded player holds.
std::vector<std::string> FilesHere() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        if (e.path().filename() != ".u.lgd.lock") names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Bytes(const AppObjects& app) {
    std::string bytes;
    EXPECT_TRUE(storage::LedgerBytes(app, bytes));
    return bytes;
}

enum class Fault { kNone, kFull, kReadOnlyFolder, kReadOnlyUserFile, kUnwritableBackup };

// The real disk, with the answers the kernel gives for the chosen fault.
class FaultyDisk : public storage::Disk {
public:
    Fault fault = Fault::kNone;
    size_t freeBytes = 0;  // for kFull: what fits before the disk is full

    bool Copy(const std::string& from, const std::string& to) override {
        if (fault == Fault::kReadOnlyFolder || (fault == Fault::kUnwritableBackup && to == kBackupFile)) {
            return Refuse(EACCES);
        }
        return Disk::Copy(from, to);
    }
    bool WriteDurably(const std::string& path, const std::string& bytes) override {
        if (fault == Fault::kReadOnlyFolder) return Refuse(EACCES);
        if (fault == Fault::kFull && bytes.size() > freeBytes) {
            Disk::WriteDurably(path, bytes.substr(0, freeBytes));  // the part that fitted stays behind
            return Refuse(ENOSPC);
        }
        return Disk::WriteDurably(path, bytes);
    }
    bool Rename(const std::string& from, const std::string& to) override {
        if (fault == Fault::kReadOnlyFolder || (fault == Fault::kReadOnlyUserFile && to == kUserFile) ||
            (fault == Fault::kUnwritableBackup && to == kBackupFile)) {
            return Refuse(EACCES);
        }
        return Disk::Rename(from, to);
    }
    bool RenameNoReplace(const std::string& from, const std::string& to) override {
        if (fault == Fault::kReadOnlyFolder) return Refuse(EACCES);
        return Disk::RenameNoReplace(from, to);
    }
    void Remove(const std::string& path) override {
        if (fault != Fault::kReadOnlyFolder) Disk::Remove(path);
    }
    void RemoveLeftovers(const std::string& path) override {
        if (fault != Fault::kReadOnlyFolder) Disk::RemoveLeftovers(path);
    }

private:
    static bool Refuse(int error) {
        errno = error;
        return false;
    }
};

// The immutable flag on a file or folder for as long as this lives (also when
// the test fails part-way). set() is false where the file system or the
// missing capability (CAP_LINUX_IMMUTABLE) does not allow it.
class Immutable {
public:
    explicit Immutable(std::string path) : path_(std::move(path)) { set_ = Change(true); }
    ~Immutable() { Remove(); }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool set() const { return set_; }
    void Remove() {
        if (set_) set_ = !Change(false);
        EXPECT_FALSE(set_) << "the immutable flag stays on " << path_;
    }

private:
    bool Change(bool on) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    std::string path_;
    bool set_ = false;
};

// The player "u" with a saved ledger and an older backup, loaded into the
// main window and then changed, so there is something to save.
struct SavingPlayer {
    fakes::TempWorkDir dir;  // first: outlives everything that touches the folder
    fakes::FakeServices fake;
    FaultyDisk disk;
    AppObjects app;
    std::unique_ptr<MainForm> form;
    std::string oldBytes, olderBytes;

    SavingPlayer() {
        fake.dialogs.allowDefaultAnswers = true;  // every refused save's message is checked through shown
        AppObjects older;
        older.Settings.Sound = true;
        older.StoreList.Append({1, "駅前"});
        older.Plays.DataWrite(2001, 5, 6, 10000, 2500, 1, 0, "ハマり,最悪");
        AppObjects old = older;
        old.MachineList.Append({3, "海～"});
        old.Settings.WakeKin = 500;
        old.Plays.DataWrite(2001, 5, 7, 3000, 9000, 1, 3, "");
        EXPECT_TRUE(storage::SaveLedger(older, kUserFile, kBackupFile).ok);
        EXPECT_TRUE(storage::SaveLedger(old, kUserFile, kBackupFile).ok);
        olderBytes = Bytes(older);
        oldBytes = Bytes(old);
        EXPECT_EQ(ReadBytes(kUserFile), oldBytes);
        EXPECT_EQ(ReadBytes(kBackupFile), olderBytes);

        form = std::make_unique<MainForm>(app, fake.services, disk);
        form->LoadUser("u");
        app.Plays.DataWrite(2001, 5, 8, 4000, 0, 1, 3, "新台");
        app.StoreList.Append({2, "北口"});
        app.Settings.Corrected = true;
        app.Recalc();
    }

    bool SaveEnabled() {
        auto* button = form->findChild<QWidget*>("MSave");
        auto* item = form->findChild<QAction*>("FSave");
        EXPECT_TRUE(button && item);
        EXPECT_EQ(button && button->isEnabled(), item && item->isEnabled());
        return button && button->isEnabled();
    }

    // The save fails and changes nothing the player relies on. `around` may
    // set up the fault just before the save and take it away just after.
    void ExpectRefused(const std::string& why, void (*around)(bool before) = nullptr) {
        SCOPED_TRACE(why);
        const size_t shownBefore = fake.dialogs.shown.size();
        if (around) around(true);
        const bool saved = form->SaveUserData();
        if (around) around(false);
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadBytes(kUserFile), oldBytes) << "the user file changed";
        ASSERT_EQ(fake.dialogs.shown.size(), shownBefore + 1) << "the player was not told";
        const fakes::ShownBox& box = fake.dialogs.shown.back();
        EXPECT_EQ(box.icon, ui::Icon::Exclamation);
        EXPECT_EQ(box.buttons, ui::Buttons::OK);
        EXPECT_EQ(box.text.rfind(storage::kPlaysWriteFailed, 0), 0u) << box.text;
        EXPECT_NE(box.text.find("そのまま残っています"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(why), std::string::npos) << box.text;
        EXPECT_TRUE(app.Settings.Corrected);
        EXPECT_TRUE(SaveEnabled());
        // No temporary file stays, and the backup is a whole earlier file.
        EXPECT_EQ(FilesHere(), (std::vector<std::string>{kBackupFile, kUserFile}));
        const std::string backup = ReadBytes(kBackupFile);
        EXPECT_TRUE(backup == olderBytes || backup == oldBytes) << "u.Bak is neither earlier file";
    }

    // With the cause gone, the same window saves.
    void ExpectSavesAgain() {
        disk.fault = Fault::kNone;
        const size_t shownBefore = fake.dialogs.shown.size();
        EXPECT_TRUE(form->SaveUserData());
        EXPECT_EQ(fake.dialogs.shown.size(), shownBefore) << fake.dialogs.shown.back().text;
        EXPECT_FALSE(app.Settings.Corrected);
        EXPECT_FALSE(SaveEnabled());
        EXPECT_EQ(ReadBytes(kUserFile), Bytes(app));
        EXPECT_EQ(ReadBytes(kBackupFile), oldBytes);
        EXPECT_EQ(FilesHere(), (std::vector<std::string>{kBackupFile, kUserFile}));
        AppObjects loaded;
        storage::LoadUser(loaded, kUserFile);
        EXPECT_EQ(loaded.Plays.Records(), app.Plays.Records());
        EXPECT_EQ(loaded.StoreList.Records(), app.StoreList.Records());
    }
};

constexpr const char* kDiskMessage = "ディスクの空き容量";
constexpr const char* kBackupMessage = "バックアップファイル「u.Bak」を作成できませんでした";
constexpr const char* kReplaceMessage = "読み取り専用";

TEST(SaveFaults, FullDiskAtEveryByte) {
    SavingPlayer p;
    const size_t size = Bytes(p.app).size();
    p.disk.fault = Fault::kFull;
    for (size_t n = 0; n < size; ++n) {
        p.disk.freeBytes = n;
        p.ExpectRefused(kDiskMessage);
        if (::testing::Test::HasFailure()) break;  // one byte count that fails says enough
    }
    p.ExpectSavesAgain();
}

// The same with the kernel refusing the bytes: a file size limit makes every
// write past n bytes fail (EFBIG) on the real disk, the backup copy included.
rlimit gSizeLimit{};

void WithSizeLimit(bool before) {
    static rlimit saved{};
    static void (*savedHandler)(int) = nullptr;
    if (before) {
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        savedHandler = ::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &gSizeLimit), 0);
    } else {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, savedHandler);
    }
}

TEST(SaveFaults, FileSizeLimitAtEveryByte) {
    SavingPlayer p;
    const size_t size = Bytes(p.app).size();
    ASSERT_GT(size, p.oldBytes.size());
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &gSizeLimit), 0);
    for (size_t n = 0; n < size; ++n) {
        gSizeLimit.rlim_cur = n;
        // The backup copy comes first and needs room for the old file.
        p.ExpectRefused(n < p.oldBytes.size() ? kBackupMessage : kDiskMessage, WithSizeLimit);
        if (::testing::Test::HasFailure()) break;
    }
    p.ExpectSavesAgain();
}

struct ReadOnlyCase {
    const char* what;
    Fault fault;
    const char* path;  // what is made read-only for real
    const char* message;
};
const ReadOnlyCase kReadOnlyCases[] = {
    {"read-only folder", Fault::kReadOnlyFolder, ".", kBackupMessage},
    {"read-only user file", Fault::kReadOnlyUserFile, kUserFile, kReplaceMessage},
    {"backup cannot be written", Fault::kUnwritableBackup, kBackupFile, kBackupMessage},
};

TEST(SaveFaults, ReadOnlyThroughTheDisk) {
    for (const ReadOnlyCase& c : kReadOnlyCases) {
        SCOPED_TRACE(c.what);
        SavingPlayer p;
        p.disk.fault = c.fault;
        p.ExpectRefused(c.message);
        p.ExpectSavesAgain();
    }
}

TEST(SaveFaults, ReadOnlyForReal) {
    bool immutableWorks = false;
    for (const ReadOnlyCase& c : kReadOnlyCases) {
        SCOPED_TRACE(c.what);
        {
            // chattr +i: stops root too.
            SavingPlayer p;
            Immutable flag(c.path);
            if (flag.set()) {
                immutableWorks = true;
                p.ExpectRefused(c.message);
                flag.Remove();
                p.ExpectSavesAgain();
            }
        }
        {
            // No write permission. The save honours it on a file even for
            // root; a folder's permission stops only other users.
            SavingPlayer p;
            const bool folder = std::string(c.path) == ".";
            ASSERT_EQ(::chmod(c.path, folder ? 0555 : 0444), 0);
            if (!folder || ::access(".", W_OK) != 0) p.ExpectRefused(c.message);
            ::chmod(c.path, folder ? 0755 : 0644);
            p.ExpectSavesAgain();
        }
    }
    std::printf("[ note     ] immutable flag %s\n",
                immutableWorks ? "set and removed for real" : "not available here; only the disk seam ran");
    RecordProperty("immutable_flag", immutableWorks ? "used" : "unavailable");
}

// Killed saves leave "<file>.tmp-XXXX" behind; the next save of that ledger
// removes them, and nothing else.
TEST(SaveLeftovers, TheNextSaveRemovesThoseOfItsLedgerOnly) {
    fakes::TempWorkDir dir;
    auto touch = [](const std::string& name) { std::ofstream(name) << "partial"; };
    const std::vector<std::string> stale = {"u.lgd.tmp-1a2b", "u.lgd.tmp-0000", "u.Bak.tmp-ffff"};
    const std::vector<std::string> kept = {"u.lgd.tmp-notes", "u.lgd.tmp-ABCD", "u.lgd.tmp-12345", "v.lgd.tmp-0000",
                                           "u.lgd.tmp-beef"};
    for (const auto& name : stale) touch(name);
    for (const auto& name : kept) touch(name);
    // "u.lgd.tmp-beef" is being written by a save in another instance.
    const int held = ::open("u.lgd.tmp-beef", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    AppObjects app;
    app.Plays.DataWrite(2001, 5, 6, 100, 200, 0, 0, "");
    ASSERT_TRUE(storage::SaveLedger(app, kUserFile, kBackupFile).ok);
    std::vector<std::string> expected = kept;
    expected.push_back(kUserFile);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesHere(), expected);
    ::close(held);

    // Once that save has ended, its file is a leftover like any other.
    ASSERT_TRUE(storage::SaveLedger(app, kUserFile, kBackupFile).ok);
    expected.erase(std::find(expected.begin(), expected.end(), "u.lgd.tmp-beef"));
    expected.push_back(kBackupFile);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesHere(), expected);
}

}  // namespace
