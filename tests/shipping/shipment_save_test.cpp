/*
 * Ships items through the screen's save and checks what reaches the database: work-order rows,
 * inventory status and the exact SQL batch text. SaveTest arranges two items for Zenith Metrology
 * and records every statement the connection sends from then on. It reads the written rows back in
 * a fixed item order. ship() runs the timer tick that enables Save and then clicks it, after each
 * test has queued its prompt answers on script. Other tests cover failure and rollback, items or
 * numbers taken by another shipment meanwhile, repeated clicks, refused cell input, reports,
 * number proposals and return dates. ClicksBehind feeds extra user clicks into a running save.
 * EmptyTablesSaveTest starts from empty own tables.
 */
#include "ShipScreenTest.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Line break used between statements in the batch. A batch starting with it shows that an empty
// part was still joined in.
const QString kCrLf = QStringLiteral("\r\n");

// More clicks on a button, arriving while the first one is handled: they are
// queued as the window system queues a user's clicks.
class ClicksBehind : public QObject {
public:
    // The filter is installed on the button itself. Only events sent to that button pass through
    // eventFilter.
    ClicksBehind(QWidget* button, int clicks) : mButton(button), mClicks(clicks) {
        button->installEventFilter(this);
    }
    // Number of extra clicks posted. The guard below uses it so they are posted once, on the first
    // release.
    int queued = 0;

protected:
    // On the first release it posts mClicks press and release pairs. They wait in the event queue
    // until the running click handler lets events in. The posted releases also pass here, but
    // queued is no longer zero then, so no more are added.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == mButton && event->type() == QEvent::MouseButtonRelease && queued == 0) {
            const QPoint centre = mButton->rect().center();
            for (; queued < mClicks; ++queued)
                for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(
                        mButton,
                        new QMouseEvent(type, centre, mButton->mapToGlobal(centre), Qt::LeftButton,
                                        type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                         : Qt::NoButton,
                                        Qt::NoModifier));
        }
        // Returning false lets the original event go on to the button, so the first click still
        // happens.
        return false;
    }

private:
    QWidget* mButton;
    int mClicks;
};

} // namespace

// Two LAB1 items for Zenith Metrology (no contract, no RMA needed), references typed.
class SaveTest : public ShipScreenTest {
protected:
    // The statement logger is installed last, so sent holds only what the save sends, not the
    // vendor and item lookups.
    void prepareTwoItems() {
        frm_Ship_Stuff& s = screen();
        chooseVendor(QStringLiteral("Zenith Metrology"));
        enter(QStringLiteral("L1-0003, L1-0004"));
        typeKeys(s.tb_WorkOrder, QStringLiteral("WO-5000"));
        typeKeys(s.tb_POnumber, QStringLiteral("PO-5000"));
        appState().gConn->setStatementLogger([this](const QString& sql) { sent << sql; });
    }
    // Assumes an answer for every prompt the save raises is already queued on script. An
    // unanswered prompt would leave the test without a response.
    void ship() {
        screen().Timer1_Timer();
        ASSERT_TRUE(screen().cmd_SaveRecord->isEnabled());
        screen().cmd_SaveRecord->click();
    }
    // Returns the first logged statement containing the work-order insert. The whole batch travels
    // as one string, so that includes any leading inventory update.
    QString batch() const {
        for (const QString& sql : sent)
            if (sql.contains(QStringLiteral("Insert into qv.ODQ_WorkOrders")))
                return sql;
        return {};
    }
    // Ordering by the boolean mTag = L1-0004 puts false before true. Row 0 is therefore L1-0003's
    // work order and row 1 is L1-0004's. Only WO-5000 rows are read, so rows inserted by other
    // work orders are not counted.
    QList<QVariantList> written() {
        return rows(
            QStringLiteral(
                "SELECT QuotedCost, Blanket, CreditCard, PowerCord, Manual, CalType, ShipDate, "
                "ExpRtnDate, WorkOrderStatus, RMA, PONumber, ServiceRequest_1, ServiceRequest_2, "
                "Other_3 FROM ODQ_WorkOrders WHERE WorkOrderNumber = 'WO-5000' ORDER BY mTag = ?"),
            {ownseed::mtagOf(*this, QStringLiteral("L1-0004"))});
    }
    // Reads column I4225 of the inventory row whose I4201 is the given asset, which the save sets
    // to '@Vendor'.
    QVariant status(const char* asset) {
        return scalar(QStringLiteral("SELECT I4225 FROM inventory WHERE I4201 = ?"),
                      {QString::fromLatin1(asset)});
    }
    // Every SQL statement the connection sent after prepareTwoItems, in order.
    QStringList sent;
};

