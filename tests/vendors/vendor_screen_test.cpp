/*
 * Drives the vendor screen, frm_Vendors, through its own widgets and checks what a user would see.
 * Each test opens it through the fixture's openScreen, then changes the selected row, clicks list
 * headers, switches tabs or sends keys, and reads back the bound boxes, the status line, lock
 * state, captions and field limits. The seeded fixture starts with four vendors and the plain
 * fixture with an empty table. logIn, when called, comes before openScreen, and the login and the
 * internet probe both change how the screen is built. The helpers in the anonymous namespace read
 * the list's rows in their current order.
 */
#include "VendorScreenTest.h"
#include "platform/Twips.h"
#include "support/QtPrinters.h"
#include "vendors/DateBox.h"
#include "vendors/StateList.h"
#include "vendors/UsStates.h"
#include "vendors/VendorListCombo.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

namespace {

// Collects each row's display text in list order, so the seed order and any re-sort can be
// compared as one list.
QStringList listedNames(frm_Vendors& f) {
    QStringList names;
    for (int i = 0; i < f.cbo_Vendors->count(); ++i)
        names << f.cbo_Vendors->itemText(i);
    return names;
}

// Takes the column from the recordset's field index by name rather than by a fixed position, then
// reads each row of the combo's model in its current order.
QStringList listedCities(frm_Vendors& f) {
    QStringList cities;
    const int city = f.recordset().fieldIndex(QStringLiteral("City"));
    for (int i = 0; i < f.cbo_Vendors->count(); ++i)
        cities << f.cbo_Vendors->model()->index(i, city).data().toString();
    return cities;
}

// The five flag boxes, which are checked together both for being locked and for being cleared when
// no vendor exists.
QList<QCheckBox*> flags(frm_Vendors& f) {
    return {f.chk_VendorActive, f.chk_VendorApproved, f.chk_VendorAccredited, f.chk_OEM,
            f.chk_RMArequired};
}

} // namespace

// The expected list also holds DC, GU, PR and VI, which is why the count is 54 rather than 50. The
// screen's state list box shows the same number of entries.
TEST(UsStates, FiftyFourCodesInAlphabeticalOrder) {
    const QStringList& codes = vendors::usStateCodes();
    ASSERT_EQ(codes.size(), 54);
    EXPECT_EQ(codes.first(), QStringLiteral("AK"));
    EXPECT_EQ(codes.last(), QStringLiteral("WY"));
    QStringList sorted = codes;
    sorted.sort();
    EXPECT_EQ(codes, sorted);
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), 54);
    for (const char* territory : {"DC", "GU", "PR", "VI"})
        EXPECT_TRUE(codes.contains(QString::fromLatin1(territory))) << territory;
}

