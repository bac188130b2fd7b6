#pragma once
// The detail columns of Qt's own file dialog sized to their texts: size, type and date as wide
// as the header and the rows need (the date for any date), the name taking the rest.
class QFileDialog;

namespace app {

// Call once the dialog is built; the columns follow each folder the dialog shows.
void FitFileDialogColumns(QFileDialog& dialog);

}  // namespace app
