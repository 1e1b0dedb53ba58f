// Ledgo's entry point.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/records.h"
#include "ui/look.h"
#include "ui/qt_services.h"

namespace {

bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Ledgo %s\n", LEDGO_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("Usage: ledgo [--version] [--help]\n");
            return 0;
        }
    }
    if (!HasDisplay()) {
        std::fprintf(stderr, "ledgo: no display found (DISPLAY is not set); start it in a desktop session or under xvfb-run\n");
        return 1;
    }
    QApplication app(argc, argv);
    ui::InstallFontFallback();
    ui::QtServices services;
    AppObjects objects;
    QWidget w;
    w.setObjectName("MainForm");
    w.setWindowTitle(QStringLiteral("Ledgo3"));
    w.show();
    return app.exec();
}
