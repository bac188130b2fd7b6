#pragma once
// A drop-down list that opens as a list of at most so many rows beside the box, whatever the
// style: some styles open a menu-like list over the box that ignores the row count. The list
// lies on the box's screen, below the box where its rows fit and else above it, shows whole
// rows only (fewer where the screen has less room) and a scroll bar when it holds more rows
// than it shows.
#include <QComboBox>

namespace app {

class DropDownList : public QComboBox {
    Q_OBJECT

  public:
    explicit DropDownList(int rows, QWidget* parent = nullptr);

    void showPopup() override;

  protected:
    bool event(QEvent* event) override;

  private:
    // The rows, up to the wanted number, that fit whole in the larger room below or above the
    // box on its screen.
    int RowsThatFit() const;

    int rows_;
};

}  // namespace app
