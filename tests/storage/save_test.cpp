/*
 * Checks SaveLedger and CreateUserFile. SaveLedger copies the existing file to the backup path,
 * writes the new bytes to a temporary file and renames that over the old file. FailingDisk passes
 * each step to the real disk unless a flag makes that step fail. The tests use it to check that a
 * failed copy, write or rename leaves the old file, returns a message and leaves no temporary
 * file. CreateUserFile must not replace a file even when the existence check misses it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "storage/cp932.h"
#include "storage/save.h"
#include "storage/user_file.h"
#include "storage_test_util.h"

namespace {

using storage::SaveLedger;

// The real disk with one step made to fail.
class FailingDisk : public storage::Disk {
public:
    bool failCopy = false;
    std::optional<size_t> failWriteAfter;  // writes this many bytes, then reports a full disk
    bool failRename = false;
    bool claimMissing = false;  // says no file exists, as if another program created it just now

    // With claimMissing set, the existence check reports false even for a file on disk, so only
    // the rename's own refusal can keep that file.
    bool Exists(const std::string& path) override { return claimMissing ? false : Disk::Exists(path); }
    // Plain copies and writes: these tests are about what the save does with
    // the steps' answers and need not wait for the disk.
    bool Copy(const std::string& from, const std::string& to) override {
        if (failCopy) return false;
        WriteBytes(to, ReadBytes(from));
        return true;
    }
    bool WriteDurably(const std::string& path, const std::string& bytes) override {
        // No limit, or a limit at or past the byte count, writes everything: with 10 bytes, a
        // limit of 10 succeeds, while a limit of 9 writes 9 bytes and fails.
        if (!failWriteAfter || *failWriteAfter >= bytes.size()) {
            WriteBytes(path, bytes);
            return true;
        }
        WriteBytes(path, bytes.substr(0, *failWriteAfter));  // what a full disk leaves behind
        return false;
    }
    bool Rename(const std::string& from, const std::string& to) override {
        return failRename ? false : Disk::Rename(from, to);
    }
};

// One store, one machine and one play whose comment holds a comma, so the comment must be quoted
// to read back.
AppObjects SmallLedger() {
    AppObjects app;
    app.Settings.Sound = true;
    app.Settings.WakeKin = 1000;
    app.StoreList.Append({1, "駅前"});
    app.MachineList.Append({2, "海～"});
    app.Plays.DataWrite(2001, 5, 6, 10000, 2500, 1, 2, "ハマり,最悪");
    return app;
}

// The exact bytes a successful save must leave: the ledger text passed through Utf8ToCp932.
std::string Encoded(const AppObjects& app) {
    std::string bytes;
    EXPECT_TRUE(storage::Utf8ToCp932(storage::LedgerText(app), bytes));
    return bytes;
}

// A file in the old layout whose content differs from SmallLedger's, so the old file and the new
// one can be told apart on disk.
const std::string kOldFile =
    "<States>\r\n\"Sound\",0\r\n\"WakeKin\",0\r\n\r\n<Data>\r\n1999,7,20,1,2,0,0,\"old\"\r\n\r\n";
const std::string kOldBackup = "the backup from the save before";

TEST(SaveLedger, KeepsTheOldFileAsBackup) {
    TempFolder dir;
    WriteBytes(dir / "u.lgd", kOldFile);
    WriteBytes(dir / "u.Bak", kOldBackup);
    const AppObjects app = SmallLedger();
    const storage::SaveResult r = SaveLedger(app, dir / "u.lgd", dir / "u.Bak");
    ASSERT_TRUE(r.ok) << r.message;
    // The backup now holds the file as it was before this save, and the earlier backup is gone.
    EXPECT_EQ(ReadBytes(dir / "u.Bak"), kOldFile);
    EXPECT_EQ(ReadBytes(dir / "u.lgd"), Encoded(app));
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"u.Bak", "u.lgd"}));
}

TEST(SaveLedger, WithoutAnOldFileJustWrites) {
    TempFolder dir;
    const AppObjects app = SmallLedger();
    FailingDisk disk;
    disk.failCopy = true;  // there is nothing to copy, so the copy is never tried
    const storage::SaveResult r = SaveLedger(app, dir / "u.lgd", dir / "u.Bak", disk);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(ReadBytes(dir / "u.lgd"), Encoded(app));
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"u.lgd"}));
}

TEST(SaveLedger, AnyFailureLeavesTheOldFileAndSaysSo) {
    const AppObjects app = SmallLedger();
    const size_t size = Encoded(app).size();
    struct Case {
        std::string name;
        FailingDisk disk;
        std::string backupAfter;
    };
    std::vector<Case> cases;
    // The copy comes first, so when it fails the previous backup stays; a failed rename or write
    // comes after the copy, so the backup already holds the old file.
    cases.push_back({"copy", {}, kOldBackup});
    cases.back().disk.failCopy = true;
    cases.push_back({"rename", {}, kOldFile});
    cases.back().disk.failRename = true;
    // Every cut from 0 bytes to one short of the whole file, so no partial write can pass as a
    // success.
    for (size_t n = 0; n < size; ++n) {
        cases.push_back({"write after " + std::to_string(n) + " bytes", {}, kOldFile});
        cases.back().disk.failWriteAfter = n;
    }
    TempFolder dir;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "u.lgd", kOldFile);
        WriteBytes(dir / "u.Bak", kOldBackup);
        const storage::SaveResult r = SaveLedger(app, dir / "u.lgd", dir / "u.Bak", c.disk);
        EXPECT_FALSE(r.ok);
        // The message must begin with kPlaysWriteFailed (rfind at 0 is a prefix test) and must say
        // the old file is still there.
        EXPECT_EQ(r.message.rfind(storage::kPlaysWriteFailed, 0), 0u) << r.message;
        EXPECT_NE(r.message.find("そのまま残っています"), std::string::npos) << r.message;
        EXPECT_EQ(ReadBytes(dir / "u.lgd"), kOldFile);
        EXPECT_EQ(ReadBytes(dir / "u.Bak"), c.backupAfter);
        EXPECT_EQ(dir.Files(), (std::vector<std::string>{"u.Bak", "u.lgd"}));  // no temporary file left
    }
}

TEST(SaveLedger, AFolderThatCannotBeWritten) {
    TempFolder dir;
    // The folder does not exist, so there never was an old file, and the message must not claim
    // that one remains.
    const storage::SaveResult r = SaveLedger(SmallLedger(), dir / "missing/u.lgd", dir / "missing/u.Bak");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(r.message.find("そのまま残っています"), std::string::npos) << "there was no old file";
}

// The temporary-file write under the save: creates, replaces, and a failed
// write leaves the file and no temporary behind.
TEST(SaveLedger, ReplacesOrCreatesAndCleansUp) {
    TempFolder dir;
    AppObjects one = SmallLedger();
    AppObjects two = SmallLedger();
    two.Plays.DataWrite(2001, 5, 7, 1000, 0, 0, 0, "");
    AppObjects three = SmallLedger();
    three.Plays.DataClear();
    EXPECT_TRUE(SaveLedger(one, dir / "f", dir / "b").ok);
    EXPECT_TRUE(SaveLedger(two, dir / "f", dir / "b").ok);
    EXPECT_EQ(ReadBytes(dir / "f"), Encoded(two));
    FailingDisk disk;
    // One byte is written, then the disk reports full: the save fails and f still holds two's
    // bytes.
    disk.failWriteAfter = 1;
    EXPECT_FALSE(SaveLedger(three, dir / "f", dir / "b", disk).ok);
    EXPECT_EQ(ReadBytes(dir / "f"), Encoded(two));
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"b", "f"}));
}

TEST(CreateUserFile, NeverReplacesAFileThatAppearedMeanwhile) {
    TempFolder dir;
    WriteBytes(dir / "u.lgd", "someone else's");
    FailingDisk disk;
    disk.claimMissing = true;  // the check says free, the rename must still refuse
    EXPECT_FALSE(storage::CreateUserFile(dir / "u.lgd", storage::NewUserText(), disk));
    EXPECT_EQ(ReadBytes(dir / "u.lgd"), "someone else's");
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"u.lgd"});
}

}  // namespace
