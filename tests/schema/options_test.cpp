// Loading the options row into the application state, and the host's field
// customisation, on a test host with the program's own tables.

#include "core/AppState.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedUi.h"
#include "schema/Options.h"
#include "support/HostFixture.h"
#include "support/OwnTablesSeed.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Exercises General::Get_Options, which copies the options row into the gOpt_ fields of AppState,
// and General::Open_Me2Customiz_And_DbConfig, which loads the customisation rows. Both run against
// a test host seeded with the program's tables. SetUp opens the shared connection as the demo
// user, and setOptions changes the row through a separate system-manager connection. Errors show
// up as frm_ErrMessage dialogs recorded by the scripted UI, and errorLocations pulls out where
// each one says it happened. The tests check which mirror fields get loaded and which keep their
// earlier value when a column is null or the load fails.
class Options : public HostTest {
protected:
    void SetUp() override {
        // Resetting first stops mirror values and connections left by an earlier test from showing
        // up as loaded values.
        resetAppState();
        ownseed::createOwnTables(*this);
        appState().gConn = std::make_unique<db::Connection>();
        // Both functions under test read through this shared connection in AppState.
        appState().gConn->open(ownseed::login(hoststub::kDemoUid));
    }
    void TearDown() override {
        // One test sets the busy state, so it is cleared here. resetAppState also drops the shared
        // connection.
        ui::setBusy(false);
        resetAppState();
    }

    // Changes the options row as the system manager would.
    void setOptions(const QString& assignments) {
        // A second connection, separate from the shared one that the code under test reads
        // through.
        db::Connection qv;
        qv.open(ownseed::login(hoststub::kSystemManagerUid));
        qv.execute(QStringLiteral("update qv.ODQ_Options set ") + assignments);
    }

    // Where the error dialogs of the script said the errors happened.
    QStringList errorLocations() const {
        QStringList out;
        for (const ui::DialogRecord& d : script.dialogsOf(QStringLiteral("frm_ErrMessage")))
            out << d.labels.value(1).section(QLatin1Char('\n'), 1);
        return out;
    }

    ui::ScriptedUi script;
};

TEST_F(Options, FreshRowLoadsThePresetValues) {
    AppState& s = appState();
    // Runs against the row exactly as seeded. No dialog may appear.
    General::Get_Options();

    const struct {
        const char* field;
        QVariant loaded, expected;
    } texts[] = {
        {"UpdateStatusOn_Out", s.gOpt_UpdateStatusOn_Out, true},
        {"UpdateStatusOn_In", s.gOpt_UpdateStatusOn_In, true},
        {"StatusField", s.gOpt_StatusField, QStringLiteral("I4225")},
        {"Phrase_Out", s.gOpt_Phrase_Out, QStringLiteral("@Vendor")},
        {"Phrase_In", s.gOpt_Phrase_In, QStringLiteral("In")},
        {"CostCenterSource", s.gOpt_CostCenterSource, QStringLiteral("I4245")},
        {"CostCenterEdit", s.gOpt_CostCenterEdit, true},
        {"CostCenterDefault", s.gOpt_CostCenterDefault, QString()},
        {"CalTypeLabel_1", s.gOpt_CalTypeLabel_1, QStringLiteral("ISO STD 17025")},
        {"CalTypeLabel_2", s.gOpt_CalTypeLabel_2, QStringLiteral("Z-540 with data")},
        {"CalTypeLabel_3", s.gOpt_CalTypeLabel_3, QStringLiteral("Z-540 w/o data")},
        {"CalTypeLabel_4", s.gOpt_CalTypeLabel_4, QStringLiteral("NIST Traceable")},
        {"CalTypedefault", s.gOpt_CalTypedefault, 0},
        {"ServiceTypeLabel_1", s.gOpt_ServiceTypeLabel_1, QStringLiteral("Just Calibrate")},
        {"ServiceTypeLabel_2", s.gOpt_ServiceTypeLabel_2,
         QStringLiteral("Repair if needed - call first")},
        {"ServiceTypeLabel_3", s.gOpt_ServiceTypeLabel_3, QStringLiteral("Provide As-Found data")},
        {"ServiceTypeLabel_4", s.gOpt_ServiceTypeLabel_4, QString()},
        {"ServiceTypeLabel_8", s.gOpt_ServiceTypeLabel_8, QString()},
        {"ServiceTypedefault", s.gOpt_ServiceTypedefault, 128},
        {"SaveForm_Fields", s.gOpt_SaveForm_Fields, QString()},
        {"ShipDateField", s.gOpt_ShipDateField, QString()},
        {"CalCertDirectory", s.gOpt_CalCertDirectory, QString()},
        {"UserAddress", s.gOpt_UserAddress, QString()},
        {"UserCompany", s.gOpt_UserCompany, QString()},
    };
    // The field name is streamed so that a failure names the column.
    for (const auto& t : texts)
        EXPECT_EQ(t.loaded, t.expected) << t.field;
    EXPECT_TRUE(script.dialogs().isEmpty());
}

