// The shared effect sounds, waits, file test and CSV export.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "storage/file_io.h"
#include "support/fakes.h"
#include "ui/csv_export.h"
#include "ui/utilities.h"

TEST(FileExists, OnlyExistingFilesThatAreNoFolders) {
    fakes::TempWorkDir dir;
    std::ofstream("plain.lgd") << "x";
    std::ofstream("locked.lgd") << "x";
    ::chmod("locked.lgd", 0444);
    std::ofstream(".hidden.lgd") << "x";
    std::ofstream("a?b") << "x";  // exists, but a name with "?" is never asked about
    std::filesystem::create_directory("folder.lgd");
    // Each pair is a name and its expected answer. The empty name, a wildcard pattern and a folder
    // all give false, while a path that goes into the folder and back up still finds plain.lgd.
    const std::pair<const char*, bool> cases[] = {
        {"", false},           {"*.lgd", false},       {"a?b", false},
        {"folder.lgd", false}, {"missing.lgd", false}, {"plain.lgd", true},
        {"locked.lgd", true},  {".hidden.lgd", true},  {"folder.lgd/../plain.lgd", true},
    };
    for (const auto& [name, exists] : cases) EXPECT_EQ(FileExists(name), exists) << '"' << name << '"';
}

TEST(PlaySound, SilentWhenSoundIsOffAndForUnknownKinds) {
    fakes::FakeSound sound;
    States settings;
    settings.Sound = false;
    // Kinds 0 through 4 include values on both sides of the set that plays.
    for (int kind = 0; kind <= 4; ++kind) PlaySound(sound, settings, kind);
    EXPECT_TRUE(sound.played.empty());

    settings.Sound = true;
    for (int kind = 0; kind <= 4; ++kind) PlaySound(sound, settings, kind);
    // With sound on, only kinds 1, 2 and 3 reach the fake, in that order.
    EXPECT_EQ(sound.played, (std::vector<int>{1, 2, 3}));
}

TEST(WaitSeconds, KeepsProcessingEventsForTheTimeAsked) {
    fakes::FakeClock clock;
    clock.step = 0.1;
    // A zero wait must return without a single round of event processing.
    WaitSeconds(clock, 0);
    EXPECT_EQ(clock.processed, 0);

    const double start = clock.now;
    WaitSeconds(clock, 0.5);
    // The elapsed time must reach 0.5 but stay short of 0.5 plus one 0.1 step, after at least five
    // rounds of event processing. The 1e-9 margins absorb floating-point rounding.
    EXPECT_GE(clock.now - start, 0.5 - 1e-9);
    EXPECT_LT(clock.now - start, 0.5 + clock.step + 1e-9);
    EXPECT_GE(clock.processed, 5);
}

// The export writes through the atomic write: a failed write leaves the old
// file whole, and the player is told, with the file's name.
TEST(ExportCsv, WritesAtomicallyAndReportsAFailedWrite) {
    struct FailingRename : storage::Disk {
        // Every rename reports failure, so the second export cannot put its file in place.
        bool Rename(const std::string&, const std::string&) override { return false; }
    } failing;
    fakes::TempWorkDir dir;
    fakes::FakeServices fx;
    const std::string path = (std::filesystem::current_path() / "out.csv").string();
    fx.files.SetNextPath(path);
    // The first export succeeds without any dialog and leaves the file that the failed export must
    // not disturb.
    ASSERT_TRUE(ui::ExportCsv(fx.services, "taro", {"a"}, {{"1"}}));
    EXPECT_TRUE(fx.dialogs.shown.empty());
    fx.files.SetNextPath(path);
    fx.dialogs.SetNextAnswer(ui::Answer::OK);
    EXPECT_FALSE(ui::ExportCsv(fx.services, "taro", {"a"}, {{"2"}}, failing));
    ASSERT_EQ(fx.dialogs.shown.size(), 1u);
    EXPECT_NE(fx.dialogs.shown[0].text.find("「" + path + "」に書き出せませんでした。"), std::string::npos)
        << fx.dialogs.shown[0].text;
    std::string bytes;
    ASSERT_TRUE(storage::ReadFileBytes(path, bytes));
    // The file still holds the first export's row 1 with CRLF line ends, not the row 2 of the
    // failed export.
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" "a\r\n1\r\n");  // the old file stays whole
}
