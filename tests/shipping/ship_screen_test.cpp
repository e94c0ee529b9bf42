/*
 * Drives the shipping screen through the ShipScreenTest fixture and pins what a user sees. It
 * covers the vendor filter, which is read from QSettings at opening and written back at closing,
 * and what choosing a vendor sets. It also covers approval warnings, service and calibration
 * panels built from AppState options, list sorting, the map link, and the closing and Escape
 * rules. Each test gets the screen from screen(). Options, settings and manager updates that the
 * screen must open with are made before that first call. Prompt answers are queued on script
 * before the action that asks.
 */
#include "ShipScreenTest.h"
#include "vendors/RecordsetListModel.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

namespace {

// Collects the vendor combo's visible entries in list order, so a test sees the effect of the
// filter and sort as one list.
QStringList vendorNames(frm_Ship_Stuff& s) {
    QStringList out;
    for (int i = 0; i < s.lb_Vendor->count(); ++i)
        out << s.lb_Vendor->itemText(i);
    return out;
}

// Opens the same organisation and application settings store the screen uses, so a test can read
// what closing saved or preset what opening reads.
QSettings settings() {
    return QSettings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"));
}

} // namespace

TEST_F(ShipScreenTest, OpensWithTheRememberedFilterAndLocksTheMainWindow) {
    frm_Ship_Stuff& s = screen();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Ship Stuff..."));
    // Opening locks the main window with exactly one call, passing false.
    EXPECT_EQ(lockCalls, QList<bool>{false});
    // The flag is set while the screen is open and is cleared on close, as the next test checks.
    EXPECT_TRUE(appState().gFromShipping);
    EXPECT_EQ(s.lbl_uut->text(), QStringLiteral("Enter Asset Number"));
    // Default "0011": accredited and OEM, only Orvik is both.
    EXPECT_TRUE(s.chkFilter->isChecked());
    EXPECT_TRUE(s.chk_VendorFilter[2]->isChecked());
    EXPECT_TRUE(s.chk_VendorFilter[3]->isChecked());
    EXPECT_FALSE(s.chk_VendorFilter[0]->isChecked());
    // The filter text keeps its trailing space. Comparing it exactly pins how the clauses are
    // joined.
    EXPECT_EQ(s.vendorRows().filter(), QStringLiteral("Accredited = 'Y' and OEM = 'Y' "));
    EXPECT_EQ(vendorNames(s), QStringList{QStringLiteral("Orvik Service Center")});
    // Opening selects no vendor even when the filtered list has a single entry.
    EXPECT_TRUE(s.lb_Vendor->currentText().isEmpty());
    // Reports and Save stay off until something is shipped or listed.
    EXPECT_FALSE(s.cmd_Reports->isEnabled());
    EXPECT_FALSE(s.cmd_SaveRecord->isEnabled());
    EXPECT_TRUE(s.cmd_ShipAnother->isHidden());
    // No credit-card number in the options: its box is off.
    EXPECT_FALSE(s.ck_CreditCard->isEnabled());
}

TEST_F(ShipScreenTest, UncheckingTheFilterShowsAllAndIsRememberedAtClosing) {
    frm_Ship_Stuff& s = screen();
    // A real click, not setChecked, so the screen's click handler clears and hides the individual
    // filter boxes.
    s.chkFilter->click();
    EXPECT_FALSE(s.chkFilter->isChecked());
    for (QCheckBox* box : s.chk_VendorFilter) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(box->isHidden());
    }
    EXPECT_EQ(vendorNames(s), (QStringList{"Acme Calibration Labs", "O'Brien Instruments",
                                           "Orvik Service Center", "Zenith Metrology"}));
    // Closing the screen writes the filter state. With every box cleared, the stored string is all
    // zeros.
    s.close();
    EXPECT_FALSE(appState().gFromShipping);
    EXPECT_EQ(settings().value(QStringLiteral("Start/VendorFilters")).toString(),
              QStringLiteral("0000"));
    // The screen is reopened from scratch, so the second screen() reads the saved "0000" and opens
    // unfiltered with all four vendors.
    closeScreen();
    frm_Ship_Stuff& again = screen();
    EXPECT_FALSE(again.chkFilter->isChecked());
    EXPECT_EQ(again.lb_Vendor->count(), 4);
}

