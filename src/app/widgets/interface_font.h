#pragma once
// The faces the Chinese interface is drawn in. The platform's own font draws Han characters
// through a fallback that follows the locale (under a German or the C locale in their Japanese
// forms) and its Latin letters wider than the windows were laid out for: the interface takes a
// Simplified Chinese face under every locale, as the skins do.
#include <QFont>
#include <QStringList>

class QApplication;

namespace app {

// Simplified Chinese faces, the first one installed wins (fonts-noto-cjk brings the first).
QStringList ChineseFontFamilies();

// The application's font: the platform's size in the Chinese faces.
void UseChineseInterfaceFont(QApplication& app);

// The font of a dialog laid out for a given face and pixel size (most for a 12-pixel Song face):
// that face where the machine has it, else the Chinese faces, at that size.
QFont DialogFont(int pixelSize = 12, const QString& face = QString());

}  // namespace app
