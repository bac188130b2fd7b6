/*
 * Provides the program's service interfaces over Qt and the desktop: message boxes, file and
 * folder choosers, URL opening, clocks, process exit, the power-off question and the map page. The
 * message, file-dialog and power-off methods build a DialogOwner from their stored window pointer
 * and keyboard history on every call, and parent what they show on owner.Window(). The choice of
 * parent is therefore made again at each call and is never cached. Both file choosers share
 * RunFileDialog, and the folder chooser repeats its setup without filters. The remaining classes
 * forward directly to std::chrono, Qt, std::_Exit or the TChromium they wrap.
 */
#include "real_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <cstdlib>
#include <memory>

#include "app/page/page_host.h"
#include "app/power/force_power_off.h"
#include "app/power/shutdown_countdown.h"
#include "app/widgets/custom_dialogs.h"
#include "app/widgets/dialog_owner.h"
#include "app/widgets/file_dialog_columns.h"
#include "app/widgets/file_dialog_types.h"
#include "app/widgets/file_filters.h"
#include "app/widgets/one_use_dialog.h"

namespace app {

void DialogMessages::ShowPlain(const QString& msg) {
    // The owner is a local that lives only until the message returns, so the parent follows
    // whichever window the history or the fallback gives at the moment of asking.
    const DialogOwner owner(fallback_, history_);
    ShowPlainMsg(msg, owner.Window());
}
void DialogMessages::ShowInfo(const QString& msg, const QString& caption) {
    const DialogOwner owner(fallback_, history_);
    ShowInfoMsg(msg, caption, owner.Window());
}
void DialogMessages::ShowError(const QString& msg, const QString& caption) {
    const DialogOwner owner(fallback_, history_);
    ShowErrorMsg(msg, caption, owner.Window());
}
void DialogMessages::ShowWarning(const QString& msg, const QString& caption) {
    const DialogOwner owner(fallback_, history_);
    ShowWarningMsg(msg, caption, owner.Window());
}
bool DialogMessages::AskYesNo(const QString& msg, const QString& caption) {
    const DialogOwner owner(fallback_, history_);
    return app::AskYesNo(msg, caption, owner.Window());
}
bool DialogMessages::AskWarningYesNo(const QString& msg, const QString& caption) {
    const DialogOwner owner(fallback_, history_);
    return app::AskWarningYesNo(msg, caption, owner.Window());
}
void DialogMessages::CloseQuestion(const QString& msg) {
    // Every visible message form whose text equals msg exactly gets mrNo, not just the first one
    // found. Hidden forms and other top-level windows are left alone.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<TMsgForm*>(window);
        if (form && form->isVisible() && form->DlgMessage()->text() == msg) {
            form->SetModalResult(mrNo);
        }
    }
}

namespace {

// Runs a non-native dialog so that skins reach it; selects the 1-based filter and reads
// back the one chosen. A dialog whose window went while it was open answers as cancelled.
QString RunFileDialog(std::unique_ptr<QFileDialog>& dialog, const QString& filter,
                      int& filterIndex) {
    // This is set before the helpers below adjust the dialog, so they always work on Qt's own
    // dialog.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    TypeFilesWithoutReading(*dialog);
    FitFileDialogColumns(*dialog);
    const QStringList filters = QtNameFilters(filter);
    // An empty filter list leaves the dialog's default filter in place. In that case indexOf
    // further down finds nothing, so filterIndex comes back unchanged.
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        // filterIndex is 1-based. With filters {"Images (*.png)", "All (*)"}, an index of 2
        // selects "All (*)", while 0 or 3 leaves the default filter.
        if (filterIndex >= 1 && filterIndex <= filters.size()) {
            dialog->selectNameFilter(filters.at(filterIndex - 1));
        }
    }
    // The || short-circuits, so the dialog's files are read only after an Accepted result. A
    // cancelled dialog returns an empty string and leaves filterIndex as given.
    if (ExecOneUse(dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return QString();
    }
    // indexOf returns -1 when the selected filter is not one of ours, and filterIndex is then left
    // untouched. Choosing "Images (*.png)" from the list above gives chosen 0 and filterIndex 1.
    const int chosen = static_cast<int>(filters.indexOf(dialog->selectedNameFilter()));
    if (chosen >= 0) {
        filterIndex = chosen + 1;
    }
    // Only the first selected path is returned.
    return dialog->selectedFiles().first();
}

}  // namespace

