/*
 * Stores the title as a dynamic property on the application object and reads it back. When the
 * property was never set, or no application object exists, the application name is returned
 * instead. Setting the title before the application object exists does nothing.
 */
#include "app/widgets/application_title.h"

#include <QCoreApplication>
#include <QVariant>

namespace app {
namespace {

constexpr const char* kProperty = "vantorelApplicationTitle";

}  // namespace

QString ApplicationTitle() {
    const QVariant title = QCoreApplication::instance() != nullptr
                               ? QCoreApplication::instance()->property(kProperty)
                               : QVariant();
    return title.isValid() ? title.toString() : QCoreApplication::applicationName();
}

void SetApplicationTitle(const QString& title) {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->setProperty(kProperty, title);
    }
}

}  // namespace app
