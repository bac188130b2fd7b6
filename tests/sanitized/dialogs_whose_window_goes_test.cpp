// A dialog made for one use is a child of the window it is asked from, and Qt deletes it with
// that window. When the window goes while the dialog is open, the dialog answers as cancelled
// and nothing is freed a second time (under this suite's allocator a second free stops the run).
#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "app/frame/real_services.h"
#include "app/gps/com_setup_form.h"
#include "app/gps/fake_gps_port.h"
#include "app/settings/frm_settings.h"
#include "app/settings/settings_store.h"
#include "app/settings/skin_manager.h"
#include "app/support/dialog_driver.h"
#include "app/support/fake_services.h"
#include "app/tools/text_file_dialog.h"
#include "app/widgets/one_use_dialog.h"
#include "support/temp_dir.h"

namespace {

struct GoneCase {
    const char* name;
    // Asks with `owner` as the asking window; true when the answer is "cancelled".
    std::function<bool(QWidget* owner)> ask;
};

TEST(DialogsWhoseWindowGoes, AnswerAsCancelledAndFreeNothingTwice) {
    testsupport::TempDir dir;
    testmainwindow::TempSettings store;
    testmainwindow::FakeOpener opener;
    testmainwindow::FakeMessages messages;
    testmainwindow::FakeGpsPort port;
    app::SkinManager skins;
    const GoneCase cases[] = {
        {"open dialog",
         [](QWidget* owner) {
             int index = 1;
             return app::QtFileDialogs(owner)
                 .OpenFileName(QStringLiteral("打开"), QString(), QStringLiteral("任务|*.ini"),
                               index)
                 .isEmpty();
         }},
        {"save dialog",
         [](QWidget* owner) {
             int index = 1;
             return app::QtFileDialogs(owner)
                 .SaveFileName(QStringLiteral("保存"), QString(), QStringLiteral("a.kml"),
                               QStringLiteral("KML|*.kml"), index)
                 .isEmpty();
         }},
        {"folder dialog",
         [](QWidget* owner) {
             return app::QtFileDialogs(owner)
                 .SelectFolder(QStringLiteral("输出目录"), QString())
                 .isEmpty();
         }},
        {"save dialog with its coordinate row",
         [](QWidget* owner) {
             geodata_ui::TextFileRequest request;
             request.filter = QStringLiteral("KML|*.kml");
             return !geodata_ui::QtTextFileDialogs(owner, nullptr).ExecuteSave(request);
         }},
        {"question",
         [](QWidget* owner) {
             return !app::DialogMessages(owner).AskYesNo(QStringLiteral("继续吗？"), QString());
         }},
        {"settings dialog",
         [&](QWidget* owner) {
             return !app::TfrmSettings::ShowForm(store.settings, skins, opener, owner);
         }},
        {"port setup",
         [&](QWidget* owner) {
             return !geodataui::RunComSetupDialog(owner, port, dir / "settings.ini", messages);
         }},
        {"any dialog run once",
         [](QWidget* owner) {
             auto dialog = std::make_unique<QDialog>(owner);
             const int result = app::ExecOneUse(dialog);
             return result == QDialog::Rejected && !dialog;
         }},
    };
    for (const GoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_unique<QWidget>();
        owner->resize(300, 200);
        owner->show();
        bool ownedByIt = false;
        testmainwindow::WhenModal([&](QWidget& dialog) {
            ownedByIt = dialog.parentWidget() == owner.get();
            owner.reset();  // the window goes, the open dialog with it
        });
        EXPECT_TRUE(c.ask(owner.get()));
        EXPECT_TRUE(ownedByIt) << "the dialog went with its window";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

}  // namespace
