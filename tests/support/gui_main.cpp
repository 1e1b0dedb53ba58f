// Test main for everything above the core: Qt on the offscreen platform,
// whatever the caller's environment says.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "support/fakes.h"

int main(int argc, char** argv) {
    // Screenshots for the documentation may be taken on a real (virtual) display.
    if (!qEnvironmentVariableIsSet("LEDGO_KEEP_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    fakes::SetEventPump([] { QCoreApplication::processEvents(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
