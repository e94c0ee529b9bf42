/*
 * Tests the log-on dialog on its own, with no main window: what it shows on opening, how OK,
 * Cancel and the keyboard close it, and what it leaves in the shared application state. The
 * fixture sets the data source, user, password and a true cancelled flag before each dialog is
 * built, so each test can see that construction copies the values in and clears the flag.
 * showActive is called before key tests, since key presses are sent to a shown, active dialog.
 */
#include "LoginFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class OdbcLogon : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        AppState& s = appState();
        s.gDSN = QStringLiteral("SendawayTest");
        s.gUID = QStringLiteral("demo");
        s.gPWD = QStringLiteral("secret");
        // It is set true so that the clearing done on construction can be seen.
        s.gLogonCancelled = true;
    }
    // Shown and active, as a user would have it.
    void showActive(frm_ODBCLogon& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        d.activateWindow();
    }
};

TEST_F(OdbcLogon, OpensWithTheCurrentValues) {
    frm_ODBCLogon d;
    EXPECT_EQ(d.objectName(), QStringLiteral("frm_ODBCLogon"));
    // The title carries the data source in lower case.
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Logon to 'sendawaytest'"));
    EXPECT_FALSE(appState().gLogonCancelled);
    EXPECT_EQ(d.txtUID->text(), QStringLiteral("demo"));
    EXPECT_EQ(d.txtPWD->text(), QStringLiteral("secret"));
    EXPECT_EQ(d.txtPWD->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(d.txtUID->font().bold());
    EXPECT_TRUE(d.txtPWD->font().bold());
    EXPECT_EQ(d.lblUID->text(), QStringLiteral("User Name:"));
    EXPECT_EQ(d.lblPWD->text(), QStringLiteral("Password:"));
    EXPECT_EQ(d.cmdOK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(d.cmdCancel->text(), QStringLiteral("Cancel"));
    // The title bar offers neither a close button nor a system menu.
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowSystemMenuHint);
}

TEST_F(OdbcLogon, OkStoresTheTrimmedTextsAndShowsTheHourglass) {
    frm_ODBCLogon d;
    d.txtUID->setText(QStringLiteral("  Pat "));
    d.txtPWD->setText(QStringLiteral(" Pass Word "));
    // OK trims both texts before storing them and leaves the busy cursor on.
    d.cmdOK->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(appState().gUID, QStringLiteral("Pat"));
    EXPECT_EQ(appState().gPWD, QStringLiteral("Pass Word"));
    EXPECT_FALSE(appState().gLogonCancelled);
    EXPECT_TRUE(ui::isBusy());
}

TEST_F(OdbcLogon, CancelAndEscapeSetTheCancelledFlag) {
    {
        frm_ODBCLogon d;
        d.txtUID->setText(QStringLiteral("other"));
        // Cancel keeps the stored user even though the box was edited.
        d.cmdCancel->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_TRUE(appState().gLogonCancelled);
        EXPECT_EQ(appState().gUID, QStringLiteral("demo"));
    }
    {
        frm_ODBCLogon d;
        showActive(d);
        ASSERT_FALSE(appState().gLogonCancelled);
        // Escape in a text box rejects the dialog just as Cancel does.
        QTest::keyClick(d.txtUID, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(appState().gLogonCancelled);
    }
}

TEST_F(OdbcLogon, EnterMovesOnInTheUserBoxAndActsAsOkInThePasswordBox) {
    frm_ODBCLogon d;
    showActive(d);
    d.txtUID->setFocus();
    // Return in the user box only moves focus on. In the password box it accepts, with the same
    // trimming as OK.
    QTest::keyClick(d.txtUID, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.txtPWD->hasFocus());
    d.txtPWD->setText(QStringLiteral("typed "));
    QTest::keyClick(d.txtPWD, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(appState().gPWD, QStringLiteral("typed"));
}

// Keys go where the keyboard sends them: to the focused control.
TEST_F(OdbcLogon, FocusedButtonsAnswerEnterAndSpaceAndEscapeCancelsFromAnywhere) {
    struct Case {
        const char* name;
        // A pointer to a member, so each case can pick which button gets focus.
        QPushButton* frm_ODBCLogon::*button;
        Qt::Key key;
        QDialog::DialogCode result;
    };
    const Case cases[] = {
        {"Enter on OK", &frm_ODBCLogon::cmdOK, Qt::Key_Return, QDialog::Accepted},
        {"Space on OK", &frm_ODBCLogon::cmdOK, Qt::Key_Space, QDialog::Accepted},
        {"Enter on Cancel", &frm_ODBCLogon::cmdCancel, Qt::Key_Return, QDialog::Rejected},
        {"Escape on OK", &frm_ODBCLogon::cmdOK, Qt::Key_Escape, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        appState().gLogonCancelled = false;
        frm_ODBCLogon d;
        showActive(d);
        (d.*c.button)->setFocus(Qt::TabFocusReason);
        // Processing events lets the focus change take effect before it is checked.
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), d.*c.button);
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), c.result);
        EXPECT_EQ(appState().gLogonCancelled, c.result == QDialog::Rejected);
    }
}

TEST_F(OdbcLogon, EnteringABoxSelectsItsFirstHundredCharacters) {
    frm_ODBCLogon d;
    // Entering a box selects from 0 up to at most 100 characters: 150 characters give 100
    // selected, and a 6-character password gives 0 to 6. Events are processed after each focus
    // change so the selection made on entry can be seen.
    d.txtUID->setText(QString(150, QLatin1Char('u')));
    d.txtPWD->setText(QStringLiteral("secret"));
    showActive(d);
    d.txtUID->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.txtUID->selectionStart(), 0);
    EXPECT_EQ(d.txtUID->selectedText().size(), 100);
    d.txtPWD->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.txtPWD->selectionStart(), 0);
    EXPECT_EQ(d.txtPWD->selectionEnd(), 6);
}

} // namespace
