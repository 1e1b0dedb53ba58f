// Ledgo's entry point: creates the five objects once, shows the main window
// and ends when it closes.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/records.h"
#include "shell/main_form.h"
#include "ui/look.h"
#include "ui/qt_services.h"

namespace {

// A platform chosen explicitly in QT_QPA_PLATFORM counts as a display by itself. Otherwise a
// non-empty X11 or Wayland display variable is needed.
bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

}  // namespace

int main(int argc, char** argv) {
    // The options are handled before QApplication exists, so --version and --help work without any
    // display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Ledgo %s\n", LEDGO_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "Usage: ledgo [--version] [--help]\n"
                "Ledgo keeps a pachinko player's ledger. The players' files (<name>.lgd and\n"
                "<name>.Bak) live in the folder Ledgo is started in.\n"
                "The sounds sentaku.wav and supura.wav are played from that folder when it\n"
                "has them, else from %s\n",
                ui::DataFolder().toLocal8Bit().constData());
            return 0;
        }
    }
    // The check comes before QApplication is constructed, so a missing display gives a plain
    // message and exit code 1.
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "ledgo: no display found (DISPLAY is not set); start it in a desktop session or under xvfb-run\n");
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ledgo"));
    QApplication::setApplicationVersion(QStringLiteral(LEDGO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("ledgo"));
    ui::InstallFontFallback();
    ui::InstallQtTranslations();
    // services and app are declared before form, so they are destroyed after it; the form holds
    // references to both.
    ui::QtServices services;
    AppObjects app;  // Plays, MachineList, StoreList, Settings, Calendar
    MainForm form(app, services.services);
    form.show();
    // The return value is the event loop's exit code, once the main window has closed and the loop
    // ends.
    return application.exec();
}
