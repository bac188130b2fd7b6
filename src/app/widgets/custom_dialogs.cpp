/*
 * Builds and runs the program's message boxes. CreateMsgForm measures the message and the button
 * captions with the form's font and passes the numbers to ComputeMsgLayout. It then places an
 * optional icon, a plain-text label and one button per kind at the rectangles the layout returns;
 * every button except Help closes the form with its modal result. TMsgForm adds Ctrl+C copying of
 * title, text and captions, Esc through the cancel button, and window dragging from the client
 * area. ShowMsgForm applies the caption, help and position overrides and runs the form once. The
 * Show and Ask helpers are fixed pairs of kind and buttons on top of it.
 */
#include "custom_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include "app/widgets/application_title.h"
#include "app/widgets/one_use_dialog.h"

namespace app {
namespace {

QStyle::StandardPixmap IconOf(TMsgDlgKind kind) {
    // Confirmation and custom kinds fall through to the question icon; whether any icon is drawn
    // depends on layout.iconRect.
    switch (kind) {
        case TMsgDlgKind::mkWarning:
            return QStyle::SP_MessageBoxWarning;
        case TMsgDlgKind::mkError:
            return QStyle::SP_MessageBoxCritical;
        case TMsgDlgKind::mkInformation:
            return QStyle::SP_MessageBoxInformation;
        case TMsgDlgKind::mkConfirmation:
        case TMsgDlgKind::mkCustom:
            break;
    }
    return QStyle::SP_MessageBoxQuestion;
}

QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to 1024 x 768 when there is no primary screen.
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

}  // namespace

TMsgForm::TMsgForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    // Takes the font the application sets for QMessageBox widgets.
    setFont(QApplication::font("QMessageBox"));
}

void TMsgForm::reject() {
    // Closing from the title bar ends the form with mrCancel rather than QDialog::Rejected.
    done(mrCancel);
}

