#include "least_fixed_size.h"

#include <QEvent>
#include <QWidget>

namespace app {
namespace {

// Sizes the dialog again whenever its layout asks to be redone (a skin's fonts and paddings
// reach the controls so).
class LeastFixedSize : public QObject {
  public:
    LeastFixedSize(QWidget& dialog, QSize size) : QObject(&dialog), dialog_(dialog), size_(size) {}

    void Apply() {
        const QSize wanted = dialog_.minimumSizeHint().expandedTo(size_);
        if (dialog_.minimumSize() != wanted || dialog_.maximumSize() != wanted) {
            dialog_.setFixedSize(wanted);
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::LayoutRequest) {
            Apply();
        }
        return false;
    }

  private:
    QWidget& dialog_;
    QSize size_;
};

}  // namespace

void HoldLeastFixedSize(QWidget& dialog, QSize size) {
    auto* holder = new LeastFixedSize(dialog, size);
    dialog.installEventFilter(holder);
    holder->Apply();
}

}  // namespace app
