// A ledger at the file format's limit, for the benchmarks: 32,767 plays, 999
// stores and 999 machines with Japanese names and comments (about 2 MB as a
// user data file). The same every time: a fixed pseudo-random sequence.
// Also the quiet platform services and the application the window
// benchmarks run with.
#pragma once

#include <QApplication>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "core/play_time.h"
#include "core/records.h"
#include "support/fakes.h"
#include "ui/look.h"
#include "ui/qt_services.h"
#include "ui/services.h"

namespace bench_fixture {

inline constexpr int32_t kPlays = 32767;
inline constexpr int16_t kMasters = 999;

inline void FillBigLedger(AppObjects& app) {
    static const char* const kWords[] = {"大当たり", "連チャン", "確変",   "ハマり", "～",     "海物語", "スーパー",
                                         "ﾘｰﾁ",      "初当たり", "単発",   "、",     "回転",   "持ち玉", "終了",
                                         "爆発",     "ＣＲ",     "甘デジ", "時短",   "1000円", "出玉"};
    uint32_t seed = 20240601u;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };

    app = AppObjects();
    app.Settings.Sound = true;
    app.Settings.WakeKin = 1000;
    for (int16_t id = 1; id <= kMasters; ++id) {
        app.StoreList.Append({id, "パーラー" + std::to_string(id) + "号店"});
        app.MachineList.Append({id, "ＣＲ機種" + std::to_string(id) + "～"});
    }
    std::vector<PlayRecord> plays;
    plays.reserve(kPlays);
    for (int32_t i = 0; i < kPlays; ++i) {
        PlayRecord p;
        p.DYear = int16_t(1990 + i / 1200);
        p.DMonth = int16_t(i / 100 % 12 + 1);
        p.DDay = int16_t(i % 28 + 1);
        p.DToushi = int32_t(next(50) * 1000);
        p.DKaishuu = int32_t(next(4) == 0 ? next(150) * 1000 : 0);
        p.DSId = int16_t(next(kMasters) + 1);
        p.DMId = int16_t(next(kMasters) + 1);
        const int words = 3 + int(next(5));
        for (int w = 0; w < words; ++w) p.DComment += kWords[next(std::size(kWords))];
        if (next(3) == 0) p.DComment += ",メモ";
        plays.push_back(std::move(p));
    }
    app.Plays.Replace(std::move(plays));
}

// The same ledger with the usual kinds and every play's times and kind noted.
inline void AddDetailsToEveryPlay(AppObjects& app) {
    app.KindList.Replace(UsualKinds());
    std::vector<PlayRecord> plays = app.Plays.Records();
    for (size_t i = 0; i < plays.size(); ++i) {
        PlayRecord& p = plays[i];
        p.DStart = int16_t(540 + (i * 37) % 780);
        p.DEnd = int16_t((p.DStart + 60 + (i * 53) % 600) % 1440);
        p.DMinutes = MinutesBetween(p.DStart, p.DEnd);
        p.DKId = int16_t(1 + i % 4);
    }
    app.Plays.Replace(std::move(plays));
}

// The ledger above, made once.
inline const AppObjects& BigLedger() {
    static const AppObjects app = [] {
        AppObjects a;
        FillBigLedger(a);
        return a;
    }();
    return app;
}

// The platform services of the benchmarks: the test doubles, every message
// box answered with its first button (and recorded), input boxes cancelled.
struct SilentDialogs : fakes::FakeDialogs {
    SilentDialogs() { allowDefaultAnswers = true; }
};
using SilentSound = fakes::FakeSound;
using NoSettings = fakes::FakeSettingsStore;
using TextClipboard = fakes::FakeClipboard;

// File dialogs that always choose `path` ("" cancels).
class FixedFileDialogs : public ui::FileDialogs {
public:
    std::string SaveFileName(const std::string&, const std::string&, const std::string&, const std::string&,
                             const std::string&) override {
        return path;
    }
    std::string OpenFileName(const std::string&, const std::string&, const std::string&) override { return path; }
    std::string path;
};

// A clock that stands still at a fixed day.
class StillClock : public ui::Clock {
public:
    double NowSeconds() override { return 0; }
    void ProcessEvents() override {}
    void Today(int& y, int& m, int& d) override { y = 2024, m = 6, d = 1; }
};

// All the quiet services together, with the Services view over them. The
// window benchmarks take the real clock, so their waits pass as they would.
template <class Clock>
struct ServicesWith {
    SilentDialogs dialogs;
    SilentSound sound;
    NoSettings settings;
    TextClipboard clipboard;
    Clock clock;
    FixedFileDialogs files;
    ui::Services services{dialogs, sound, settings, clipboard, clock, files};
};
using QuietServices = ServicesWith<StillClock>;
using WindowServices = ServicesWith<ui::QtClock>;

// The application of the window benchmarks, on the offscreen platform unless
// another one is asked for.
inline void EnsureApplication() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ledgo_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    ui::InstallFontFallback();
}

}  // namespace bench_fixture
