/*
 * Checks the sample vendor list first as data, then as loaded into a host. The first test splits
 * each row string on commas and checks its shape, quoting, tags, flags and fictional contact data.
 * The fixture then creates the own tables and logs in through the app state. The remaining tests
 * call SampleVendors' entry points while a ScriptedUi records every prompt and hands out the
 * answers queued for it. Prompt counts and texts show which path a load took: the final notice, a
 * duplicate question, an error and retry, or a refused delete.
 */
#include "core/AppState.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "schema/SampleVendorRows.h"
#include "schema/SampleVendorSql.h"
#include "schema/SampleVendors.h"
#include "support/HostFixture.h"
#include "support/OwnTablesSeed.h"
#include "support/QtPrinters.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Template of the closing notice; %1 is the number of vendors the load added, 90 on an empty table
// and 0 when every duplicate is kept.
const QString kLoadedNotice = QStringLiteral(
    "The vendor table has been updated with %1 new vendors.\nWhile every effort has been given "
    "to be sure that the information is correct, it is your responsibility to check for "
    "accuracy.\n\nAll vendors are preset to inactive, unapproved, and all turnarounds are set to "
    "10 days.");

// Takes the second comma-separated field, strips its outer quotes and undoubles apostrophes, so
// the field 'Bolt''s' gives Bolt's.
QString nameOf(const QString& row) {
    QString name = row.section(QLatin1Char(','), 1, 1);
    return name.mid(1, name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

} // namespace

TEST(SampleVendorRows, NinetyFictionalVendorsInTheRowFormat) {
    const QStringList& rows = SampleVendors::sampleVendorRows();
    ASSERT_EQ(rows.size(), 90);
    const int columns = int(SampleVendorSql::sampleVendorColumns().size());
    // Matches a quoted literal with doubled apostrophes inside; a value holding a comma would be
    // split into two halves that each fail this match, so the check also shows that no value
    // contains a comma.
    const QRegularExpression literal(QStringLiteral("^'([^']|'')*'$"));
    // The tag is a braced, upper-case hexadecimal identifier in 8-4-4-4-12 groups, itself inside
    // quotes.
    const QRegularExpression tag(
        QStringLiteral("^'\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}'$"));
    const QRegularExpression phone(QStringLiteral("555-01\\d\\d"));
    QSet<QString> tags, names;
    int serviceCentres = 0;
    for (const QString& row : rows) {
        const QStringList v = row.split(QLatin1Char(','));
        SCOPED_TRACE(row.toStdString());
        // Rows may stop before the last columns, but never before 18 values and never beyond the
        // column list.
        ASSERT_GE(v.size(), 18);
        ASSERT_LE(v.size(), columns);
        EXPECT_FALSE(v.last().isEmpty()); // rows stop at their last value
        for (const QString& value : v)
            EXPECT_TRUE(value.isEmpty() || literal.match(value).hasMatch()) << value.toStdString();
        EXPECT_TRUE(tag.match(v[0]).hasMatch());
        // Positions in the row, the tag being 0; these six must never be empty.
        for (int required : {1, 2, 4, 5, 6, 7})
            EXPECT_FALSE(v[required].isEmpty()) << required;
        // Values 12 to 16 are quoted flags holding only 0 or 1, and value 12 must be 0 in every
        // row.
        for (int flag = 12; flag <= 16; ++flag)
            EXPECT_TRUE(v[flag] == QLatin1String("'0'") || v[flag] == QLatin1String("'1'"));
        EXPECT_EQ(v[12], QStringLiteral("'0'")); // inactive, as the notice says
        // Skipping the tag keeps its hexadecimal digits, which may contain 555, out of the
        // telephone check.
        for (const QString& value : v.mid(1)) {
            // Telephone numbers from the range kept for fiction, web sites and
            // mail on example domains.
            if (value.contains(QStringLiteral("555"))) {
                EXPECT_TRUE(phone.match(value).hasMatch()) << value.toStdString();
            }
            if (value.contains(QStringLiteral("http")) || value.contains(QLatin1Char('@'))) {
                EXPECT_TRUE(value.contains(QStringLiteral(".example."))) << value.toStdString();
            }
        }
        // Sets drop repeats, so sizes of 90 below mean every tag and every name is distinct.
        tags << v[0];
        names << nameOf(row);
        // Counts the rows whose name holds either word; the load test expects the same three to
        // come in approved.
        if (v[1].contains(QStringLiteral("Orvik")) || v[1].contains(QStringLiteral("Norvane")))
            ++serviceCentres;
    }
    EXPECT_EQ(tags.size(), 90);
    EXPECT_EQ(names.size(), 90);
    EXPECT_EQ(serviceCentres, 3);
}

class SampleVendorLoadTest : public HostTest {
protected:
    // Starts from a clean app state, creates the own tables and puts a connection for the demo
    // user into gConn; 1033 is one of the three locales the offer test accepts.
    void SetUp() override {
        resetAppState();
        ownseed::createOwnTables(*this);
        AppState& s = appState();
        s.gConn = std::make_unique<db::Connection>();
        s.gConn->open(ownseed::login(hoststub::kDemoUid));
        s.gLCID = 1033;
    }
    // Resets again so the connection and locale do not carry into the next test.
    void TearDown() override { resetAppState(); }

    int vendors() { return scalar(QStringLiteral("select count(*) from ODQ_Vendors")).toInt(); }

    // The duplicate question of the first row.
    static QString firstDuplicateText() {
        return QStringLiteral("Norvane Instruments Service Center, 100 Kestrel Park Dr, Dayton, "
                              "OH 45414 is already in the database.\n\nTerminate the import...");
    }

    // Hands out answers in the order answer() was called and keeps every prompt shown.
    ui::ScriptedUi script;
};

TEST_F(SampleVendorLoadTest, LoadsNinetyUnapprovedVendorsButTheServiceCentres) {
    SampleVendors::Insert_Sample_Vendors();
    EXPECT_EQ(vendors(), 90);
    // 87 is the 90 rows less the three service centres, which come in approved.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from ODQ_Vendors where VendorApproved = 0")).toInt(),
        87);
    const QList<QVariantList> approved =
        rows(QStringLiteral("select Name from ODQ_Vendors where VendorApproved = 1 order by Name"));
    ASSERT_EQ(approved.size(), 3);
    for (const QVariantList& r : approved)
        EXPECT_TRUE(r[0].toString().contains(QStringLiteral("Orvik")) ||
                    r[0].toString().contains(QStringLiteral("Norvane")));
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from ODQ_Vendors where AvgTimeGone = 10")).toInt(),
        90);
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from ODQ_Vendors where VendorActive = 1")).toInt(),
        0);
    // Values come through as the list writes them: an apostrophe, a date, and
    // a row whose last value is a contact's telephone.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ODQ_Vendors where Name like '%''s %'"))
                      .toInt() > 0,
              true);
    EXPECT_EQ(scalar(QStringLiteral("select AuditDate from ODQ_Vendors where Name = "
                                    "'Norvane Instruments Service Center'"))
                  .toDate(),
              QDate(2022, 1, 1));
    EXPECT_EQ(scalar(QStringLiteral("select ContactPhone from ODQ_Vendors where Name = "
                                    "'Orchardine Electronics Repair'"))
                  .toString(),
              QStringLiteral("(615) 555-0146"));

    // A first load on an empty table shows only the closing notice, filled with 90.
    ASSERT_EQ(script.prompts().size(), 1);
    const ui::Prompt& p = script.prompts().first();
    EXPECT_EQ(p.text, kLoadedNotice.arg(90));
    EXPECT_EQ(p.icon, ui::Icon::Information);
    EXPECT_EQ(p.title, QStringLiteral("Notice..."));
}

