/*
 * Tests the error-reporting path against a scripted UI that records each modal dialog.
 * CentralErrReporter puts a location, number and description into frm_ErrMessage, and reportErrors
 * runs a body and reports whatever it throws. ignoreErrors runs a body and drops its errors
 * without a dialog. errorInfo turns a caught exception into a number, description and source. The
 * fixture clears the busy flag on teardown, so a failing test cannot leave the next one busy.
 */
#include "core/AppError.h"
#include "core/ErrorReporting.h"
#include "core/frm_ErrMessage.h"
#include "platform/Twips.h"
#include "platform/db/DbError.h"
#include "platform/ui/ScriptedUi.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class ErrorReporting : public ::testing::Test {
protected:
    void TearDown() override { ui::setBusy(false); }

    // The labels of every error dialog shown: lblMsg and lblDetailedMsg.
    QList<QStringList> reports() const {
        QList<QStringList> out;
        // dialogsOf selects records by the dialog's object name, which DialogHasTheFixedLayout
        // checks is frm_ErrMessage.
        for (const ui::DialogRecord& d : script.dialogsOf(QStringLiteral("frm_ErrMessage")))
            out << d.labels;
        return out;
    }

    // Builds the four label texts in record order, with the fixed headings around the location and
    // details lines; e.g. the second entry for General.Get_Column is the heading, a line break,
    // then General.Get_Column.
    static QStringList shown(const QString& location, const QString& details) {
        return {QStringLiteral("Warning..."),
                QStringLiteral("An error has occured in module:\n") + location,
                QStringLiteral("Error Information"), details};
    }

    ui::ScriptedUi script;
};

// Starts busy to check that the reporter drops both the busy flag and any override cursor before
// the dialog appears, and that both stay off afterwards.
TEST_F(ErrorReporting, DialogShowsLocationNumberAndDescriptionWithTheNormalPointer) {
    ui::setBusy(true);
    bool busyWhileShown = true;
    QString caption, message, details, closeText;
    // The handler runs while the dialog is modal, so it samples the pointer state and label texts
    // at that moment and then closes the dialog with its own button, which sets the record's
    // handled flag.
    script.onModal<frm_ErrMessage>([&](frm_ErrMessage& d) {
        busyWhileShown = ui::isBusy() || QGuiApplication::overrideCursor() != nullptr;
        caption = d.windowTitle();
        message = d.lblMsg->text();
        details = d.lblDetailedMsg->text();
        closeText = d.cmdClose->text();
        d.cmdClose->click();
    });

    CentralErrReporter(QStringLiteral("frm_Main.MDIForm_Load"), -2147467259,
                       QStringLiteral("Unable to connect"));

    EXPECT_FALSE(busyWhileShown);
    EXPECT_FALSE(ui::isBusy());
    EXPECT_EQ(caption, QStringLiteral("Error..."));
    EXPECT_EQ(message, QStringLiteral("An error has occured in module:\nfrm_Main.MDIForm_Load"));
    EXPECT_EQ(details, QStringLiteral("Err number: -2147467259\nDescription: Unable to connect"));
    EXPECT_EQ(closeText, QStringLiteral("&Close"));
    ASSERT_EQ(script.dialogs().size(), 1);
    EXPECT_TRUE(script.dialogs().first().handled);
}

TEST_F(ErrorReporting, EmptyDescriptionStillShowsBothLines) {
    // A null description still produces the Description line, which ends right after the colon and
    // space.
    CentralErrReporter(QStringLiteral("General.Get_Column"), 5, QString());
    ASSERT_EQ(reports().size(), 1);
    EXPECT_EQ(reports().first(), shown(QStringLiteral("General.Get_Column"),
                                       QStringLiteral("Err number: 5\nDescription: ")));
}

TEST_F(ErrorReporting, DialogHasTheFixedLayout) {
    frm_ErrMessage d;
    EXPECT_EQ(d.objectName(), QStringLiteral("frm_ErrMessage"));
    // The size is given in twips and converted to pixels, and equal minimum and maximum sizes mean
    // the dialog cannot be resized.
    EXPECT_EQ(d.size(), Twips::toPixels(5475, 3825));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(d.lblWarning->text(), QStringLiteral("Warning..."));
    EXPECT_TRUE(d.lblWarning->font().bold());
    EXPECT_EQ(d.lblErrorInfo->text(), QStringLiteral("Error Information"));
    EXPECT_TRUE(d.lblErrorInfo->font().bold());
    EXPECT_FALSE(d.imgAlert->pixmap().isNull());
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lblMsg")), d.lblMsg);
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lblDetailedMsg")), d.lblDetailedMsg);
}

