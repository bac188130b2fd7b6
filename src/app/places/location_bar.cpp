#include "location_bar.h"

#include <QEvent>
#include <QMouseEvent>
#include <algorithm>

namespace app {
namespace {

// The widget's top-left moved, as little as needed, so that the widget lies inside its parent.
QPoint Inside(const QWidget& widget, QPoint at) {
    const QWidget* parent = widget.parentWidget();
    if (parent == nullptr) {
        return at;
    }
    return QPoint(std::clamp(at.x(), 0, std::max(0, parent->width() - widget.width())),
                  std::clamp(at.y(), 0, std::max(0, parent->height() - widget.height())));
}

}  // namespace

LocationBar::LocationBar(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("pnlLocation"));
    setAutoFillBackground(true);
    if (parent != nullptr) {
        parent->installEventFilter(this);
    }
    hide();
}

void LocationBar::SetPlacer(Placer placer) {
    placer_ = std::move(placer);
}

void LocationBar::Follow(QWidget* widget) {
    widget->installEventFilter(this);
}

void LocationBar::ShowText(const QString& text, bool visible) {
    if (!visible || text.isEmpty()) {
        hide();
        return;
    }
    text_ = text;
    dragged_ = false;
    show();
    PlaceAgain();
    raise();
}

void LocationBar::PlaceAgain() {
    if (isHidden()) {
        return;
    }
    if (dragged_) {
        move(Inside(*this, pos()));
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    const QSize whole(metrics.horizontalAdvance(text_) + 8, metrics.height() + 6);
    const QRect place = placer_ ? placer_(whole) : QRect(QPoint(0, 10), whole);
    if (place.width() < whole.width()) {
        setText(metrics.elidedText(text_, Qt::ElideRight, std::max(0, place.width() - 8)));
        setToolTip(text_);
    } else {
        setText(text_);
        setToolTip(QString());
    }
    setGeometry(place);
}

bool LocationBar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool mapChanged =
        watched == parentWidget() && (type == QEvent::Resize || type == QEvent::Show);
    const bool followedChanged =
        watched != parentWidget() && (type == QEvent::Show || type == QEvent::Hide ||
                                      type == QEvent::Move || type == QEvent::Resize);
    // A hidden window has nothing to place: the bar is placed when the map shows. A window
    // being closed or destroyed hides its widgets, and what the placer asks may be gone then.
    if ((mapChanged || followedChanged) && window()->isVisible()) {
        PlaceAgain();
    }
    return QLabel::eventFilter(watched, event);
}

void LocationBar::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A skin's face changes the width the text needs.
    if (event->type() == QEvent::FontChange) {
        PlaceAgain();
    }
}

void LocationBar::mousePressEvent(QMouseEvent* event) {
    grab_ = event->position().toPoint();
}

void LocationBar::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        dragged_ = true;
        move(Inside(*this, mapToParent(event->position().toPoint() - grab_)));
    }
}

QRect RectIn(const QWidget& map, const QWidget& widget) {
    const QPoint inWindow = widget.mapTo(widget.window(), QPoint(0, 0));
    return QRect(map.mapFrom(map.window(), inWindow), widget.size());
}

}  // namespace app
