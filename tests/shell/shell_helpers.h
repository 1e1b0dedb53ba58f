// Shared pieces of the shell's window tests: files in the temporary working
// folder, finding widgets by name, and a main window whose modal windows are
// answered by the test instead of a nested event loop.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/records.h"
#include "shell/main_form.h"
#include "shell/pselect.h"
#include "storage/save.h"
#include "support/fakes.h"
#include "support/gui.h"

namespace shelltest {

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

struct Play {
    int32_t toushi, kaishuu;
};

// A user file as the program writes it: sound and draw amount, no masters,
// one play per entry on consecutive days of July 1999.
inline void WriteUser(const std::string& name, int32_t wakeKin, const std::vector<Play>& plays = {},
                      bool sound = true) {
    std::string text = "<States>\r\n\"Sound\"," + std::string(sound ? "1" : "0") + "\r\n\"WakeKin\"," +
                       std::to_string(wakeKin) + "\r\n\r\n<StoreData>\r\n\r\n<MachineData>\r\n\r\n<Data>\r\n";
    int day = 1;
    for (const Play& p : plays) {
        text += "1999,7," + std::to_string(day++) + "," + std::to_string(p.toushi) + "," + std::to_string(p.kaishuu) +
                ",0,0,\"\"\r\n";
    }
    text += "\r\n";
    WriteBytes(name + ".lgd", text);
}

using gui::Child;

inline QString Text(QObject& parent, const char* name) { return Child<QLabel>(parent, name)->text(); }

// A disk whose writes fail, as on a full disk.
class FullDisk : public storage::Disk {
public:
    bool WriteDurably(const std::string&, const std::string&) override { return false; }
};

// Picks `pick` in an open PSelect and presses 選択, or presses ｷｬﾝｾﾙ when
// `pick` is empty.
inline void AnswerSelection(QDialog& dialog, const std::string& pick) {
    if (pick.empty()) {
        Child<QPushButton>(dialog, "PCancel")->click();
        return;
    }
    auto* list = Child<QListWidget>(dialog, "PList");
    const auto found = list->findItems(QString::fromStdString(pick), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << pick;
    list->setCurrentItem(found.first());
    Child<QPushButton>(dialog, "PSentaku")->click();
}

// The main window in a temporary working folder with fake services. Windows
// opened from it are recorded by name; `during` runs while one is open, and
// PSelect is answered with `pick`.
struct Harness {
    fakes::TempWorkDir dir;
    fakes::FakeServices fake;
    AppObjects app;
    std::unique_ptr<MainForm> form;
    std::vector<std::string> opened;
    std::string pick;
    std::function<void(QDialog&)> during;
    bool ended = false;

    void SetStartUser(const std::string& name) { fake.settings.values[{"Ledgo3", "Start", "UserName"}] = name; }
    std::string StartUser() { return fake.settings.GetSetting("Ledgo3", "Start", "UserName", "<none>"); }

    MainForm& Make(storage::Disk& disk = storage::RealDisk()) {
        form = std::make_unique<MainForm>(app, fake.services, disk);
        form->runModal = [this](QDialog& dialog) {
            opened.push_back(dialog.objectName().toStdString());
            if (during) during(dialog);
            if (dialog.objectName() == "PSelect") AnswerSelection(dialog, pick);
            return dialog.result();
        };
        form->endProgram = [this] { ended = true; };
        return *form;
    }

    // Builds the window, shows it and runs its first activation.
    MainForm& Start(storage::Disk& disk = storage::RealDisk()) {
        Make(disk);
        form->show();
        form->Form_Activate();
        QCoreApplication::processEvents();
        return *form;
    }

    QAction* Action(const char* name) { return Child<QAction>(*form, name); }
    void Trigger(const char* name) { gui::Trigger(*form, name); }
    void Click(const char* name) { gui::Click(*form, name); }
    // Marks the data modified the way the data entry window does.
    void Modify() {
        app.Plays.DataWrite(1999, 8, 1, 1000, 3000, 0, 0, "");
        app.Settings.Corrected = true;
        app.Recalc();
        form->Form_Activate();
    }
};

}  // namespace shelltest
