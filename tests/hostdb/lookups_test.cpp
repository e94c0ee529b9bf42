/*
 * Tests General::Get_Column, which selects one column from a table, adding a condition when given,
 * and returns the first row's value as text. SetUp resets app state and opens a connection as the
 * demo user; TearDown resets it again. reportedLocations takes the text after the first newline of
 * the second label of each error dialog. No row, a null value, an empty table and a failure all
 * give empty text; only a failure shows a dialog.
 */
#include "core/AppState.h"
#include "hostdb/Lookups.h"
#include "platform/ui/ScriptedUi.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

namespace {

class GetColumn : public HostTest {
protected:
    void SetUp() override {
        resetAppState();
        appState().gConn = std::make_unique<db::Connection>();
        appState().gConn->open(connectionText(QString::fromLatin1(hoststub::kDemoUid)));
    }
    void TearDown() override { resetAppState(); }

    QStringList reportedLocations() const {
        QStringList out;
        for (const ui::DialogRecord& d : script.dialogsOf(QStringLiteral("frm_ErrMessage")))
            out << d.labels.value(1).section(QLatin1Char('\n'), 1);
        return out;
    }

    ui::ScriptedUi script;
};

TEST_F(GetColumn, ReadsTheFirstColumnOfTheFirstRow) {
    EXPECT_EQ(General::Get_Column(QStringLiteral("Qv.dbconfig"), QStringLiteral("version")),
              QStringLiteral("8"));
    // The stored colour comes back as decimal text, compared via QString::number.
    EXPECT_EQ(General::Get_Column(QStringLiteral("Qv.Desktop"), QStringLiteral("TitleFontColor"),
                                  QStringLiteral("Desktop = 'default'")),
              QString::number(0x800000));
    EXPECT_EQ(General::Get_Column(QStringLiteral("qv.userlist"), QStringLiteral("name"),
                                  QStringLiteral("qvuser = 'lab1tech'")),
              QStringLiteral("Pat O'Leary"));
    EXPECT_TRUE(script.prompts().isEmpty());
    // The busy indicator is off after a successful lookup.
    EXPECT_FALSE(ui::isBusy());
}

TEST_F(GetColumn, NoRowNullAndEmptyTableGiveEmptyText) {
    // 'nobody' has no row and 'noname' has a null name; both come back as empty text.
    EXPECT_EQ(General::Get_Column(QStringLiteral("qv.userlist"), QStringLiteral("name"),
                                  QStringLiteral("qvuser = 'nobody'")),
              QString());
    EXPECT_EQ(General::Get_Column(QStringLiteral("qv.userlist"), QStringLiteral("name"),
                                  QStringLiteral("qvuser = 'noname'")),
              QString());
    exec(QStringLiteral("DELETE FROM desktoplast"));
    EXPECT_EQ(General::Get_Column(QStringLiteral("qv.desktoplast"), QStringLiteral("lastDesktop")),
              QString());
    EXPECT_TRUE(script.dialogs().isEmpty());
}

TEST_F(GetColumn, ErrorsAreReportedAndGiveEmptyText) {
    // Set busy first so the test shows the failure path turns it off.
    ui::setBusy(true);
    EXPECT_EQ(General::Get_Column(QStringLiteral("qv.no_such_table"), QStringLiteral("x")),
              QString());
    EXPECT_EQ(reportedLocations(), QStringList{QStringLiteral("General.Get_Column")});
    EXPECT_FALSE(ui::isBusy());

    // Without a connection the second call also reports, making two locations in all.
    appState().gConn.reset();
    EXPECT_EQ(General::Get_Column(QStringLiteral("Qv.dbconfig"), QStringLiteral("version")),
              QString());
    EXPECT_EQ(reportedLocations().size(), 2);
}

// Debug flag 1 prompts with just the statement; -1 prompts with the statement and then with a
// numbered summary of the statement and the result "8". The condition is added after " where ".
TEST_F(GetColumn, DebugFlagShowsTheSqlAndTheResult) {
    General::Get_Column(QStringLiteral("Qv.dbconfig"), QStringLiteral("version"), QString(), 1);
    EXPECT_EQ(script.promptTexts(), QStringList{QStringLiteral("Select version from Qv.dbconfig")});
    General::Get_Column(QStringLiteral("Qv.dbconfig"), QStringLiteral("version"),
                        QStringLiteral("config_id = 1"), -1);
    EXPECT_EQ(script.promptTexts().mid(1),
              QStringList({QStringLiteral("Select version from Qv.dbconfig where config_id = 1"),
                           QStringLiteral("1. Select version from Qv.dbconfig where config_id = "
                                          "1\n2. 8")}));
}

} // namespace
