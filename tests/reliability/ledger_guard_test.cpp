// No save silently lost: two copies of the program on one player, a ledger
// file changed by another program before a save, and changes left unsaved by
// a process that was killed. The copies and the kills are real processes:
// Ledgo itself, and a helper that enters plays through the entry grid.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reliability/child_process.h"
#include "reliability/ledger_snapshot.h"
#include "shell/shell_helpers.h"
#include "shell/users.h"
#include "storage/ledger_lock.h"
#include "storage/recovery.h"
#include "storage/user_file.h"

namespace {

namespace fs = std::filesystem;
using reliability::ChildProcess;
using shelltest::Harness;
using shelltest::ReadBytes;
using shelltest::WriteBytes;
using Outcome = storage::LedgerLock::Outcome;

constexpr auto kPatience = std::chrono::seconds(60);

std::string Bytes(const AppObjects& app) {
    std::string bytes;
    EXPECT_TRUE(storage::LedgerBytes(app, bytes));
    return bytes;
}

std::vector<std::string> Texts(const fakes::FakeDialogs& d) {
    std::vector<std::string> texts;
    for (const fakes::ShownBox& box : d.shown) texts.push_back(box.text);
    return texts;
}

// The ledger the tests start from: three plays, one store.
void WriteStartLedger(const std::string& name) {
    AppObjects app;
    app.Settings.Sound = false;
    app.StoreList.Append({1, "駅前"});
    app.Plays.DataWrite(2001, 1, 10, 10000, 2500, 1, 0, "一");
    app.Plays.DataWrite(2001, 1, 20, 3000, 9000, 1, 0, "二");
    app.Plays.DataWrite(2001, 2, 1, 5000, 0, 0, 0, "三");
    ASSERT_TRUE(storage::SaveLedger(app, name + ".lgd", name + ".Bak").ok);
}

// ---- two copies ------------------------------------------------------------

// Ledgo itself, started in the working folder with `player` as its start-up
// player, its settings and state in folders of the test.
std::unique_ptr<ChildProcess> StartLedgo(const fakes::TempWorkDir& dir, const std::string& player) {
    const std::string config = dir.statePath() + "/config";
    fs::create_directories(config + "/Ledgo");
    std::ofstream(config + "/Ledgo/Ledgo3.conf") << "[Start]\nUserName=" << player << "\n";
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{LEDGO_BINARY},
        std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "HOME=" + dir.statePath(), "XDG_CONFIG_HOME=" + config,
                                 "XDG_STATE_HOME=" + dir.statePath(), "XDG_RUNTIME_DIR=" + dir.statePath()});
}

TEST(TwoCopies, TheSecondCannotLoadThePlayerUntilTheFirstIsKilled) {
    Harness h;
    h.fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    WriteStartLedger("u");
    shelltest::WriteUser("v", 0);
    const std::unique_ptr<ChildProcess> first = StartLedgo(h.dir, "u");
    ASSERT_TRUE(first->WaitForFileLock(kPatience)) << "Ledgo did not lock the player it started with";

    // The selection: u is refused with a message and the window stays; v opens.
    h.SetStartUser("");
    h.pick = "u";
    bool stayed = false;
    h.during = [&](QDialog& dialog) {
        shelltest::AnswerSelection(dialog, "u");
        stayed = dialog.result() != QDialog::Accepted;
        h.pick = "v";
    };
    h.Start();
    EXPECT_TRUE(stayed) << "the selection window closed on a player open elsewhere";
    EXPECT_EQ(Texts(h.fake.dialogs), std::vector<std::string>{OpenElsewhereMessage("u")});
    EXPECT_EQ(h.app.Settings.UserName, "v");
    EXPECT_EQ(h.StartUser(), "") << "a refused player became the start-up player";

    // Changing to u from the main window: refused, v stays loaded.
    h.fake.dialogs.shown.clear();
    h.during = nullptr;
    h.pick = "u";
    h.Trigger("FPSelect");
    EXPECT_EQ(Texts(h.fake.dialogs), std::vector<std::string>{OpenElsewhereMessage("u")});
    EXPECT_EQ(h.app.Settings.UserName, "v");

    // Once the first copy is killed, the lock is gone with it.
    EXPECT_TRUE(first->Kill());
    h.fake.dialogs.shown.clear();
    h.Trigger("FPSelect");
    EXPECT_EQ(Texts(h.fake.dialogs), std::vector<std::string>{});
    EXPECT_EQ(h.app.Settings.UserName, "u");
    EXPECT_EQ(h.app.Plays.Records().size(), 3u);
    std::printf("[ outcome  ] lock: second copy refused while the first ran; loaded after SIGKILL\n");
}

