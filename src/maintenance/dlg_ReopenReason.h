#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The question before a closed work order is reopened: what will happen, and
// the reason, without which it cannot be reopened. The caller reopens after
// an accepted answer; Cancel (or Escape) writes nothing.
class dlg_ReopenReason : public QDialog {
    Q_OBJECT

public:
    explicit dlg_ReopenReason(const QString& question, QWidget* parent = nullptr);

    QString reason() const;

    QLabel* lbl_Question = nullptr;
    QLineEdit* txt_Reason = nullptr;
    QPushButton* cmd_Reopen = nullptr;
    QPushButton* cmd_Cancel = nullptr;
};
