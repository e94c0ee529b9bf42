// Reopening a work order closed by mistake from the correction screen: the
// question names what happens and any calibration record the close wrote,
// nothing is written without a reason, and the grid shows the work order open.

#include "FixWorkordersTest.h"
#include "maintenance/dlg_ReopenReason.h"

#include <QLabel>
#include <QLineEdit>

namespace {

class ReopenTest : public FixWorkordersTest {
protected:
    // Seeded key of asset L1-0003, the asset of work order WO-0900.
    QString mtag() { return ownseed::mtagOf(*this, QStringLiteral("L1-0003")); }
    // Zero rows means the screen wrote no history for that work order.
    int historyRows(const char* workOrderNumber) {
        return scalar(QStringLiteral("SELECT count(*) FROM ODQ_WorkOrderHistory WHERE wTag = ?"),
                      {wTag(workOrderNumber)})
            .toInt();
    }
    // Gives the reason box the focus, as a click into it does.
    static void focusReason(dlg_ReopenReason& d) {
        // Making the dialog the active window first lets QApplication::focusWidget() return the
        // reason box, which the key clicks below are sent to.
        QApplication::setActiveWindow(&d);
        d.txt_Reason->setFocus();
    }
    // Calibration rows of the asset, counted to show that a reopen keeps them.
    int calibrations() {
        return scalar(QStringLiteral("SELECT count(*) FROM calibration WHERE mtag = ?"), {mtag()})
            .toInt();
    }
    void reopenCurrent() {
        QTest::mouseClick(screen().cmd_Reopen, Qt::LeftButton);
        // Delivers events still queued once the modal dialog has returned.
        QCoreApplication::processEvents();
        // The window is active again once the question has gone.
        QApplication::setActiveWindow(&screen());
    }
};

} // namespace

TEST_F(ReopenTest, NothingIsWrittenWithoutAReasonAndTheQuestionNamesTheCalibrationRecord) {
    // The close's calibration record: 2024-02-01 appears as 2/1/2024 in the question.
    exec(QStringLiteral("INSERT INTO calibration (ctag, mtag, Cdsrc, C2301) VALUES ('C-1', ?, "
                        "'ODQ', '2024-02-01')"),
         {mtag()});
    // Taken after the insert, so the final check includes record C-1.
    const int recordsBefore = calibrations();
    open();
    // The reopen acts on the current row.
    goTo(cell("WO-0900", "RMA"));

    QString question;
    bool blankRefused = false;
    script.onModal<dlg_ReopenReason>([&](dlg_ReopenReason& d) {
        question = d.lbl_Question->text();
        focusReason(d);
        // Three spaces count as no reason: Reopen must stay disabled.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("   "));
        blankRefused = !d.cmd_Reopen->isEnabled();
        // The click is tried anyway; if the dialog is still up, Cancel ends the modal loop so the
        // test goes on.
        QTest::mouseClick(d.cmd_Reopen, Qt::LeftButton);
        if (d.isVisible())
            QTest::mouseClick(d.cmd_Cancel, Qt::LeftButton);
    });
    reopenCurrent();
    EXPECT_TRUE(blankRefused);
    EXPECT_EQ(question, QStringLiteral(
                            "Reopen work order WO-0900 of asset L1-0003?\n\nIt becomes open again: "
                            "its receive date, final cost and certificate number are cleared and "
                            "its item's status is set as at shipping.\n\nA calibration record of "
                            "2/1/2024 was written for it; it stays."));
    // After the cancel the work order is still closed, with no history and no message box.
    EXPECT_EQ(stored("WO-0900", "WorkOrderStatus").toString(), QStringLiteral("Closed"));
    EXPECT_EQ(historyRows("WO-0900"), 0);
    EXPECT_TRUE(script.prompts().isEmpty()) << script.promptTexts().join(u'\n').toStdString();

    script.onModal<dlg_ReopenReason>([&](dlg_ReopenReason& d) {
        focusReason(d);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Closed the wrong line"));
        // Return in the reason box confirms the reopen without a click on Reopen.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    reopenCurrent();
    EXPECT_EQ(stored("WO-0900", "WorkOrderStatus").toString(), QStringLiteral("Open"));
    EXPECT_TRUE(stored("WO-0900", "ReceiveDate").isNull());
    EXPECT_TRUE(stored("WO-0900", "FinalCost").isNull());
    // The inventory row of the asset gets appState().gOpt_Phrase_Out, its status as at shipping.
    EXPECT_EQ(scalar(QStringLiteral("SELECT I4225 FROM inventory WHERE mtag = ?"), {mtag()}),
              appState().gOpt_Phrase_Out);
    // The reason is stored as a history row with ColumnName 'Reason' and Screen 'Reopen'.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NewValue FROM ODQ_WorkOrderHistory WHERE wTag = ? AND "
                                    "ColumnName = 'Reason' AND Screen = 'Reopen'"),
                     {wTag("WO-0900")})
                  .toString(),
              QStringLiteral("Closed the wrong line"));
    EXPECT_EQ(calibrations(), recordsBefore);
    EXPECT_EQ(cell("WO-0900", "WorkOrderStatus").data().toString(), QStringLiteral("Open"));
    EXPECT_TRUE(cell("WO-0900", "FinalCost").data().toString().isEmpty());
    // The reopen is written at once, so the screen holds no pending corrections.
    EXPECT_FALSE(screen().isDirty());
}

