/*
 * Implements the decorated edit box, in which nearly every colour change funnels into
 * ApplyColours, which rebuilds the palette from the parent's palette and the box's flags. The
 * constructor wires text changes to revalidation and the address look, user edits to Modified, and
 * caret and selection moves to KeepCaretInText. Focus-in records the text that Esc restores and
 * widens the box, and focus-out undoes both the widening and the focus colours. The key handler
 * protects the prefix and suffix and routes the standard shortcuts to the box's own clipboard
 * methods, while mouse release handles middle-button paste and clicks on a shown address.
 */
#include "decorated_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

namespace app {

DecoratedEdit::DecoratedEdit(QWidget* parent) : QLineEdit(parent) {
    // Taken once from the palette here; later palette changes leave it as it is.
    modifiedColor = palette().color(QPalette::Highlight);
    connect(this, &QLineEdit::textChanged, this, [this] {
        // Only with ShowError is the text revalidated on each change; the text checked excludes
        // the prefix and suffix.
        if (showError_) {
            SetIsError(!ValidateText(Text()));
        }
        ApplyUrlLook();
    });
    // Typing, deleting, cutting and pasting: the user's edits only, never SetText.
    connect(this, &QLineEdit::textEdited, this, [this] { SetModified(true); });
    // Both signals go to KeepCaretInText so that neither the caret nor a selection can stray into
    // the prefix or suffix.
    connect(this, &QLineEdit::cursorPositionChanged, this, &DecoratedEdit::KeepCaretInText);
    connect(this, &QLineEdit::selectionChanged, this, &DecoratedEdit::KeepCaretInText);
}

void DecoratedEdit::SetEmptyText(const QString& text) {
    emptyText_ = text;
    update();
}

void DecoratedEdit::SetEmptyTextFocused(bool on) {
    emptyTextFocused_ = on;
    update();
}

void DecoratedEdit::SetEmptyTextStyle(FontStyles styles) {
    emptyTextStyle_ = styles;
    update();
}

void DecoratedEdit::SetColor(const QColor& colour) {
    normalColor_ = colour;
    ApplyColours();
}

void DecoratedEdit::SetDisabledColor(const QColor& colour) {
    disabledColor_ = colour;
    ApplyColours();
}

void DecoratedEdit::SetDisabledBorder(bool on) {
    disabledBorder_ = on;
    update();
}

void DecoratedEdit::SetModified(bool modified) {
    // Read-only boxes never change their Modified state, and an unchanged value returns early
    // without repainting.
    if (isReadOnly() || modified == modified_) {
        return;
    }
    modified_ = modified;
    // QLineEdit's own modified flag is kept in step with modified_.
    setModified(modified);
    if (showModified_) {
        ApplyColours();
    }
}

void DecoratedEdit::SetShowModified(bool on) {
    showModified_ = on;
    ApplyColours();
}

void DecoratedEdit::SetShowError(bool on) {
    showError_ = on;
    if (on) {
        // Switching the check on validates at once, so the error colour is right before the next
        // edit.
        SetIsError(!ValidateText(text()));
    }
}

bool DecoratedEdit::ValidateText(const QString& text) const {
    // With no validator set, every text counts as valid.
    return onValueValidate ? onValueValidate(text) : true;
}

void DecoratedEdit::SetIsError(bool error) {
    if (error == error_) {
        return;
    }
    error_ = error;
    ApplyColours();
}

void DecoratedEdit::SetErrorMarker(int pos, int len) {
    markerPos_ = pos;
    markerLen_ = len;
    update();
}

void DecoratedEdit::SetShowURL(bool on) {
    showUrl_ = on;
    ApplyUrlLook();
}

bool DecoratedEdit::TextIsURL(const QString& text) {
    return text.contains(QStringLiteral("://")) || text.indexOf(QLatin1Char('@')) > 0 ||
           text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive);
}

QUrl DecoratedEdit::UrlToOpen(const QString& text) {
    QString address = text.trimmed();
    if (address.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) {
        address = QStringLiteral("http://") + address;
    } else if (!address.contains(QStringLiteral("://")) && address.indexOf(QLatin1Char('@')) > 0 &&
               !address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)) {
        address = QStringLiteral("mailto:") + address;
    }
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https") &&
                           scheme != QStringLiteral("mailto"))) {
        return {};
    }
    if (scheme != QStringLiteral("mailto") && url.host().isEmpty()) {
        return {};
    }
    return url;
}

