/*
 * Builds the serial-port settings dialog and runs it. TComSetupFrm lays out six labelled combo
 * boxes. Show fills them from stored settings and the port names present, and Collect reads them
 * back. RunComSetupDialog ties these together: it loads the stored settings into the port, shows
 * them with the port that a start would open, and on OK applies the choice to the port and saves
 * it. Show must precede Collect, because Collect starts from the settings Show remembered. This
 * way, fields the form does not show, and boxes left empty, keep their shown values.
 */
#include "com_setup_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "app/services/services.h"
#include "app/widgets/failure_message.h"
#include "app/widgets/interface_font.h"
#include "app/widgets/one_use_dialog.h"
#include "gps_serial_port.h"
#include "serial_gps_port.h"

namespace geodataui {
namespace {

// Texts is any range whose items expose data() and size(). Each item is decoded as UTF-8 with its
// explicit length, so it needs no terminating null.
template <typename Texts>
QStringList ListOf(const Texts& texts) {
    QStringList list;
    for (const auto& text : texts) {
        list << QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    return list;
}

void Select(QComboBox* box, const std::string& value) {
    // A value missing from the list leaves the current entry unchanged. After addItems that is the
    // first item, so an unknown baud rate shows the first listed one.
    const int index = box->findText(QString::fromStdString(value));
    if (index >= 0) {
        box->setCurrentIndex(index);
    }
}

std::string Chosen(const QComboBox* box, const std::string& otherwise) {
    // A box only has index -1 when it is empty, for example with no ports present and no stored
    // port. The shown value is then kept instead of returning an empty string.
    return box->currentIndex() < 0 ? otherwise : box->currentText().toStdString();
}

}  // namespace

TComSetupFrm::TComSetupFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ComSetupFrm"));
    setWindowTitle(QStringLiteral("设置"));
    setFont(app::DialogFont());

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("grpSettings"));
    auto* grid = new QGridLayout(group);
    // The lambda places each combo box in column 1 of grid row index, with its right-aligned label
    // in column 0. All boxes share the same minimum width so the column lines up.
    const auto row = [&](int index, const QString& label, const char* name) {
        auto* box = new QComboBox(group);
        box->setObjectName(QLatin1String(name));
        box->setMinimumWidth(129);
        auto* caption = new QLabel(label, group);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, index, 0);
        grid->addWidget(box, index, 1);
        return box;
    };
    cbbPort = row(0, QStringLiteral("端口"), "cbbPort");
    cbbBaudrate = row(1, QStringLiteral("波特率"), "cbbBaudrate");
    cbbDatabits = row(2, QStringLiteral("数据位"), "cbbDatabits");
    cbbStopbits = row(3, QStringLiteral("停止位"), "cbbStopbits");
    cbbParity = row(4, QStringLiteral("奇偶性"), "cbbParity");
    cbbFlowcontrol = row(5, QStringLiteral("流控制"), "cbbFlowcontrol");
    cbbBaudrate->addItems(ListOf(geodata::kBaudRateTexts));
    cbbDatabits->addItems(ListOf(geodata::kDataBitsTexts));
    cbbStopbits->addItems(ListOf(geodata::kStopBitsTexts));
    cbbParity->addItems(ListOf(geodata::kParityTexts));
    cbbFlowcontrol->addItems(ListOf(geodata::kFlowControlTexts));

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The dialog is fixed at its layout's natural size, but never smaller than 237x223.
    setFixedSize(sizeHint().expandedTo(QSize(237, 223)));
}

void TComSetupFrm::Show(const geodata::ComPortSettings& settings, const QStringList& ports) {
    // This is kept for Collect, which copies it so that every field the form lacks survives
    // unchanged.
    shown_ = settings;
    cbbPort->clear();
    cbbPort->addItems(ports);
    const QString stored = QString::fromStdString(settings.Port);
    // A stored port that is not currently present is still listed, so that Select can show it
    // instead of silently falling back to the first port.
    if (!stored.isEmpty() && !ports.contains(stored)) {
        cbbPort->addItem(stored);
    }
    Select(cbbPort, settings.Port);
    Select(cbbBaudrate, settings.BaudRate);
    Select(cbbDatabits, settings.DataBits);
    Select(cbbStopbits, settings.StopBits);
    Select(cbbParity, settings.Parity);
    Select(cbbFlowcontrol, settings.FlowControl);
}

geodata::ComPortSettings TComSetupFrm::Collect() const {
    geodata::ComPortSettings settings = shown_;
    settings.Port = Chosen(cbbPort, shown_.Port);
    settings.BaudRate = Chosen(cbbBaudrate, shown_.BaudRate);
    settings.DataBits = Chosen(cbbDatabits, shown_.DataBits);
    settings.StopBits = Chosen(cbbStopbits, shown_.StopBits);
    settings.Parity = Chosen(cbbParity, shown_.Parity);
    settings.FlowControl = Chosen(cbbFlowcontrol, shown_.FlowControl);
    return settings;
}

bool RunComSetupDialog(QWidget* parent, IGpsSerialPort& port, const std::filesystem::path& file,
                       app::IMessages& messages) {
    // The stored settings overlay the port's current ones. Keys missing from the file keep the
    // port's values.
    geodata::ComPortSettings settings = port.Settings();
    geodata::LoadPortSettings(file, kSerialSettingsSection, settings);
    // The loaded settings are applied before the dialog opens, so they stay in force even if the
    // user cancels.
    port.ApplySettings(settings);

    // The list starts at the port that a start opens: the first-run default gives way to the
    // first port present, as it does at a start; a chosen port shows as stored, present or not.
    geodata::ComPortSettings shown = settings;
    // An empty name leaves shown.Port as stored.
    if (const QString opened = port.PortName(); !opened.isEmpty()) {
        shown.Port = opened.toStdString();
    }
    auto form = std::make_unique<TComSetupFrm>(parent);
    form->Show(shown, AvailablePortNames());
    // A form whose window went while it was open answers as cancelled.
    if (app::ExecOneUse(form) != QDialog::Accepted) {
        return false;
    }
    const geodata::ComPortSettings chosen = form->Collect();
    // The choice is applied to the port before saving, so a failed save still leaves it in effect
    // for this session.
    port.ApplySettings(chosen);
    std::string error;
    if (!geodata::SavePortSettings(file, kSerialSettingsSection, chosen, &error)) {
        messages.ShowError(app::FailureMessage(
            QStringLiteral("串口设置未能保存到“%1”。").arg(QString::fromStdString(file.string())),
            error));
    }
    // Returns true even when saving failed, because the port has already taken the settings.
    return true;
}

}  // namespace geodataui
