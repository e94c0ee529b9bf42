// Saving the options dialog beside other workstations: only the options the
// user changed are written, each only where it still holds what the dialog
// read; an option changed elsewhere meanwhile is told, never overwritten.

#include "OptionsDialogTest.h"
#include "core/ChangedElsewhere.h"
#include "schema/OptionsSql.h"

#include <QLineEdit>
#include <QPushButton>

using keyboard::retype;

namespace {

// Checks that saving the options dialog writes only the options the user changed, and leaves alone
// a column another workstation changed. The fixture has two helpers: elsewhere writes straight
// into the host, acting as a second workstation, and countWrites logs every update the shared
// connection sends to the options table into writes. Each test opens the dialog, may change the
// row behind it, retypes a field and clicks OK. It then checks the scripted prompts, the stored
// row, the application's gOpt_ mirror and the dialog's own state. TearDown removes the logger
// before the base fixture tears down, so the lambda that captures this never outlives the fixture.
class OptionsSave : public OptionsDialogTest {
protected:
    // Another workstation's write, straight into the host file.
    void elsewhere(const QString& sql) { exec(sql); }
    // The statements the dialog sends to the options table, as they go.
    void countWrites() {
        // The logger sees each statement run on the shared connection. Only updates that name the
        // options table, matched case-insensitively, are kept, so reads and other tables add
        // nothing to writes.
        appState().gConn->setStatementLogger([this](const QString& sql) {
            if (sql.contains(QStringLiteral("ODQ_options"), Qt::CaseInsensitive) &&
                sql.startsWith(QStringLiteral("update"), Qt::CaseInsensitive))
                writes << sql;
        });
    }
    void TearDown() override {
        // The logger is cleared first because its lambda captures this. If it stayed installed, it
        // could fire during the base teardown or during a later test.
        appState().gConn->setStatementLogger({});
        OptionsDialogTest::TearDown();
    }

    // Filled either by countWrites' logger or by a test's own logger. The fixture is rebuilt for
    // each test, so the list starts empty every time.
    QStringList writes;
};

} // namespace

TEST_F(OptionsSave, AnOptionChangedElsewhereIsToldAndNotOverwritten) {
    frm_Options& d = openDialog();
    // This write lands after the dialog read the row, so the dialog's copy of Phrase_Out no longer
    // matches what is stored.
    elsewhere(QStringLiteral("update ODQ_Options set Phrase_Out = 'Gone'"));
    showTab(d.pnl_Inventory);
    retype(d.txt_Phrase_Out, QStringLiteral("Away"));

    // Kept: the dialog stays open with what was typed; nothing is written.
    script.answer(ui::Answer::No);
    // Answering No keeps what the user typed. The stored value, the mirror, the changed flag and
    // the enabled OK button all stay as they were.
    d.OKButton->click();
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(script.prompts().first().text,
              ChangedElsewhere::message(QStringLiteral("The options")));
    EXPECT_EQ(stored("Phrase_Out").toString(), QStringLiteral("Gone"));
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(d.txt_Phrase_Out->text(), QStringLiteral("Away"));
    EXPECT_NE(appState().gOpt_Phrase_Out, QStringLiteral("Away"));
    EXPECT_TRUE(d.isChanged());
    EXPECT_TRUE(d.OKButton->isEnabled());
    // The refused save must not leave a transaction open on the shared connection.
    EXPECT_FALSE(appState().gConn->inTransaction());

    // Reloaded: the dialog shows the options as stored now.
    script.answer(ui::Answer::Yes);
    // Answering Yes reloads. The text box and the mirror both take the stored 'Gone', and the
    // dialog no longer counts as changed, so what it read is current again.
    d.OKButton->click();
    ASSERT_EQ(script.prompts().size(), 2);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(d.txt_Phrase_Out->text(), QStringLiteral("Gone"));
    EXPECT_EQ(appState().gOpt_Phrase_Out, QStringLiteral("Gone"));
    EXPECT_FALSE(d.isChanged());

    // Typed again over what is stored, it is saved.
    retype(d.txt_Phrase_Out, QStringLiteral("Away"));
    // What the dialog read now matches the store, so the same edit saves and the dialog closes.
    d.OKButton->click();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(stored("Phrase_Out").toString(), QStringLiteral("Away"));
    EXPECT_EQ(appState().gOpt_Phrase_Out, QStringLiteral("Away"));
}