void DecoratedEdit::ApplyUrlLook() {
    const bool look = showUrl_ && TextIsURL(Text());
    // Font, cursor and colours are touched only when the look actually flips.
    if (look == isUrl_) {
        return;
    }
    isUrl_ = look;
    QFont f = font();
    f.setUnderline(look);
    setFont(f);
    setCursor(look ? Qt::PointingHandCursor : Qt::IBeamCursor);
    ApplyColours();
}

void DecoratedEdit::mousePressEvent(QMouseEvent* event) {
    // A focused left press inside the selection is not passed on, so the selection survives; the
    // matching release then places the caret where the button came up.
    buttonDown_ = false;
    if (event->button() == Qt::LeftButton && hasFocus() && hasSelectedText()) {
        const int at = cursorPositionAt(event->position().toPoint());
        if (at >= selectionStart() && at < selectionEnd()) {
            buttonDown_ = true;
            event->accept();
            return;
        }
    }
    QLineEdit::mousePressEvent(event);
}

void DecoratedEdit::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared on every release so that UrlClicked reports only the latest release.
    urlClicked_ = false;
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // The X11 selection pastes through the paste event as well.
        PasteText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    if (buttonDown_ && event->button() == Qt::LeftButton) {
        buttonDown_ = false;
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
    }
    if (event->button() != Qt::LeftButton || !isUrl_ || !showUrl_ || !hasFocus()) {
        return;
    }
    urlClicked_ = true;
    // A handler may clear `show` to veto opening; the address opens only if UrlToOpen accepts it
    // and openUrl is set.
    bool show = true;
    if (onURLClick) {
        onURLClick(Text(), show);
    }
    const QUrl url = UrlToOpen(Text());
    if (show && !url.isEmpty() && openUrl) {
        openUrl(url);
    }
}

void DecoratedEdit::enterEvent(QEnterEvent* event) {
    QLineEdit::enterEvent(event);
    // Only an active window's box takes the focus on hover, so hovering never pulls focus away
    // from another window.
    if (autoFocus && isActiveWindow()) {
        setFocus(Qt::MouseFocusReason);
    }
    mouseInControl_ = true;
    if (focusBorder_) {
        update();
    }
    emit mouseEnter();
}

void DecoratedEdit::leaveEvent(QEvent* event) {
    QLineEdit::leaveEvent(event);
    mouseInControl_ = false;
    if (focusBorder_) {
        update();
    }
    emit mouseLeave();
}

void DecoratedEdit::SetEditText(const QString& value) {
    SetText(value);
    // Recorded after SetText, so Esc brings this value back.
    origText_ = value;
}

void DecoratedEdit::ApplyColours() {
    const QPalette normal = parentWidget() ? parentWidget()->palette() : QPalette();
    // Background precedence: the parent's window colour when flat with FlatParentColor, else
    // normalColor_ if it is valid, else the parent's base colour; without a parent, a default
    // QPalette supplies them.
    QColor base = flat_ && flatParentColor_ ? normal.color(QPalette::Window)
                  : normalColor_.isValid()  ? normalColor_
                                            : normal.color(QPalette::Base);
    QColor textColour = normal.color(QPalette::Text);
    // An error shown overrides both colours; otherwise the focus background applies only to valid
    // text, and the text colour goes to modified, then address, then focus font colour, in that
    // order.
    if (showError_ && error_) {
        base = errorColor;
        textColour = errorFontColor;
    } else {
        if (hasFocus() && focusColor.isValid() && ValidateText(Text())) {
            base = focusColor;
        }
        if (showModified_ && modified_) {
            textColour = modifiedColor;
        } else if (isUrl_) {
            textColour = urlColor;
        } else if (hasFocus() && focusFontColor.isValid()) {
            textColour = focusFontColor;
        }
    }
    QPalette pal = palette();
    // Active and inactive windows get the same colours; the disabled group keeps its own
    // background and the parent's disabled text colour.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, base);
        pal.setColor(group, QPalette::Text, textColour);
    }
    pal.setColor(QPalette::Disabled, QPalette::Base, disabledColor_);
    pal.setColor(QPalette::Disabled, QPalette::Text,
                 normal.color(QPalette::Disabled, QPalette::Text));
    if (transparent_) {
        // The edit paints no background, so its parent's painting shows through.
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            pal.setColor(group, QPalette::Base, Qt::transparent);
        }
    }
    // Marks our own setPalette so that changeEvent ignores the PaletteChange it raises instead of
    // recursing into this method.
    applyingColours_ = true;
    setPalette(pal);
    applyingColours_ = false;
}