TEST_F(ShipScreenTest, ChoosingAVendorSetsReferencesAndButtons) {
    frm_Ship_Stuff& s = screen();
    // A vendor with a contract fills the PO from it, locks the field and turns off the PO-number
    // button.
    chooseVendor(QStringLiteral("Acme Calibration Labs")); // contract BPO-7, 10 days
    EXPECT_EQ(s.tb_POnumber->text(), QStringLiteral("BPO-7"));
    EXPECT_TRUE(s.tb_POnumber->isReadOnly());
    EXPECT_FALSE(s.cmd_GetPO->isEnabled());
    EXPECT_TRUE(s.chkBlanket->isChecked());
    EXPECT_TRUE(s.chkBlanket->isEnabled());
    EXPECT_EQ(s.lbl_TurnAround->text(), QStringLiteral("Turnaround: 10 days"));
    EXPECT_TRUE(s.cmd_SetBackDate->isEnabled());
    EXPECT_TRUE(s.cmd_VendorMap->isEnabled());

    // Switching to a vendor without a contract must undo all of that. Nothing from the previous
    // vendor may be left behind.
    chooseVendor(QStringLiteral("Zenith Metrology")); // no contract, turnaround unknown
    EXPECT_TRUE(s.tb_POnumber->text().isEmpty());
    EXPECT_FALSE(s.tb_POnumber->isReadOnly());
    EXPECT_TRUE(s.cmd_GetPO->isEnabled());
    EXPECT_FALSE(s.chkBlanket->isChecked());
    EXPECT_FALSE(s.chkBlanket->isEnabled());
    EXPECT_EQ(s.lbl_TurnAround->text(), QStringLiteral("Turnaround: unknown"));
    EXPECT_FALSE(s.cmd_SetBackDate->isEnabled());
}

// The vendor panel tells, as a vendor is chosen, that its approval lapsed,
// ends soon, or was never given; nothing for an approval that holds.
TEST_F(ShipScreenTest, AVendorWhoseApprovalLapsedIsFlaggedWhenChosen) {
    // The dates are written through the manager connection before the screen opens, so the vendor
    // rows it loads already carry them.
    asManager(QStringLiteral("update qv.ODQ_Vendors set AuditValidThrough = '2024-03-14' where "
                             "Name = 'Acme Calibration Labs'"));
    asManager(QStringLiteral("update qv.ODQ_Vendors set AuditValidThrough = '2024-04-14' where "
                             "Name = 'Orvik Service Center'"));
    frm_Ship_Stuff& s = screen();
    const struct {
        const char* vendor;
        const char* shown; // empty: no warning
    } cases[] = {
        {"Acme Calibration Labs", "Approval lapsed on 3/14/24"},
        {"Orvik Service Center", "Approval ends on 4/14/24"},
        {"Zenith Metrology", "Not approved"},
    };
    // SCOPED_TRACE labels a failure with the vendor being checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vendor);
        chooseVendor(QString::fromLatin1(c.vendor));
        EXPECT_TRUE(s.lbl_Approval->isVisible());
        EXPECT_EQ(s.lbl_Approval->text(), QString::fromLatin1(c.shown));
    }
    // Moving Orvik's date one day later, from 4/14 to 4/15, is enough to lose the warning. So 4/14
    // is the last date the panel still warns about.
    asManager(QStringLiteral("update qv.ODQ_Vendors set AuditValidThrough = '2024-04-15' where "
                             "Name = 'Orvik Service Center'"));
    // Acme is chosen first so the label is showing. Choosing Orvik must then hide it, not just
    // leave it hidden.
    chooseVendor(QStringLiteral("Acme Calibration Labs"));
    chooseVendor(QStringLiteral("Orvik Service Center"));
    EXPECT_FALSE(s.lbl_Approval->isVisible());
    EXPECT_TRUE(script.prompts().isEmpty()); // told on the panel, never asked
    EXPECT_TRUE(errorLocations().isEmpty());
}