TEST(TwoCopies, TheAutomaticStartFallsBackToTheSelection) {
    Harness h;
    h.fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    WriteStartLedger("u");
    storage::LedgerLock other;  // another copy: locks are per open file, also within one process
    ASSERT_EQ(other.Acquire("u.lgd"), Outcome::kLocked);
    h.SetStartUser("u");
    h.pick = "";
    h.Start();
    EXPECT_EQ(h.opened, std::vector<std::string>{"PSelect"});
    EXPECT_EQ(Texts(h.fake.dialogs), std::vector<std::string>{OpenElsewhereMessage("u")});
    EXPECT_EQ(h.app.Settings.UserName, "");
    EXPECT_EQ(h.StartUser(), "u") << "the start-up choice is the player's, not changed by a refusal";
}

TEST(TwoCopies, ChangingPlayerOrEndingReleasesTheLockAndTheListIgnoresIt) {
    Harness h;
    WriteStartLedger("u");
    shelltest::WriteUser("v", 0);
    h.SetStartUser("u");
    h.Start();
    ASSERT_EQ(h.app.Settings.UserName, "u");
    EXPECT_EQ(ListUserNames(), (std::vector<std::string>{"u", "v"}));
    EXPECT_TRUE(fs::exists(storage::LockFileFor("u.lgd")));
    storage::LedgerLock probe;
    EXPECT_EQ(probe.Acquire("u.lgd"), Outcome::kHeldElsewhere);

    // Choosing the same player again keeps its lock and works.
    h.pick = "u";
    h.Trigger("FPSelect");
    EXPECT_EQ(Texts(h.fake.dialogs), std::vector<std::string>{});
    EXPECT_EQ(probe.Acquire("u.lgd"), Outcome::kHeldElsewhere);

    h.pick = "v";
    h.Trigger("FPSelect");
    ASSERT_EQ(h.app.Settings.UserName, "v");
    EXPECT_EQ(probe.Acquire("u.lgd"), Outcome::kLocked);
    probe.Release();
    EXPECT_EQ(probe.Acquire("v.lgd"), Outcome::kHeldElsewhere);

    h.form.reset();  // the program ends
    EXPECT_EQ(probe.Acquire("v.lgd"), Outcome::kLocked);
    probe.Release();
    EXPECT_EQ(ListUserNames(), (std::vector<std::string>{"u", "v"}));
}

// ---- the file changed on disk before a save ---------------------------------

enum class DiskEvent { kContentChanged, kTimeTouched, kDeleted, kReplacedByLink };

struct ChangedCase {
    const char* what;
    DiskEvent event;
    ui::Answer answer;
    bool asked;  // the question comes
    bool saved;  // the file ends with the data in memory
};

