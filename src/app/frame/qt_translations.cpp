#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>
#include <memory>
#include <utility>

#include "app/services/exception_log.h"

namespace app {
namespace {

// Qt's Chinese catalogue was written for an earlier Qt in places: texts that moved to another
// context since (the file dialog's "Folder" and "Drive" in the type column) are looked up under
// the context they had.
class QtCatalogue : public QTranslator {
  public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (!text.isEmpty() || context == nullptr) {
            return text;
        }
        for (const auto& [now, before] : kMovedContexts) {
            if (std::strcmp(context, now) == 0) {
                return QTranslator::translate(before, sourceText, disambiguation, n);
            }
        }
        return text;
    }

  private:
    static constexpr std::pair<const char*, const char*> kMovedContexts[] = {
        {"QAbstractFileIconProvider", "QFileDialog"},
    };
};

}  // namespace

QTranslator* InstallQtTranslations(QCoreApplication& app) {
    auto translator = std::make_unique<QtCatalogue>();
    // "qt_zh_CN" gathers the catalogues of every Qt module.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qt_zh_CN"), folder) ||
        !QCoreApplication::installTranslator(translator.get())) {
        Log(QStringLiteral("Qt translations not found in ") + folder);
        return nullptr;
    }
    translator->setParent(&app);
    return translator.release();
}

}  // namespace app