TEST_F(SeededVendorScreenTest, OpensOnTheFirstVendorLockedAndInNameOrder) {
    frm_Vendors& f = openScreen();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Vendors..."));
    EXPECT_EQ(listedNames(f), (QStringList{"Acme Calibration Labs", "O'Brien Instruments",
                                           "Orvik Service Center", "Zenith Metrology"}));
    EXPECT_EQ(f.cbo_Vendors->currentText(), QStringLiteral("Acme Calibration Labs"));
    // The status reads the current row's position over the row count, so the first of four seeded
    // vendors gives "1 of 4".
    EXPECT_EQ(f.lbl_Status->text(), QStringLiteral("1 of 4"));
    EXPECT_FALSE(f.isLoading());
    // Loading has to finish with the busy flag cleared, or other screens would stay marked busy.
    EXPECT_FALSE(ui::isBusy());

    // Normal state: the list, Add, Edit and Delete; every box locked and grey.
    EXPECT_TRUE(f.cbo_Vendors->isVisible());
    EXPECT_FALSE(f.txt_Name->isVisible());
    EXPECT_TRUE(f.cmdAdd->isVisible() && f.cmdAdd->isEnabled());
    EXPECT_TRUE(f.cmdEdit->isVisible() && f.cmdEdit->isEnabled());
    EXPECT_TRUE(f.cmdDelete->isVisible() && f.cmdDelete->isEnabled());
    EXPECT_FALSE(f.cmdUpdate->isVisible());
    EXPECT_FALSE(f.cmdCancel->isVisible());
    EXPECT_FALSE(f.cmdGetFilename->isEnabled());
    EXPECT_TRUE(f.txt_Address->isReadOnly());
    EXPECT_EQ(f.txt_Address->palette().color(QPalette::Base), QColor(224, 224, 224));
    EXPECT_TRUE(f.txt_VendorNotes->isReadOnly());
    EXPECT_FALSE(f.dt_AuditDate->isEnabled());
    EXPECT_TRUE(f.lb_State->isLocked());
    for (QCheckBox* flag : flags(f))
        EXPECT_FALSE(flag->isEnabled()) << flag->objectName().toStdString();
    // In browse mode the vendor list keeps its own colour, unlike the grey of the locked boxes.
    EXPECT_EQ(f.cbo_Vendors->palette().color(QPalette::Base), QColor(192, 255, 255));

    // The bound boxes show the first vendor.
    EXPECT_EQ(f.txt_City->text(), QStringLiteral("Austin"));
    EXPECT_EQ(f.lb_State->state(), QStringLiteral("TX"));
    EXPECT_EQ(f.txt_PostalCode->text(), QStringLiteral("10001-1234"));
    EXPECT_EQ(f.txt_AvgTimeGone->text(), QStringLiteral("10"));
    EXPECT_EQ(f.txt_ContractNumber->text(), QStringLiteral("BPO-7"));
    EXPECT_EQ(box("ContactName")->text(), QStringLiteral("Jo Smith"));
    EXPECT_TRUE(f.chk_VendorActive->isChecked());
    EXPECT_TRUE(f.chk_VendorAccredited->isChecked());
    EXPECT_FALSE(f.chk_OEM->isChecked());
    // The vendor's key is bound to a hidden box, so the selected record can be told apart without
    // showing the key.
    EXPECT_EQ(f.txt_vTag->text(), QString::fromLatin1(ownseed::kAcme));
    EXPECT_FALSE(f.txt_vTag->isVisible());

    // Captions and limits of the field table.
    EXPECT_EQ(f.lbl_State->text(), QStringLiteral("State"));
    EXPECT_EQ(f.lbl_PostalCode->text(), QStringLiteral("Zip Code"));
    EXPECT_TRUE(f.lb_State->isVisible());
    EXPECT_FALSE(f.txt_State->isVisible());
    // Matches the 54 codes from usStateCodes.
    EXPECT_EQ(f.lb_State->count(), 54);
    EXPECT_EQ(f.txt_Name->maxLength(), 64);
    EXPECT_EQ(f.txt_VendorDocument->maxLength(), 256);
    EXPECT_EQ(f.txt_AvgTimeGone->maxLength(), 3);
    EXPECT_EQ(f.txt_CompanyPhone->maxLength(), 22);
    EXPECT_EQ(f.tab_Vendors->currentWidget(), f.pnl_Vendor);
    QStringList tabs;
    for (int i = 0; i < f.tab_Vendors->count(); ++i)
        tabs << f.tab_Vendors->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"&Vendor", "&Contacts", "&Quality System", "&Blanket PO"}));
    EXPECT_EQ(f.cmdGoogleMap->toolTip(), QStringLiteral("Run Google Map"));
    EXPECT_EQ(f.cmd_Explorer_2->toolTip(), QStringLiteral("Visit Accreditor Web Site"));
    EXPECT_TRUE(errorLocations().isEmpty());
}

// Of all the recordset's fields, only Name, City and State stay visible as list columns.
TEST_F(SeededVendorScreenTest, ListShowsNameCityAndStateAndSortsByHeaderClicks) {
    frm_Vendors& f = openScreen();
    QTreeView* view = f.cbo_Vendors->listView();
    const db::Recordset& rs = f.recordset();
    QStringList shown;
    for (int c = 0; c < rs.fieldCount(); ++c)
        if (!view->isColumnHidden(c))
            shown << rs.field(c).name;
    EXPECT_EQ(shown, (QStringList{"Name", "City", "State"}));

    // Column widths are set when the list drops down and are given in twips: 3400 for Name and
    // 1700 for City.
    f.cbo_Vendors_DropDown();
    EXPECT_EQ(view->columnWidth(rs.fieldIndex("Name")), Twips::toPixelsX(3400));
    EXPECT_EQ(view->columnWidth(rs.fieldIndex("City")), Twips::toPixelsX(1700));

    // One flag for every column: the first click sorts descending, the next
    // ascending, whichever header it is.
    const int city = rs.fieldIndex(QStringLiteral("City"));
    // The sort direction is one shared flag. City gives DESC, then Name flips it to ASC, then City
    // again gives DESC. Each re-sort moves to the new first row, so the status stays "1 of 4" and
    // the City box shows New York.
    Q_EMIT view->header()->sectionClicked(city);
    EXPECT_EQ(listedCities(f), (QStringList{"New York", "Dayton", "Boise", "Austin"}));
    EXPECT_EQ(rs.sort(), QStringLiteral("City DESC"));
    EXPECT_EQ(f.lbl_Status->text(), QStringLiteral("1 of 4"));
    EXPECT_EQ(f.txt_City->text(), QStringLiteral("New York"));
    Q_EMIT view->header()->sectionClicked(rs.fieldIndex(QStringLiteral("Name")));
    EXPECT_EQ(rs.sort(), QStringLiteral("Name ASC"));
    EXPECT_EQ(listedNames(f).first(), QStringLiteral("Acme Calibration Labs"));
    Q_EMIT view->header()->sectionClicked(city);
    EXPECT_EQ(listedCities(f), (QStringList{"New York", "Dayton", "Boise", "Austin"}));
}

