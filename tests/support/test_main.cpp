#include "common/forms.h"
#include <QApplication>
#include <gtest/gtest.h>

// Runs every suite with a QApplication on the offscreen platform.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallDesktopConventions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
