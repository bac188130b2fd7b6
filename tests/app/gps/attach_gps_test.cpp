// GPS following from the main window: the tool menu's check mark and the panel over the map,
// the close label and the port setup behind the panel's settings button.
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/frame/main_form_fixture.h"
#include "app/gps/gps_panel.h"
#include "app/services/exception_log.h"
#include "app/support/dialog_driver.h"
#include "engine/log/logger.h"
#include "geodata/gps/port_settings.h"
#include "pseudo_terminal.h"

namespace testmainwindow {
namespace {

// The constructor points XDG_DATA_HOME into the temporary folder before any window exists, so the
// window reads and writes its data folder there. The destructor destroys the window before
// restoring the variable, so anything written during destruction also stays in the temporary
// folder.
class AttachGpsTest : public MainFormFixture {
  protected:
    AttachGpsTest() {
        oldData_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir_.path() / "data").string()));
    }
    ~AttachGpsTest() override {
        window_.reset();
        qputenv("XDG_DATA_HOME", oldData_);
    }

  private:
    QByteArray oldData_;
};

TEST_F(AttachGpsTest, MenuShowsThePanelAndTheCloseLabelHidesIt) {
    // The panel stays hidden until the menu action is triggered.
    Window().show();
    auto* action = Find<QAction>("actGPSNavigation");
    auto* panel = Find<app::GpsPanel>("pnlGPSNavigation");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(action->isEnabled());
    EXPECT_FALSE(panel->isVisible());

    action->trigger();
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->btnStartGPS->isVisible());
    EXPECT_FALSE(panel->btnStopGPS->isVisible());

    // A mouse click is used because the close control is a label, not a button.
    QTest::mouseClick(panel->lblCloseNav, Qt::LeftButton);
    EXPECT_FALSE(action->isChecked());
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(AttachGpsTest, SettingsButtonStoresThePortSetupInTheDataFolder) {
    Find<QAction>("actGPSNavigation")->trigger();
    auto* panel = Find<app::GpsPanel>("pnlGPSNavigation");
    // The driver is registered before the click because the click blocks in the modal dialog's own
    // event loop.
    WhenModal([](QWidget& dialog) {
        dialog.findChild<QComboBox*>(QStringLiteral("cbbBaudrate"))
            ->setCurrentText(QStringLiteral("38400"));
        dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    panel->btnComSetting->click();
    // The port setup goes to settings.ini in the redirected data folder, and the program's config
    // file must not carry it.
    const std::string stored =
        testsupport::ReadFileBytes(dir_.path() / "data/Vantorel/settings.ini");
    EXPECT_NE(stored.find("BaudRate=38400"), std::string::npos) << stored;
    EXPECT_FALSE(std::filesystem::exists(Paths().configFile) &&
                 testsupport::ReadFileBytes(Paths().configFile).find("BaudRate") !=
                     std::string::npos);
}

// A receiver on a pseudo-terminal, and a file where the day log's folder should be: the line's
// fix reaches the map and the error is written by the application's handler for unhandled
// errors to the exception log, not to the download log.
TEST_F(AttachGpsTest, DayLogThatCannotBeWrittenReachesTheExceptionLog) {
    PseudoTerminal receiver;
    ASSERT_TRUE(receiver.Ok());
    const std::filesystem::path data = dir_.path() / "data" / "Vantorel";
    geodata::ComPortSettings port;
    port.Port = receiver.Name();
    ASSERT_TRUE(geodata::SavePortSettings(data / "settings.ini", "", port));
    // A plain file takes the place of the Tracker folder, so the day log's folder cannot be
    // created.
    testsupport::WriteFileBytes(data / "Tracker" / "Tracker", "");
    // The download log's content is captured now so that it can be shown unchanged at the end.
    const std::string downloadLogBefore = testsupport::ReadFileBytes(engine::DefaultLogFileName());

    Find<QAction>("actGPSNavigation")->trigger();
    auto* panel = Find<app::GpsPanel>("pnlGPSNavigation");
    panel->btnStartGPS->click();
    // The streamed message only runs when the assertion fails, which is when shown[0] exists.
    ASSERT_TRUE(fakes_.messages.shown.empty()) << fakes_.messages.shown[0].text.toStdString();
    ASSERT_TRUE(panel->btnStopGPS->isVisibleTo(panel));
    // Cleared so that the only marker counted later comes from the received line.
    fakes_.page.scripts.clear();

    receiver.Send("$GPGGA,092750.000,3954.5000,N,11624.0000,E,1,8,1.03,61.7,M,55.2,M,,*76\r\n");
    const std::filesystem::path exceptionLog = app::ExceptionLogFile();
    EXPECT_EQ(exceptionLog, dir_.path() / "state/Vantorel/LOG/vantorel.log");
    QElapsedTimer timer;
    timer.start();
    // Polls for up to 5000 ms while processing events, since the line reaches the panel through
    // the event loop.
    while (!std::filesystem::exists(exceptionLog) && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const std::string logged = testsupport::ReadFileBytes(exceptionLog);
    EXPECT_NE(logged.find((data / "Tracker" / "Tracker").string()), std::string::npos) << logged;
    // Exactly one newline means the failure was logged as a single entry.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    EXPECT_EQ(fakes_.page.scripts.filter(QStringLiteral("addNavigationMarker(")).size(), 1)
        << "the fix is handed on";
    EXPECT_EQ(testsupport::ReadFileBytes(engine::DefaultLogFileName()), downloadLogBefore);
    panel->btnStopGPS->click();
}

}  // namespace
}  // namespace testmainwindow