TEST_F(SeededVendorScreenTest, ChoosingAVendorAndSwitchingTabsRewriteTheStatusLine) {
    frm_Vendors& f = openScreen();
    // Index 2 is the third vendor in name order, so the status becomes "3 of 4".
    f.cbo_Vendors->setCurrentIndex(2);
    EXPECT_EQ(f.txt_City->text(), QStringLiteral("New York"));
    EXPECT_EQ(f.lbl_Status->text(), QStringLiteral("3 of 4"));

    f.tab_Vendors->setCurrentWidget(f.pnl_Contacts);
    // On the other tabs the status line shows "name - city, state" instead of the position, and
    // going back to the Vendor tab restores "3 of 4".
    EXPECT_EQ(f.lbl_Status->text(), QStringLiteral("Orvik Service Center - New York, NY"));
    // Each tab switch puts focus in that tab's first box.
    EXPECT_EQ(f.focusWidget(), box("ContactName"));
    f.tab_Vendors->setCurrentWidget(f.pnl_QualitySystem);
    EXPECT_EQ(f.focusWidget(), f.txt_Accreditator);
    f.tab_Vendors->setCurrentWidget(f.pnl_BlanketPO);
    EXPECT_EQ(f.focusWidget(), f.txt_ContractNumber);
    f.tab_Vendors->setCurrentWidget(f.pnl_Vendor);
    EXPECT_EQ(f.lbl_Status->text(), QStringLiteral("3 of 4"));
    EXPECT_EQ(f.focusWidget(), f.cbo_Vendors);

    // Enter in the list moves on as Tab does.
    QTest::keyClick(f.cbo_Vendors, Qt::Key_Return);
    EXPECT_NE(f.focusWidget(), f.cbo_Vendors);
}

// With no rows, the status stays empty on every tab, and only Add is enabled because Edit and
// Delete need a current record.
TEST_F(VendorScreenTest, EmptyTableOpensWithOnlyAddAvailable) {
    frm_Vendors& f = openScreen();
    EXPECT_EQ(f.cbo_Vendors->count(), 0);
    EXPECT_EQ(f.lbl_Status->text(), QString());
    EXPECT_TRUE(f.cmdAdd->isEnabled());
    EXPECT_FALSE(f.cmdEdit->isEnabled());
    EXPECT_FALSE(f.cmdDelete->isEnabled());
    for (QCheckBox* flag : flags(f))
        EXPECT_FALSE(flag->isChecked()) << flag->objectName().toStdString();
    f.tab_Vendors->setCurrentWidget(f.pnl_Contacts);
    EXPECT_EQ(f.lbl_Status->text(), QString());
}

// Moving to another record must not re-enable the buttons that the user's rights turned off.
TEST_F(SeededVendorScreenTest, LookOnlyUserBrowsesWithoutAddEditOrDelete) {
    logIn(hoststub::kLookOnlyUid, 1033);
    frm_Vendors& f = openScreen();
    EXPECT_FALSE(f.cmdAdd->isEnabled());
    EXPECT_FALSE(f.cmdEdit->isEnabled());
    EXPECT_FALSE(f.cmdDelete->isEnabled());
    f.cbo_Vendors->setCurrentIndex(3);
    EXPECT_EQ(f.txt_City->text(), QStringLiteral("Boise"));
    EXPECT_FALSE(f.cmdAdd->isEnabled());
    EXPECT_FALSE(f.cmdEdit->isEnabled());
}

