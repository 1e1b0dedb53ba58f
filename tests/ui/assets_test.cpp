// The pictures compiled into the program, and where the sound service takes
// the wave files from.
#include <gtest/gtest.h>

#include <QImage>
#include <QUrl>
#include <fstream>

#include "support/fakes.h"
#include "ui/qt_services.h"
#include "ui/widgets.h"

// InitAssets runs first so that the compiled pictures can be read under ":/pictures/". Each name
// is paired with the width and height its frame expects.
TEST(Assets, PicturesHaveTheSizesOfTheirFrames) {
    InitAssets();
    const std::pair<const char*, QSize> pictures[] = {
        {"title.png", {289, 46}}, {"main_decor.png", {204, 241}}, {"menu_banner.png", {128, 32}},
        {"input.png", {33, 33}},  {"disp.png", {33, 33}},         {"end.png", {33, 33}},
        {"save.png", {25, 25}},   {"store.png", {33, 33}},        {"machine.png", {33, 33}},
        {"player.png", {32, 32}}, {"arrow.png", {32, 33}},        {"ledgo.png", {64, 64}},
    };
    for (const auto& [name, size] : pictures) {
        // If a picture is missing, QImage is null and its size is invalid. The comparison below
        // then fails and names the picture, instead of the test stopping early.
        const QImage image(QStringLiteral(":/pictures/") + QString::fromLatin1(name));
        EXPECT_EQ(image.size(), size) << name;
    }
}

TEST(Assets, WaveFilesComeFromTheWorkingFolderElseTheDataFolder) {
    fakes::TempWorkDir work;
    fakes::TempFolder data;  // stands in for share/ledgo
    const QString dataFolder = QString::fromStdString(data.path());
    // Kind 1 is sentaku.wav and kind 2 is supura.wav. Each kind goes through three steps in order:
    // no copy anywhere, a copy in the data folder only, then copies in both folders.
    for (const int kind : {1, 2}) {
        const QString name = kind == 1 ? QStringLiteral("sentaku.wav") : QStringLiteral("supura.wav");
        EXPECT_EQ(ui::QtSound::WaveSource(kind, dataFolder), QString()) << "neither folder has it: silent";

        // A small file written into the data folder is found there. The returned URL is turned
        // back into a local path before it is compared.
        std::ofstream((dataFolder + "/" + name).toStdString()) << "RIFF";
        EXPECT_EQ(QUrl(ui::QtSound::WaveSource(kind, dataFolder)).toLocalFile(), dataFolder + "/" + name);

        // This file is written under a bare relative name, so it lands in the current folder. Once
        // both copies exist, the working folder's copy is expected to win.
        std::ofstream(name.toStdString()) << "RIFF";
        EXPECT_EQ(QUrl(ui::QtSound::WaveSource(kind, dataFolder)).toLocalFile(),
                  QString::fromStdString(work.path()) + "/" + name);
    }
}