TEST_F(OptionsSave, OnlyTheOptionsChangedAreWrittenAndOthersChangesStay) {
    frm_Options& d = openDialog();
    // These columns change after the dialog read them, but the user never touches them. They must
    // raise no prompt and must not be overwritten.
    elsewhere(QStringLiteral("update ODQ_Options set Phrase_In = 'Back', UserCompany = 'Theirs'"));
    countWrites();
    showTab(d.pnl_Inventory);
    retype(d.txt_Phrase_Out, QStringLiteral("Away"));
    d.OKButton->click();
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(script.prompts().isEmpty()) << script.promptTexts().join('|').toStdString();
    // Only the retyped column is written. The check covers only the start of the statement, so
    // whatever follows the assignment is not tested here.
    ASSERT_EQ(writes.size(), 1);
    EXPECT_TRUE(
        writes.first().startsWith(QStringLiteral("update qv.ODQ_options set Phrase_Out = 'Away'")))
        << writes.first().toStdString();
    EXPECT_EQ(stored("Phrase_Out").toString(), QStringLiteral("Away"));
    EXPECT_EQ(stored("Phrase_In").toString(), QStringLiteral("Back"));
    EXPECT_EQ(stored("UserCompany").toString(), QStringLiteral("Theirs"));

    // Nothing changed, nothing written.
    writes.clear();
    // Reopened with no edits, OK must send no update at all.
    frm_Options& again = openDialog();
    again.OKButton->click();
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(writes.isEmpty()) << writes.join('|').toStdString();
}

TEST_F(OptionsSave, ASecondClickWhileTheSaveRunsDoesNothing) {
    frm_Options& d = openDialog();
    retype(d.txt_CreditCardNumber, QStringLiteral("4111"));
    // This logger fires in the middle of the save. It checks that OK is already disabled, then
    // emits clicked again to stand in for a second click.
    appState().gConn->setStatementLogger([&](const QString& sql) {
        if (!sql.contains(QStringLiteral("CreditCardNumber")))
            return;
        writes << sql;
        EXPECT_FALSE(d.OKButton->isEnabled());
        Q_EMIT d.OKButton->clicked(false);
    });
    d.OKButton->click();
    // A single write shows that the click during the save did not start a second save.
    EXPECT_EQ(writes.size(), 1);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(stored("CreditCardNumber").toString(), QStringLiteral("4111"));
}

// Compares the statement-by-statement list with the batch. Each statement must begin by setting
// its own column, and the statements joined by CRLF, plus a final CRLF, must equal the batch
// exactly. Column names keep the batch's own spelling, such as lower-case statusfield at index 1.
TEST(OptionsUpdates, TheBatchStatementByStatementWithTheColumnEachSets) {
    OptionsRecord o;
    o.StatusField = QStringLiteral("I4225");
    o.UserCompany = QStringLiteral("O'Neil Labs");
    o.ServiceTypedefault = 129;
    const QList<OptionsSql::OptionUpdate> updates = OptionsSql::OptionsUpdates(o);
    QStringList statements;
    for (const OptionsSql::OptionUpdate& u : updates) {
        statements << u.statement;
        EXPECT_TRUE(u.statement.startsWith(QStringLiteral("update qv.ODQ_options set ") + u.column +
                                           QStringLiteral(" = ")))
            << u.statement.toStdString();
    }
    EXPECT_EQ(statements.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
              OptionsSql::OptionsUpdateBatch(o));
    ASSERT_EQ(updates.size(), 43);
    EXPECT_EQ(updates.at(1).column, QStringLiteral("statusfield"));
    EXPECT_EQ(updates.last().column, QStringLiteral("ServiceTypedefault"));
    EXPECT_EQ(updates.last().statement,
              QStringLiteral("update qv.ODQ_options set ServiceTypedefault = 129"));
}