// What cannot be reopened is told, and no question is asked: an open work
// order; a closed one whose item is out again with another (named); one
// while corrections wait to be saved.
TEST_F(ReopenTest, WhatCannotBeReopenedIsToldWithoutAQuestion) {
    // An open work order WO-1200 on the same asset, shipped 2024-03-01 (3/1/2024 in the message),
    // means WO-0900's item is already out.
    exec(QStringLiteral("INSERT INTO ODQ_WorkOrders (wTag, WorkOrderStatus, WorkOrderNumber, vTag, "
                        "mTag, ShipDate) VALUES ('{5EED0000-0000-4000-8000-0000000000F1}', 'Open', "
                        "'WO-1200', ?, ?, '2024-03-01')"),
         {QString::fromLatin1(ownseed::kAcme), mtag()});
    open();
    int asked = 0;
    // Answers every reason dialog and counts them: one of the three attempts reaches the question,
    // and the other two get only a message.
    script.onEveryModal<dlg_ReopenReason>([&](dlg_ReopenReason& d) {
        ++asked;
        d.txt_Reason->setText(QStringLiteral("by mistake"));
        d.cmd_Reopen->click();
    });

    // WO-1001 is open, so it cannot be reopened.
    goTo(cell("WO-1001", "RMA"));
    reopenCurrent();
    goTo(cell("WO-0900", "RMA"));
    reopenCurrent();
    // The typed RMA leaves an unsaved correction, so the reopen is refused until it is saved.
    typeInto(cell("WO-0400", "RMA"), QStringLiteral("R-40"));
    reopenCurrent();

    EXPECT_EQ(asked, 1);
    // The messages in the order of the attempts.
    EXPECT_EQ(script.promptTexts(),
              (QStringList{
                  QStringLiteral("Work order WO-1001 of asset L1-0001 is not closed: only a closed "
                                 "work order can be reopened."),
                  QStringLiteral("Work order WO-0900 of asset L1-0003 was not reopened: its item "
                                 "is out with work order WO-1200, shipped 3/1/2024, and an item "
                                 "can have only one open work order. Close that one first.\n\n"
                                 "Nothing was changed."),
                  QStringLiteral("Save the changes first: a reopen is written at once.")}));
    EXPECT_EQ(stored("WO-0900", "WorkOrderStatus").toString(), QStringLiteral("Closed"));
    EXPECT_EQ(stored("WO-0400", "WorkOrderStatus").toString(), QStringLiteral("Closed"));
    EXPECT_EQ(historyRows("WO-0900"), 0);
}