TEST_F(SaveTest, TwoItemsBecomeTwoOpenWorkOrdersAndGoOut) {
    prepareTwoItems();
    frm_Ship_Stuff& s = screen();
    ASSERT_EQ(appState().gShipList.size(), 2);
    // Only the first item gets a cost. The second must be written as NULL, not zero.
    appState().gShipList[0][ShipListModel::Cost] = QStringLiteral("12.5");
    script.answer(ui::Answer::Ok);
    ship();

    // A cost is present, so the only question is about the missing RMA, answered with the queued
    // Ok.
    EXPECT_EQ(script.promptTexts(),
              QStringList{QStringLiteral("The RMA number is missing. Proceed anyway?")});
    const QList<QVariantList> r = written();
    ASSERT_EQ(r.size(), 2);
    EXPECT_DOUBLE_EQ(r[0][0].toDouble(), 12.5);
    EXPECT_TRUE(r[1][0].isNull());
    for (const QVariantList& w : r) {
        EXPECT_EQ(w[1].toInt(), 0);
        EXPECT_EQ(w[2].toInt(), 0);
        EXPECT_EQ(w[3], QVariant(QStringLiteral("No")));
        EXPECT_EQ(w[4], QVariant(QStringLiteral("No")));
        EXPECT_EQ(w[5], QVariant(QStringLiteral("ISO STD 17025")));
        EXPECT_EQ(w[6].toString(), QStringLiteral("2024-03-15"));
        EXPECT_EQ(w[7].toString(), QStringLiteral("2024-03-25"));
        EXPECT_EQ(w[8], QVariant(QStringLiteral("Open")));
        EXPECT_TRUE(w[9].isNull());
        EXPECT_EQ(w[10], QVariant(QStringLiteral("PO-5000")));
        EXPECT_EQ(w[11].toInt(), 1); // the preset service mask 128
        EXPECT_EQ(w[12].toInt(), 0);
    }
    EXPECT_EQ(status("L1-0003"), QVariant(QStringLiteral("@Vendor")));
    EXPECT_EQ(status("L1-0004"), QVariant(QStringLiteral("@Vendor")));

    const QString b = batch();
    EXPECT_TRUE(b.startsWith(QStringLiteral("Update LAB1.inventory set I4225 = '@Vendor' where "
                                            "mtag = '")));
    EXPECT_EQ(b.count(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, WorkOrderNumber, "
                                     "ShipDate, vTag, mTag, ")),
              2);
    // The cost 12.5 is written with two decimals, as '12.50', and only once, because the second
    // row has none.
    EXPECT_EQ(b.count(QStringLiteral("'12.50'")), 1);
    EXPECT_TRUE(b.contains(QStringLiteral("'WO-5000', '2024/03/15', '") +
                           QString::fromLatin1(ownseed::kZenith)));

    EXPECT_TRUE(s.isShipped());
    EXPECT_TRUE(s.cmd_Reports->isEnabled());
    EXPECT_TRUE(s.cmd_SaveRecord->isHidden());
    EXPECT_FALSE(s.cmd_ShipAnother->isHidden());
    EXPECT_TRUE(s.cmd_ShipAnother->isEnabled());
    EXPECT_FALSE(s.tb_AssetNumber->isEnabled());
    // The metrics view is shown once after a successful ship.
    EXPECT_EQ(metricsShown, 1);
    EXPECT_TRUE(errorLocations().isEmpty());
    // After shipping, closing asks nothing.
    s.close();
    EXPECT_FALSE(s.isVisible());
    // The count is still one, the RMA question from saving, so the close after shipping added no
    // prompt.
    EXPECT_EQ(script.prompts().size(), 1);
}

