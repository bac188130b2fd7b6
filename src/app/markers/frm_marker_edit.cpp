/*
 * Builds the marker editor's controls and hands each user action to MarkerEditController.
 * UpdateInfo fills the boxes from the controller's marker; Save and Delete pass the boxes' texts
 * back and close the window when the controller reports the change. Closing by any route passes
 * through reject, so the controller's CloseQuery decides whether the window goes. showEvent and
 * hideEvent tell the controller when the window opens and closes, and LimitContent trims the note
 * as it is typed.
 */
#include "frm_marker_edit.h"

#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/widgets/named_widget.h"
#include "app/widgets/tool_window.h"
#include "marker_edit_controller.h"
#include "marker_packet.h"

namespace app {

namespace {

// Names the box and caps how many characters can be typed into it.
QLineEdit* LineEdit(QWidget* parent, const char* name, int maxLength) {
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setMaxLength(maxLength);
    return edit;
}

}  // namespace

TfrmMarkerEdit::TfrmMarkerEdit(MarkerEditController& controller, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), controller_(controller) {
    setObjectName(QStringLiteral("frmMarkerEdit"));
    setWindowTitle(QStringLiteral("自定义标记"));
    setMinimumSize(200, 200);
    setMaximumSize(600, 600);

    edtTitle = LineEdit(this, "edtTitle", kMarkerNameWidth);
    edtLongitude = LineEdit(this, "edtLongitude", 20);
    edtLatitude = LineEdit(this, "edtLatitude", 20);
    mmoContent = new QPlainTextEdit(this);
    mmoContent->setObjectName(QStringLiteral("mmoContent"));
    mmoContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoContent->setTabChangesFocus(true);
    lblContent = new QLabel(QStringLiteral("备注"), this);
    lblContent->setObjectName(QStringLiteral("lblContent"));
    btnSave = NamedButton(this, "btnSave", QStringLiteral("保存(&S)"));
    btnDelete = NamedButton(this, "btnDelete", QStringLiteral("删除(&D)"));
    btnClose = NamedButton(this, "btnClose", QStringLiteral("关闭(&C)"));
    // Return in a box saves, as a name typed into a new marker is most often all it needs.
    btnSave->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("名称"), this), 0, 0);
    fields->addWidget(edtTitle, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("经度"), this), 1, 0);
    fields->addWidget(edtLongitude, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("纬度"), this), 2, 0);
    fields->addWidget(edtLatitude, 2, 1);
    fields->addWidget(lblContent, 3, 0, Qt::AlignTop);
    fields->addWidget(mmoContent, 3, 1);
    fields->setRowStretch(3, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnSave);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnClose);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    // Tab moves from the name to latitude and then to longitude, although the grid shows longitude
    // above latitude.
    setTabOrder(edtTitle, edtLatitude);
    setTabOrder(edtLatitude, edtLongitude);
    setTabOrder(edtLongitude, mmoContent);
    setTabOrder(mmoContent, btnSave);
    setTabOrder(btnSave, btnDelete);
    setTabOrder(btnDelete, btnClose);

    // Places the window a quarter of the screen's spare width from the left and a fifth of its
    // spare height from the top; on a 1920x1080 screen that is (1662/4, 888/5) = (415, 177).
    resize(258, 192);
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 4, (area.height() - height()) / 5);
    }

    connect(btnSave, &QPushButton::clicked, this, &TfrmMarkerEdit::btnSaveClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmMarkerEdit::btnDeleteClick);
    // QDialog's close handler calls reject while the window is visible, so this button also asks
    // the controller first.
    connect(btnClose, &QPushButton::clicked, this, &TfrmMarkerEdit::close);
    connect(mmoContent, &QPlainTextEdit::textChanged, this, &TfrmMarkerEdit::LimitContent);
}

void TfrmMarkerEdit::UpdateInfo() {
    edtTitle->setText(controller_.TitleText());
    edtLatitude->setText(controller_.LatitudeText());
    edtLongitude->setText(controller_.LongitudeText());
    mmoContent->setPlainText(controller_.ContentText());
    setWindowTitle(controller_.Caption());
}

void TfrmMarkerEdit::ShowForTyping() {
    UpdateInfo();
    // The page's click leaves the main window active, and the window manager gives a tool
    // window no keyboard of its own accord.
    ShowAndRaise(*this);
    edtTitle->setFocus(Qt::OtherFocusReason);
    edtTitle->selectAll();
}

void TfrmMarkerEdit::reject() {
    if (controller_.CloseQuery())
        QDialog::reject();
}

// FormShow resets the controller's operation to none, so a close without Save or Delete asks its
// questions again.
void TfrmMarkerEdit::showEvent(QShowEvent* event) {
    controller_.FormShow();
    QDialog::showEvent(event);
}

// The controller's open state follows only hides the program causes.
void TfrmMarkerEdit::hideEvent(QHideEvent* event) {
    // Not when the desktop hides it with a minimised main window: it is still open.
    if (!event->spontaneous())
        controller_.FormClose();
    QDialog::hideEvent(event);
}

// Saved closes the window; its reject passes at once because Save has set the operation. On
// EmptyName the name box takes the focus. On Refused the controller has already shown its message
// and the window stays as it is.
void TfrmMarkerEdit::btnSaveClick() {
    switch (controller_.Save(edtTitle->text(), edtLatitude->text(), edtLongitude->text(),
                             mmoContent->toPlainText())) {
        case MarkerEditController::SaveOutcome::Saved:
            close();
            break;
        case MarkerEditController::SaveOutcome::EmptyName:
            edtTitle->setFocus();
            break;
        case MarkerEditController::SaveOutcome::Refused:
            break;
    }
}

// Only a confirmed delete closes the window; that close passes because the operation is already
// set.
void TfrmMarkerEdit::btnDeleteClick() {
    if (controller_.Delete(edtTitle->text()))
        close();
}

// Runs on every change of the note, including its own setPlainText. That second run finds the
// sizes equal and returns, so the trim happens once.
void TfrmMarkerEdit::LimitContent() {
    const QString text = mmoContent->toPlainText();
    const QString limited = LimitCharacters(text, kMarkerContentWidth);
    if (limited.size() == text.size())
        return;
    // Only when LimitCharacters has shortened the text; the cursor then goes to the end so that
    // typing continues after the last character.
    mmoContent->setPlainText(limited);
    mmoContent->moveCursor(QTextCursor::End);
}

}  // namespace app
