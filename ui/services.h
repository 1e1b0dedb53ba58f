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

// Everything a window needs from the platform, handed down from main.
struct Services {
    Dialogs& dialogs;
    Sound& sound;
    SettingsStore& settings;
    Clipboard& clipboard;
    Clock& clock;
};

}  // namespace ui