TEST_F(SaveTest, RmaOfTheFirstRowStandsInAndOther3EndsTheLists) {
    prepareTwoItems();
    ASSERT_EQ(appState().gShipList.size(), 2);
    appState().gShipList[0][ShipListModel::Rma] = QStringLiteral("R-77");
    typeKeys(screen().Included_3, QStringLiteral("Strap"));
    script.answer(ui::Answer::Ok);
    ship();
    // With an RMA present the RMA question is skipped. Missing costs now raise the cost question
    // instead.
    EXPECT_EQ(script.promptTexts(),
              QStringList{
                  QStringLiteral("No service cost information has been entered. Proceed anyway?")});
    const QList<QVariantList> r = written();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][9], QVariant(QStringLiteral("R-77")));
    EXPECT_EQ(r[1][9], QVariant(QStringLiteral("R-77")));
    EXPECT_EQ(r[1][13], QVariant(QStringLiteral("Strap")));
    const QString b = batch();
    // With Other_3 typed, the column list ends with "Other_3" followed by two blanks and the
    // closing parenthesis.
    EXPECT_TRUE(b.contains(QStringLiteral("Manual, Other_3  ) Values (")));
    EXPECT_TRUE(b.endsWith(QStringLiteral("'No', 'Strap');")));
}

TEST_F(SaveTest, WithoutOther3BothListsEndWithACommaAndTheStatusRule) {
    // With status updates off, the batch starts directly with the inserts and inventory status is
    // left unchanged.
    appState().gOpt_UpdateStatusOn_Out = false;
    prepareTwoItems();
    script.answer(ui::Answer::Ok);
    ship();
    const QString b = batch();
    EXPECT_FALSE(b.contains(QStringLiteral("Update ")));
    EXPECT_TRUE(b.startsWith(QStringLiteral("Insert into")));
    EXPECT_TRUE(b.contains(QStringLiteral("Manual,  ) Values (")));
    EXPECT_TRUE(b.endsWith(QStringLiteral("'No', );")));
    EXPECT_EQ(written().size(), 2);
    EXPECT_NE(status("L1-0003"), QVariant(QStringLiteral("@Vendor")));
}

TEST_F(SaveTest, AStatusFieldLeftBlankWritesNoUpdate) {
    // A field name of a single blank counts as none. No update is written, but its CrLf separator
    // still leads the batch.
    appState().gOpt_StatusField = QStringLiteral(" ");
    prepareTwoItems();
    script.answer(ui::Answer::Ok);
    ship();
    EXPECT_TRUE(batch().startsWith(kCrLf + QStringLiteral("Insert into")));
    EXPECT_EQ(written().size(), 2);
}

TEST_F(SaveTest, AFailingStatementLeavesNothingWrittenAndTheBatchOnTheClipboard) {
    const QString second = ownseed::mtagOf(*this, QStringLiteral("L1-0004"));
    // The trigger refuses only the second item's insert. The first insert and the status update
    // have already run by then and must be rolled back.
    exec(QStringLiteral("CREATE TRIGGER refuse_second BEFORE INSERT ON ODQ_WorkOrders "
                        "WHEN NEW.mTag = '%1' BEGIN SELECT RAISE(ABORT, 'refused here'); END")
             .arg(second));
    closeRaw();
    prepareTwoItems();
    frm_Ship_Stuff& s = screen();
    const QVariant before = status("L1-0003");
    script.answer(ui::Answer::Ok);
    ship();

    // Nothing from the batch survives: no work order, and the first item's status is unchanged.
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(status("L1-0003"), before);
    const QString b = batch();
    ASSERT_FALSE(b.isEmpty());
    // The failed batch is copied to the clipboard and is also the text of the second prompt.
    EXPECT_EQ(script.clipboard(), b);
    ASSERT_EQ(script.prompts().size(), 2);
    EXPECT_EQ(script.prompts().last().text, b);
    EXPECT_EQ(errorLocations(),
              QStringList{QStringLiteral("Sendaway.frm_Shipping.cmd_SaveRecord_Click")});
    EXPECT_TRUE(s.isShipped());
    EXPECT_FALSE(s.cmd_SaveRecord->isEnabled());
    EXPECT_TRUE(s.cmd_ShipAnother->isHidden());
    EXPECT_FALSE(s.cmd_Reports->isEnabled());
    EXPECT_TRUE(s.tb_AssetNumber->isEnabled());
    // The transaction is closed after the failure, not left open.
    EXPECT_FALSE(appState().gConn->inTransaction());
    s.Timer1_Timer();
    EXPECT_FALSE(s.cmd_SaveRecord->isEnabled());
}

