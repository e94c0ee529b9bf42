#pragma once

#include "platform/ui/Screen.h"

class QFrame;
class QLabel;
class QPushButton;

// The error dialog: an alert icon, "Warning..." over the message, an etched
// line, "Error Information" over the details, and "&Close". Filled and shown
// by CentralErrReporter.
class frm_ErrMessage : public ui::Screen {
    Q_OBJECT

public:
    explicit frm_ErrMessage(QWidget* parent = nullptr);

    QLabel* imgAlert;
    QLabel* lblWarning;
    QLabel* lblMsg;
    QFrame* linSeparator;
    QLabel* lblErrorInfo;
    QLabel* lblDetailedMsg;
    QPushButton* cmdClose;

public Q_SLOTS:
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent* event) override;
};
