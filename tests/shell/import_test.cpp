// The import of the previous version's "Name.Dat" and "Data.Dat".
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/import_ver2.h"
#include "shell_helpers.h"
#include "storage/cp932.h"
#include "storage/user_file.h"

using shelltest::Exists;
using shelltest::ReadBytes;

namespace {

constexpr const char* kHead =
    "<States>\r\n\"Sound\",1\r\n\"WakeKin\",0\r\n<StoreData>\r\n\r\n<MachineData>\r\n\r\n<Data>\r\n";
// The box text that ends a completed import. Tests expect it as the last message, and its absence
// after a failure shows that the import stopped there.
constexpr const char* kDone = "インポートが終了しました。";

// Old-version files hold CP932 bytes, so the UTF-8 test text is converted before it is written. A
// failed conversion stops only this helper, because a fatal gtest assertion returns from the
// function it is in, and the caller goes on.
void WriteCp932(const std::string& path, const std::string& utf8) {
    std::string bytes;
    ASSERT_TRUE(storage::Utf8ToCp932(utf8, bytes));
    shelltest::WriteBytes(path, bytes);
}

// Old users 1 太郎 and 3 花子; plays of all five numbers mixed.
struct OldFolder {
    fakes::TempWorkDir dir;
    fakes::FakeServices fake;
    // This works only because members are built in declaration order and dir comes first.
    // Declaring folder above dir would read dir before it is built.
    std::string folder = dir.path() + "/old";

    // Each Name.Dat line is a user number and a quoted name. Users 2, 4 and 5 have empty names, so
    // their plays are not imported and no file is made for them. Each Data.Dat line is user, year,
    // month, day and two amounts. For example, 1,1999,7,20,5000,12000 becomes
    // 1999,7,20,5000,12000,0,0,"" in 太郎.lgd.
    OldFolder(const char* names = "1,\"太郎\"\r\n2,\"\"\r\n3,\"花子\"\r\n4,\"\"\r\n5,\"\"\r\n") {
        // The import's boxes are read back from fake.dialogs.shown.
        fake.dialogs.allowDefaultAnswers = true;
        std::filesystem::create_directory(folder);
        WriteCp932(folder + "/Name.Dat", names);
        WriteCp932(folder + "/Data.Dat",
                   "1,1999,7,20,5000,12000\r\n"
                   "2,1999,7,20,1000,0\r\n"
                   "3,1999,7,21,3000,2500\r\n"
                   "1,1999,7,19,2000,-1\r\n"
                   "4,1999,7,22,1000,9000\r\n"
                   "3,1999,8,1,10000,0\r\n"
                   "5,1999,8,2,500,500\r\n"
                   "1,2000,1,3,7000,7000\r\n");
    }
    // Answers the two questions: OK, then the folder.
    void Run(const std::string& answer, storage::Disk& disk = storage::RealDisk()) {
        // The confirmation is asked before the folder, so OK is queued ahead of the folder text.
        // The disk defaults to the real one, and a failing disk can be passed instead.
        fake.dialogs.SetNextAnswer(ui::Answer::OK);
        fake.dialogs.SetNextInput(answer);
        ImportVer2Data(fake.dialogs, disk, "/default/");
    }
    // Collects the texts of every shown box in the order they were shown, so a test can compare
    // the whole sequence at once.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& box : fake.dialogs.shown) texts.push_back(box.text);
        return texts;
    }
};

// User 1's plays in Data.Dat order. The 7/19 play stays after 7/20, so the import keeps file order
// rather than sorting by date. The final empty line closes the Data section.
const std::string kTaro = std::string(kHead) +
                          "1999,7,20,5000,12000,0,0,\"\"\r\n"
                          "1999,7,19,2000,-1,0,0,\"\"\r\n"
                          "2000,1,3,7000,7000,0,0,\"\"\r\n"
                          "\r\n";
// User 3's two plays. User 5's play on 8/2 is absent because user 5 has no name.
const std::string kHanako = std::string(kHead) +
                            "1999,7,21,3000,2500,0,0,\"\"\r\n"
                            "1999,8,1,10000,0,0,0,\"\"\r\n"
                            "\r\n";

