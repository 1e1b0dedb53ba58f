// Qt implementations of the platform services.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

#include "ui/services.h"

class QSoundEffect;

namespace ui {

class QtDialogs : public Dialogs {
public:
    Answer MsgBox(const std::string& text, Buttons buttons, Icon icon, const std::string& caption) override;
    bool InputBox(const std::string& prompt, const std::string& caption, const std::string& defaultAnswer,
                  std::string& answer) override;
};

// The folder of the files the program reads at run time (the wave files):
// share/ledgo beside the bin folder the program runs from, so
// /usr/share/ledgo for /usr/bin/ledgo. The build folder has the same layout.
QString DataFolder();

// Wave files come from the working folder when it has them, else from the
// data folder; the beep is the desktop's.
class QtSound : public Sound {
public:
    QtSound();
    ~QtSound() override;
    void Play(int kind) override;
    // The URL the wave file for a kind is played from now; empty when neither
    // folder has it, and then that kind is silent.
    static QString WaveSource(int kind, const QString& dataFolder = DataFolder());

private:
    std::unique_ptr<QSoundEffect> effect_;
    QString loaded_;
};

// QSettings under the organisation "Ledgo"; app names the file.
class QtSettingsStore : public SettingsStore {
public:
    std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                           const std::string& defaultValue) override;
    void SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                     const std::string& value) override;
};

class QtClipboard : public Clipboard {
public:
    void Clear() override;
    void SetText(const std::string& text) override;
    std::string GetText() override;
};

class QtClock : public Clock {
public:
    QtClock();
    double NowSeconds() override;
    void ProcessEvents() override;
    void Today(int& year, int& month, int& day) override;

private:
    QElapsedTimer timer_;
};

// QFileDialog: the desktop's own dialog where the platform offers one.
class QtFileDialogs : public FileDialogs {
public:
    std::string SaveFileName(const std::string& caption, const std::string& folder, const std::string& suggestedName,
                             const std::string& filter, const std::string& suffix) override;
    std::string OpenFileName(const std::string& caption, const std::string& folder,
                             const std::string& filter) override;
};

// All real services together, owned by main.
struct QtServices {
    QtDialogs dialogs;
    QtSound sound;
    QtSettingsStore settings;
    QtClipboard clipboard;
    QtClock clock;
    QtFileDialogs files;
    Services services{dialogs, sound, settings, clipboard, clock, files};
};

}  // namespace ui