TEST_F(Options, ChangedColumnsLoadAsStored) {
    AppState& s = appState();
    // The doubled quote in the SQL comes back as a single quote in the mirror.
    setOptions(QStringLiteral("UpdateStatusOn_In = 0, Phrase_Out = 'Gone to O''Brien', "
                              "CalTypedefault = 3, SaveForm_Fields = '2350,2304', "
                              "CostField = 'C2379', UserCity = 'Boise'"));
    General::Get_Options();
    // UpdateStatusOn_Out is not in the assignments, so it keeps its preset true.
    EXPECT_TRUE(s.gOpt_UpdateStatusOn_Out);
    EXPECT_FALSE(s.gOpt_UpdateStatusOn_In);
    EXPECT_EQ(s.gOpt_Phrase_Out, QStringLiteral("Gone to O'Brien"));
    EXPECT_EQ(s.gOpt_CalTypedefault, 3);
    EXPECT_EQ(s.gOpt_SaveForm_Fields, QStringLiteral("2350,2304"));
    EXPECT_EQ(s.gOpt_CostField, QStringLiteral("C2379"));
    EXPECT_EQ(s.gOpt_UserCity, QStringLiteral("Boise"));

    // Each mask, including none and all eight boxes, must load unchanged.
    for (const int mask : {64, 255, 0}) {
        setOptions(QStringLiteral("ServiceTypedefault = %1").arg(mask));
        General::Get_Options();
        EXPECT_EQ(s.gOpt_ServiceTypedefault, mask);
    }
}

// Shows two kinds of null handling. Nullable field columns load as an empty string and overwrite
// "old". UserCompany and UserFAX have no value in the row, so the mirror keeps what it held, while
// UserPhone has a value and replaces it.
TEST_F(Options, NullColumnsReadAsEmptyOrKeepTheMirror) {
    AppState& s = appState();
    s.gOpt_ShipDateField = QStringLiteral("old");
    s.gOpt_SaveForm_Fields = QStringLiteral("old");
    s.gOpt_CalPOField = QStringLiteral("old");
    s.gOpt_UserCompany = QStringLiteral("Kept Lab Inc");
    s.gOpt_UserFAX = QStringLiteral("555-0199");
    setOptions(QStringLiteral("ShipDateField = null, CalPOField = null, UserPhone = '555-0100'"));
    General::Get_Options();
    EXPECT_EQ(s.gOpt_ShipDateField, QString());
    EXPECT_EQ(s.gOpt_CalPOField, QString());
    EXPECT_EQ(s.gOpt_SaveForm_Fields, QString());
    // Company columns without a value leave what the mirror held.
    EXPECT_EQ(s.gOpt_UserCompany, QStringLiteral("Kept Lab Inc"));
    EXPECT_EQ(s.gOpt_UserFAX, QStringLiteral("555-0199"));
    EXPECT_EQ(s.gOpt_UserPhone, QStringLiteral("555-0100"));
    EXPECT_TRUE(script.dialogs().isEmpty());
}

