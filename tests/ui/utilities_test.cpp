// The shared effect sounds, waits and file test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/fakes.h"
#include "ui/utilities.h"

TEST(FileExists, OnlyExistingFilesThatAreNoFolders) {
    fakes::TempWorkDir dir;
    std::ofstream("plain.lgd") << "x";
    std::ofstream("locked.lgd") << "x";
    ::chmod("locked.lgd", 0444);
    std::ofstream(".hidden.lgd") << "x";
    std::ofstream("a?b") << "x";  // exists, but a name with "?" is never asked about
    std::filesystem::create_directory("folder.lgd");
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
    for (int kind = 0; kind <= 4; ++kind) PlaySound(sound, settings, kind);
    EXPECT_TRUE(sound.played.empty());

    settings.Sound = true;
    for (int kind = 0; kind <= 4; ++kind) PlaySound(sound, settings, kind);
    EXPECT_EQ(sound.played, (std::vector<int>{1, 2, 3}));
}

TEST(WaitSeconds, KeepsProcessingEventsForTheTimeAsked) {
    fakes::FakeClock clock;
    clock.step = 0.1;
    WaitSeconds(clock, 0);
    EXPECT_EQ(clock.processed, 0);

    const double start = clock.now;
    WaitSeconds(clock, 0.5);
    EXPECT_GE(clock.now - start, 0.5 - 1e-9);
    EXPECT_LT(clock.now - start, 0.5 + clock.step + 1e-9);
    EXPECT_GE(clock.processed, 5);
}