TEST_F(SaveTest, ChecksBeforeSavingStopWithNothingWritten) {
    frm_Ship_Stuff& s = screen();
    // The first attempt has nothing listed. The second has items but no vendor, because the combo
    // was set to index -1.
    s.cmd_SaveRecord_Click();
    chooseVendor(QStringLiteral("Zenith Metrology"));
    s.lb_Vendor->setCurrentIndex(-1);
    enter(QStringLiteral("L1-0003"));
    s.cmd_SaveRecord_Click();
    chooseVendor(QStringLiteral("Zenith Metrology"));
    // The third attempt lacks both numbers and Cancel answers the warning. None of the three
    // writes a row, so the count equals the seeded work orders.
    script.answer(ui::Answer::Cancel);
    s.cmd_SaveRecord_Click();
    EXPECT_EQ(script.promptTexts(),
              (QStringList{"Select one or more items first...", "Select the vendor...",
                           "Both the PO Number and Work Order number are missing. Proceed "
                           "anyway?"}));
    ASSERT_EQ(script.prompts().size(), 3);
    EXPECT_EQ(script.prompts()[2].title, QStringLiteral("Warning..."));
    EXPECT_FALSE(s.isShipped());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ODQ_WorkOrders")).toInt(),
              int(ownseed::workOrders().size()));
}

TEST_F(SaveTest, ShipMoreEmptiesTheListAndKeepsTheVendor) {
    prepareTwoItems();
    frm_Ship_Stuff& s = screen();
    s.ShippingNotes->setPlainText(QStringLiteral("Fragile"));
    script.answer(ui::Answer::Ok);
    ship();
    // Ship Another clears the list, notes and both numbers but keeps the vendor. It leaves focus
    // in the asset field for the next item.
    s.cmd_ShipAnother->click();
    EXPECT_TRUE(appState().gShipList.isEmpty());
    EXPECT_FALSE(s.isShipped());
    EXPECT_FALSE(s.cmd_SaveRecord->isHidden());
    EXPECT_FALSE(s.cmd_SaveRecord->isEnabled());
    EXPECT_TRUE(s.cmd_ShipAnother->isHidden());
    EXPECT_FALSE(s.cmd_Reports->isEnabled());
    EXPECT_TRUE(s.ShippingNotes->toPlainText().isEmpty());
    EXPECT_TRUE(s.tb_WorkOrder->text().isEmpty());
    EXPECT_TRUE(s.tb_POnumber->text().isEmpty());
    EXPECT_EQ(s.lb_Vendor->currentText(), QStringLiteral("Zenith Metrology"));
    EXPECT_TRUE(s.tb_AssetNumber->isEnabled());
    EXPECT_FALSE(s.ck_CreditCard->isEnabled()); // still no credit-card number
    EXPECT_TRUE(s.tb_AssetNumber->hasFocus());
}