TEST_F(ShipScreenTest, ServicePanelsFollowTheOptions) {
    AppState& st = appState();
    // Clearing the third service label hides chkServType[2]: label N maps to box N-1.
    st.gOpt_ServiceTypeLabel_3.clear();
    // 129 is 128 + 1, so only bits 0 and 7 are set. The loop expects exactly boxes 0 and 7
    // checked.
    st.gOpt_ServiceTypedefault = 129;
    // A label of blanks counts as empty: opt_CalType[3] is disabled, not hidden.
    st.gOpt_CalTypeLabel_4 = QStringLiteral("  ");
    // This default is a zero-based index, so 1 checks opt_CalType[1].
    st.gOpt_CalTypedefault = 1;
    frm_Ship_Stuff& s = screen();
    EXPECT_TRUE(s.chkServType[2]->isHidden());
    EXPECT_FALSE(s.chkServType[1]->isHidden());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.chkServType[i]->isChecked(), i == 0 || i == 7) << i;
    EXPECT_TRUE(s.opt_CalType[1]->isChecked());
    EXPECT_FALSE(s.opt_CalType[3]->isEnabled());
    EXPECT_EQ(s.opt_CalType[0]->text(), QStringLiteral("ISO STD 17025"));
}

TEST_F(ShipScreenTest, VendorHeadClicksSortAscendingThenDescending) {
    frm_Ship_Stuff& s = screen();
    // The filter is switched off so all four vendors take part in the sort.
    s.chkFilter->click();
    // The first click on a column sorts ascending on that column's field.
    s.lb_Vendor_HeadClick(1); // Location
    EXPECT_EQ(s.vendorRows().sort(), QStringLiteral("[Location]"));
    EXPECT_EQ(s.lb_Vendor->itemText(0), QStringLiteral("Acme Calibration Labs")); // Austin
    // A second click on the same column flips the sort to descending.
    s.lb_Vendor_HeadClick(1);
    EXPECT_EQ(s.vendorRows().sort(), QStringLiteral("[Location] DESC"));
    EXPECT_EQ(s.lb_Vendor->itemText(0), QStringLiteral("Orvik Service Center")); // New York
    // A click on another column starts that one ascending again.
    s.lb_Vendor_HeadClick(0);
    EXPECT_EQ(s.vendorRows().sort(), QStringLiteral("[Name]"));
}

TEST_F(ShipScreenTest, VendorMapQuotesACityWithABlank) {
    frm_Ship_Stuff& s = screen();
    chooseVendor(QStringLiteral("Orvik Service Center"));
    s.mnuVendorMAp->trigger();
    ASSERT_EQ(script.shellOpens().size(), 1);
    // The query keeps "+ " between street words and wraps a city containing a blank in single
    // quotes.
    EXPECT_TRUE(script.shellOpens().first().endsWith(
        QStringLiteral("maps?q=1+ Main+ St,'New York',+NY+10001")))
        << script.shellOpens().first().toStdString();
    // Directions need the laboratory's own address.
    s.mnuDirToVendor->trigger();
    // The count stays at one: the directions entry opens nothing here.
    EXPECT_EQ(script.shellOpens().size(), 1);
}

