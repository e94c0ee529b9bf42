// The options table as the system manager creates it, and the options dialog
// with its save form editor as the main window opens them.

#include "StartedMainFixture.h"
#include "app/OwnTableSetup.h"
#include "receiving/frm_Save_Cal_Editor.h"
#include "schema/OwnTables.h"
#include "schema/frm_Options.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Fixture that builds the own tables from the seed, closes the raw connection and then holds a
// separate connection logged in as the system manager, which every test here uses for its own
// statements and for the table creation under test.
class OptionsTableCreation : public StartedMain {
protected:
    void SetUp() override {
        StartedMain::SetUp();
        ownseed::createOwnTables(*this);
        closeRaw();
        mManager.open(ownseed::login(hoststub::kSystemManagerUid));
    }
    void TearDown() override {
        // The manager connection is closed before the base fixture's teardown runs, so that
        // teardown never meets a manager connection still open.
        mManager.close();
        StartedMain::TearDown();
    }
    void createOptionsTable() {
        // Each call builds a fresh OwnTableSetup from a braced argument of nullptr and two lambdas
        // that do nothing, then runs only the options-table step against the manager connection.
        OwnTableSetup setup({nullptr, [] {}, [] {}});
        setup.CreateTable_Options(mManager);
    }
    QString phraseOut() {
        return scalar(QStringLiteral("select Phrase_Out from ODQ_Options")).toString();
    }

    db::Connection mManager;
};

// The seeded table already holds its row: an edited Phrase_Out must survive creation, which shows
// the existing row is neither replaced nor joined by a second preset row, and nothing is asked.
TEST_F(OptionsTableCreation, AnOptionsRowIsNeverDroppedNorDoubled) {
    mManager.execute(QStringLiteral("update qv.ODQ_Options set Phrase_Out = 'With the vendor'"));
    createOptionsTable();
    EXPECT_EQ(count(QStringLiteral("ODQ_Options")), 1);
    EXPECT_EQ(phraseOut(), QStringLiteral("With the vendor"));
    EXPECT_TRUE(script.prompts().isEmpty());
}

TEST_F(OptionsTableCreation, AnEmptyOrMissingTableGetsThePresetRow) {
    // Both arrangements run in turn on the same database, so the second drops the table that the
    // first iteration's creation refilled; SCOPED_TRACE tags any failure with the statement that
    // set it up.
    const char* arrangements[] = {"delete from qv.ODQ_Options", "drop table ODQ_Options"};
    for (const char* arrange : arrangements) {
        SCOPED_TRACE(arrange);
        mManager.execute(QString::fromLatin1(arrange));
        createOptionsTable();
        EXPECT_EQ(count(QStringLiteral("ODQ_Options")), 1);
        EXPECT_EQ(phraseOut(), QStringLiteral("@Vendor"));
        EXPECT_TRUE(script.prompts().isEmpty());
    }
}

class OptionsEntry : public StartedMain {
protected:
    void SetUp() override {
        StartedMain::SetUp();
        ownseed::seed(*this);
        TaskScreens::registerProgramScreens();
    }
};

TEST_F(OptionsEntry, OpensTheOptionsAndFromThereTheSaveFormEditor) {
    auto main = start();
    ASSERT_TRUE(main->mnuOptions->isEnabled());
    QString shownPhrase;
    QStringList editorFields;
    // Both handlers are registered before the menu entry fires, because each dialog runs modally
    // inside trigger(): the options handler clicks the customize button, which opens the editor
    // modally, and the editor handler records its numbers and cancels before the options dialog is
    // cancelled.
    script.onModal<frm_Save_Cal_Editor>([&](frm_Save_Cal_Editor& e) {
        editorFields = e.availableNumbers();
        e.CancelButton->click();
    });
    script.onModal<frm_Options>([&](frm_Options& d) {
        shownPhrase = d.txt_Phrase_Out->text();
        d.cmd_CustomizeSaveFields->click();
        d.CancelButton->click();
    });
    main->mnuOptions->trigger();
    EXPECT_EQ(shownPhrase, QStringLiteral("@Vendor"));
    EXPECT_TRUE(editorFields.contains(QStringLiteral("2371")));
    // Exactly one options dialog was recorded, so the editor opening from inside it did not open
    // the options a second time.
    ASSERT_EQ(script.dialogsOf(QStringLiteral("frm_Options")).size(), 1);
    EXPECT_EQ(script.dialogsOf(QStringLiteral("frm_Options")).first().title,
              QStringLiteral("Options..."));
    EXPECT_EQ(script.dialogsOf(QStringLiteral("frm_Save_Cal_Editor")).size(), 1);
    EXPECT_TRUE(errorLocations().isEmpty());
}

} // namespace