TEST_F(SaveTest, ReportsWithoutTemplatesTellAndSwitchOff) {
    prepareTwoItems();
    frm_Ship_Stuff& s = screen();
    script.answer(ui::Answer::Ok);
    ship();
    // The report directory holds no .rpt file here, so Reports tells the user and switches itself
    // off.
    s.cmd_Reports->click();
    ASSERT_EQ(script.prompts().size(), 2);
    EXPECT_EQ(script.prompts().last().text,
              QStringLiteral("There are no ODQ reports available. See the manual about this "
                             "type of report."));
    EXPECT_EQ(script.prompts().last().title, QStringLiteral("Notice"));
    EXPECT_EQ(script.prompts().last().icon, ui::Icon::Warning);
    EXPECT_FALSE(s.cmd_Reports->isEnabled());
}

TEST_F(SaveTest, ReportsHandTheShippedItemsToTheTemplateScreen) {
    // An empty file with this name is enough for Reports to go on to the template screen.
    QFile file(QDir(reportDir()).filePath(QStringLiteral("ODQ_RT_Shipping.rpt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString caption;
    bool fromShipping = false;
    // Records the caption and the shipping flag as they stand when the template screen is opened.
    // Returning true reports it as opened.
    reportsOpener = [&](const QString& c) {
        caption = c;
        fromShipping = appState().gFromShipping;
        return true;
    };
    prepareTwoItems();
    script.answer(ui::Answer::Ok);
    ship();
    mScreen->cmd_Reports->click();
    EXPECT_EQ(caption, QStringLiteral("Shipping Reports"));
    EXPECT_TRUE(fromShipping);
    // The flag is set only while the template screen runs and is cleared afterwards.
    EXPECT_FALSE(appState().gFromShipping);
    // The selection lists both shipped mtags in list order and keeps only open work orders. Note
    // the two blanks before "and".
    EXPECT_EQ(appState().gReportSelection,
              QStringLiteral("{ODQ_WorkOrders.mtag} in [\"%1\", \"%2\"]  and "
                             "{ODQ_WorkOrders.WorkOrderStatus} = \"open\"")
                  .arg(ownseed::mtagOf(*this, QStringLiteral("L1-0003")),
                       ownseed::mtagOf(*this, QStringLiteral("L1-0004"))));
}

TEST_F(SaveTest, CreditCardAndBlanketOrderExcludeEachOther) {
    appState().gOpt_CreditCardNumber = QStringLiteral("VISA-1111");
    frm_Ship_Stuff& s = screen();
    chooseVendor(QStringLiteral("Acme Calibration Labs")); // contract BPO-7
    ASSERT_TRUE(s.chkBlanket->isChecked());
    // Checking the credit card clears the blanket and puts the card number into the PO field as
    // read-only.
    s.ck_CreditCard->click();
    EXPECT_TRUE(s.ck_CreditCard->isChecked());
    EXPECT_FALSE(s.chkBlanket->isChecked());
    EXPECT_EQ(s.tb_POnumber->text(), QStringLiteral("VISA-1111"));
    EXPECT_TRUE(s.tb_POnumber->isReadOnly());
    EXPECT_FALSE(s.cmd_GetPO->isEnabled());
    // Unchecking it empties the field and makes it editable again. The blanket is not re-checked
    // on its own.
    s.ck_CreditCard->click();
    EXPECT_TRUE(s.tb_POnumber->text().isEmpty());
    EXPECT_FALSE(s.tb_POnumber->isReadOnly());
    EXPECT_TRUE(s.cmd_GetPO->isEnabled());
    // Re-checking the blanket restores the contract PO BPO-7.
    s.chkBlanket->click();
    EXPECT_TRUE(s.chkBlanket->isChecked());
    EXPECT_EQ(s.tb_POnumber->text(), QStringLiteral("BPO-7"));
    EXPECT_TRUE(s.tb_POnumber->isReadOnly());
    s.chkBlanket->click();
    EXPECT_TRUE(s.tb_POnumber->text().isEmpty());
    EXPECT_FALSE(s.ck_CreditCard->isChecked());
}

TEST_F(SaveTest, SetReturnDateSkipsTheWeekend) {
    // The fixed clock makes the start day known: Tuesday 12 March.
    Clock::setFixed(QDateTime(QDate(2024, 3, 12), QTime(9, 0))); // a Tuesday
    asManager(QStringLiteral("update qv.ODQ_Vendors set AvgTimeGone = 5 where vTag = ?"),
              {QString::fromLatin1(ownseed::kAcme)});
    frm_Ship_Stuff& s = screen();
    chooseVendor(QStringLiteral("Acme Calibration Labs"));
    enter(QStringLiteral("L1-0003, L1-0004"));
    // Twelve plus the vendor's five days gives Sunday the 17th, which moves to Monday the 18th.
    // Every listed row gets that date.
    s.cmd_SetBackDate->click();
    for (const ShipListRow& row : appState().gShipList)
        EXPECT_EQ(row.value(ShipListModel::ReturnDate), QVariant(QDate(2024, 3, 18)));
}

TEST_F(SaveTest, NumberButtonsProposeTheSuccessorOfTheGreatest) {
    frm_Ship_Stuff& s = screen();
    s.cmd_GetWO->click();
    // The proposal is the successor of the greatest existing number, so WO-BLANL is one past the
    // greatest work order.
    EXPECT_EQ(s.tb_WorkOrder->text(), QStringLiteral("WO-BLANL"));
    chooseVendor(QStringLiteral("Zenith Metrology"));
    s.cmd_GetPO->click();
    EXPECT_EQ(s.tb_POnumber->text(), QStringLiteral("VISA-4243"));
    // Every PO starting with V or PO becomes A99, so the greatest is now A99. Its successor
    // carries, 99 becomes 00 and A becomes B, giving B00.
    asManager(QStringLiteral("update qv.ODQ_WorkOrders set PONumber = 'A99' where PONumber "
                             "like 'V%' or PONumber like 'PO%'"));
    s.cmd_GetPO->click();
    EXPECT_EQ(s.tb_POnumber->text(), QStringLiteral("B00"));
}

class EmptyTablesSaveTest : public ShipScreenTest {
protected:
    // Only the screen's own tables are created, with no rows, so neither number has a greatest
    // value to follow.
    void arrangeTables() override { ownseed::createOwnTables(*this); }
};

TEST_F(EmptyTablesSaveTest, NumberButtonsStartAtThousand) {
    frm_Ship_Stuff& s = screen();
    s.cmd_GetWO->click();
    s.cmd_GetPO->click();
    EXPECT_EQ(s.tb_WorkOrder->text(), QStringLiteral("1000"));
    EXPECT_EQ(s.tb_POnumber->text(), QStringLiteral("1000"));
}

TEST_F(SaveTest, ACellBeingEditedIsSavedWithTheShipment) {
    prepareTwoItems();
    frm_Ship_Stuff& s = screen();
    s.Grid->setCurrentIndex(s.shipListModel().index(1, ShipListModel::Rma));
    // The typed text is still in the open cell editor when the save starts.
    typeKeys(s.Grid, QStringLiteral("R-9"));
    s.Timer1_Timer();
    // The save must take the editor's pending text, so row 1 is written with R-9.
    s.cmd_SaveRecord_Click(); // as Alt+S would, the focus still in the cell
    const QList<QVariantList> r = written();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[1][9], QVariant(QStringLiteral("R-9")));
}

// Another workstation ships one of the listed items between its entry here
// and the save: the save names it, writes nothing and leaves the screen ready,
// so that the user takes it off the list and ships the rest.
TEST_F(SaveTest, AnItemShippedElsewhereMeanwhileIsNamedAndTheScreenStaysReady) {
    prepareTwoItems();
    frm_Ship_Stuff& s = screen();
    // An open work order for L1-0003 is inserted under another number. The save must spot it even
    // though it is not WO-5000.
    asManager(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag, WorkOrderNumber) "
                             "values ('{ELSEWHERE}', ?, ?, 'WO-OTHER')"),
              {QString::fromLatin1(ownseed::kAcme), ownseed::mtagOf(*this, "L1-0003")});
    const QVariant before = status("L1-0004");
    script.answer(ui::Answer::Ok);
    ship();

    ASSERT_EQ(script.prompts().size(), 2);
    const ui::Prompt& told = script.prompts()[1];
    EXPECT_EQ(told.text, QStringLiteral("These items went out with another shipment "
                                        "meanwhile:\n\nL1-0003\n\nNothing has been shipped. Take "
                                        "them off the list (select the row and press Delete) "
                                        "and ship the rest."));
    EXPECT_EQ(told.icon, ui::Icon::Warning);
    // Nothing is written, including the other item's status. The screen returns to the ready state
    // with Save and the timer active.
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(status("L1-0004"), before);
    EXPECT_FALSE(s.isShipped());
    EXPECT_TRUE(s.cmd_SaveRecord->isEnabled());
    EXPECT_FALSE(s.cmd_SaveRecord->isHidden());
    EXPECT_TRUE(s.cmd_ShipAnother->isHidden());
    EXPECT_TRUE(s.Timer1->isActive());
    EXPECT_TRUE(s.tb_AssetNumber->isEnabled());
    EXPECT_FALSE(appState().gConn->inTransaction());
    EXPECT_TRUE(errorLocations().isEmpty());

    // Delete on the item's row takes it off; the rest ships.
    s.Grid->setFocus();
    // With focus on the grid, Delete on the item's row removes it from the list.
    s.Grid->setCurrentIndex(s.shipListModel().index(0, ShipListModel::Asset));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(listedAssets(), QStringList{QStringLiteral("L1-0004")});
    script.answer(ui::Answer::Ok);
    // Only L1-0004 is shipped, so one WO-5000 row is written.
    ship();
    const QList<QVariantList> r = written();
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(s.isShipped());
    EXPECT_EQ(status("L1-0004"), QVariant(QStringLiteral("@Vendor")));
}

