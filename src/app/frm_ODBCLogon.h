#pragma once

#include "platform/ui/Screen.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The log-on dialog: user id and password for the data source gDSN. Opens
// with gUID and gPWD in its boxes; OK stores the trimmed texts back, Cancel
// sets gLogonCancelled.
class frm_ODBCLogon : public ui::Screen {
    Q_OBJECT

public:
    explicit frm_ODBCLogon(QWidget* parent = nullptr);

    QLabel* lblUID;
    QLabel* lblPWD;
    QLineEdit* txtUID;
    QLineEdit* txtPWD;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public Q_SLOTS:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void txtUID_GotFocus();
    void txtPWD_GotFocus();
    // Return keys: in the user box moves on, in the password box acts as OK.
    // True when the key was taken.
    bool txtUID_KeyPress(int key);
    bool txtPWD_KeyPress(int key);

    // The close box cancels as the Cancel button does.
    void reject() override;

protected:
    // Cancel also answers the Escape key.
    void escapePressed() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
