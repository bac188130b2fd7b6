#pragma once
// Small builders shared by the settings pages: every control gets its name on creation.
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QString>
#include <QWidget>

#include "app/widgets/named_widget.h"

namespace app {

// The value of a spin box including text typed but not yet taken (OK pressed with the text
// still being edited).
inline int SpinValue(QSpinBox* spin) {
    spin->interpretText();
    return spin->value();
}

// A text box that takes digits only.
QLineEdit* NamedDigitsEdit(QWidget* parent, const char* name);

// The pages' rows close together, so that the longest page fits the dialog's fixed size.
constexpr int kPageSpacing = 4;

// A page's form without margins of its own: the dialog's layout keeps them.
inline QFormLayout* PageForm(QWidget* page) {
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    form->setVerticalSpacing(kPageSpacing);
    return form;
}

// A caption whose mnemonic and accessible name lead to its control.
inline QLabel* BuddyLabel(QWidget* parent, const QString& caption, QWidget* buddy) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace app