// A number "#" proposed that another shipment took meanwhile is not written
// twice: the next one is proposed and the user decides.
TEST_F(SaveTest, ATakenProposalIsProposedAgainAndCancelWritesNothing) {
    frm_Ship_Stuff& s = screen();
    chooseVendor(QStringLiteral("Zenith Metrology"));
    enter(QStringLiteral("L1-0003"));
    // The proposal is WO-BLANL. The row inserted below takes that number first, even with a Closed
    // status.
    s.cmd_GetWO->click();
    ASSERT_EQ(s.tb_WorkOrder->text(), QStringLiteral("WO-BLANL"));
    typeKeys(s.tb_POnumber, QStringLiteral("PO-5000"));
    asManager(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag, WorkOrderNumber, "
                             "WorkOrderStatus) values ('{ELSEWHERE}', ?, 'M-X', 'WO-BLANL', "
                             "'Closed')"),
              {QString::fromLatin1(ownseed::kAcme)});
    const QString question = QStringLiteral(
        "Another shipment took the work order number WO-BLANL meanwhile; the next one is "
        "WO-BLANM.\n\nShip with the next number?");
    const QString count = QStringLiteral("SELECT count(*) FROM ODQ_WorkOrders");
    const int before = scalar(count).toInt();

    // Ok answers the RMA question and Cancel refuses the next number. Nothing is written and the
    // field keeps the old proposal.
    script.answer({ui::Answer::Ok, ui::Answer::Cancel});
    ship();
    ASSERT_EQ(script.prompts().size(), 2);
    EXPECT_EQ(script.prompts()[1].text, question);
    EXPECT_EQ(script.prompts()[1].buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(scalar(count).toInt(), before);
    EXPECT_FALSE(s.isShipped());
    EXPECT_TRUE(s.cmd_SaveRecord->isEnabled());
    EXPECT_EQ(s.tb_WorkOrder->text(), QStringLiteral("WO-BLANL"));

    // This time both answers are Ok. The shipment goes out as WO-BLANM and the field shows it.
    script.answer({ui::Answer::Ok, ui::Answer::Ok});
    ship();
    ASSERT_EQ(script.prompts().size(), 4);
    EXPECT_EQ(script.prompts()[3].text, question);
    EXPECT_TRUE(s.isShipped());
    EXPECT_EQ(s.tb_WorkOrder->text(), QStringLiteral("WO-BLANM"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT mTag FROM ODQ_WorkOrders WHERE WorkOrderNumber = "
                                    "'WO-BLANM'")),
              QVariant(ownseed::mtagOf(*this, "L1-0003")));
}