// Two windows on one player whose lock cannot be taken (a folder holds the
// lock file's name), so neither is kept out: each is told once and goes on.
// Their saves of a large ledger start together: one replaces the file, the
// other is asked before it would overwrite that, and answering No leaves it.
TEST(TwoCopies, OverlappingSavesNeverOverwriteEachOtherUnasked) {
    Harness h;
    AppObjects big;
    big.StoreList.Append({1, "駅前"});
    const std::string longComment(1000, 'x');
    for (int i = 0; i < 32766; ++i) big.Plays.DataWrite(2001, 1, 1 + i % 28, 1000 + i, i, 1, 0, longComment);
    ASSERT_TRUE(storage::SaveLedger(big, "u.lgd", "u.Bak").ok);
    fs::create_directory(".u.lgd.lock");
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(storage::SaveLedger(big, "u.lgd", "u.Bak").ok);
    const double saveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();

    const std::vector<std::string> env = {"XDG_STATE_HOME=" + h.dir.statePath()};
    ChildProcess a({LEDGO_SAVE_CHILD, "u", "A"}, env);
    ChildProcess b({LEDGO_SAVE_CHILD, "u", "B"}, env);
    ASSERT_TRUE(a.WaitForLine("loaded", kPatience));
    ASSERT_TRUE(b.WaitForLine("loaded", kPatience));
    const std::string told = "box: Ledgo3: 「u」のデータのロック（.u.lgd.lock）を取れませんでした。\r";
    EXPECT_TRUE(a.WaitForLine(told, kPatience));
    EXPECT_TRUE(b.WaitForLine(told, kPatience));
    std::ofstream("go") << "";
    ASSERT_TRUE(a.WaitForLine("done", kPatience));
    ASSERT_TRUE(b.WaitForLine("done", kPatience));

    const std::string asked = "box: 保存確認: 「u.lgd」は読み込んだ後に他のプログラムで変更されています。上書きしますか？";
    const bool aSaved = a.Output().find("result: saved\n") != std::string::npos;
    const bool bSaved = b.Output().find("result: saved\n") != std::string::npos;
    EXPECT_NE(aSaved, bSaved) << "exactly one save goes through\nA:\n" << a.Output() << "B:\n" << b.Output();
    const ChildProcess& loser = aSaved ? b : a;
    EXPECT_NE(loser.Output().find(asked + "\n"), std::string::npos) << loser.Output();
    EXPECT_NE(loser.Output().find("result: kept\n"), std::string::npos) << loser.Output();

    AppObjects onDisk;
    EXPECT_TRUE(storage::LoadUser(onDisk, "u.lgd"));
    ASSERT_EQ(onDisk.Plays.Records().size(), 32767u);
    EXPECT_EQ(onDisk.Plays.Records().back().DComment, aSaved ? "A" : "B") << "the file is the saver's ledger";
    std::printf("[ outcome  ] overlapping saves (%.2f s each): %s saved; %s asked 保存確認, answered No, kept\n",
                saveSeconds, aSaved ? "A" : "B", aSaved ? "B" : "A");
}

