// Vantorel: starts the Qt application and shows the main window.
#include <cstdio>
#include <exception>

#include "app/frame/application.h"
#include "app/frame/main_form.h"
#include "app/frame/qt_translations.h"
#include "app/frame/webengine_setup.h"
#include "app/settings/skin_manager.h"
#include "app/widgets/application_title.h"
#include "app/widgets/interface_font.h"
#include "engine/settings/app_settings.h"
#include "engine/settings/settings.h"

int main(int argc, char** argv) {
    app::PrepareWebEngineEnvironment();
    app::LoggingApplication app(argc, argv);
    app::InstallQtMessageLog();
    QApplication::setApplicationName(QStringLiteral("Vantorel"));
    // The main window adds the version to the title once it is built.
    app::SetApplicationTitle(QStringLiteral("Vantorel "));
    QApplication::setDesktopFileName(QStringLiteral("vantorel"));
    app::InstallQtTranslations(app);
    app::UseChineseInterfaceFont(app);

    int result = 1;
    try {
        engine::TSettings& settings = engine::CreateAppSettings(
            engine::SettingsPathsFor(engine::XdgBaseDirsFromEnvironment()));
        QWebEngineProfile* profile = app::CreateWebProfile(
            &app, QString::fromStdString(settings.GetStrSetting(engine::StrSetting::CefCachePath)));
        app::ApplyStartupSkin(settings);
        // A normal close ends the process from the window's close handler.
        app::TfrmMain window(settings, *profile);
        window.show();
        result = QApplication::exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vantorel: %s\n", error.what());
    }
    engine::DestroyAppSettings();
    return result;
}
