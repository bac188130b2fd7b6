#pragma once
// Runs a dialog made for one use, modally. The dialog is a child of the window it is asked
// from, and Qt deletes a window's children with the window: were that window deleted while the
// dialog is open, a dialog on the stack or held by a second owner would be freed twice. Such a
// dialog is made on the heap and let go of here when its window has taken it along.
#include <QDialog>
#include <QPointer>
#include <memory>
#include <type_traits>

namespace app {

// Shows `dialog` modally and returns its result. When the window that owned it deleted it
// meanwhile, `dialog` is left empty, nothing is freed again, and the result is `goneResult`.
template <typename Dialog>
int ExecOneUse(std::unique_ptr<Dialog>& dialog, int goneResult = QDialog::Rejected) {
    static_assert(std::is_base_of_v<QDialog, Dialog>);
    const QPointer<QDialog> alive(dialog.get());
    const int result = dialog->exec();
    if (!alive) {
        (void)dialog.release();  // freed with its window
        return goneResult;
    }
    return result;
}

}  // namespace app
