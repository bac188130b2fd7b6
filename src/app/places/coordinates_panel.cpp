/*
 * Builds the coordinate panel: a five-line plain-text box above three buttons, whose actions
 * forward to PlacesController. The show-bound action starts disabled and is re-evaluated on every
 * text change through PlacesController::CanShowBoundOnMap, so it is enabled only while the box
 * holds text the controller accepts. The panel filters the box's events itself, dropping any key
 * press or input-method commit that would insert a character CoordinateBoxAccepts rejects.
 */
#include "coordinates_panel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "district_text.h"
#include "places_controller.h"

namespace app {

CoordinatesPanel::CoordinatesPanel(PlacesController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    box_ = new QPlainTextEdit(this);
    box_->setObjectName(QStringLiteral("mmoCoordinates"));
    // The filter must sit on the box so eventFilter sees each key before the box inserts its
    // character.
    box_->installEventFilter(this);
    // Coordinates are typed as plain digits; an input method would bypass the key rule.
    box_->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Tab and Shift+Tab then move the focus instead of inserting a tab, which DropsKey relies on
    // when it lets plain Tab through.
    box_->setTabChangesFocus(true);
    // Five lines, longer areas scroll: the place tree below keeps its rows on a laptop screen.
    constexpr int kLines = 5;
    // Height is five line spacings plus the frame and the rounded-up document margin on both
    // sides; with a spacing of 16, a frame of 1 and a margin of 4 that is 80 + 2 * (1 + 4) = 90
    // pixels.
    box_->setFixedHeight(
        box_->fontMetrics().lineSpacing() * kLines +
        2 * (box_->frameWidth() + static_cast<int>(std::ceil(box_->document()->documentMargin()))));
    layout->addWidget(box_);

    actUseCurrentView = new QAction(QStringLiteral("当前视野"), this);
    actUseCurrentView->setObjectName(QStringLiteral("actUseCurrentView"));
    actShowBoundOnMap = new QAction(QStringLiteral("显示范围"), this);
    actShowBoundOnMap->setObjectName(QStringLiteral("actShowBoundOnMap"));
    actShowBoundOnMap->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    auto* btnUseCurrentView = new QToolButton(this);
    btnUseCurrentView->setObjectName(QStringLiteral("btnUseCurrentView"));
    btnUseCurrentView->setDefaultAction(actUseCurrentView);
    auto* btnShowBounds = new QToolButton(this);
    btnShowBounds->setObjectName(QStringLiteral("btnShowBounds"));
    btnShowBounds->setDefaultAction(actShowBoundOnMap);
    auto* btnShowBoundHelp = new QPushButton(QStringLiteral("帮助(?)"), this);
    btnShowBoundHelp->setObjectName(QStringLiteral("btnShowBoundHelp"));
    buttons->addWidget(btnUseCurrentView);
    buttons->addWidget(btnShowBounds);
    buttons->addWidget(btnShowBoundHelp);
    layout->addLayout(buttons);

    connect(actUseCurrentView, &QAction::triggered, &controller_,
            &PlacesController::UseCurrentView);
    connect(actShowBoundOnMap, &QAction::triggered, this,
            [this] { controller_.ShowBoundOnMap(box_->toPlainText()); });
    connect(btnShowBoundHelp, &QPushButton::clicked, this,
            [this] { box_->setPlainText(controller_.ShowBoundHelp()); });
    connect(box_, &QPlainTextEdit::textChanged, this, [this] {
        actShowBoundOnMap->setEnabled(PlacesController::CanShowBoundOnMap(box_->toPlainText()));
    });
}

namespace {

// mmoCoordinatesKeyPress: a key that would type a character outside the coordinate set is
// dropped, Return among them. Tab and Shift+Tab move the focus (the box does not take tabs);
// keys that type nothing (arrows, Delete) and the editing shortcuts keep their work.
bool DropsKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Plain Tab and Shift+Tab pass on to move the focus; with Ctrl, Alt or Meta they are
            // dropped instead.
            return (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
        default:
            break;
    }
    const QString text = key.text();
    // Ctrl and Meta combinations pass untouched, and so do keys without printable text; Alt is not
    // in this test, so an Alt key that yields printable text is still checked character by
    // character.
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier) || text.isEmpty() ||
        !text.at(0).isPrint()) {
        return false;
    }
    // A key whose text holds several characters is dropped if any one of them is rejected.
    for (const QChar ch : text) {
        if (!CoordinateBoxAccepts(ch)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool CoordinatesPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_ && event->type() == QEvent::KeyPress &&
        DropsKey(*static_cast<const QKeyEvent*>(event))) {
        // Returning true consumes the press, so the box never sees it.
        return true;
    }
    if (watched == box_ && event->type() == QEvent::InputMethod) {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        // A commit is all or nothing: one rejected character drops the whole committed string.
        for (const QChar ch : input->commitString()) {
            if (!CoordinateBoxAccepts(ch)) {
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace app