TEST_F(ShipScreenTest, ClosingWithUnshippedItemsAsks) {
    frm_Ship_Stuff& s = screen();
    chooseVendor(QStringLiteral("Zenith Metrology"));
    enter(QStringLiteral("L1-0003, L1-0004, L1-0010"));
    // The timer tick is what enables Save once a vendor and items are present. Tests call it
    // directly instead of waiting for it.
    s.Timer1_Timer();
    ASSERT_TRUE(s.cmd_SaveRecord->isEnabled());
    // Cancel on the warning vetoes the close, so the screen stays visible.
    script.answer(ui::Answer::Cancel);
    s.close();
    EXPECT_TRUE(s.isVisible());
    ASSERT_EQ(script.prompts().size(), 1);
    const ui::Prompt& p = script.prompts().first();
    // The message is pinned exactly, including the double space after the item count.
    EXPECT_EQ(p.text, QStringLiteral("3  items have not been shipped. Close the form anyway?"));
    EXPECT_EQ(p.title, QStringLiteral("Warning..."));
    EXPECT_EQ(p.icon, ui::Icon::Warning);
    EXPECT_EQ(p.defaultButton, ui::Answer::Cancel);
    // Ok on the second close lets the window go.
    script.answer(ui::Answer::Ok);
    s.close();
    EXPECT_FALSE(s.isVisible());
}

TEST_F(ShipScreenTest, EscapeDoesNotCloseTheScreen) {
    frm_Ship_Stuff& s = screen();
    s.tb_WorkOrder->setFocus();
    // The key goes to whatever holds focus, as a real key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(s.isVisible());
}

TEST_F(ShipScreenTest, WithTheFilterOffNoVendorButtonIsUsableBeforeAVendorIsChosen) {
    // Written before screen() so the screen opens with the filter off.
    settings().setValue(QStringLiteral("Start/VendorFilters"), QStringLiteral("0000"));
    frm_Ship_Stuff& s = screen();
    EXPECT_FALSE(s.chkFilter->isChecked());
    EXPECT_EQ(s.lb_Vendor->count(), 4);
    // Every vendor-dependent button stays off while the full list is shown with none chosen.
    for (QToolButton* b :
         {s.cmd_GetRMA, s.cmd_SetBackDate, s.cmd_VendorNotes, s.cmd_VendorWEB, s.cmd_VendorMap})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(s.chkBlanket->isEnabled());
}

// A vendor picked in the open list is taken when the list closes; opening and
// closing it without a pick keeps what was typed. The flag columns stand
// centred under their heads.
TEST_F(ShipScreenTest, AVendorPickedInTheOpenListIsTakenWhenItCloses) {
    frm_Ship_Stuff& s = screen();
    chooseVendor(QStringLiteral("Zenith Metrology"));
    typeKeys(s.tb_POnumber, QStringLiteral("PO-77"));
    // listView() is the combo's multi-column popup view, used here to pick a row as a user would.
    QTreeView* list = s.lb_Vendor->listView();
    s.lb_Vendor->showPopup();
    ASSERT_TRUE(list->isVisible());
    // Closing the popup without a pick must not re-run the vendor choice, which would clear the
    // typed PO.
    s.lb_Vendor->hidePopup();
    EXPECT_EQ(s.tb_POnumber->text(), QStringLiteral("PO-77"));

    s.lb_Vendor->showPopup();
    list->setCurrentIndex(
        list->model()->index(s.lb_Vendor->findText(QStringLiteral("Acme Calibration Labs")), 0));
    // Return in the open list both closes it and applies the vendor, filling its contract PO and
    // blanket flag.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(s.lb_Vendor->currentText(), QStringLiteral("Acme Calibration Labs"));
    EXPECT_EQ(s.tb_POnumber->text(), QStringLiteral("BPO-7"));
    EXPECT_TRUE(s.chkBlanket->isChecked());
    EXPECT_TRUE(errorLocations().isEmpty());

    // The popup has eight columns. The first two are left-aligned and the flag columns are
    // centred.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(s.lb_Vendor->columnAlignment(c), c < 2 ? Qt::AlignLeft : Qt::AlignHCenter) << c;
}
