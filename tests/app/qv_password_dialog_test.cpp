// The system manager's password dialog.

#include "LoginFixture.h"
#include "app/frm_GetQVpassword.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

// Fixture for the password dialog; every test builds the dialog after SetUp has filled the shared
// app state.
class QvPasswordDialog : public LoginTest {
protected:
    // The state is filled with non-empty values and cancelled set to false, so that a test can see
    // the dialog's constructor clear the user and password and mark it cancelled.
    void SetUp() override {
        LoginTest::SetUp();
        AppState& s = appState();
        s.gPwdDlgCaption = QStringLiteral("Initilize...");
        s.gPwdDlgMessage = QStringLiteral("Line one\n\nLine two");
        s.gPwdDlgUserID = QStringLiteral("left");
        s.gPwdDlgPassword = QStringLiteral("over");
        s.gPwdDlgCancelled = false;
    }
    // The texts are set directly, without key events, so no Return or focus handling runs while
    // typing.
    void type(frm_GetQVpassword& d, const QString& uid, const QString& pwd) {
        d.Text_UID->setText(uid);
        d.Text_PWD->setText(pwd);
    }
};

// Only constructing the dialog, without showing it, already resets the app state's user, password
// and cancelled flag.
TEST_F(QvPasswordDialog, OpensEmptyWithTheCaptionAndMessageGiven) {
    frm_GetQVpassword d;
    const AppState& s = appState();
    EXPECT_EQ(d.objectName(), QStringLiteral("frm_GetQVpassword"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Initilize..."));
    EXPECT_EQ(d.lbl_Message->text(), QStringLiteral("Line one\n\nLine two"));
    EXPECT_EQ(d.lbl_Notice->text(), QStringLiteral("Notice..."));
    EXPECT_TRUE(d.lbl_Notice->font().bold());
    EXPECT_FALSE(d.img_Alert->pixmap().isNull());
    EXPECT_EQ(d.lbl_UID->text(), QStringLiteral("User ID"));
    EXPECT_EQ(d.lbl_PWD->text(), QStringLiteral("Password"));
    EXPECT_EQ(d.Text_UID->text(), QString());
    EXPECT_EQ(d.Text_PWD->text(), QString());
    EXPECT_EQ(d.Text_PWD->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(d.Text_PWD->font().bold());
    EXPECT_EQ(d.OKButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(d.CancelButton->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(s.gPwdDlgCancelled);
    EXPECT_EQ(s.gPwdDlgUserID, QString());
    EXPECT_EQ(s.gPwdDlgPassword, QString());
}

// The user ID is trimmed and compared without regard to case: " Qv " is accepted and stored as
// "Qv". Any other user gets "Incorrect Log-in." A blank password gets the re-enter question.
TEST_F(QvPasswordDialog, OkTakesOnlyTheSystemManagerWithAPassword) {
    const struct {
        const char* uid;
        const char* pwd;
        ui::Answer reenter; // answer to "Re-enter the password?" when asked
        bool accepted;
        const char* told; // the message shown, if any
    } cases[] = {
        {" Qv ", " s3cret ", ui::Answer::Ok, true, nullptr},
        {"demo", "sendaway", ui::Answer::Ok, false, "Incorrect Log-in."},
        {"", "sql", ui::Answer::Ok, false, "Incorrect Log-in."},
        {"QV", "   ", ui::Answer::Ok, false, "Re-enter the password?"},
        {"QV", "", ui::Answer::Cancel, false, "Re-enter the password?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid + std::string("/") + c.pwd);
        frm_GetQVpassword d;
        d.show();
        type(d, QString::fromLatin1(c.uid), QString::fromLatin1(c.pwd));
        // The prompt count before the click lets each case check that at most one new message
        // appeared.
        const int before = int(script.prompts().size());
        // An answer is queued only for the question; the other messages have OK alone and need
        // none.
        if (c.told && QLatin1String(c.told) == QLatin1String("Re-enter the password?"))
            script.answer(c.reenter);
        d.OKButton->click();
        const AppState& s = appState();
        EXPECT_EQ(s.gPwdDlgCancelled, !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(s.gPwdDlgUserID, QStringLiteral("Qv"));
            EXPECT_EQ(s.gPwdDlgPassword, QStringLiteral("s3cret"));
            EXPECT_EQ(script.prompts().size(), before);
            continue;
        }
        ASSERT_EQ(script.prompts().size(), before + 1);
        const ui::Prompt& p = script.prompts().last();
        EXPECT_EQ(p.text, QString::fromLatin1(c.told));
        if (p.text == QLatin1String("Incorrect Log-in.")) {
            EXPECT_EQ(p.icon, ui::Icon::Error);
            EXPECT_EQ(p.title, QStringLiteral("Warning..."));
            EXPECT_TRUE(d.isVisible());
        } else {
            EXPECT_EQ(p.icon, ui::Icon::Warning);
            EXPECT_EQ(p.buttons, ui::Buttons::OkCancel);
            EXPECT_EQ(p.title, QStringLiteral("Warning"));
            // OK: back to the password; Cancel: the dialog closes cancelled.
            EXPECT_EQ(d.isVisible(), c.reenter == ui::Answer::Ok);
        }
        // Any refusal leaves the stored password empty, whatever was typed.
        EXPECT_EQ(s.gPwdDlgPassword, QString());
    }
}

TEST_F(QvPasswordDialog, CancelAndTheCloseBoxLeaveItCancelledAndEscapeDoesNothing) {
    // The loop runs once with the Cancel button and once with the window's close box; both must
    // end cancelled.
    for (bool closeBox : {false, true}) {
        frm_GetQVpassword d;
        d.show();
        type(d, QStringLiteral("QV"), QStringLiteral("sql"));
        // Escape has no meaning here: what was typed stays.
        d.Text_UID->setFocus();
        // The Escape press must neither close the dialog nor clear the typed user ID.
        QTest::keyClick(d.Text_UID, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Text_UID->text(), QStringLiteral("QV"));
        if (closeBox)
            d.close();
        else
            d.CancelButton->click();
        EXPECT_FALSE(d.isVisible()) << closeBox;
        EXPECT_TRUE(appState().gPwdDlgCancelled) << closeBox;
        EXPECT_EQ(appState().gPwdDlgPassword, QString()) << closeBox;
    }
}

TEST_F(QvPasswordDialog, ReturnMovesOnFromTheUserAndAcceptsFromThePassword) {
    frm_GetQVpassword d;
    d.show();
    // The window is made active so that the focus calls and hasFocus() below take effect.
    QApplication::setActiveWindow(&d);
    d.Text_UID->setFocus();
    QTest::keyClicks(d.Text_UID, QStringLiteral("qv"));
    // Return in the user box only moves the focus to the password box; the dialog stays open.
    QTest::keyClick(d.Text_UID, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Text_PWD->hasFocus());
    QTest::keyClicks(d.Text_PWD, QStringLiteral("sql"));
    // Return in the password box accepts, with no prompt, since "qv" passes the case-insensitive
    // user check.
    QTest::keyClick(d.Text_PWD, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(appState().gPwdDlgCancelled);
    EXPECT_EQ(appState().gPwdDlgUserID, QStringLiteral("qv"));
    EXPECT_EQ(appState().gPwdDlgPassword, QStringLiteral("sql"));
    EXPECT_TRUE(script.prompts().isEmpty());
}

} // namespace
