// The platform services the windows and their logic classes call. Every
// interface here is free of Qt; ui/qt_services.* implements them with Qt and
// tests/support/fakes.h with test doubles.
#pragma once

#include <string>

namespace ui {

enum class Buttons { OK, OKCancel, YesNoCancel, YesNo };
enum class Icon { None, Question, Exclamation, Information, Critical };
enum class Answer { OK, Cancel, Yes, No };

inline constexpr const char* kAppTitle = "Ledgo3";

// Message boxes and the input box.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual Answer MsgBox(const std::string& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                          const std::string& caption = kAppTitle) = 0;
    // False when the user cancelled; `answer` then holds "".
    virtual bool InputBox(const std::string& prompt, const std::string& caption, const std::string& defaultAnswer,
                          std::string& answer) = 0;
};

// Raw sound output. Kind 1 "sentaku.wav", kind 2 "supura.wav", kind 3 the
// system beep. Never blocks, never fails towards the caller. The user's sound
// option is checked by PlaySound (ui/utilities.h), not here.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void Play(int kind) = 0;
};

// Per-user settings store: a string by application, section and key.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                                   const std::string& defaultValue = "") = 0;
    virtual void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                             const std::string& value) = 0;
};

// Plain-text clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void Clear() = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual std::string GetText() = 0;
};

// Monotonic clock plus the event pump that keeps the windows alive during a wait.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double NowSeconds() = 0;   // monotonic, arbitrary origin
    virtual void ProcessEvents() = 0;  // handle pending window events once
    // Today's date, for the statistics' default year and month.
    virtual void Today(int& year, int& month, int& day) = 0;
};

// The platform's own dialogs for choosing a file to write or to read. Each
// gives the chosen path, or "" when the user cancelled. `folder` is where the
// dialog starts; `filter` is a Qt-style list such as "CSVファイル (*.csv)".
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Offers `suggestedName` in `folder`; the dialog itself asks before an
    // existing file is replaced, and adds `suffix` to a name typed without one.
    virtual std::string SaveFileName(const std::string& caption, const std::string& folder,
                                     const std::string& suggestedName, const std::string& filter,
                                     const std::string& suffix) = 0;
    virtual std::string OpenFileName(const std::string& caption, const std::string& folder,
                                     const std::string& filter) = 0;
};

// Everything a window needs from the platform, handed down from main.
struct Services {
    Dialogs& dialogs;
    Sound& sound;
    SettingsStore& settings;
    Clipboard& clipboard;
    Clock& clock;
    FileDialogs& files;
};

}  // namespace ui