TEST(ChangedOnDisk, AskedBeforeAnotherProgramsChangeIsReplaced) {
    const ChangedCase cases[] = {
        {"content changed, Yes", DiskEvent::kContentChanged, ui::Answer::Yes, true, true},
        {"content changed, No", DiskEvent::kContentChanged, ui::Answer::No, true, false},
        {"only the time touched, Yes", DiskEvent::kTimeTouched, ui::Answer::Yes, false, true},
        {"only the time touched, No", DiskEvent::kTimeTouched, ui::Answer::No, false, true},
        {"deleted, Yes", DiskEvent::kDeleted, ui::Answer::Yes, false, true},
        {"deleted, No", DiskEvent::kDeleted, ui::Answer::No, false, true},
        {"replaced by a link, Yes", DiskEvent::kReplacedByLink, ui::Answer::Yes, true, true},
        {"replaced by a link, No", DiskEvent::kReplacedByLink, ui::Answer::No, true, false},
    };
    std::printf("[ outcome  ] %-28s %-6s %-34s %s\n", "changed on disk", "asked", "on disk after the save",
                "in memory");
    for (const ChangedCase& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        WriteStartLedger("u");
        const std::string loadedBytes = ReadBytes("u.lgd");
        const std::string backupBefore = ReadBytes("u.Bak");
        h.SetStartUser("u");
        h.Start();
        h.Modify();
        const std::string mine = Bytes(h.app);
        const reliability::Ledger inMemory = reliability::Of(h.app);

        // What another program does meanwhile.
        AppObjects theirs;
        storage::LoadUser(theirs, "u.lgd");
        theirs.StoreList.Append({5, "新装開店"});
        const std::string theirBytes = Bytes(theirs);
        switch (c.event) {
            case DiskEvent::kContentChanged:
                WriteBytes("u.lgd", theirBytes);
                break;
            case DiskEvent::kTimeTouched: {
                const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 86400, 0}};
                ASSERT_EQ(::utimensat(AT_FDCWD, "u.lgd", times, 0), 0);
                break;
            }
            case DiskEvent::kDeleted:
                fs::remove("u.lgd");
                break;
            case DiskEvent::kReplacedByLink:
                fs::create_directory("sync");
                WriteBytes("sync/u.lgd", theirBytes);
                fs::remove("u.lgd");
                fs::create_symlink("sync/u.lgd", "u.lgd");
                break;
        }
        h.fake.dialogs.SetNextAnswer(c.answer);
        const bool ok = h.form->SaveUserData();

        const std::vector<std::string> asked = Texts(h.fake.dialogs);
        if (c.asked) {
            ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
            const fakes::ShownBox& box = h.fake.dialogs.shown[0];
            EXPECT_EQ(box.text, "「u.lgd」は読み込んだ後に他のプログラムで変更されています。上書きしますか？");
            EXPECT_EQ(box.caption, "保存確認");
            EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
        } else {
            EXPECT_EQ(asked, std::vector<std::string>{}) << "an unchanged file was questioned";
            h.fake.dialogs.answers.clear();
        }
        EXPECT_EQ(ok, c.saved);
        EXPECT_EQ(h.app.Settings.Corrected, !c.saved);
        EXPECT_EQ(reliability::Of(h.app), inMemory) << "the data in memory changed";
        const std::string onDisk = ReadBytes("u.lgd");
        const bool link = fs::is_symlink("u.lgd");
        EXPECT_EQ(link, c.event == DiskEvent::kReplacedByLink) << "the link did not stay a link";
        if (c.saved) {
            EXPECT_EQ(onDisk, mine);
            // The file that was replaced is the backup; a deleted one leaves the older backup.
            const std::string replaced = c.event == DiskEvent::kDeleted       ? backupBefore
                                         : c.event == DiskEvent::kTimeTouched ? loadedBytes
                                                                              : theirBytes;
            EXPECT_EQ(ReadBytes("u.Bak"), replaced);
        } else {
            EXPECT_EQ(onDisk, theirBytes) << "No must leave the other program's file";
            EXPECT_EQ(ReadBytes("u.Bak"), backupBefore);
        }
        const char* disk = !c.saved                             ? "theirs kept, .Bak untouched"
                           : c.event == DiskEvent::kDeleted     ? "ours written, old .Bak kept"
                           : c.event == DiskEvent::kTimeTouched ? "ours, .Bak = file as loaded"
                                                                : "ours, .Bak = theirs";
        std::printf("[ outcome  ] %-28s %-6s %-34s %s%s\n", c.what, c.asked ? "yes" : "no", disk,
                    c.saved ? "saved" : "kept, still modified",
                    !link     ? ""
                    : c.saved ? "; link kept, target written"
                              : "; link kept");

        // After a save the stamp is the new file's: the next save asks nothing.
        if (c.saved) {
            h.fake.dialogs.shown.clear();
            h.Modify();
            EXPECT_TRUE(h.form->SaveUserData());
            EXPECT_EQ(Texts(h.fake.dialogs), std::vector<std::string>{});
        }
    }
}

TEST(ChangedOnDisk, NoAtTheExitQuestionKeepsTheProgramOpen) {
    Harness h;
    WriteStartLedger("u");
    h.SetStartUser("u");
    h.Start();
    h.Modify();
    WriteBytes("u.lgd", "<States>\r\n\"Sound\",1\r\n\"WakeKin\",0\r\n\r\n");
    h.fake.dialogs.SetNextAnswer(ui::Answer::Yes);  // 終了確認: save
    h.fake.dialogs.SetNextAnswer(ui::Answer::No);   // 保存確認: do not replace
    h.Trigger("FEnd");
    EXPECT_FALSE(h.ended);
    EXPECT_TRUE(h.app.Settings.Corrected);
    ASSERT_EQ(h.fake.dialogs.shown.size(), 2u);
    EXPECT_EQ(h.fake.dialogs.shown[1].caption, "保存確認");
}

// ---- recovery after a crash --------------------------------------------------

std::string RecoveryFile() { return storage::RecoveryFileFor("u"); }

// The plays the helper leaves unsaved (see child/entry_child.cpp), worked out
// here from the start ledger: the first payout changed, the second play gone,
// a play added on 2001/02/03; the rows sorted by date.
std::vector<PlayRecord> PlaysLeftByTheChild() {
    return {
        {2001, 1, 10, 10000, 7777, 1, 0, "一"},
        {2001, 2, 1, 5000, 0, 0, 0, "三"},
        {2001, 2, 3, 1500, 0, 0, 0, "停電"},
    };
}