// Lists every regular file in the working folder, not only .lgd files, so a leftover temporary
// file would show too. The old folder is a directory and is left out. UTF-8 byte order follows
// code points, so 太郎 (U+592A) sorts before 花子 (U+82B1).
std::vector<std::string> LgdFiles() {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        if (e.is_regular_file()) files.push_back(e.path().filename());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Fails every write after the first `allowed` ones.
class DiskFullAfter : public storage::Disk {
public:
    // With allowed 1, the first call sees 1, counts down to 0 and writes. Every later call sees 0
    // or less and returns false without touching the disk.
    explicit DiskFullAfter(int allowed) : allowed_(allowed) {}
    bool WriteDurably(const std::string& path, const std::string& bytes) override {
        if (allowed_-- <= 0) return false;
        return storage::Disk::WriteDurably(path, bytes);
    }

private:
    int allowed_;
};

}  // namespace

TEST(Import, AsksWithTheOldTexts) {
    OldFolder old;
    old.Run(old.folder);
    ASSERT_GE(old.fake.dialogs.shown.size(), 1u);
    const fakes::ShownBox& first = old.fake.dialogs.shown[0];
    EXPECT_EQ(first.text, "LedgoVer2のデータをインポートしますか？");
    EXPECT_EQ(first.caption, "確認");
    EXPECT_EQ(first.buttons, ui::Buttons::OKCancel);
    ASSERT_EQ(old.fake.dialogs.asked.size(), 1u);
    EXPECT_EQ(old.fake.dialogs.asked[0].prompt,
              "ファイル形式を変換します。\n\rLedgoVer2をインストールしたフォルダを指定して下さい。");
    EXPECT_EQ(old.fake.dialogs.asked[0].caption, "フォルダの指定");
    EXPECT_EQ(old.fake.dialogs.asked[0].defaultAnswer, "/default/");
    // The folder offered by default is the home folder, written as a folder.
    const std::string home = DefaultImportFolder();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home.back(), '/');
}

TEST(Import, WritesOneFilePerNamedUserInFileOrder) {
    // Each pass builds its own OldFolder, so the folder is tried with no separator, with '/' and
    // with '\' on fresh data.
    for (const std::string suffix : {"", "/", "\\"}) {
        SCOPED_TRACE("folder written with \"" + suffix + "\"");
        OldFolder old;
        old.Run(old.folder + suffix);
        // Only two boxes appear, so users with empty names cause no message of their own.
        EXPECT_EQ(old.Messages(), (std::vector<std::string>{"LedgoVer2のデータをインポートしますか？", kDone}));
        EXPECT_EQ(LgdFiles(), (std::vector<std::string>{"太郎.lgd", "花子.lgd"}));
        EXPECT_EQ(ReadBytes("太郎.lgd"), kTaro);
        EXPECT_EQ(ReadBytes("花子.lgd"), kHanako);
    }
}

TEST(Import, ExistingUserIsSkippedAndKept) {
    OldFolder old;
    // An existing 花子.lgd with other content is reported by name and left alone. The other user is
    // still written, and the done message still follows.
    shelltest::WriteBytes("花子.lgd", "mine");
    old.Run(old.folder);
    EXPECT_EQ(old.Messages(), (std::vector<std::string>{"LedgoVer2のデータをインポートしますか？",
                                                        "花子は既に存在しているのでインポート出来ません。", kDone}));
    EXPECT_EQ(ReadBytes("花子.lgd"), "mine");
    EXPECT_EQ(ReadBytes("太郎.lgd"), kTaro);
}

TEST(Import, UserWithoutPlaysLoadsAsANewUser) {
    // Only user 5 is named, and Data.Dat is rewritten with user 1's play alone. 五郎's file
    // therefore holds only the header and the closing empty line.
    OldFolder old("1,\"\"\r\n2,\"\"\r\n3,\"\"\r\n4,\"\"\r\n5,\"五郎\"\r\n");
    // User 5 has one play in the folder; give it none.
    WriteCp932(old.folder + "/Data.Dat", "1,1999,7,20,5000,12000\r\n");
    old.Run(old.folder);
    EXPECT_EQ(ReadBytes("五郎.lgd"), std::string(kHead) + "\r\n");
    AppObjects app;
    // Loading the file back checks that the written header yields the defaults: sound on, draw
    // amount 0 and empty lists.
    storage::LoadUser(app, "五郎.lgd");
    EXPECT_TRUE(app.Settings.Sound);
    EXPECT_EQ(app.Settings.WakeKin, 0);
    EXPECT_EQ(app.Plays.ListCount(), 0);
    EXPECT_EQ(app.StoreList.Count(), 0);
    EXPECT_EQ(app.MachineList.Count(), 0);
}

