#include "common/forms.h"
#include "common/program_application.h"
#include <gtest/gtest.h>

// Runs every suite with the program's application object on the offscreen platform.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ProgramApplication app(argc, argv);
    InstallDesktopConventions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
