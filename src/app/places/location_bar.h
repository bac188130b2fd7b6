#pragma once
// The location bar `pnlLocation` over the map: "当前位置：" and the district path; hidden at
// first; dragging it moves it inside its parent.
#include <QLabel>
#include <QPoint>
#include <QRect>
#include <functional>

namespace app {

class LocationBar : public QLabel {
    Q_OBJECT

  public:
    // Where a bar of the given size stands in its parent (the map).
    using Placer = std::function<QRect(QSize)>;

    explicit LocationBar(QWidget* parent = nullptr);

    void SetPlacer(Placer placer);
    // The bar is placed again whenever `widget` is shown, hidden, moved or resized, as it is
    // whenever its parent is resized.
    void Follow(QWidget* widget);

    // Shows `text` where the placer puts a bar as wide as the text plus 8, or hides the bar.
    // The text's place is the bar's again even after the user dragged it away.
    void ShowText(const QString& text, bool visible);
    // Places the shown bar again; a bar the user dragged since its text came only stays inside
    // the map. A place narrower than the text shows the text's start, cut with "…", and the
    // whole text as the tool tip.
    void PlaceAgain();
    QString FullText() const { return text_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    Placer placer_;
    QString text_;
    QPoint grab_;
    bool dragged_ = false;
};

// The rectangle of `widget` in `map`'s pixels; the widget may be a child of another widget over
// the map, in the same window.
QRect RectIn(const QWidget& map, const QWidget& widget);

}  // namespace app
