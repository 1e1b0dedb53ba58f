// Saves killed at random moments: a child process saves a ledger at the file
// format's limit and is killed with SIGKILL part-way. Whatever the moment, the
// user file must load as exactly the ledger before or the ledger after the
// save, the backup as a whole earlier ledger, and killed saves must not fill
// the folder with temporary files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/ledger_fixture.h"
#include "core/records.h"
#include "reliability/ledger_snapshot.h"
#include "storage/file_io.h"
#include "storage/ledger_lock.h"
#include "storage/save.h"
#include "storage/user_file.h"
#include "support/fakes.h"

namespace {

constexpr const char* kUserFile = "u.lgd";
constexpr const char* kBackupFile = "u.Bak";
// Kills that hit a running save; LEDGO_SAVE_KILLS asks for more (the long run).
int Kills() {
    const char* asked = std::getenv("LEDGO_SAVE_KILLS");
    const int n = asked ? std::atoi(asked) : 0;
    return n > 0 ? n : 200;
}
constexpr unsigned kSeed = 20260612u;

using reliability::Ledger;

// The ledger a file loads as; nothing when there is no file.
std::optional<Ledger> Load(const std::string& file) {
    if (!std::filesystem::is_regular_file(file)) return std::nullopt;
    AppObjects app;
    app.Settings.WakeKin = -12345;  // a value no file here has: a missing section shows
    storage::LoadUser(app, file);
    return reliability::Of(app);
}

// Ledger B differs from A everywhere: options, every master name, every
// play, and its length, so a file made of parts of both cannot pass as either.
void MakeOther(const AppObjects& a, AppObjects& b) {
    b.Settings.Sound = !a.Settings.Sound;
    b.Settings.WakeKin = a.Settings.WakeKin + 2000;
    for (const MasterRecord& r : a.StoreList.Records()) b.StoreList.Append({r.DId, r.DName + "B"});
    for (const MasterRecord& r : a.MachineList.Records()) b.MachineList.Append({r.DId, "B" + r.DName});
    std::vector<PlayRecord> plays(a.Plays.Records().begin(), a.Plays.Records().end() - 767);
    for (PlayRecord& p : plays) {
        p.DToushi += 500;
        p.DComment = "B" + p.DComment;
    }
    b.Plays.Replace(std::move(plays));
}

struct ChildEnd {
    bool killed = false;    // died of the signal while saving
    bool finished = false;  // the save ran to its end and reported success
};

// Saves `app` in a child process; kills it after `delay` unless `delay` is
// negative. Only the storage code (no Qt) runs in the child, which leaves
// through _exit.
ChildEnd SaveInChild(const AppObjects& app, std::chrono::microseconds delay) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const storage::SaveResult r = storage::SaveLedger(app, kUserFile, kBackupFile);
        ::_exit(r.ok ? 0 : 1);
    }
    EXPECT_GT(pid, 0) << "fork failed";
    if (pid <= 0) return {};
    if (delay.count() >= 0) {
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ChildEnd end;
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    end.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(end.killed || end.finished) << "the save failed or crashed: status " << status;
    return end;
}

// Files in the working folder other than the user file and its backup.
std::vector<std::string> OtherFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        const std::string name = e.path().filename().string();
        if (name != kUserFile && name != kBackupFile) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A temporary file of a write the kill cut short, or the lock file of the