TEST_F(SampleVendorLoadTest, LoadingAgainAndKeepingEveryDuplicateAddsNothing) {
    SampleVendors::Insert_Sample_Vendors();
    // Queues one No per sample row, since every row is a duplicate on the second load.
    for (int i = 0; i < 90; ++i)
        script.answer(ui::Answer::No);
    SampleVendors::Insert_Sample_Vendors();
    EXPECT_EQ(vendors(), 90);
    // One notice from the first load, one question per row, and the second notice with 0 added.
    ASSERT_EQ(script.prompts().size(), 1 + 90 + 1);
    const ui::Prompt& first = script.prompts().at(1);
    EXPECT_EQ(first.text, firstDuplicateText());
    EXPECT_EQ(first.icon, ui::Icon::Warning);
    EXPECT_EQ(first.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(first.title, QStringLiteral("Warning"));
    // Apostrophes are left out of the question.
    EXPECT_TRUE(script.promptTexts().contains(
        QStringLiteral("Dunmeres Gauge Works, 648 Marlow Creek Rd, Columbus, OH 43222 is already "
                       "in the database.\n\nTerminate the import...")));
    EXPECT_EQ(script.prompts().last().text, kLoadedNotice.arg(0));
}

TEST_F(SampleVendorLoadTest, YesToADuplicateEndsTheLoadWithoutTheNotice) {
    // This vendor shares only its tag with the first sample row; its name and address differ, yet
    // the question names the sample row, so duplicates are found by tag.
    appState().gConn->execute(
        QStringLiteral("insert into qv.ODQ_Vendors (vTag, Name, Address, City, State, PostalCode) "
                       "values ('{CB8EDB05-C66D-592F-9C9C-F9B27253F96F}', 'x', 'a', 'c', 's', "
                       "'p')"));
    // Yes ends the import at that first question: no notice follows and the table keeps its one
    // row.
    script.answer(ui::Answer::Yes);
    SampleVendors::Insert_Sample_Vendors();
    EXPECT_EQ(script.promptTexts(), QStringList{firstDuplicateText()});
    EXPECT_EQ(vendors(), 1);
}

TEST_F(SampleVendorLoadTest, ARowThatFailsOnceIsTriedAgainAndOneThatKeepsFailingEndsTheLoad) {
    const QString failing = QStringLiteral("Brackenfield Calibration Laboratory");
    int failures = 1;
    // Called with each statement's SQL; throwing here makes that statement fail as a lost host
    // link. The decrement runs only for statements naming the failing vendor, so failures counts
    // attempts at that row.
    appState().gConn->setStatementLogger([&](const QString& sql) {
        if (sql.contains(failing) && failures-- > 0)
            throw db::DbError(db::err::EngineUnreachable, QStringLiteral("Link to the host lost"));
    });
    // One failure, then the retry succeeds: an error prompt showing the SQL, then the full notice
    // of 90.
    SampleVendors::Insert_Sample_Vendors();
    EXPECT_EQ(vendors(), 90);
    ASSERT_EQ(script.prompts().size(), 2);
    EXPECT_TRUE(script.prompts().first().text.startsWith(
        QStringLiteral("Error \n-------------\nLink to the host lost\n\nInsert into "
                       "qv.ODQ_Vendors (vTag, Name")));
    EXPECT_EQ(script.prompts().last().text, kLoadedNotice.arg(90));

    exec(QStringLiteral("delete from ODQ_Vendors"));
    // Now every attempt at that row fails; it is the third row, so two vendors are in when the
    // load stops.
    failures = 1000;
    SampleVendors::Insert_Sample_Vendors();
    EXPECT_EQ(vendors(), 2);
    // Two error prompts, one per attempt, then the stop message.
    ASSERT_EQ(script.prompts().size(), 2 + 3);
    EXPECT_EQ(script.prompts().last().text,
              QStringLiteral("The sample vendors could not all be loaded: row 3 of 90 "
                             "(Brackenfield Calibration Laboratory, 374 Brindle Ct, Phoenix, AZ "
                             "85016) failed again and the load was stopped.\n\n2 new vendors "
                             "were added before it."));
    // Two attempts took 1000 down to 998, so the row is tried once and retried once, no more.
    EXPECT_EQ(failures, 998);
}

TEST_F(SampleVendorLoadTest, TheToolsEntryOffersToDeleteTheCurrentVendorsFirst) {
    SampleVendors::Insert_Sample_Vendors();
    // Cancel at the delete question ends the menu action with nothing deleted or loaded; the
    // question counts the 90 vendors present.
    script.answer(ui::Answer::Cancel);
    SampleVendors::mnuLoadVendors_Click();
    const ui::Prompt& ask = script.prompts().at(1);
    EXPECT_EQ(ask.text, QStringLiteral("Delete the current list of 90 vendors first?"));
    EXPECT_EQ(ask.icon, ui::Icon::Information);
    EXPECT_EQ(ask.buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(ask.title, QStringLiteral("Warning"));
    EXPECT_EQ(script.prompts().size(), 2);

    // Leaves 87 rows; after Yes the total is 90, not 177, so the current rows were deleted before
    // the load.
    exec(QStringLiteral("delete from ODQ_Vendors where VendorApproved = 1"));
    script.answer(ui::Answer::Yes);
    SampleVendors::mnuLoadVendors_Click();
    EXPECT_EQ(vendors(), 90);
    EXPECT_EQ(script.prompts().last().text, kLoadedNotice.arg(90));
}

TEST_F(SampleVendorLoadTest, DeletingVendorsOnWorkOrdersIsRefusedAndNothingLoads) {
    // The state tied to the fixture's host is let go before a second host is set up.
    closeRaw();
    resetAppState();
    HostFixture other;
    // A seeded host: its vendors are named on work orders.
    ownseed::seed(other);
    AppState& s = appState();
    s.gConn = std::make_unique<db::Connection>();
    s.gConn->open(ownseed::login(hoststub::kDemoUid));
    script.answer(ui::Answer::Yes);
    // Yes asks for deletion, but the delete is refused because the vendors are on work orders, and
    // the load never starts.
    SampleVendors::mnuLoadVendors_Click();
    ASSERT_EQ(script.prompts().size(), 2);
    EXPECT_EQ(script.prompts().first().text,
              QStringLiteral("Delete the current list of 4 vendors first?"));
    EXPECT_TRUE(script.prompts().last().text.startsWith(
        QStringLiteral("The database refused to delete the vendors:\n\n")));
    EXPECT_TRUE(script.prompts().last().text.endsWith(
        QStringLiteral("No vendor has been deleted and none has been loaded.")));
    // Checked on the seeded host directly: all four vendors remain.
    EXPECT_EQ(other.scalar(QStringLiteral("select count(*) from ODQ_Vendors")).toInt(), 4);
}

TEST_F(SampleVendorLoadTest, TheListIsOfferedInThreeLocalesOnly) {
    // Only 1033, 2058 and 4105 offer the list; 2057, 1031 and 3084 do not.
    for (int lcid : {1033, 2058, 4105, 2057, 1031, 3084}) {
        appState().gLCID = lcid;
        EXPECT_EQ(SampleVendors::offersSampleVendors(lcid),
                  lcid == 1033 || lcid == 2058 || lcid == 4105)
            << lcid;
    }
    // OfferSampleVendors takes no locale, so gLCID is set before each call; for 2057 nothing is
    // asked.
    appState().gLCID = 2057;
    SampleVendors::OfferSampleVendors();
    EXPECT_TRUE(script.prompts().isEmpty());
    appState().gLCID = 4105;
    // No leaves the table empty after the single question.
    script.answer(ui::Answer::No);
    SampleVendors::OfferSampleVendors();
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(script.prompts().first().text,
              QStringLiteral("Would you like to load the sample vendor list?"));
    EXPECT_EQ(script.prompts().first().icon, ui::Icon::Question);
    EXPECT_EQ(script.prompts().first().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(script.prompts().first().title, QStringLiteral("Notice..."));
    EXPECT_EQ(vendors(), 0);
    appState().gLCID = 2058;
    // Yes loads the full list of 90.
    script.answer(ui::Answer::Yes);
    SampleVendors::OfferSampleVendors();
    EXPECT_EQ(vendors(), 90);
}
