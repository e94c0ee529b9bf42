#pragma once

#include "platform/ui/Screen.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the system manager's user id and password before the program's own
// tables are created or removed. Caption and message come from gPwdDlgCaption
// and gPwdDlgMessage; OK with the id "qv" and a password stores them in
// gPwdDlgUserID and gPwdDlgPassword and clears gPwdDlgCancelled, anything else
// leaves the dialog cancelled.
class frm_GetQVpassword : public ui::Screen {
    Q_OBJECT

public:
    explicit frm_GetQVpassword(QWidget* parent = nullptr);

    QLabel* img_Alert;
    QLabel* lbl_Notice;
    QLabel* lbl_Message;
    QLabel* lbl_UID;
    QLabel* lbl_PWD;
    QLineEdit* Text_UID;
    QLineEdit* Text_PWD;
    QPushButton* OKButton;
    QPushButton* CancelButton;

public Q_SLOTS:
    void Form_Load();
    void OKButton_Click();
    void CancelButton_Click();
    void Text_UID_GotFocus();
    void Text_PWD_GotFocus();
    // Return in the user box moves on; in the password box it acts as OK.
    // True when the key was taken.
    bool Text_UID_KeyPress(int key);
    bool Text_PWD_KeyPress(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