void DecoratedEdit::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    // Read before any handling, so Delete judges the selection as it was when the key arrived.
    const bool plainCaret = !hasSelectedText();
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!ctrl) {
                emit enterPressed();
            }
            // Accepting and returning keeps Enter from QLineEdit altogether; Ctrl+Enter is
            // swallowed without the signal.
            event->accept();
            return;
        case Qt::Key_Escape:
            // If a subclass closes its drop-down, the text stays; otherwise the focus-time text
            // comes back selected. Modified is cleared either way, and colours are reapplied even
            // when it was already false.
            if (canUndo) {
                if (!HideDropDown()) {
                    SetText(origText_);
                    SelectAll();
                }
                SetModified(false);
                ApplyColours();
                event->accept();
                return;
            }
            break;
        case Qt::Key_Backspace:
            if (BackspaceIgnored()) {
                event->accept();  // the prefix stays
                return;
            }
            break;
        case Qt::Key_Delete:
            // Only a bare caret at or past the text end is stopped; with a selection, Delete goes
            // through.
            if (plainCaret && cursorPosition() >= TextEnd() && !suffix_.isEmpty()) {
                event->accept();  // the suffix stays
                return;
            }
            break;
        default:
            break;
    }
    using Call = void (DecoratedEdit::*)();
    // Checked in this order and the first match wins, so the shortcuts use the prefix-aware
    // selection and the clipboard callbacks instead of QLineEdit's own.
    for (const auto& [key, call] : {std::pair<QKeySequence::StandardKey, Call>{
                                        QKeySequence::SelectAll, &DecoratedEdit::SelectAll},
                                    {QKeySequence::Copy, &DecoratedEdit::Copy},
                                    {QKeySequence::Cut, &DecoratedEdit::Cut},
                                    {QKeySequence::Paste, &DecoratedEdit::Paste}}) {
        if (event->matches(key)) {
            (this->*call)();
            event->accept();
            return;
        }
    }
    // Captured before the base class handles the key.
    const QString typed = event->text();
    QLineEdit::keyPressEvent(event);
    // Only a single printable character typed without Ctrl can trigger the move to the next
    // control once the length limit is reached.
    if (!ctrl && typed.size() == 1 && typed.at(0).isPrint()) {
        TabWhenFull();
    }
}

void DecoratedEdit::focusInEvent(QFocusEvent* event) {
    // Taken before the base handling; this is the text Esc restores.
    origText_ = Text();
    QLineEdit::focusInEvent(event);
    ApplyColours();
    if (focusLabel) {
        ApplyLabelFont();
    }
    // widened_ prevents a second widening on a repeated focus-in; with a width of 120 and an
    // increase of 40, the box is 160 while focused and 120 again after focus-out.
    if (focusWidthInc != 0 && !widened_) {
        widened_ = true;
        resize(width() + focusWidthInc, height());
    }
    // A frameless box keeps room for its prompt or focus border from now on.
    if ((!emptyText_.isEmpty() || focusBorder_) && !hasFrame() && !flatRect_) {
        // Never reset here, so the flat text rectangle stays once taken.
        flatRect_ = true;
        ApplyTextRect();
    }
    update();  // the prompt hides
}

void DecoratedEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Recomputed so the focus background and font colour drop.
    ApplyColours();
    if (focusLabel) {
        ApplyLabelFont();
    }
    if (widened_) {
        widened_ = false;
        resize(width() - focusWidthInc, height());
    }
    update();
}

void DecoratedEdit::moveEvent(QMoveEvent* event) {
    QLineEdit::moveEvent(event);
    PlaceLabel();
}

void DecoratedEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    PlaceLabel();
}

void DecoratedEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // The label is repositioned when enabling or the parent changes, as well as on moves, resizes
    // and shows.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ParentChange) {
        PlaceLabel();
    }
    // Enabling and disabling, and a new palette from the parent or the skin (not our own).
    if (event->type() == QEvent::EnabledChange ||
        (event->type() == QEvent::PaletteChange && !applyingColours_)) {
        ApplyColours();
    }
}

void DecoratedEdit::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    PlaceLabel();
}

void DecoratedEdit::hideEvent(QHideEvent* event) {
    QLineEdit::hideEvent(event);
    // The label hides with the box; showEvent places it again.
    if (label_) {
        label_->hide();
    }
}

}  // namespace app
