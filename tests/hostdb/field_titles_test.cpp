/*
 * Tests General::GetFldTitle, which looks up a field's title for a form in
 * appState().grs_Customiz. SetUp logs in, opens every default-desktop row of ME2_Customiz,
 * detaches the recordset and moves it into app state, so lookups read from memory. Each case sets
 * gTitleSet and gDesktop first, since the lookup reads both. A failed lookup prompts with the
 * filter it tried, returns empty text and reports General.GetFldTitle.
 */
#include "HelperTest.h"
#include "hostdb/FieldTitles.h"
#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

namespace {

class FieldTitles : public HelperTest {
protected:
    void SetUp() override {
        HelperTest::SetUp();
        logIn();
        db::Recordset titles = appState().gConn->openRecordset(
            QStringLiteral("select * from qv.ME2_Customiz where desktop = 'default'"));
        // Detached before being stored, so the customisation rows stay readable from app state
        // alone.
        titles.detach();
        appState().grs_Customiz = std::move(titles);
    }
};

// Title set 1 reads the plain title; sets 2 to 5 read their own column, e.g. "Asset Number (2)".
// The desktop name is matched in any case. Field 4206 has no set-3 title, which shows as five
// dashes, while set 4 has one.
TEST_F(FieldTitles, TitleSetChoosesTheColumnAndANullTitleShowsDashes) {
    const struct {
        int titleSet;
        QString desktop;
        QString field;
        int form;
        QString title;
    } cases[] = {
        {1, QStringLiteral("Default"), QStringLiteral("4201"), 7, QStringLiteral("Asset Number")},
        {2, QStringLiteral("default"), QStringLiteral("4201"), 7,
         QStringLiteral("Asset Number (2)")},
        {3, QStringLiteral("DEFAULT"), QStringLiteral("4202"), 7,
         QStringLiteral("Manufacturer (3)")},
        {3, QStringLiteral("Default"), QStringLiteral("4206"), 7, QStringLiteral("-----")},
        {4, QStringLiteral("Default"), QStringLiteral("4206"), 7,
         QStringLiteral("Serial Number (4)")},
        {5, QStringLiteral("Default"), QStringLiteral("2301"), 8, QStringLiteral("Cal Date (5)")},
        // Desktops without rows of their own read the default desktop's titles.
        {4, QStringLiteral("Lab Desktop"), QStringLiteral("4201"), 7,
         QStringLiteral("Asset Number (4)")},
        {1, QStringLiteral("O'Hara's"), QStringLiteral("4203"), 7, QStringLiteral("Model")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2/%3 on %4")
                         .arg(c.titleSet)
                         .arg(c.field)
                         .arg(c.form)
                         .arg(c.desktop)
                         .toStdString());
        // Both globals are set before every lookup because GetFldTitle reads them instead of
        // taking them as arguments.
        appState().gTitleSet = c.titleSet;
        appState().gDesktop = c.desktop;
        EXPECT_EQ(General::GetFldTitle(c.field, c.form), c.title);
    }
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_TRUE(reportedLocations().isEmpty());
}

// An empty field number returns at once: no prompt and no report.
TEST_F(FieldTitles, EmptyFieldNumberGivesEmptyTextAtOnce) {
    EXPECT_EQ(General::GetFldTitle(QString(), 7), QString());
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_TRUE(reportedLocations().isEmpty());
}

// 9999 has no row at all; 4201 has rows on form 7 but not on form 8, so the form is part of the
// match. Each prompt shows the filter that found nothing.
TEST_F(FieldTitles, AFieldWithoutRowNamesItsNumberThenReportsTheFailure) {
    const struct {
        QString field;
        int form;
    } cases[] = {{QStringLiteral("9999"), 7}, {QStringLiteral("4201"), 8}};
    for (const auto& c : cases)
        EXPECT_EQ(General::GetFldTitle(c.field, c.form), QString());
    EXPECT_EQ(script.promptTexts(),
              (QStringList{QStringLiteral("fldnum = 9999"), QStringLiteral("fldnum = 4201")}));
    EXPECT_EQ(reportedLocations(), (QStringList{QStringLiteral("General.GetFldTitle"),
                                                QStringLiteral("General.GetFldTitle")}));
}

TEST_F(FieldTitles, TitlesBeforeTheCustomisationIsLoadedFailTheSameWay) {
    // An empty default recordset fails like a missing row, with the same prompt and report.
    appState().grs_Customiz = db::Recordset();
    EXPECT_EQ(General::GetFldTitle(QStringLiteral("4201"), 7), QString());
    EXPECT_EQ(script.promptTexts(), QStringList{QStringLiteral("fldnum = 4201")});
    EXPECT_EQ(reportedLocations(), QStringList{QStringLiteral("General.GetFldTitle")});
}

} // namespace
