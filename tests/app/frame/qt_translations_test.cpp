// Qt's own dialogs speak Chinese with the rest of the interface.
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTranslator>
#include <memory>

#include <gtest/gtest.h>

#include "app/frame/qt_translations.h"
#include "support/temp_dir.h"

namespace {

// Collects the caption of every push button anywhere below the dialog, since findChildren searches
// recursively through its layouts and frames.
QStringList ButtonTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

// The translator is removed from the application before the unique_ptr deletes it, so later tests
// in the same process neither see Chinese Qt texts nor keep a translator that is gone.
TEST(QtTranslations, FileDialogsSpeakChinese) {
    std::unique_ptr<QTranslator> translator(app::InstallQtTranslations(*qApp));
    ASSERT_NE(translator, nullptr) << "Qt's translations (package qt6-translations-l10n)";
    {
        QFileDialog dialog(nullptr, QString(), QString());
        // Qt's own widget dialog is forced so that its buttons exist as child QPushButtons; a
        // platform-native dialog would leave none to find.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        const QStringList texts = ButtonTexts(dialog);
        EXPECT_TRUE(texts.contains(QStringLiteral("取消"))) << texts.join('|').toStdString();
        EXPECT_FALSE(texts.contains(QStringLiteral("Cancel")));
    }
    QCoreApplication::removeTranslator(translator.get());
}

// The detail view's texts: the header and the type of a folder, whose text Qt's catalogue keeps
// under the context it had in an earlier Qt.
TEST(QtTranslations, FileDialogsFolderRowReadsChinese) {
    std::unique_ptr<QTranslator> translator(app::InstallQtTranslations(*qApp));
    ASSERT_NE(translator, nullptr) << "Qt's translations (package qt6-translations-l10n)";
    testsupport::TempDir dir;
    // A folder with a non-ASCII name also checks that the path survives the trip from
    // std::filesystem through std::string into QString.
    std::filesystem::create_directory(dir / "子目录");
    {
        QFileDialog dialog(nullptr, QString(), QString::fromStdString(dir.path().string()));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const QModelIndex folder =
            model->index(QString::fromStdString((dir / "子目录").string()), 2);
        ASSERT_TRUE(folder.isValid());
        EXPECT_EQ(model->data(folder).toString(), QStringLiteral("文件夹"));
        QStringList headers;
        for (int column = 0; column < 4; ++column)
            headers << model->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(headers, QStringList({"名称", "体积", "类型", "修改日期"}));
    }
    QCoreApplication::removeTranslator(translator.get());
}

}  // namespace
