// The file dialogs name file types without reading files that have no end: a kernel file such as
// /proc/kmsg would hold the UI thread in a read until the next kernel message.
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "app/frame/real_services.h"
#include "app/support/dialog_driver.h"
#include "app/widgets/file_dialog_types.h"
#include "support/temp_dir.h"

namespace {

QFileInfo Info(const std::filesystem::path& path) {
    return QFileInfo(QString::fromStdString(path.string()));
}

TEST(FileDialogTypes, AnEmptyFileIsTypedByItsNameAndOthersAsQtTypesThem) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "边界线");
    testsupport::WriteFileBytes(dir / "边界.kml", "");
    testsupport::WriteFileBytes(dir / "瓦片.png", "\x89PNG\r\n\x1a\n");
    const app::FileTypesWithoutReading types;
    const QFileIconProvider qt;

    const QString kml = QMimeDatabase()
                            .mimeTypeForName(QStringLiteral("application/vnd.google-earth.kml+xml"))
                            .comment();
    EXPECT_EQ(types.type(Info(dir / "边界.kml")), kml);
    EXPECT_EQ(types.type(Info(dir / "边界线")), qt.type(Info(dir / "边界线")));
    EXPECT_EQ(types.type(Info(dir / "瓦片.png")), qt.type(Info(dir / "瓦片.png")));
}

TEST(FileDialogTypes, AKernelFileWithoutEndIsTypedAtOnce) {
    const QFileInfo kmsg(QStringLiteral("/proc/kmsg"));
    if (!kmsg.isReadable()) {
        GTEST_SKIP() << "no readable /proc/kmsg here";
    }
    auto typed = std::make_shared<std::promise<QString>>();
    auto answer = typed->get_future();
    // A read that never returns keeps its thread; the test reports it instead of waiting.
    std::thread([typed, kmsg] {
        const app::FileTypesWithoutReading types;
        typed->set_value(types.type(kmsg));
    }).detach();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready)
        << "the type of /proc/kmsg waited for a kernel message";
}

TEST(FileDialogTypes, TheProgramsFileDialogsUseThem) {
    app::QtFileDialogs files;
    bool used = false;
    testmainwindow::WhenModal([&](QWidget& dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
        used = fileDialog &&
               dynamic_cast<app::FileTypesWithoutReading*>(fileDialog->iconProvider()) != nullptr;
        dialog.close();
    });
    EXPECT_TRUE(files.SelectFolder(QStringLiteral("输出目录"), QString()).isEmpty());
    EXPECT_TRUE(used);
}

}  // namespace
