#pragma once
// The type column of Qt's own file dialog without reading files that have no end. Qt names a
// file's type from its first bytes, on the UI thread; a file of the kernel's such as /proc/kmsg
// reports a size of 0 and a read of it waits for the next kernel message, so the whole program
// froze as soon as a dialog listed /proc. A file of size 0 has no bytes to tell its type by
// anyway: it is typed by its name.
#include <QFileIconProvider>
#include <QObject>

class QFileDialog;

namespace app {

class FileTypesWithoutReading final : public QObject, public QFileIconProvider {
  public:
    explicit FileTypesWithoutReading(QObject* parent = nullptr) : QObject(parent) {}
    QString type(const QFileInfo& info) const override;
};

// Call once the dialog is built; the types live as long as the dialog.
void TypeFilesWithoutReading(QFileDialog& dialog);

}  // namespace app
