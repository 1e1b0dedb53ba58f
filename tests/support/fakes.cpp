/*
 * Implements the recording, queue-driven fakes declared in the header. Each dialog call appends
 * its arguments to a public log, then takes the front of a queue the test filled beforehand; an
 * empty queue either fails the test through gtest or yields a fixed fallback. The fake clock
 * advances only in ProcessEvents, which also runs a process-wide event pump if one is set.
 * TempFolder and TempWorkDir make folders with mkdtemp and undo their changes in their
 * destructors.
 */
#include "support/fakes.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fakes {

ui::Answer FakeDialogs::MsgBox(const std::string& text, ui::Buttons buttons, ui::Icon icon,
                               const std::string& caption) {
    // Logged even when the box is answered from the queue, so tests can check its text and buttons
    // afterwards.
    shown.push_back({text, buttons, icon, caption});
    if (!answers.empty()) {
        const ui::Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    if (!allowDefaultAnswers) ADD_FAILURE() << "unexpected message box: \"" << text << "\"";
    // The fallback is the first button: YesNo or YesNoCancel gives Yes, and any other set gives
    // OK.
    return buttons == ui::Buttons::YesNo || buttons == ui::Buttons::YesNoCancel ? ui::Answer::Yes : ui::Answer::OK;
}

bool FakeDialogs::InputBox(const std::string& prompt, const std::string& caption, const std::string& defaultAnswer,
                           std::string& answer) {
    asked.push_back({prompt, caption, defaultAnswer});
    // With nothing queued, the input box counts as cancelled and leaves an empty answer.
    if (inputs.empty()) {
        answer.clear();
        return false;
    }
    auto [text, ok] = inputs.front();
    inputs.pop_front();
    // A queued Cancel still clears the answer, whatever text was queued with it.
    answer = ok ? text : std::string();
    return ok;
}

std::string FakeSettingsStore::GetSetting(const std::string& app, const std::string& section, const std::string& key,
                                          const std::string& defaultValue) {
    auto it = values.find({app, section, key});
    return it == values.end() ? defaultValue : it->second;
}

void FakeSettingsStore::SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                                    const std::string& value) {
    values[{app, section, key}] = value;
}

namespace {
std::function<void()>& EventPump() {
    // A function-local static, so one pump is shared by every FakeClock.
    static std::function<void()> pump;
    return pump;
}
}  // namespace

void SetEventPump(std::function<void()> pump) { EventPump() = std::move(pump); }

void FakeClock::ProcessEvents() {
    ++processed;
    now += step;
    // Checked first, because calling an empty std::function throws.
    if (EventPump()) EventPump()();
}

TempFolder::TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ledgo-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in tmpl in place. On failure path_ stays empty, so the
    // destructor removes nothing.
    if (::mkdtemp(tmpl.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        return;
    }
    path_ = tmpl;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempFolder::Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    // directory_iterator gives no set order, so the names are sorted to make the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FakeFileDialogs::SaveFileName(const std::string& caption, const std::string& folder,
                                          const std::string& suggestedName, const std::string& filter,
                                          const std::string& suffix) {
    saves.push_back({caption, folder, suggestedName, filter, suffix});
    return Next("save");
}

std::string FakeFileDialogs::OpenFileName(const std::string& caption, const std::string& folder,
                                          const std::string& filter) {
    // An open dialog has no suggested name or suffix, so those fields are logged empty.
    opens.push_back({caption, folder, "", filter, ""});
    return Next("open");
}

std::string FakeFileDialogs::Next(const char* what) {
    if (paths.empty()) {
        ADD_FAILURE() << "an unexpected " << what << " file dialog";
        return std::string();
    }
    std::string p = paths.front();
    paths.pop_front();
    return p;
}

TempWorkDir::TempWorkDir() : previous_(std::filesystem::current_path().string()) {
    // The base TempFolder is already built here. If it failed, the working directory is left as it
    // is.
    if (!path().empty()) std::filesystem::current_path(path());
    const char* before = std::getenv("XDG_STATE_HOME");
    hadState_ = before != nullptr;
    if (before) previousState_ = before;
    // Without a folder of its own: one that cannot be made, never the home folder.
    ::setenv("XDG_STATE_HOME", state_.path().empty() ? "/proc/ledgo-no-state" : state_.path().c_str(), 1);
}

TempWorkDir::~TempWorkDir() {
    std::error_code ec;
    // The error_code keeps the destructor from throwing. The working directory is restored before
    // the base and state_ destructors remove their folders.
    std::filesystem::current_path(previous_, ec);
    if (hadState_) {
        ::setenv("XDG_STATE_HOME", previousState_.c_str(), 1);
    } else {
        ::unsetenv("XDG_STATE_HOME");
    }
}

}  // namespace fakes