// A number the user typed is the user's: written as typed, even when another
// work order has it (a shipment in parts under one reference).
TEST_F(SaveTest, ATypedNumberIsWrittenAsTyped) {
    frm_Ship_Stuff& s = screen();
    chooseVendor(QStringLiteral("Zenith Metrology"));
    enter(QStringLiteral("L1-0003"));
    s.cmd_GetWO->click();
    // The proposal is replaced by typing, so the number counts as typed and is not checked against
    // other shipments.
    s.tb_WorkOrder->clear();
    typeKeys(s.tb_WorkOrder, QStringLiteral("WO-1001"));
    typeKeys(s.tb_POnumber, QStringLiteral("PO-5000"));
    script.answer(ui::Answer::Ok);
    ship();
    EXPECT_EQ(script.prompts().size(), 1);
    EXPECT_TRUE(s.isShipped());
    // Two rows carry WO-1001: one that existed before and the one just written, with no question
    // about the duplicate.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ODQ_WorkOrders WHERE WorkOrderNumber "
                                    "= 'WO-1001'"))
                  .toInt(),
              2);
}

// Three quick clicks on Ship: the second and third arrive while the first
// one's save runs, and wait in the queue for it to let events in.
TEST_F(SaveTest, QuickClicksShipOnce) {
    prepareTwoItems();
    frm_Ship_Stuff& s = screen();
    script.answer({ui::Answer::Ok, ui::Answer::Ok, ui::Answer::Ok});
    s.Timer1_Timer();
    ASSERT_TRUE(s.cmd_SaveRecord->isEnabled());
    // Two more clicks are queued behind the real one while its save runs.
    ClicksBehind behind(s.cmd_SaveRecord, 2);
    QTest::mouseClick(s.cmd_SaveRecord, Qt::LeftButton);
    // Delivers the queued clicks. They must not start a second save: still two rows, one prompt.
    QCoreApplication::processEvents();
    EXPECT_EQ(behind.queued, 2);
    EXPECT_EQ(written().size(), 2);
    EXPECT_EQ(script.prompts().size(), 1);
    EXPECT_TRUE(s.isShipped());
}