// Each case sets the answer to the confirmation, the folder input and whether the input box is
// confirmed. It then expects a number of input boxes. In all three cases only the confirmation box
// is shown, so there is no done message and no file.
TEST(Import, CancelOrEmptyAnswerChangesNothing) {
    struct Case {
        const char* what;
        ui::Answer first;
        std::string folder;
        bool ok;
        size_t asked;
    } cases[] = {
        {"cancel at the question", ui::Answer::Cancel, "", true, 0},
        {"empty folder", ui::Answer::OK, "", true, 1},
        {"cancel at the folder", ui::Answer::OK, "ignored", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OldFolder old;
        old.fake.dialogs.SetNextAnswer(c.first);
        // A non-empty folder is swapped for the real old folder. In the cancelled-input case valid
        // files are therefore present, and only the cancel keeps them from being imported.
        old.fake.dialogs.SetNextInput(c.folder.empty() ? "" : old.folder, c.ok);
        ImportVer2Data(old.fake.dialogs);
        EXPECT_EQ(old.fake.dialogs.asked.size(), c.asked);
        EXPECT_EQ(old.fake.dialogs.shown.size(), 1u);
        EXPECT_TRUE(LgdFiles().empty());
    }
}

TEST(Import, MissingOldFilesAreReportedBeforeWriting) {
    // Each file is removed in turn from a fresh folder. The other file is still readable, yet
    // nothing is written, so both files are checked before any user file.
    for (const char* missing : {"Name.Dat", "Data.Dat"}) {
        OldFolder old;
        std::filesystem::remove(old.folder + "/" + missing);
        old.Run(old.folder);
        ASSERT_EQ(old.fake.dialogs.shown.size(), 2u);
        EXPECT_EQ(old.fake.dialogs.shown[1].text, std::string(missing) + " ファイルが見つかりませんでした。");
        EXPECT_TRUE(LgdFiles().empty());
    }
}

TEST(Import, FailedWriteNamesTheUserAndLeavesNoPartialFile) {
    OldFolder old;
    DiskFullAfter disk(1);  // 太郎 is written, 花子 is not
    old.Run(old.folder, disk);
    const auto messages = old.Messages();
    // Only two messages appear, the second starting with 花子, and no done message follows. LgdFiles
    // lists only 太郎.lgd, so no partial or temporary file of 花子 remains.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].rfind("花子", 0), 0u) << messages[1];
    EXPECT_EQ(LgdFiles(), std::vector<std::string>{"太郎.lgd"});
    EXPECT_EQ(ReadBytes("太郎.lgd"), kTaro);
}

TEST(Import, DamagedRecordsStopWithAMessage) {
    OldFolder old;
    // The second record has x as its day. The import stops with one message and writes no file for
    // any user, not even 太郎, whose own record parses.
    WriteCp932(old.folder + "/Data.Dat", "1,1999,7,20,5000,12000\r\n3,1999,7,x,1,1\r\n");
    old.Run(old.folder);
    const auto messages = old.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find("太郎"), std::string::npos) << messages[1];
    EXPECT_TRUE(LgdFiles().empty());
}

TEST(Import, NamesThatCannotBeFilesAreSkipped) {
    // User 1's name would place the file one folder up. It is reported by name and skipped, and
    // the import goes on to 花子 and finishes. The last check looks above the work folder to be sure
    // nothing landed there.
    OldFolder old("1,\"../太郎\"\r\n2,\"\"\r\n3,\"花子\"\r\n4,\"\"\r\n5,\"\"\r\n");
    old.Run(old.folder);
    const auto messages = old.Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].rfind("../太郎", 0), 0u) << messages[1];
    EXPECT_EQ(messages[2], kDone);
    EXPECT_EQ(LgdFiles(), std::vector<std::string>{"花子.lgd"});
    EXPECT_FALSE(Exists(old.dir.path() + "/../太郎.lgd"));
}
