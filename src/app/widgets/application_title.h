#pragma once
// The application's title: the caption of the plain message box and of the skin preview, and
// the start of the main window's caption. It is kept on the application object beside its
// name, not as Qt's display name, which the X11 platform would append to every window title.
#include <QString>

namespace app {

// The title last set; the application's name before any was set.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

}  // namespace app
