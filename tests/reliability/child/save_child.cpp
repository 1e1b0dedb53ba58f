// A player's session in a process of its own, for the test of two saves that
// overlap: loads the player named on the command line in the working folder,
// adds a play on 2002/02/02 with the comment given, says "loaded" and waits
// until a file "go" appears. Then it saves through the main window, answers
// No should it be asked before replacing a changed file (保存確認), prints
// every box it was shown ("box: <caption>: <text>") and one of "saved" or
// "kept" after "result: ", then "done", and ends.
//
// Usage: ledgo_save_child <player> <comment>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <string>

#include "core/records.h"
#include "shell/main_form.h"
#include "support/fakes.h"

namespace {

class AnsweringDialogs : public ui::Dialogs {
public:
    ui::Answer MsgBox(const std::string& text, ui::Buttons buttons, ui::Icon, const std::string& caption) override {
        std::printf("box: %s: %s\n", caption.c_str(), text.c_str());
        std::fflush(stdout);
        if (caption == "保存確認") return ui::Answer::No;
        return buttons == ui::Buttons::YesNo || buttons == ui::Buttons::YesNoCancel ? ui::Answer::Yes
                                                                                    : ui::Answer::OK;
    }
    bool InputBox(const std::string&, const std::string&, const std::string&, std::string&) override {
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ledgo_save_child <player> <comment>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    fakes::FakeServices fake;
    AnsweringDialogs dialogs;
    ui::Services services{dialogs, fake.sound, fake.settings, fake.clipboard, fake.clock, fake.files};
    AppObjects app;
    MainForm form(app, services);
    if (!form.LoadUser(argv[1])) {
        std::fprintf(stderr, "could not load %s\n", argv[1]);
        return 2;
    }
    app.Plays.DataWrite(2002, 2, 2, 1000, 0, 0, 0, argv[2]);
    app.Settings.Corrected = true;
    app.Recalc();
    std::printf("loaded\n");
    std::fflush(stdout);
    while (::access("go", F_OK) != 0) ::usleep(1000);
    std::printf(form.SaveUserData() ? "result: saved\n" : "result: kept\n");
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