QString QtFileDialogs::OpenFileName(const QString& caption, const QString& folder,
                                    const QString& filter, int& filterIndex) {
    const DialogOwner owner(parent_, history_);
    auto dialog = std::make_unique<QFileDialog>(owner.Window(), caption, folder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile lets the dialog accept only a file that already exists.
    dialog->setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dialog, filter, filterIndex);
}

QString QtFileDialogs::SaveFileName(const QString& caption, const QString& folder,
                                    const QString& fileName, const QString& filter,
                                    int& filterIndex) {
    const DialogOwner owner(parent_, history_);
    auto dialog = std::make_unique<QFileDialog>(owner.Window(), caption, folder);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user name a file that does not exist yet.
    dialog->setFileMode(QFileDialog::AnyFile);
    // An empty name leaves the dialog's file field as the dialog opens it.
    if (!fileName.isEmpty()) {
        dialog->selectFile(fileName);
    }
    return RunFileDialog(dialog, filter, filterIndex);
}

QString QtFileDialogs::SelectFolder(const QString& caption, const QString& folder) {
    const DialogOwner owner(parent_, history_);
    auto dialog = std::make_unique<QFileDialog>(owner.Window(), caption, folder);
    // This is the same setup as RunFileDialog, minus the name filters and filterIndex, with the
    // dialog limited to directories.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    TypeFilesWithoutReading(*dialog);
    FitFileDialogColumns(*dialog);
    // As with files, selectedFiles is read only after an Accepted result.
    if (ExecOneUse(dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog->selectedFiles().first();
}

bool DesktopOpener::Open(const QUrl& url) {
    // Returns whether Qt could hand the URL to a handler.
    return QDesktopServices::openUrl(url);
}

std::chrono::steady_clock::time_point SystemClock::Now() const {
    // The steady clock is monotonic, so it suits measuring intervals but not showing wall time.
    return std::chrono::steady_clock::now();
}

QDateTime SystemClock::CurrentDateTime() const {
    // This is local wall-clock time, used where a date and time is shown or compared.
    return QDateTime::currentDateTime();
}

void ImmediateExit::Exit(int code) {
    // std::_Exit ends the process at once, without atexit handlers, static destructors or flushing
    // of C streams.
    std::_Exit(code);
}

bool CountdownPowerOff::AskAndPowerOff(const QString& caption) {
    const DialogOwner owner(parent_, history_);
    // A fresh LogindPowerOff is made for each question and passed by reference to the countdown.
    LogindPowerOff powerOff;
    return PowerOffAfterCountdown(powerOff, caption, 30, 1000, owner.Window());
}

void ChromiumPage::ExecJavaScript(const QString& code, std::function<void(const QString&)> then) {
    crm_.ExecJavaScript(code, std::move(then));
}

void ChromiumPage::RunScript(const QString& code) {
    crm_.RunScript(code);
}

engine::TMapType ChromiumPage::MapType() const {
    return crm_.MapType();
}

void ChromiumPage::SetMapType(engine::TMapType mapType) {
    crm_.SetMapType(mapType);
}

bool ChromiumPage::IsBaiduMap() const {
    return crm_.IsBaiduMap();
}

void ChromiumPage::LoadMaps() {
    // Map loading reads the settings, so the referenced TSettings must outlive this page.
    crm_.LoadMaps(settings_);
}

}  // namespace app
