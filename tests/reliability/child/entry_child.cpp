// A player's session in a process of its own, for the tests that kill it:
// loads the player named on the command line in the working folder, opens the
// data entry window from the main window's menu and, through the entry grid,
// changes the payout of the first play, deletes the second and adds a play on
// 2001/02/03 (investment 1500, payout 0, comment "停電"), then presses OK.
// Then it says "ready" on its standard output and waits to be killed.
// With --typing it does not press OK: it waits, the entry window open and
// edited, until the window has written its recovery copy, says "ready" and
// waits there to be killed.
//
// Usage: ledgo_entry_child <player> [--typing]
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/records.h"
#include "entry/nyuuryoku.h"
#include "shell/main_form.h"
#include "storage/recovery.h"
#include "support/fakes.h"

namespace {

void Type(entry::EntryGrid& grid, int col, int32_t row, std::string_view text) {
    grid.MoveSel(col, row);
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        grid.IGrid_KeyPress(text.substr(i, n));
        i += n;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool typing = argc == 3 && std::string_view(argv[2]) == "--typing";
    if (argc != 2 && !typing) {
        std::fprintf(stderr, "usage: ledgo_entry_child <player> [--typing]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    fakes::FakeServices fake;  // every question is answered with its first button
    AppObjects app;
    MainForm form(app, fake.services);
    bool entered = false;
    form.runModal = [&](QDialog& dialog) {
        auto* window = qobject_cast<Nyuuryoku*>(&dialog);
        if (window == nullptr) return int(QDialog::Rejected);
        entry::EntryGrid& grid = window->Grid();
        Type(grid, entry::kColKaishuu, 1, "7777");
        grid.MoveSel(entry::kColYear, 2);
        grid.EGyouDel_Click();
        // The plays fill rows 1.., one of them is gone now: the first empty row.
        const int32_t row = int32_t(app.Plays.Records().size()) - 1 + 1;
        Type(grid, entry::kColYear, row, "2001");
        Type(grid, entry::kColMonth, row, "2");
        Type(grid, entry::kColDay, row, "3");
        Type(grid, entry::kColToushi, row, "1500");
        Type(grid, entry::kColKaishuu, row, "0");
        Type(grid, entry::kColComment, row, "停電");
        if (typing) {
            // The window's own timer writes the copy; the event loop runs meanwhile.
            const std::string copy = storage::RecoveryFileFor(argv[1]);
            while (!std::filesystem::exists(copy)) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                ::usleep(10000);
            }
            std::printf("ready\n");
            std::fflush(stdout);
            for (;;) ::pause();
        }
        window->ISave_Click();
        entered = dialog.result() == QDialog::Accepted;
        return dialog.result();
    };
    if (!form.LoadUser(argv[1])) {
        std::fprintf(stderr, "could not load %s\n", argv[1]);
        return 2;
    }
    form.findChild<QAction*>(QStringLiteral("RInput"))->trigger();
    if (!entered || !app.Settings.Corrected) {
        std::fprintf(stderr, "the entries were not stored\n");
        for (const fakes::ShownBox& box : fake.dialogs.shown) std::fprintf(stderr, "box: %s\n", box.text.c_str());
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) ::pause();
}
