// The file dialog's detail columns hold their texts: sizes, the types of folders and files, and
// the dates, with the name taking the rest of the view.
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <algorithm>

#include <gtest/gtest.h>

#include "app/widgets/file_dialog_columns.h"
#include "support/temp_dir.h"

namespace {

// The columns hold what the view shows: each of size, type and date as wide as its header and
// its widest cell, and every column in the view at the dialog's own size.
bool ColumnsHoldTheirTexts(QTreeView& view) {
    const QHeaderView* header = view.header();
    const QAbstractItemView& cells = view;
    for (int column = 1; column < 4; ++column) {
        if (header->sectionSize(column) <
            std::max(cells.sizeHintForColumn(column), header->sectionSizeHint(column))) {
            return false;
        }
    }
    return view.horizontalScrollBar()->maximum() == 0;
}

void ExpectColumnsHoldTheirTexts(QTreeView& view) {
    // The model gathers the files' details in the background; the columns follow each batch.
    (void)QTest::qWaitFor([&] { return ColumnsHoldTheirTexts(view); }, 10000);
    const QHeaderView* header = view.header();
    const QAbstractItemView& cells = view;
    for (int column = 1; column < 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_GE(header->sectionSize(column), cells.sizeHintForColumn(column));
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
    }
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(header->sectionSize(0), header->sectionSize(3)) << "the name takes the rest";
}

TEST(FileDialogColumns, SizeTypeAndDateShowWhole) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "边界线");
    testsupport::WriteFileBytes(dir / "任务.txt", std::string(3 << 20, 'x'));
    testsupport::WriteFileBytes(dir / "瓦片.mbtiles", "SQLite format 3");

    QFileDialog dialog(nullptr, QStringLiteral("保存"),
                       QString::fromStdString(dir.path().string()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setNameFilters(
        {QStringLiteral("Google Earth (*.kml)"), QStringLiteral("文本文件 (*.txt)")});
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    app::FitFileDialogColumns(dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* view = dialog.findChild<QTreeView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    const auto shown = [&] {
        QStringList names;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names << view->model()->index(row, 0, view->rootIndex()).data().toString();
        names.sort();
        return names;
    };
    // The first file type shows the folder alone, whose type is short.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty() && shown().size() == 1; }, 20000))
        << shown().join(' ').toStdString();
    ExpectColumnsHoldTheirTexts(*view);

    // Another file type brings rows with longer types, sizes and dates: the columns follow.
    dialog.selectNameFilter(QStringLiteral("文本文件 (*.txt)"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return shown() == QStringList({"任务.txt", "边界线"});
        },
        20000))
        << shown().join(' ').toStdString();
    ExpectColumnsHoldTheirTexts(*view);
}

}  // namespace
