#pragma once
// The Tab order of a window as it reads: the tab stops of each section in turn, whatever order
// the features created their widgets in.
#include <QList>
#include <QPointer>
#include <QWidget>

namespace app {

class FocusOrder {
  public:
    // `sections` in reading order; each holds its stops in the order they were created.
    FocusOrder(QWidget& window, const QList<QWidget*>& sections);

    // Links the window's focus chain section by section. Run again before each move, so that
    // widgets made since (the map page's view) take their section's place; stops outside every
    // section follow the last one.
    void Apply();

  private:
    QWidget& window_;
    QList<QPointer<QWidget>> sections_;
};

}  // namespace app