// A login with a different second argument changes the layout: the state list gives way to a free
// text box of 64 characters, the captions become Region and Postal Code, and the list header is
// renamed too. The City column drops down narrower, at 1500 twips instead of 1700.
TEST_F(SeededVendorScreenTest, OtherLocalesTypeTheRegionIntoABox) {
    logIn(hoststub::kDemoUid, 2057);
    frm_Vendors& f = openScreen();
    EXPECT_FALSE(f.lb_State->isVisible());
    EXPECT_TRUE(f.txt_State->isVisible());
    EXPECT_EQ(f.txt_State->text(), QStringLiteral("TX"));
    EXPECT_EQ(f.txt_State->maxLength(), 64);
    EXPECT_EQ(f.lbl_State->text(), QStringLiteral("Region"));
    EXPECT_EQ(f.lbl_PostalCode->text(), QStringLiteral("Postal Code"));
    const int state = f.recordset().fieldIndex(QStringLiteral("State"));
    EXPECT_EQ(f.cbo_Vendors->model()->headerData(state, Qt::Horizontal).toString(),
              QStringLiteral("Region"));
    f.cbo_Vendors_DropDown();
    EXPECT_EQ(f.cbo_Vendors->listView()->columnWidth(f.recordset().fieldIndex("City")),
              Twips::toPixelsX(1500));
    // The region header still sorts by the state column.
    Q_EMIT f.cbo_Vendors->listView()->header()->sectionClicked(state);
    EXPECT_EQ(f.recordset().sort(), QStringLiteral("State DESC"));
    // Sorting must not bring the state list back for this login.
    EXPECT_EQ(f.lb_State->isVisible(), false);
}

TEST_F(SeededVendorScreenTest, WithoutInternetTheDocumentAndMapButtonsAreHidden) {
    // The probe is replaced before opening because the screen reads it while loading. Only the
    // vendor document and map buttons depend on it.
    vendors::setInternetProbe([] { return false; });
    frm_Vendors& f = openScreen();
    EXPECT_TRUE(f.cmd_VisitVendor->isHidden());
    EXPECT_TRUE(f.cmdGoogleMap->isHidden());
    EXPECT_FALSE(f.cmd_Explorer_1->isHidden());
    EXPECT_FALSE(f.cmd_Explorer_2->isHidden());
    EXPECT_FALSE(f.cmdGetFilename->isHidden());
}

// "Browse" is not one of the recognised states and leaves the screen as it is. "eDiT" is taken as
// edit mode, so the names match without regard to case. Unlocking first mirrors the order an edit
// needs.
TEST_F(SeededVendorScreenTest, StateTextsOtherThanTheThreeDoNothing) {
    frm_Vendors& f = openScreen();
    f.SetScreenState(QStringLiteral("Browse"));
    EXPECT_TRUE(f.cbo_Vendors->isVisible());
    f.LockAllControls(false);
    f.SetScreenState(QStringLiteral("eDiT"));
    EXPECT_FALSE(f.cbo_Vendors->isVisible());
    EXPECT_TRUE(f.txt_Name->isVisible());
    EXPECT_EQ(f.cmdUpdate->text(), QStringLiteral("Update"));
}

TEST_F(SeededVendorScreenTest, OpeningItLocksTheMainMenus) {
    QList<bool> locks;
    // Building the dialog calls the menu callback exactly once, with false, before anything is
    // shown.
    frm_Vendors dialog(nullptr, [&](bool enabled) { locks << enabled; });
    EXPECT_EQ(locks, QList<bool>{false});
}

TEST_F(SeededVendorScreenTest, ClosingRemembersTheWindowPlace) {
    openScreen();
    // On a successful close the window size is written to the application's settings, and the busy
    // flag is left cleared.
    ASSERT_TRUE(closeScreen());
    QSettings settings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"));
    EXPECT_TRUE(settings.contains(QStringLiteral("frm_Vendors/Width")));
    EXPECT_FALSE(ui::isBusy());
}

TEST_F(SeededVendorScreenTest, ARowSetThatCannotBeOpenedIsReportedAndLeavesEmptyBoxes) {
    // With the connection closed, the row set cannot open. One error is reported from the load
    // step, and the screen still opens with an empty list, empty boxes and an empty status.
    appState().gConn->close();
    frm_Vendors& f = openScreen();
    EXPECT_EQ(errorLocations(), QStringList{QStringLiteral("frm_Vendors.Form_Load")});
    EXPECT_EQ(f.cbo_Vendors->count(), 0);
    EXPECT_EQ(f.txt_City->text(), QString());
    EXPECT_EQ(f.lbl_Status->text(), QString());
}
