// Entry point of the sanitized window tests: a QApplication on the offscreen platform with the
// interface's face, in a home of its own.
#include <QApplication>

#include <gtest/gtest.h>

#include "app/support/user_folders.h"
#include "app/widgets/application_title.h"
#include "app/widgets/interface_font.h"
#include "support/temp_dir.h"

// Leaks are not what these tests look for, and the toolkit keeps caches to the end.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0:halt_on_error=1";
}

int main(int argc, char** argv) {
    testsupport::TempDir userRoot;
    testmainwindow::TempUserFolders userFolders(userRoot.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    app::SetApplicationTitle(QStringLiteral("Vantorel "));
    app::UseChineseInterfaceFont(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