// Each exception kind gets its own number: a DbError keeps its code (StatementRejected shows as
// -2147217900), an AppError keeps its number, and a std::runtime_error shows as 51 with its what()
// text.
TEST_F(ErrorReporting, HandlerReportsWhatItsBodyThrowsAndLeaves) {
    struct Case {
        const char* location;
        std::function<void()> fail;
        QString details;
    };
    const QList<Case> cases = {
        {"frm_Main.mnu_Log_In_Click",
         [] { throw db::DbError(db::err::StatementRejected, QStringLiteral("Syntax error")); },
         QStringLiteral("Err number: -2147217900\nDescription: Syntax error")},
        {"General.GetTrelmoDirectory", [] { throw AppError::typeMismatch(); },
         QStringLiteral("Err number: 13\nDescription: Type mismatch")},
        {"frm_X.cmd_Save_Click", [] { throw std::runtime_error("disk full"); },
         QStringLiteral("Err number: 51\nDescription: disk full")},
    };
    for (const Case& c : cases) {
        // after stays false only if the throw ends the body, showing the handler does not resume
        // it.
        bool after = false;
        const bool ran = reportErrors(QString::fromLatin1(c.location), [&] {
            c.fail();
            after = true;
        });
        EXPECT_FALSE(ran) << c.location;
        EXPECT_FALSE(after) << c.location;
        EXPECT_EQ(reports().last(), shown(QString::fromLatin1(c.location), c.details));
    }
    EXPECT_EQ(reports().size(), cases.size());
}

TEST_F(ErrorReporting, HandlerThatRunsThroughReportsNothing) {
    EXPECT_TRUE(reportErrors("frm_X.Form_Load", [] {}));
    // The value form takes a fallback, here a null QString, and returns the body's own result when
    // nothing is thrown.
    EXPECT_EQ(reportErrors("General.SQLSafe", QString(), [] { return QStringLiteral("ok"); }),
              QStringLiteral("ok"));
    EXPECT_TRUE(script.dialogs().isEmpty());
}

TEST_F(ErrorReporting, ValueFormReturnsTheNeutralResultOnError) {
    const int count = reportErrors("Sendaway.General.TableRowCount", 0, []() -> int {
        throw db::DbError(db::err::StatementRejected, QStringLiteral("no such table"));
    });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(reports().size(), 1);
}

TEST_F(ErrorReporting, TheEndOfTheProgramPassesThroughEveryHandler) {
    // ProgramEnded must pass through both handlers without a report, so ending the program inside
    // a guarded body still unwinds to the caller.
    EXPECT_THROW(reportErrors("frm_Main.MDIForm_Load", [] { ui::endProgram(1); }),
                 ui::ProgramEnded);
    EXPECT_THROW(ignoreErrors([] { ui::endProgram(1); }), ui::ProgramEnded);
    EXPECT_TRUE(script.dialogs().isEmpty());
}

TEST_F(ErrorReporting, IgnoredErrorsShowNothing) {
    ignoreErrors([] { throw std::runtime_error("ignored"); });
    EXPECT_TRUE(script.dialogs().isEmpty());
}

// errorInfo takes a std::exception_ptr, so it can classify an exception outside the catch block;
// an AppError reports the fixed source string shown.
TEST(ErrorInfo, TellsNumberDescriptionAndSource) {
    const ErrorInfo db = errorInfo(std::make_exception_ptr(db::DbError(
        db::err::LoginRejected, QStringLiteral("Invalid password"), QStringLiteral("engine"))));
    EXPECT_EQ(db.number, db::err::LoginRejected);
    EXPECT_EQ(db.description, QStringLiteral("Invalid password"));
    EXPECT_EQ(db.source, QStringLiteral("engine"));
    const ErrorInfo app = errorInfo(std::make_exception_ptr(AppError::invalidUseOfNull()));
    EXPECT_EQ(app.number, 94);
    EXPECT_EQ(app.description, QStringLiteral("Invalid use of Null"));
    EXPECT_EQ(app.source, QStringLiteral("Sendaway"));
}

} // namespace
