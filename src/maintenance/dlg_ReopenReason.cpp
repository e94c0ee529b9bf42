/*
 * Asks for the reason a work order is reopened. The Reopen button stays disabled until the field
 * holds something other than blanks, and reason() gives the text trimmed.
 */
#include "dlg_ReopenReason.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Enough for a sentence; the history keeps it whole.
constexpr int kReasonLength = 250;
} // namespace

dlg_ReopenReason::dlg_ReopenReason(const QString& question, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlg_ReopenReason"));
    setWindowTitle(QStringLiteral("Reopen Workorder"));
    lbl_Question = new QLabel(question);
    lbl_Question->setObjectName(QStringLiteral("lbl_Question"));
    lbl_Question->setWordWrap(true);
    // The ampersand makes Alt+R a shortcut, and the buddy set below sends it to the reason field.
    auto* reasonCaption = new QLabel(QStringLiteral("&Reason (required):"));
    txt_Reason = new QLineEdit;
    txt_Reason->setObjectName(QStringLiteral("txt_Reason"));
    txt_Reason->setMaxLength(kReasonLength);
    reasonCaption->setBuddy(txt_Reason);
    cmd_Reopen = new QPushButton(QStringLiteral("Reopen"));
    cmd_Reopen->setObjectName(QStringLiteral("cmd_Reopen"));
    // It starts disabled because the field starts empty, and the textChanged handler enables it.
    cmd_Reopen->setEnabled(false);
    cmd_Reopen->setDefault(true);
    cmd_Cancel = new QPushButton(QStringLiteral("Cancel"));
    cmd_Cancel->setObjectName(QStringLiteral("cmd_Cancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_Reopen);
    buttons->addWidget(cmd_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_Question);
    layout->addWidget(reasonCaption);
    layout->addWidget(txt_Reason);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // A reason of blanks is none.
    connect(txt_Reason, &QLineEdit::textChanged, this,
            [this](const QString& text) { cmd_Reopen->setEnabled(!text.trimmed().isEmpty()); });
    connect(cmd_Reopen, &QPushButton::clicked, this, [this] {
        // Checked again on click, so the dialog accepts only when a non-blank reason is present.
        if (!reason().isEmpty())
            accept();
    });
    connect(cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    txt_Reason->setFocus();
}

QString dlg_ReopenReason::reason() const {
    return txt_Reason->text().trimmed();
}