void TMsgForm::keyPressEvent(QKeyEvent* event) {
    // Keys the buttons leave alone come here, so Ctrl+C works whichever button has the focus.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_C && modifiers == Qt::ControlModifier) {
        CopyToClipboard();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        // Esc presses the cancel button; a dialog without one stays open.
        if (cancelButton_) {
            cancelButton_->click();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMsgForm::mousePressEvent(QMouseEvent* event) {
    // A left press on the form's own area hands the move to the window system; before a native
    // window exists, windowHandle is null and the press takes the normal path.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TMsgForm::CopyToClipboard() {
    QApplication::beep();
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(GetDialogText());
    }
}

QString TMsgForm::GetDialogText() const {
    QStringList captions;
    for (const QPushButton* button : buttons_) {
        captions << button->text();
    }
    // With no message label, the text part is empty.
    return app::GetDialogText(windowTitle(), message_ ? message_->text() : QString(), captions);
}

std::unique_ptr<TMsgForm> CreateMsgForm(const QString& text, TMsgDlgKind kind,
                                        const TMsgButtonKinds& buttons, bool showHint,
                                        QWidget* parent) {
    // A carriage return on its own breaks the line as "\r\n" does ("...?\r\r..."); the
    // label only breaks at line feeds.
    QString msg = text;
    // Turns a carriage return not followed by a line feed into a line feed: "a\rb\r\nc" becomes
    // "a\nb\r\nc".
    static const QRegularExpression loneReturn(QStringLiteral("\r(?!\n)"));
    msg.replace(loneReturn, QStringLiteral("\n"));
    auto form = std::make_unique<TMsgForm>(parent);
    form->setLayoutDirection(QApplication::layoutDirection());
    form->SetShowHint(showHint);

    const QFontMetrics fm(form->font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QSize screen = ScreenSize();

    MsgLayoutInput input;
    // Integer average over the 52 letters: an advance of 364 pixels gives 7.
    input.averageCharWidth = fm.horizontalAdvance(letters) / 52;
    input.charHeight = fm.height();
    input.kind = kind;
    input.buttons = buttons;
    input.screenWidth = screen.width();
    input.screenHeight = screen.height();
    input.rightToLeft = form->layoutDirection() == Qt::RightToLeft;
    // The text wraps at half the screen width; tabs are expanded.
    input.measuredText = fm.boundingRect(QRect(0, 0, screen.width() / 2, 0),
                                         Qt::TextWordWrap | Qt::TextExpandTabs, msg);
    // Only the measured size matters to the layout, so the rect is moved to the origin.
    input.measuredText.moveTopLeft(QPoint(0, 0));

    const auto measureCaption = [&fm](TMsgButtonKind k) {
        // One line, the accelerator marker not drawn.
        return fm.horizontalAdvance(QString(ButtonCaption(k)).remove(u'&'));
    };
    const MsgLayout layout = ComputeMsgLayout(input, ButtonWidthCache::Process(), measureCaption);

    form->setWindowTitle(KindCaption(kind, ApplicationTitle()));
    // The fixed size keeps the form from being resized.
    form->setFixedSize(layout.clientWidth, layout.clientHeight);
    form->move(layout.left, layout.top);

    if (layout.iconRect) {
        auto* image = new QLabel(form.get());
        image->setObjectName(QStringLiteral("Image"));
        image->setGeometry(*layout.iconRect);
        image->setPixmap(form->style()
                             ->standardIcon(IconOf(kind), nullptr, form.get())
                             .pixmap(layout.iconRect->size()));
    }

    auto* message = new QLabel(form.get());
    message->setObjectName(QStringLiteral("Message"));
    // Plain text, so markup characters in a message are shown as typed.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message->setText(msg);
    message->setGeometry(layout.messageRect);
    form->message_ = message;

    const auto defaultKind = DefaultButtonOf(buttons);
    const auto cancelKind = CancelButtonOf(buttons);
    QPushButton* defaultButton = nullptr;
    for (const MsgButtonPlace& place : layout.buttons) {
        auto* button = new QPushButton(ButtonCaption(place.kind), form.get());
        button->setObjectName(ButtonName(place.kind));
        button->setGeometry(place.rect);
        // With auto-default on, whichever button has the focus is the one Enter presses.
        button->setAutoDefault(true);
        const int result = ButtonModalResult(place.kind);
        TMsgForm* raw = form.get();
        if (place.kind == TMsgButtonKind::mbkHelp) {
            // Help does not close the form. It emits helpRequested only when the help context is
            // something other than -1.
            QObject::connect(button, &QPushButton::clicked, raw, [raw] {
                if (raw->HelpContext() != -1) {
                    emit raw->helpRequested(raw->HelpContext());
                }
            });
        } else {
            QObject::connect(button, &QPushButton::clicked, raw,
                             [raw, result] { raw->done(result); });
        }
        if (place.kind == defaultKind) {
            button->setDefault(true);
            defaultButton = button;
        }
        if (place.kind == cancelKind) {
            // Esc reaches the dialog through this pointer; if no button matches the cancel kind,
            // Esc does nothing.
            form->cancelButton_ = button;
        }
        form->buttons_.push_back(button);
    }
    if (defaultButton) {
        // The default button starts with the focus, so Enter confirms it at once.
        defaultButton->setFocus();
    }
    return form;
}

int ExecAndFree(std::unique_ptr<TMsgForm> form) {
    return ExecOneUse(form, mrCancel);
}

int ShowMsgForm(const QString& msg, const QString& caption, TMsgDlgKind kind,
                const TMsgButtonKinds& buttons, bool showHint, int helpContext,
                const QString& helpFile, FormPosition position, int x, int y, QWidget* owner) {
    auto form = CreateMsgForm(msg, kind, buttons, showHint, owner);
    form->SetHelpContext(helpContext);
    form->SetShowHint(showHint);
    form->SetHelpFile(helpFile);
    if (!caption.isEmpty()) {
        form->setWindowTitle(caption);
    }
    // x and y replace the computed position independently; a negative value keeps the computed
    // coordinate. For example, x = 200 and y = -1 moves the form only sideways.
    if (x >= 0) {
        form->move(x, form->y());
    }
    if (y >= 0) {
        form->move(form->x(), y);
    }
    // Both placements come out at the screen's centre, which the form already has.
    (void)position;
    return ExecAndFree(std::move(form));
}

namespace {

int ShowWrapped(const QString& msg, const QString& caption, TMsgDlgKind kind,
                const TMsgButtonKinds& buttons, QWidget* owner) {
    // Every helper shows hints, uses help context 0 and no help file, and keeps the computed
    // centred position.
    return ShowMsgForm(msg, caption, kind, buttons, true, 0, QString(),
                       FormPosition::poScreenCenter, -1, -1, owner);
}

}  // namespace

void ShowPlainMsg(const QString& msg, QWidget* owner) {
    // With an empty caption, the title stays the one CreateMsgForm built from the kind and
    // ApplicationTitle.
    ShowWrapped(msg, QString(), TMsgDlgKind::mkCustom, {TMsgButtonKind::mbkOK}, owner);
}

void ShowInfoMsg(const QString& msg, const QString& caption, QWidget* owner) {
    ShowWrapped(msg, caption, TMsgDlgKind::mkInformation, {TMsgButtonKind::mbkOK}, owner);
}

void ShowErrorMsg(const QString& msg, const QString& caption, QWidget* owner) {
    ShowWrapped(msg, caption, TMsgDlgKind::mkError, {TMsgButtonKind::mbkOK}, owner);
}

void ShowWarningMsg(const QString& msg, const QString& caption, QWidget* owner) {
    ShowWrapped(msg, caption, TMsgDlgKind::mkWarning, {TMsgButtonKind::mbkOK}, owner);
}

bool AskYesNo(const QString& msg, const QString& caption, QWidget* owner) {
    // Only mrYes counts as yes; No, or closing from the title bar, which gives mrCancel, both
    // return false.
    return ShowWrapped(msg, caption, TMsgDlgKind::mkInformation,
                       {TMsgButtonKind::mbkYes, TMsgButtonKind::mbkNo}, owner) == mrYes;
}

bool AskWarningYesNo(const QString& msg, const QString& caption, QWidget* owner) {
    return ShowWrapped(msg, caption, TMsgDlgKind::mkWarning,
                       {TMsgButtonKind::mbkYes, TMsgButtonKind::mbkNo}, owner) == mrYes;
}

}  // namespace app
