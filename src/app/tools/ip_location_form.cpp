/*
 * Builds the historic-map tool window and passes its three user actions to IPLocationController,
 * whose signals in turn fill the version list. A probe reaches the widgets in three steps.
 * probeStarted disables the update button and empties the list. versionFound appends each version.
 * probeFinished selects the first entry, sizes the popup to the entry count and re-enables the
 * button. A probe starts whenever the program shows the window and whenever the update button is
 * pressed. PlaceVisibleRow fits the visible row to the current style and font at construction, and
 * again after each style or font change.
 */
#include "ip_location_form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <algorithm>

#include "app/widgets/interface_font.h"

namespace geodataui {

TfrmIPLocation::TfrmIPLocation(app::IMapPage& page, app::IMessages& messages,
                               engine::TSettings& settings, QWidget* parent)
    : QDialog(parent), controller_(page, messages, settings) {
    setObjectName(QStringLiteral("frmIPLocation"));
    setWindowTitle(QStringLiteral("查看历史地图"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(app::DialogFont(11, QStringLiteral("Tahoma")));  // Tahoma 8

    // The IP edit and its button sit at y = 145, below the fixed client height that
    // PlaceVisibleRow sets (37 or a little more), so they can only be reached with Tab.
    edtIP = new QLineEdit(this);
    edtIP->setObjectName(QStringLiteral("edtIP"));
    edtIP->setGeometry(70, 145, 96, 21);
    auto* ipLabel = new QLabel(QStringLiteral("IP地址"), this);
    ipLabel->setObjectName(QStringLiteral("edtIPLabel"));
    ipLabel->setBuddy(edtIP);
    ipLabel->setGeometry(20, 148, 46, 16);
    btnLocation = new QPushButton(QStringLiteral("定位"), this);
    btnLocation->setObjectName(QStringLiteral("btnLocation"));
    btnLocation->setGeometry(172, 145, 66, 25);
    // With auto-default off, giving this button the focus does not make it the button that Enter
    // presses.
    btnLocation->setAutoDefault(false);
    cbbHistoricMapIds = new QComboBox(this);
    cbbHistoricMapIds->setObjectName(QStringLiteral("cbbHistoricMapIds"));
    btnUpate = new QPushButton(QStringLiteral("更新版本号"), this);
    btnUpate->setObjectName(QStringLiteral("btnUpate"));
    btnUpate->setAutoDefault(false);
    // PlaceVisibleRow measures the list and the update button, so it can only run once both exist.
    PlaceVisibleRow();
    // The Tab chain runs locate button, IP edit, version list, update button; it is the only way
    // into the hidden IP row.
    setTabOrder(btnLocation, edtIP);
    setTabOrder(edtIP, cbbHistoricMapIds);
    setTabOrder(cbbHistoricMapIds, btnUpate);

    connect(btnUpate, &QPushButton::clicked, this, &TfrmIPLocation::btnUpateClick);
    connect(btnLocation, &QPushButton::clicked, this, &TfrmIPLocation::btnLocationClick);
    // activated is emitted only for a choice the user makes, so setCurrentIndex in the
    // probeFinished handler does not call ChooseVersion.
    connect(cbbHistoricMapIds, &QComboBox::activated, this,
            &TfrmIPLocation::cbbHistoricMapIdsChange);
    connect(&controller_, &IPLocationController::probeStarted, this, [this] {
        btnUpate->setEnabled(false);
        cbbHistoricMapIds->clear();
    });
    connect(&controller_, &IPLocationController::versionFound, this,
            [this](const QString& version) { cbbHistoricMapIds->addItem(version); });
    connect(&controller_, &IPLocationController::probeFinished, this, [this] {
        if (cbbHistoricMapIds->count() > 0) {
            cbbHistoricMapIds->setCurrentIndex(0);
        }
        // The popup shows every version without scrolling: 5 found gives 5 visible rows. An empty
        // list still gets 1, because 0 is not accepted.
        cbbHistoricMapIds->setMaxVisibleItems(std::max(1, cbbHistoricMapIds->count()));
        btnUpate->setEnabled(true);
    });

    // Opens to the right of the parent's frame: a frame at (100, 50) and a dialog 148 wide give
    // (100 + 148 + 75, 50 + 45) = (323, 95).
    if (parent) {
        const QRect frame = parent->frameGeometry();
        move(frame.left() + width() + 75, frame.top() + 45);
    }
}

// The list at (8, 8), 55 wide, and the button at (69, 8), 68 wide, in a 148 x 37 client area;
// where the style needs more room to show a version number or the caption whole, the controls
// and the window take the least that does. The IP row stays below the visible area.
void TfrmIPLocation::PlaceVisibleRow() {
    const QFontMetrics metrics(btnUpate->font());
    // The button's caption in its contents box as the style in force lays it out.
    QStyleOptionButton button;
    button.initFrom(btnUpate);
    button.text = btnUpate->text();
    const QRect contents =
        btnUpate->style()->subElementRect(QStyle::SE_PushButtonContents, &button, btnUpate);
    // Frame and padding are the button rect minus its contents box. A caption 60 wide in a
    // 100-wide rect with an 80-wide contents box needs 60 + 20 = 80, which beats the minimum of
    // 68.
    const int buttonWidth = std::max(
        68, metrics.horizontalAdvance(btnUpate->text()) + button.rect.width() - contents.width());
    const int buttonHeight = std::max(btnUpate->sizeHint().height(),
                                      metrics.height() + button.rect.height() - contents.height());
    // The list wide enough for a version number beside its arrow.
    QStyleOptionComboBox list;
    list.initFrom(cbbHistoricMapIds);
    const QFontMetrics listMetrics(cbbHistoricMapIds->font());
    // The combo's size is computed from the style for content three digits wide, so frame and
    // arrow are included.
    const int listWidth = std::max(
        55, cbbHistoricMapIds->style()
                ->sizeFromContents(QStyle::CT_ComboBox, &list,
                                   QSize(listMetrics.horizontalAdvance(QStringLiteral("000")),
                                         listMetrics.height()),
                                   cbbHistoricMapIds)
                .width());
    const int height = std::max(cbbHistoricMapIds->sizeHint().height(), buttonHeight);
    cbbHistoricMapIds->setGeometry(8, 8, listWidth, height);
    // right() is left + width - 1, so the button starts 6 pixels after the list ends: a list at 8
    // and 55 wide ends at 62, so the button starts at 69.
    btnUpate->setGeometry(cbbHistoricMapIds->geometry().right() + 7, 8, buttonWidth, height);
    // The window width is the button's right edge plus a 11-pixel margin: 69 + 68 - 1 = 136, plus
    // 1 + 11 gives 148.
    setFixedSize(std::max(148, btnUpate->geometry().right() + 1 + 11),
                 std::max(37, 8 + height + 4));
}

// A skin chosen later lays the row out again once its look has reached the controls.
void TfrmIPLocation::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        // The zero-delay timer runs the placement from the event loop after this event has been
        // handled, not inside it.
        QTimer::singleShot(0, this, &TfrmIPLocation::PlaceVisibleRow);
    }
}

void TfrmIPLocation::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restore, and do not
    // start another probe; only shows the program asks for do.
    if (!event->spontaneous()) {
        controller_.UpdateTileVerions();
    }
}

void TfrmIPLocation::btnUpateClick() {
    controller_.UpdateTileVerions();
}

void TfrmIPLocation::btnLocationClick() {
    // When Locate refuses the text, the caret goes back to the edit so the address can be
    // corrected.
    if (!controller_.Locate(edtIP->text())) {
        edtIP->setFocus();
    }
}

void TfrmIPLocation::cbbHistoricMapIdsChange(int index) {
    // The version text of the chosen entry is passed on, not its index.
    controller_.ChooseVersion(cbbHistoricMapIds->itemText(index));
}

}  // namespace geodataui
