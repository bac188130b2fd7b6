#include "file_dialog_columns.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace app {
namespace {

// The columns of Qt's file system model.
constexpr int kNameColumn = 0;
constexpr int kDateColumn = 3;

// The widest date the date column shows, in the form the model writes it.
QString WidestDate() {
    return QLocale::system().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58)),
                                      QLocale::ShortFormat);
}

void FitColumns(QTreeView& view) {
    QHeaderView* header = view.header();
    // A cell's text and the delegate's margins on both sides.
    const int margins =
        2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    for (int column = kNameColumn + 1; column < header->count(); ++column) {
        view.resizeColumnToContents(column);  // the header's text and the rows'
    }
    header->resizeSection(kDateColumn,
                          std::max(header->sectionSize(kDateColumn),
                                   view.fontMetrics().horizontalAdvance(WidestDate()) + margins));
}

}  // namespace

void FitFileDialogColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>();
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (view == nullptr) {
        return;
    }
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    FitColumns(*view);
    if (model == nullptr) {
        return;
    }
    // Once for every batch of rows a folder, a new file type filter or the file details the
    // model gathers in the background bring.
    auto* refit = new QTimer(view);
    refit->setSingleShot(true);
    refit->setInterval(0);
    QObject::connect(refit, &QTimer::timeout, view, [view] { FitColumns(*view); });
    const auto later = [refit] { refit->start(); };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, refit, later);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, refit, later);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, refit, later);
    QObject::connect(model, &QAbstractItemModel::dataChanged, refit, later);
}

}  // namespace app