// save's last step, which the next save takes over and removes.
bool IsTemporaryOfOurFiles(const std::string& name) {
    if (name == storage::SaveLockFileFor(kUserFile)) return true;
    for (const char* file : {kUserFile, kBackupFile}) {
        const std::string prefix = std::string(file) + ".tmp-";
        if (name.size() == prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

TEST(SaveKilled, TheUserFileIsAlwaysTheOldOrTheNewLedger) {
    fakes::TempWorkDir dir;
    ASSERT_FALSE(dir.path().empty());

    AppObjects ledgers[2];
    bench_fixture::FillBigLedger(ledgers[0]);
    MakeOther(ledgers[0], ledgers[1]);

    // What each ledger loads as after an undisturbed save (the parent's own
    // saves also load the character tables before any child is started).
    Ledger expected[2];
    std::string savedBytes[2];
    for (int i : {0, 1}) {
        ASSERT_TRUE(storage::SaveLedger(ledgers[i], kUserFile, kBackupFile).ok);
        std::optional<Ledger> loaded = Load(kUserFile);
        ASSERT_TRUE(loaded);
        expected[i] = std::move(*loaded);
        ASSERT_TRUE(storage::ReadFileBytes(kUserFile, savedBytes[i]));
    }
    ASSERT_EQ(expected[0].plays.size(), size_t(bench_fixture::kPlays));
    ASSERT_NE(expected[0].plays.size(), expected[1].plays.size());
    // Now u.lgd holds B and u.Bak holds A.
    auto which = [&](const std::optional<Ledger>& l) {
        return !l ? -1 : *l == expected[0] ? 0 : *l == expected[1] ? 1 : -1;
    };
    // The same for a file. Bytes equal to an undisturbed save's load as that
    // ledger (shown above); only other bytes need the slower load, which keeps
    // the long run of kills short.
    auto whichFile = [&](const char* file) {
        std::string bytes;
        if (storage::ReadFileBytes(file, bytes)) {
            for (int i : {0, 1}) {
                if (bytes == savedBytes[i]) return i;
            }
        }
        return which(Load(file));
    };

    // How long one save takes in a child, undisturbed. Measured again now and
    // then (the median of the latest measurements counts), so the kills keep
    // covering the whole save when the machine gets busier or quieter.
    int onDisk = 1;
    std::vector<double> recent;
    auto measure = [&] {
        const auto start = std::chrono::steady_clock::now();
        const ChildEnd end = SaveInChild(ledgers[1 - onDisk], std::chrono::microseconds(-1));
        recent.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (recent.size() > 9) recent.erase(recent.begin());
        ASSERT_TRUE(end.finished);
        onDisk = 1 - onDisk;
    };
    auto saveSeconds = [&] {
        std::vector<double> sorted = recent;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    };
    for (int i = 0; i < 9; ++i) ASSERT_NO_FATAL_FAILURE(measure());
    ASSERT_EQ(whichFile(kUserFile), onDisk);
    int backup = whichFile(kBackupFile);
    ASSERT_EQ(backup, 1 - onDisk);

    const int kKills = Kills();
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<double> fractions(0.0, 1.2);
    int kills = 0, attempts = 0, old = 0, fresh = 0, bad = 0, finished = 0;
    // Where the kills that left the old file fell, told apart by the backup
    // when it differs from the user file (not after a kill between the two).
    int beforeBackup = 0, betweenBackupAndRename = 0;
    size_t mostLeftovers = 0;
    double shortest = saveSeconds(), longest = saveSeconds();
    while (kills < kKills && attempts < 4 * kKills) {
        ++attempts;
        if (attempts % 20 == 0) {
            ASSERT_NO_FATAL_FAILURE(measure());
            backup = 1 - onDisk;
            shortest = std::min(shortest, saveSeconds());
            longest = std::max(longest, saveSeconds());
        }
        // Always the ledger that is not on disk, so old and new differ.
        const int saving = 1 - onDisk;
        const auto delay = std::chrono::microseconds(int64_t(fractions(random) * saveSeconds() * 1e6));
        const ChildEnd end = SaveInChild(ledgers[saving], delay);
        if (end.killed) ++kills;
        if (end.finished) ++finished;

        SCOPED_TRACE("attempt " + std::to_string(attempts) + ", killed after " + std::to_string(delay.count()) + " us");
        const int now = whichFile(kUserFile);
        const int bak = whichFile(kBackupFile);
        if (now == onDisk) {
            ++old;
            EXPECT_FALSE(end.finished) << "a save that reported success left the old ledger";
        } else if (now == saving) {
            ++fresh;
        } else {
            ++bad;
            ADD_FAILURE() << "u.lgd is neither the old nor the new ledger";
        }
        // The backup is whole at every moment: the one from before, or the
        // old user file once this save has copied it.
        EXPECT_TRUE(bak == backup || bak == onDisk) << "u.Bak is " << bak;
        if (now == saving) {
            EXPECT_EQ(bak, onDisk) << "the new file is in place but the old one is not backed up";
        }
        if (now == onDisk && backup != onDisk) {
            (bak == backup ? beforeBackup : betweenBackupAndRename)++;
        }

        // A killed save may leave its temporary files, but the next save
        // clears them away: never more than one per file.
        const std::vector<std::string> others = OtherFiles();
        mostLeftovers = std::max(mostLeftovers, others.size());
        EXPECT_LE(others.size(), 3u);
        for (const std::string& name : others) EXPECT_TRUE(IsTemporaryOfOurFiles(name)) << name;

        if (now < 0) {
            // Start again from a known state so the later kills still count.
            ASSERT_TRUE(storage::SaveLedger(ledgers[0], kUserFile, kBackupFile).ok);
            ASSERT_TRUE(storage::SaveLedger(ledgers[1], kUserFile, kBackupFile).ok);
            onDisk = 1;
            backup = 0;
        } else {
            if (bak >= 0) backup = bak;
            onDisk = now;
        }
    }
    std::printf(
        "[ summary  ] one save %.0f-%.0f ms; kills %d (of %d attempts, %d saves finished first): old %d (%d before "
        "the backup was made, %d after it, the rest unclear), new %d, bad %d; at most %zu leftover temporary files\n",
        shortest * 1000, longest * 1000, kills, attempts, finished, old, beforeBackup, betweenBackupAndRename, fresh,
        bad, mostLeftovers);
    RecordProperty("kills", kills);
    RecordProperty("old", old);
    RecordProperty("new", fresh);
    RecordProperty("bad", bad);

    EXPECT_GE(kills, kKills);
    EXPECT_EQ(bad, 0);
    // The kills fell all over the save, not only before or after it.
    EXPECT_GT(old, 0);
    EXPECT_GT(fresh, 0);

    // A save that runs to its end clears every leftover.
    ASSERT_TRUE(storage::SaveLedger(ledgers[1 - onDisk], kUserFile, kBackupFile).ok);
    EXPECT_EQ(OtherFiles(), std::vector<std::string>{});
    EXPECT_EQ(whichFile(kUserFile), 1 - onDisk);
    EXPECT_EQ(whichFile(kBackupFile), onDisk);
}

}  // namespace