TEST_F(Options, NullWhereAValueIsNeededStopsTheLoadThere) {
    AppState& s = appState();
    s.gOpt_CostCenterSource = QStringLiteral("before");
    s.gOpt_ServiceTypedefault = 7;
    setOptions(QStringLiteral("Phrase_In = null, Phrase_Out = 'Out now'"));
    // The busy state is set so the test can show that the failed load clears it.
    ui::setBusy(true);
    General::Get_Options();
    // Exactly one error dialog, placed in Get_Options.
    EXPECT_EQ(errorLocations(), QStringList{QStringLiteral("General.Get_Options")});
    EXPECT_FALSE(ui::isBusy());
    // Read before the failing column: loaded; after it: as before.
    EXPECT_EQ(s.gOpt_Phrase_Out, QStringLiteral("Out now"));
    // UpdateStatusOn_In is read before Phrase_In, so it loads. CostCenterSource and
    // ServiceTypedefault come after the failure and keep the values set above.
    EXPECT_TRUE(s.gOpt_UpdateStatusOn_In);
    EXPECT_EQ(s.gOpt_CostCenterSource, QStringLiteral("before"));
    EXPECT_EQ(s.gOpt_ServiceTypedefault, 7);
}

TEST_F(Options, MissingRowOrTableIsReported) {
    // An empty table and a missing table must each be reported, and neither may touch the mirror.
    const char* breakages[] = {"delete from qv.ODQ_Options", "drop table ODQ_Options"};
    for (const char* breakage : breakages) {
        db::Connection qv;
        qv.open(ownseed::login(hoststub::kSystemManagerUid));
        qv.execute(QString::fromLatin1(breakage));
        appState().gOpt_Phrase_Out = QStringLiteral("unchanged");
        General::Get_Options();
        EXPECT_EQ(errorLocations().last(), QStringLiteral("General.Get_Options")) << breakage;
        EXPECT_EQ(appState().gOpt_Phrase_Out, QStringLiteral("unchanged")) << breakage;
    }
    // One error dialog for each breakage and no more.
    EXPECT_EQ(errorLocations().size(), 2);
}

TEST_F(Options, CustomisationIsLoadedForTheDefaultDesktopAndKeptOffline) {
    // Must return true and load only the rows for the default desktop, using a lower-case
    // comparison when reading them back.
    ASSERT_TRUE(General::Open_Me2Customiz_And_DbConfig());
    db::Recordset& rs = appState().grs_Customiz;
    const int defaultRows =
        scalar(QStringLiteral("SELECT count(*) FROM ME2_Customiz WHERE desktop = 'default'"))
            .toInt();
    ASSERT_GT(defaultRows, 0);
    EXPECT_EQ(rs.recordCount(), defaultRows);
    // The recordset has no active connection, so its rows are held on the client.
    EXPECT_EQ(rs.activeConnection(), nullptr);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        EXPECT_EQ(rs.value(QStringLiteral("desktop")).toString().toLower(),
                  QStringLiteral("default"));

    // The rows stay usable once the connection is gone.
    appState().gConn->close();
    // Filtering still works after the shared connection is closed, which shows the rows were kept
    // locally.
    rs.setFilter(QStringLiteral("FldNum = '4201'"));
    EXPECT_GE(rs.recordCount(), 1);
    EXPECT_TRUE(script.dialogs().isEmpty());
}

TEST_F(Options, CustomisationFailureIsReportedAsFalse) {
    // With the shared connection closed, the load fails: it returns false and reports one error
    // placed in this function.
    appState().gConn->close();
    EXPECT_FALSE(General::Open_Me2Customiz_And_DbConfig());
    EXPECT_EQ(errorLocations(),
              QStringList{QStringLiteral("General.Open_Me2Customiz_And_DbConfig")});
}

} // namespace
