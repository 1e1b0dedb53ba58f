// Test doubles of the platform services: dialogs answer from a queue and
// record what was asked, the clock advances at once, sound and clipboard and
// settings stay in memory.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ui/services.h"

namespace fakes {

struct ShownBox {
    std::string text;
    ui::Buttons buttons;
    ui::Icon icon;
    std::string caption;
};

struct AskedInput {
    std::string prompt, caption, defaultAnswer;
};

class FakeDialogs : public ui::Dialogs {
public:
    // Queue the answer to the next message box. A box without a queued answer
    // fails the test, naming its text, unless `allowDefaultAnswers` is set:
    // then it is answered with its first button (OK or Yes).
    void SetNextAnswer(ui::Answer a) { answers.push_back(a); }
    bool allowDefaultAnswers = false;
    // Queue the next input box answer; `ok` false means Cancel. An input box
    // without a queued answer fails the test, naming its prompt, unless
    // `allowDefaultAnswers` is set: then it is cancelled.
    void SetNextInput(const std::string& text, bool ok = true) { inputs.push_back({text, ok}); }

    ui::Answer MsgBox(const std::string& text, ui::Buttons buttons, ui::Icon icon, const std::string& caption) override;
    bool InputBox(const std::string& prompt, const std::string& caption, const std::string& defaultAnswer,
                  std::string& answer) override;

    std::vector<ShownBox> shown;
    std::vector<AskedInput> asked;
    std::deque<ui::Answer> answers;
    std::deque<std::pair<std::string, bool>> inputs;
};

class FakeSound : public ui::Sound {
public:
    void Play(int kind) override { played.push_back(kind); }
    std::vector<int> played;
};

class FakeSettingsStore : public ui::SettingsStore {
public:
    std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& defaultValue) override;
    void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& value) override;
    std::map<std::tuple<std::string, std::string, std::string>, std::string> values;
};

class FakeClipboard : public ui::Clipboard {
public:
    void Clear() override { text.clear(); }
    void SetText(const std::string& t) override { text = t; }
    std::string GetText() override { return text; }
    std::string text;
};

// What a wait does besides moving the fake clock. The GUI tests' main sets it
// to let Qt handle pending events, so windows still paint; plain tests leave
// it empty.
void SetEventPump(std::function<void()> pump);

// Time moves only when something waits: every ProcessEvents advances it by
// `step` seconds and runs the event pump.
class FakeClock : public ui::Clock {
public:
    double NowSeconds() override { return now; }
    void ProcessEvents() override;
    void Today(int& y, int& m, int& d) override {
        y = year;
        m = month;
        d = day;
    }
    double now = 1000.0;
    double step = 0.1;
    int processed = 0;
    int year = 2026, month = 12, day = 12;
};

struct AskedFile {
    std::string caption, folder, suggestedName, filter, suffix;
};

// File dialogs answer from a queue of paths ("" is Cancel). A dialog that
// nobody queued an answer for fails the test.
class FakeFileDialogs : public ui::FileDialogs {
public:
    void SetNextPath(const std::string& path) { paths.push_back(path); }
    std::string SaveFileName(const std::string& caption, const std::string& folder, const std::string& suggestedName,
                             const std::string& filter, const std::string& suffix) override;
    std::string OpenFileName(const std::string& caption, const std::string& folder, const std::string& filter) override;

    std::vector<AskedFile> saves;
    std::vector<AskedFile> opens;
    std::deque<std::string> paths;

private:
    std::string Next(const char* what);
};

// All the fakes together, with the Services view over them.
struct FakeServices {
    FakeDialogs dialogs;
    FakeSound sound;
    FakeSettingsStore settings;
    FakeClipboard clipboard;
    FakeClock clock;
    FakeFileDialogs files;
    ui::Services services{dialogs, sound, settings, clipboard, clock, files};
};

// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Names of the files in the folder, sorted.
    std::vector<std::string> Files() const;

private:
    std::string path_;
};

// A TempFolder that is the working directory while the test runs; the
// previous one comes back afterwards. XDG_STATE_HOME points into a second
// fresh folder meanwhile, so recovery copies never reach the real home folder
// (nor appear among the working folder's files).
class TempWorkDir : public TempFolder {
public:
    TempWorkDir();
    ~TempWorkDir();
    const std::string& statePath() const { return state_.path(); }

private:
    std::string previous_;
    TempFolder state_;
    std::string previousState_;
    bool hadState_ = false;
};

}  // namespace fakes
