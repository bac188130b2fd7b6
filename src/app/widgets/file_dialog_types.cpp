#include "file_dialog_types.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>

namespace app {

QString FileTypesWithoutReading::type(const QFileInfo& info) const {
    if (info.isFile() && info.size() == 0) {
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }
    return QFileIconProvider::type(info);
}

void TypeFilesWithoutReading(QFileDialog& dialog) {
    // A child made after the dialog's file model, so it goes after the model that asks it.
    dialog.setIconProvider(new FileTypesWithoutReading(&dialog));
}

}  // namespace app
