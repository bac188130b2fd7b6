// The window on the screen it opens on: a laptop's 1366 x 768 or 1024 x 768, a 1920 x 1080
// desktop, and a screen smaller than the window can be. Each screen needs a process of its own:
// the test runs this executable again on the offscreen platform given that screen.
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include "main_form_fixture.h"

namespace testmainwindow {
namespace {

constexpr char kScreenVariable[] = "VANTOREL_TEST_SCREEN";
const char* const kThisTest = "MainFormScreenTest.TheWindowOpensOnTheScreensRoom";

QRect GlobalRect(const QWidget& w) {
    return QRect(w.mapToGlobal(QPoint(0, 0)), w.size());
}

using MainFormScreenTest = MainFormFixture;

TEST_F(MainFormScreenTest, TheWindowOpensOnTheScreensRoom) {
    if (!qEnvironmentVariableIsSet(kScreenVariable)) {
        const QSize screens[] = {{1366, 768}, {1024, 768}, {1920, 1080}, {800, 600}};
        for (const QSize& screen : screens) {
            const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
            SCOPED_TRACE(size.toStdString());
            const QString config = QString::fromStdString((dir_ / "screen.json").string());
            QFile file(config);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QStringLiteral("{\"screens\": [{\"name\": \"laptop\", \"x\": 0, \"y\": 0, "
                                      "\"width\": %1, \"height\": %2}]}")
                           .arg(screen.width())
                           .arg(screen.height())
                           .toUtf8());
            file.close();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                               QStringLiteral("offscreen:configfile=") + config);
            environment.insert(QString::fromLatin1(kScreenVariable), size);
            QProcess child;
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=") + QString::fromLatin1(kThisTest)});
            ASSERT_TRUE(child.waitForStarted(10000));
            if (!child.waitForFinished(120000)) {
                child.kill();
                child.waitForFinished();
                ADD_FAILURE() << "the window's process did not finish";
            }
            const QString output = QString::fromUtf8(child.readAll());
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
            EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test")))
                << output.toStdString();
        }
        return;
    }

    // In the process given one screen.
    const QStringList size = qEnvironmentVariable(kScreenVariable).split(u'x');
    ASSERT_EQ(size.size(), 2);
    const QSize screenSize(size[0].toInt(), size[1].toInt());
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), screenSize);
    app::TfrmMain& window = Window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QSize frameExtra = frame.size() - window.size();
    EXPECT_EQ(frame.topLeft(), available.topLeft());
    if ((window.minimumSizeHint() + frameExtra).boundedTo(available.size()) ==
        window.minimumSizeHint() + frameExtra) {
        // All of the window is on the screen, the status bar with the download's progress,
        // speed and counts among it, and the window takes the whole room.
        EXPECT_EQ(frame, available);
        for (const char* name : {"StatusBar", "StatusPanel0", "StatusPanel1", "StatusPanel2",
                                 "StatusPanel3", "StatusPanel4", "tvCity", "pnlPOI", "crm"}) {
            const QWidget* w = Find<QWidget>(name);
            ASSERT_NE(w, nullptr) << name;
            EXPECT_TRUE(available.contains(GlobalRect(*w))) << name;
            EXPECT_TRUE(window.rect().contains(QRect(w->mapTo(&window, QPoint(0, 0)), w->size())))
                << name;
        }
        // The place tree below the left column's sections keeps rows to choose from.
        auto* tree = Find<QTreeWidget>("tvCity");
        const int row = tree->visualItemRect(tree->topLevelItem(0)).height();
        ASSERT_GT(row, 0);
        EXPECT_GE(tree->viewport()->height() / row, 6) << "rows of " << row << " pixels";
    } else {
        // A screen too small for it: the window at its least size, its menus on the screen.
        EXPECT_EQ(window.size(), (available.size() - frameExtra).expandedTo(window.minimumSize()));
    }
}

}  // namespace
}  // namespace testmainwindow
