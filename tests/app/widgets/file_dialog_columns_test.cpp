// The file dialog's detail columns hold their texts: sizes, the types of folders and files, and
// the dates, with the name taking the rest of the view.
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include "app/widgets/file_dialog_columns.h"
#include "support/temp_dir.h"

namespace {

TEST(FileDialogColumns, SizeTypeAndDateShowWhole) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "边界线");
    testsupport::WriteFileBytes(dir / "北京市.kml", "<kml/>");
    testsupport::WriteFileBytes(dir / "任务.txt", std::string(3 << 20, 'x'));
    testsupport::WriteFileBytes(dir / "瓦片.mbtiles", "SQLite format 3");

    QFileDialog dialog(nullptr, QStringLiteral("保存"),
                       QString::fromStdString(dir.path().string()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    app::FitFileDialogColumns(dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QModelIndex root = model->index(QString::fromStdString(dir.path().string()));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model->rowCount(root) == 4 && !loaded.isEmpty(); }, 20000));
    QCoreApplication::processEvents();

    auto* view = dialog.findChild<QTreeView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    const QHeaderView* header = view->header();
    const QAbstractItemView& cells = *view;
    for (int column = 1; column < 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_GE(header->sectionSize(column), cells.sizeHintForColumn(column));
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
    }
    // Every column in the view at the dialog's own size, the name with room of its own.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(header->sectionSize(0), header->sectionSize(3));
}

}  // namespace
