// "Close && Cal": the save form, the closing and the calibration record in one
// transaction.

#include "ReceivingTest.h"
#include "hostdb/Tags.h"

#include <QToolButton>

namespace {

// Registers a script answer that clicks Save on the calibration save form when it comes up
// modally. Each test calls it before the click that opens the form, so the answer is ready when
// the modal appears.
void saveTheForm(ui::ScriptedUi& script) {
    script.onModal<frm_Save_Cal>([](frm_Save_Cal& f) { f.cmd_Save->click(); });
}

} // namespace

// With no gOpt_*Field mapping set, the insert carries only the fixed columns. The test checks the
// statement text, the stored row, that the work order closes and that it leaves the list.
TEST_F(ReceivingTest, CloseAndCalWithNoMappedOptionsWritesTheFixedColumns) {
    frm_Stuffs_Back& s = openScreen();
    clickRow("WO-0998");
    const QString itemMtag = ownseed::mtagOf(*this, QStringLiteral("L1-0002"));
    // Capture starts here with an emptied list, so the selects run by opening the screen and
    // clicking the row are not counted.
    QStringList& sent = logStatements();
    saveTheForm(script);
    s.CloseWO_Cal[0]->click();

    // The filter is a substring match. Exactly one match means a single close writes a single
    // calibration record.
    const QStringList inserts = sent.filter(QStringLiteral("Insert into qv.calibration"));
    ASSERT_EQ(inserts.size(), 1);
    // Only the text up to the asset part of cTag is compared, because the rest of the tag comes
    // from the tag generator.
    EXPECT_TRUE(inserts.at(0).startsWith(
        QStringLiteral("Insert into qv.calibration (Mtag, cTag, C2333, C2334, C2302, C2331, "
                       "Cdsrc, C2323,C2301,C2303) Values ( '") +
        itemMtag + QStringLiteral("', 'L1-0002:")))
        << inserts.at(0).toStdString();
    // Looked up by the item's mtag and Cdsrc 'ODQ', the marker this screen's records carry.
    const auto stored = rows(QStringLiteral("SELECT C2323, C2301, C2303, Cdsrc, cTag FROM "
                                            "calibration WHERE mtag = ? AND Cdsrc = 'ODQ'"),
                             {itemMtag});
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].value(0).toString(), QStringLiteral("Y"));
    // The date the screen started with, the fixture's reference date of 3/15/2024.
    EXPECT_EQ(stored[0].value(1).toString(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(stored[0].value(4).toString(), QStringLiteral("L1-0002:") + General::get_Tag());
    EXPECT_EQ(statusOf("WO-0998"), QStringLiteral("Closed"));
    EXPECT_EQ(rowOf("WO-0998"), -1);
    // A successful close records exactly one pause of 250 on the script.
    EXPECT_EQ(script.pauses(), QList<int>{250});
    EXPECT_TRUE(errorLocations().isEmpty());
    // The save form was handed the item's interval data.
    EXPECT_EQ(appState().gCalIntType.isEmpty(), false);
}

// Every mapping option is set, and each work order value holds a quote, to show that every mapped
// value reaches its column intact.
TEST_F(ReceivingTest, CloseAndCalMapsEveryWorkOrderValueQuoted) {
    AppState& st = appState();
    st.gOpt_CostField = QStringLiteral("C2375");
    st.gOpt_ShipDateField = QStringLiteral("C2342");
    st.gOpt_ReceiveDateField = QStringLiteral("C2350");
    st.gOpt_CertNumberField = QStringLiteral("C2395");
    st.gOpt_CertFileNameField = QStringLiteral("C2384");
    // The option holds the column name followed by a second word, and the value is still expected
    // in C2341.
    st.gOpt_VendorNameField = QStringLiteral("C2341 vendor");
    st.gOpt_CalRMAField = QStringLiteral("C2396");
    st.gOpt_CalWOField = QStringLiteral("C2356");
    st.gOpt_CalPOField = QStringLiteral("C2357");
    st.gOpt_CalCostCtrField = QStringLiteral("C2358");
    // The doubled quotes in the SQL store single ones, e.g. RMA R'1. The test still finds the work
    // order by its seeded wTag after this renames WO-1001 to WO'1.
    asManager(QStringLiteral("Update qv.ODQ_WorkOrders set RMA = 'R''1', PONumber = 'PO''7', "
                             "WorkOrderNumber = 'WO''1', CostCenter = 'CC''1' where "
                             "WorkOrderNumber = 'WO-1001'"));
    frm_Stuffs_Back& s = openScreen();
    // The renamed work order is row 0, which is current on opening, so it is the one closed.
    ASSERT_EQ(s.listRows().valueAt(0, 4).toString(), QStringLiteral("WO'1"));
    // Cleared first because the box shows the bound cost of 100.00.
    s.TDBNumber1->clear();
    // Typed with a group separator, "1,300.5" is stored in the calibration row as "1300.50" and on
    // the work order as 1300.5.
    typeIntoFocused(s.TDBNumber1, QStringLiteral("1,300.5"));
    // The surrounding spaces are trimmed: the cert number column gets "N'7".
    typeIntoFocused(s.txtFields2, QStringLiteral(" N'7 "));
    // Answers the next file dialog. Only the file name, c'1.pdf, reaches the cert file column.
    script.answerFile(QStringLiteral("/certs/c'1.pdf"));
    s.cmdGetFilename->click();
    saveTheForm(script);
    s.CloseWO_Cal[0]->click();
    EXPECT_TRUE(errorLocations().isEmpty())
        << errorLocations().join(QLatin1Char(' ')).toStdString();

    const auto stored =
        rows(QStringLiteral("SELECT C2375, C2342, C2350, C2395, C2384, C2341, C2396, C2356, "
                            "C2357, C2358 FROM calibration WHERE Cdsrc = 'ODQ'"));
    ASSERT_EQ(stored.size(), 1);
    // The dates are stored in year-month-day form with the month abbreviated: the seeded ship date
    // and the receive date of 3/15.
    EXPECT_EQ(stored[0], (QVariantList{"1300.50", "2024-Mar-01", "2024-Mar-15", "N'7", "c'1.pdf",
                                       "Acme Calibration Labs", "R'1", "WO'1", "PO'7", "CC'1"}));
    EXPECT_EQ(statusOf("WO-1001"), QStringLiteral("Closed"));
    EXPECT_DOUBLE_EQ(columnOf("WO-1001", "FinalCost").toDouble(), 1300.5);
}

// C9999 as the cost column makes the calibration insert fail. The whole click then rolls back: the
// work order stays Open, the item keeps @Vendor, no calibration row is written and the list still
// has five rows.
TEST_F(ReceivingTest, FailingCalibrationInsertLeavesTheWorkOrderOpen) {
    appState().gOpt_CostField = QStringLiteral("C9999");
    // Gives the item a known status, so the test can show the failed click left it alone.
    markOut();
    frm_Stuffs_Back& s = openScreen();
    saveTheForm(script);
    s.CloseWO_Cal[0]->click();
    EXPECT_EQ(errorLocations(), QStringList{"frm_Stuffs_Back.CreateCalRecord"});
    EXPECT_EQ(statusOf("WO-1001"), QStringLiteral("Open"));
    EXPECT_EQ(itemStatus("L1-0001").toString(), QStringLiteral("@Vendor"));
    EXPECT_EQ(calibrationRows(), 0);
    EXPECT_FALSE(appState().gConn->inTransaction());
    EXPECT_EQ(s.listRows().recordCount(), 5);
    // The pause is recorded even though the close failed.
    EXPECT_EQ(script.pauses(), QList<int>{250});
    EXPECT_EQ(metricsShown, 0);
    EXPECT_TRUE(s.CloseWO_Cal[0]->isEnabled());
}

// Cancel on the save form ends the click: no Update of any case is sent, the current row stays and
// no pause happens.
TEST_F(ReceivingTest, CancellingTheSaveFormChangesNothing) {
    frm_Stuffs_Back& s = openScreen();
    clickRow("WO-0500");
    const int row = s.Grid->currentIndex().row();
    QStringList& sent = logStatements();
    script.onModal<frm_Save_Cal>([](frm_Save_Cal& f) { f.cmd_Cancel->click(); });
    s.CloseWO_Cal[0]->click();
    EXPECT_EQ(script.dialogsOf(QStringLiteral("frm_Save_Cal")).size(), 1);
    EXPECT_TRUE(sent.filter(QStringLiteral("Update"), Qt::CaseInsensitive).isEmpty());
    EXPECT_EQ(statusOf("WO-0500"), QStringLiteral("Open"));
    EXPECT_EQ(calibrationRows(), 0);
    EXPECT_FALSE(appState().gConn->inTransaction());
    EXPECT_EQ(s.Grid->currentIndex().row(), row);
    EXPECT_EQ(s.listRows().recordCount(), 5);
    EXPECT_TRUE(script.pauses().isEmpty());
}

// Clearing I4259 on WO-1001's item, which is the current first row, gets the click refused before
// the save form opens or anything is written.
TEST_F(ReceivingTest, ItemWithoutIntervalDataIsRefusedBeforeAnythingIsWritten) {
    asManager(QStringLiteral("Update qv.inventory set I4259 = null where I4201 = 'L1-0001'"));
    frm_Stuffs_Back& s = openScreen();
    s.CloseWO_Cal[0]->click();
    EXPECT_EQ(errorLocations(), QStringList{"frm_Stuffs_Back.CloseWO_Cal_Click"});
    EXPECT_TRUE(script.dialogsOf(QStringLiteral("frm_Save_Cal")).isEmpty());
    EXPECT_EQ(statusOf("WO-1001"), QStringLiteral("Open"));
    EXPECT_FALSE(appState().gConn->inTransaction());
}

// The same values go in under three locales, and the columns must come out identical: "120.50" for
// cost, "23.0" for the temperature box, and year-Mar-day dates.
TEST_F(ReceivingTest, CalibrationColumnsAreWrittenAlikeWhateverTheLocale) {
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::French, QLocale::France)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // Reseeding restores the preset options and an open WO-1001, so the options and locale are
        // set only after it.
        reseed();
        Locale::setUserLocale(locale);
        AppState& st = appState();
        st.gOpt_ShipDateField = QStringLiteral("C2342");
        st.gOpt_ReceiveDateField = QStringLiteral("C2350");
        st.gOpt_CostField = QStringLiteral("C2375");
        frm_Stuffs_Back& s = openScreen();
        // The date is set directly, so only the cost typing depends on the locale.
        s.TDBDate1->setDate(QDate(2024, 3, 13));
        const QString decimal = locale.decimalPoint();
        // Built with the locale's decimal point, e.g. "120,5" under German and French.
        retypeInto(s.TDBNumber1, QStringLiteral("120") + decimal + QStringLiteral("5"));
        // The handler runs while the modal form is up and types the temperature into it before
        // saving.
        script.onModal<frm_Save_Cal>([&](frm_Save_Cal& f) {
            retypeInto(f.tb_Temp, QStringLiteral("23"));
            f.cmd_Save->click();
        });
        QTest::mouseClick(s.CloseWO_Cal[0], Qt::LeftButton);
        ASSERT_TRUE(errorLocations().isEmpty()) << errorLocations().join(' ').toStdString();
        const auto stored = rows(QStringLiteral(
            "SELECT C2342, C2350, C2375, C2311 FROM calibration WHERE Cdsrc = 'ODQ'"));
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0], (QVariantList{"2024-Mar-01", "2024-Mar-13", "120.50", "23.0"}));
    }
}