// Starts the helper on "u" and kills it once its changes are stored (or,
// `typing`, while the entry window is still open with them).
void KilledAfterEntering(const fakes::TempWorkDir& dir, bool typing = false) {
    std::vector<std::string> argv = {LEDGO_ENTRY_CHILD, "u"};
    if (typing) argv.push_back("--typing");
    ChildProcess child(argv, {"XDG_STATE_HOME=" + dir.statePath()});
    ASSERT_TRUE(child.WaitForLine("ready", kPatience)) << "the helper did not store its entries";
    // While it runs it holds the player, like any copy.
    storage::LedgerLock probe;
    EXPECT_EQ(probe.Acquire("u.lgd"), Outcome::kHeldElsewhere);
    ASSERT_TRUE(child.Kill());
}

TEST(Recovery, AKilledSessionsChangesAreOfferedAndRestoredExactly) {
    Harness h;
    WriteStartLedger("u");
    const std::string ledger = ReadBytes("u.lgd");
    ASSERT_NO_FATAL_FAILURE(KilledAfterEntering(h.dir));
    EXPECT_EQ(ReadBytes("u.lgd"), ledger) << "the ledger is written only by a save";
    ASSERT_TRUE(fs::exists(RecoveryFile()));
    struct stat st {};
    ASSERT_EQ(::stat(RecoveryFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(fs::path(RecoveryFile()).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(fs::path(RecoveryFile()).parent_path(), fs::path(h.dir.statePath()) / "Ledgo" / "recovery");

    h.SetStartUser("u");
    h.fake.dialogs.SetNextAnswer(ui::Answer::Yes);
    h.Start();
    ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
    const fakes::ShownBox& box = h.fake.dialogs.shown[0];
    EXPECT_EQ(box.caption, "復元確認");
    EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
    // The time the copy was written, as yyyy/mm/dd hh:mm.
    char when[32];
    const time_t written = st.st_mtime;
    std::strftime(when, sizeof when, "%Y/%m/%d %H:%M", std::localtime(&written));
    EXPECT_EQ(box.text, std::string("前回保存されなかった変更があります（") + when + "）。復元しますか？");

    EXPECT_EQ(h.app.Plays.Records(), PlaysLeftByTheChild());
    EXPECT_EQ(h.app.Settings.UserName, "u");
    EXPECT_TRUE(h.app.Settings.Corrected) << "restored changes still need the player's save";
    EXPECT_TRUE(h.Action("FSave")->isEnabled());
    EXPECT_EQ(ReadBytes("u.lgd"), ledger);
    EXPECT_TRUE(fs::exists(RecoveryFile())) << "the copy goes only with a save or a discard";
    std::printf("[ outcome  ] recovery: killed after entering; offered (%s); Yes restored %zu plays exactly\n", when,
                h.app.Plays.Records().size());

    ASSERT_TRUE(h.form->SaveUserData());
    EXPECT_FALSE(fs::exists(RecoveryFile())) << "a save removes the copy";
    AppObjects saved;
    storage::LoadUser(saved, "u.lgd");
    EXPECT_EQ(saved.Plays.Records(), PlaysLeftByTheChild());
    std::printf("[ outcome  ] recovery: save wrote them to u.lgd and removed the copy\n");
}

// Killed with the entry window open and edited, OK never pressed: the
// window's own copy, written a few seconds after the typing, brings the rows
// back.
TEST(Recovery, KilledWhileTypingInTheEntryWindowLosesSecondsNotTheSession) {
    Harness h;
    WriteStartLedger("u");
    const std::string ledger = ReadBytes("u.lgd");
    const auto before = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(KilledAfterEntering(h.dir, true));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_EQ(ReadBytes("u.lgd"), ledger);
    ASSERT_TRUE(fs::exists(RecoveryFile()));

    h.SetStartUser("u");
    h.fake.dialogs.SetNextAnswer(ui::Answer::Yes);
    h.Start();
    ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.fake.dialogs.shown[0].caption, "復元確認");
    EXPECT_EQ(h.app.Plays.Records(), PlaysLeftByTheChild());
    EXPECT_TRUE(h.app.Settings.Corrected);
    std::printf("[ outcome  ] recovery: killed while typing in the entry window (copy within %.1f s); Yes restored "
                "%zu plays exactly\n",
                seconds, h.app.Plays.Records().size());
}

TEST(Recovery, NoDeletesTheCopyAndKeepsTheLedger) {
    Harness h;
    WriteStartLedger("u");
    AppObjects start;
    storage::LoadUser(start, "u.lgd");
    ASSERT_NO_FATAL_FAILURE(KilledAfterEntering(h.dir));
    h.SetStartUser("u");
    h.fake.dialogs.SetNextAnswer(ui::Answer::No);
    h.Start();
    ASSERT_EQ(h.fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(h.fake.dialogs.shown[0].caption, "復元確認");
    EXPECT_EQ(h.app.Plays.Records(), start.Plays.Records());
    EXPECT_FALSE(h.app.Settings.Corrected);
    EXPECT_FALSE(fs::exists(RecoveryFile()));
    std::printf("[ outcome  ] recovery: No kept the ledger as saved and removed the copy\n");
}

TEST(Recovery, WrittenWhenTheDataBecomesModifiedAndGoneWhenDiscarded) {
    Harness h;
    WriteStartLedger("u");
    shelltest::WriteUser("v", 0);
    h.SetStartUser("u");
    h.Start();
    // OK in the store editor: the data is modified, the copy holds it.
    h.during = [&](QDialog& dialog) {
        if (dialog.objectName() != "MiseAdd") return;
        h.app.StoreList.Append({2, "北口"});
        h.app.Settings.Corrected = true;
    };
    h.Trigger("RMiseAdd");
    ASSERT_TRUE(fs::exists(RecoveryFile()));
    EXPECT_EQ(ReadBytes(RecoveryFile()), Bytes(h.app));

    // Another folder's player of the same name has a copy of its own.
    EXPECT_NE(storage::RecoveryFileFor("/elsewhere", "u"), RecoveryFile());

    // No to the change of player, then cancelling the selection: the data is
    // still here and modified, so is its copy.
    h.during = nullptr;
    h.fake.dialogs.SetNextAnswer(ui::Answer::No);
    h.pick = "";
    h.Trigger("FPSelect");
    EXPECT_TRUE(h.app.Settings.Corrected);
    EXPECT_TRUE(fs::exists(RecoveryFile()));
    // No, then choosing another player: discarded.
    h.fake.dialogs.SetNextAnswer(ui::Answer::No);
    h.pick = "v";
    h.Trigger("FPSelect");
    EXPECT_EQ(h.app.Settings.UserName, "v");
    EXPECT_FALSE(fs::exists(RecoveryFile()));

    // No at the exit question discards too.
    h.Modify();
    h.Trigger("RMiseAdd");
    const std::string vCopy = storage::RecoveryFileFor("v");
    ASSERT_TRUE(fs::exists(vCopy));
    h.fake.dialogs.SetNextAnswer(ui::Answer::No);
    h.Trigger("FEnd");
    EXPECT_TRUE(h.ended);
    EXPECT_FALSE(fs::exists(vCopy));
}

TEST(Recovery, ACopyThatCannotBeWrittenIsToldOnceAndTheWorkGoesOn) {
    Harness h;
    h.fake.dialogs.allowDefaultAnswers = true;  // the boxes shown are checked below
    WriteStartLedger("u");
    h.SetStartUser("u");
    h.Start();
    // The state folder is a file: nothing can be made under it.
    WriteBytes(h.dir.statePath() + "/Ledgo", "not a folder");
    h.Modify();
    h.Trigger("RMiseAdd");
    h.Trigger("RDaiAdd");
    const std::vector<std::string> told = Texts(h.fake.dialogs);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("復元用のコピー"), std::string::npos) << told[0];
    EXPECT_TRUE(h.app.Settings.Corrected);
    EXPECT_TRUE(h.form->SaveUserData());
}

TEST(Recovery, ACopyHoldingNothingNewIsNotOffered) {
    Harness h;
    WriteStartLedger("u");
    AppObjects same;
    storage::LoadUser(same, "u.lgd");
    ASSERT_TRUE(storage::WriteRecoveryCopy(same, RecoveryFile()));
    h.SetStartUser("u");
    h.Start();
    EXPECT_EQ(Texts(h.fake.dialogs), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(RecoveryFile()));
}

}  // namespace
