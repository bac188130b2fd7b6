#pragma once
// Tests of what a window does on a screen of a given size. The offscreen platform takes its
// screens when the process starts, so each screen needs a process of its own: the test runs
// this executable again, limited to itself, on a screen of that size, and the case in the child
// process learns the size from TestScreen().
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

namespace testmainwindow {

inline constexpr char kTestScreenVariable[] = "VANTOREL_TEST_SCREEN";

// The screen's size in a process started by RunOnScreen; nothing in the test's own process.
inline std::optional<QSize> TestScreen() {
    if (!qEnvironmentVariableIsSet(kTestScreenVariable)) {
        return std::nullopt;
    }
    const QStringList size = qEnvironmentVariable(kTestScreenVariable).split(u'x');
    if (size.size() != 2) {
        return std::nullopt;
    }
    return QSize(size[0].toInt(), size[1].toInt());
}

// Runs the test named `test` ("Suite.Case") in a child process whose one screen has the given
// size, with the screen's description written into `dir`; a failure in the child fails the
// calling test, with the child's output.
inline void RunOnScreen(const QSize& screen, const char* test, const std::filesystem::path& dir) {
    const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    SCOPED_TRACE(size.toStdString());
    const QString config = QString::fromStdString((dir / "screen.json").string());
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
    environment.insert(QString::fromLatin1(kTestScreenVariable), size);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + QString::fromLatin1(test)});
    ASSERT_TRUE(child.waitForStarted(10000));
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << "the test's process did not finish";
    }
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

}  // namespace testmainwindow