// A cost the cell refuses stops the save however it starts (the Alt key
// leaves the focus in the cell): nothing is written, the typed text stays.
TEST_F(SaveTest, ARefusedCostStopsTheSave) {
    prepareTwoItems();
    frm_Ship_Stuff& s = screen();
    ASSERT_EQ(appState().gShipList.size(), 2);
    s.Grid->setFocus();
    s.Grid->setCurrentIndex(s.shipListModel().index(0, ShipListModel::Cost));
    // Three characters that are not a valid number are typed into the first row's cost cell.
    typeKeys(s.Grid, QStringLiteral("1.2.3"));
    s.Timer1_Timer();
    // The editor still holds focus, so the save must validate the pending text first.
    s.cmd_SaveRecord_Click(); // as Alt+S would
    ASSERT_EQ(script.prompts().size(), 1);
    // The refusal is the only prompt: the save stops before any of its own questions.
    EXPECT_EQ(script.prompts()[0].text, QStringLiteral("Cost: \"1.2.3\" is not a number."));
    EXPECT_TRUE(written().isEmpty());
    EXPECT_FALSE(s.isShipped());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("1.2.3"));
    // The model keeps its previous cost. The refused text stays only in the editor.
    EXPECT_EQ(appState().gShipList.first().value(ShipListModel::Cost),
              QVariant(QStringLiteral("0.00")));
}
