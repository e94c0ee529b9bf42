// Closing work orders from the check-in screen: one or several per click, one
// transaction per click, the rows that leave the list, and what a failure
// leaves behind.

#include "ReceivingTest.h"

namespace {

// The item status under the preset options after a close.
const QString kPhraseIn = QStringLiteral("In");
// The status markOut writes, which must stay when a click writes nothing.
const QString kOut = QStringLiteral("@Vendor");

} // namespace

// The items of the three work orders multi-close tests select, as shipping
// leaves them.
void ReceivingTest::markOut() {
    asManager(QStringLiteral("Update qv.inventory set I4225 = '@Vendor' where I4201 in "
                             "('L1-0001', 'L2-0001', 'STD-0001')"));
}

// CloseWO_Cal[1] closes without a calibration record. It writes the receive date, cost, cert
// number and notes of the current row only, then marks the item In.
TEST_F(ReceivingTest, JustCloseWritesTheCloseDataAndTheStatus) {
    frm_Stuffs_Back& s = openScreen();
    clickRow("WO-0998");
    const int row = s.Grid->currentIndex().row();
    s.TDBDate1->setDate(QDate(2024, 3, 14));
    // Six backspaces remove the six characters of the bound "250.00" before the new cost is typed.
    typeIntoFocused(s.TDBNumber1, QStringLiteral("\b\b\b\b\b\b1,300.5"));
    typeIntoFocused(s.txtFields2, QStringLiteral("C'1"));
    typeIntoFocused(s.txtFields5, QStringLiteral("back ok"));
    s.CloseWO_Cal[1]->click();

    EXPECT_EQ(statusOf("WO-0998"), QStringLiteral("Closed"));
    EXPECT_EQ(columnOf("WO-0998", "ReceiveDate").toString(), QStringLiteral("2024-03-14"));
    EXPECT_DOUBLE_EQ(columnOf("WO-0998", "FinalCost").toDouble(), 1300.5);
    EXPECT_EQ(columnOf("WO-0998", "CertNumber").toString(), QStringLiteral("C'1"));
    EXPECT_EQ(columnOf("WO-0998", "Notes").toString(), QStringLiteral("back ok"));
    EXPECT_EQ(itemStatus("L1-0002").toString(), kPhraseIn);
    // Only the current row is closed.
    EXPECT_EQ(statusOf("WO-1001"), QStringLiteral("Open"));
    EXPECT_FALSE(appState().gConn->inTransaction());

    EXPECT_EQ(rowOf("WO-0998"), -1);
    EXPECT_EQ(s.listRows().recordCount(), 4);
    EXPECT_EQ(script.pauses(), QList<int>{250});
    // The metrics callback given to the screen runs once per successful close.
    EXPECT_EQ(metricsShown, 1);
    // The row that took the closed one's place is current and filled; the
    // receive date stays for the next item.
    EXPECT_EQ(s.Grid->currentIndex().row(), row);
    EXPECT_EQ(s.TDBDate1->date(), QDate(2024, 3, 14));
    EXPECT_EQ(s.txtFields2->text(), QString());
    EXPECT_TRUE(s.CloseWO_Cal[0]->isEnabled());
    EXPECT_TRUE(s.CloseWO_Cal[1]->isEnabled());
    EXPECT_TRUE(errorLocations().isEmpty());
}

// The cost is read in the user's locale: German "12,5" is 12.5, not 125, and "1.300,50" is 1300.5.
TEST_F(ReceivingTest, FinalCostIsWrittenAsTheNumberTypedInTheUsersLocale) {
    const struct {
        QLocale locale;
        const char* typed;
        double stored;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "1,300.50", 1300.5},
        {QLocale(QLocale::German, QLocale::Germany), "1.300,50", 1300.5},
        {QLocale(QLocale::German, QLocale::Germany), "12,5", 12.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from an open WO-1001 on a fresh copy of the host.
        reseed();
        Locale::setUserLocale(c.locale);
        frm_Stuffs_Back& s = openScreen();
        s.TDBNumber1->clear();
        typeIntoFocused(s.TDBNumber1, QString::fromLatin1(c.typed));
        s.CloseWO_Cal[1]->click();
        EXPECT_EQ(statusOf("WO-1001"), QStringLiteral("Closed"));
        EXPECT_DOUBLE_EQ(columnOf("WO-1001", "FinalCost").toDouble(), c.stored);
        EXPECT_TRUE(errorLocations().isEmpty());
    }
}

// Three selected work orders close in one click. They share the notes and receive date, while cost
// and cert number stay null because those boxes are locked. The items change status only when
// gOpt_UpdateStatusOn_In is on.
TEST_F(ReceivingTest, MultiCloseClosesEverySelectedWorkOrder) {
    for (bool statusOn : {true, false}) {
        SCOPED_TRACE(statusOn);
        reseed();
        appState().gOpt_UpdateStatusOn_In = statusOn;
        markOut();
        frm_Stuffs_Back& s = openScreen();
        QStringList& sent = logStatements();
        s.chkMultiItemClose->click();
        clickRow("WO-1001");
        clickRow("WO-2001", Qt::ControlModifier);
        clickRow("WO-0500", Qt::ControlModifier);
        s.txtFields5->clear();
        typeIntoFocused(s.txtFields5, QStringLiteral("batch"));
        s.CloseWO_Cal[1]->click();

        for (const char* wo : {"WO-1001", "WO-2001", "WO-0500"}) {
            EXPECT_EQ(statusOf(wo), QStringLiteral("Closed")) << wo;
            EXPECT_EQ(columnOf(wo, "Notes").toString(), QStringLiteral("batch")) << wo;
            EXPECT_EQ(columnOf(wo, "ReceiveDate").toString(), QStringLiteral("2024-03-15"));
            EXPECT_FALSE(columnOf(wo, "FinalCost").isValid()) << wo;
            EXPECT_FALSE(columnOf(wo, "CertNumber").isValid()) << wo;
        }
        for (const char* asset : {"L1-0001", "L2-0001", "STD-0001"})
            EXPECT_EQ(itemStatus(asset).toString(), statusOn ? kPhraseIn : kOut) << asset;
        // Three inventory updates when the option is on, none when it is off.
        EXPECT_EQ(sent.filter(QStringLiteral(".inventory set")).size(), statusOn ? 3 : 0);
        EXPECT_EQ(sent.filter(QStringLiteral("Update qv.ODQ_Workorders")).size(), 3);
        EXPECT_EQ(statusOf("WO-0998"), QStringLiteral("Open"));
        // Five rows minus the three closed leaves WO-0998 and WO-3001. Close && Cal stays disabled
        // because multi-close is still on.
        EXPECT_EQ(s.listRows().recordCount(), 2);
        EXPECT_EQ(s.Grid->selectionModel()->selectedRows().size(), 1);
        EXPECT_FALSE(s.CloseWO_Cal[0]->isEnabled());
        EXPECT_TRUE(s.CloseWO_Cal[1]->isEnabled());
    }
}

// A selection of one in multi-close mode still closes, with a null cost because the cost box is
// empty.
TEST_F(ReceivingTest, OneSelectedRowInMultiCloseModeClosesByItself) {
    frm_Stuffs_Back& s = openScreen();
    s.chkMultiItemClose->click();
    clickRow("WO-2001");
    s.CloseWO_Cal[1]->click();
    EXPECT_EQ(statusOf("WO-2001"), QStringLiteral("Closed"));
    EXPECT_FALSE(columnOf("WO-2001", "FinalCost").isValid());
    EXPECT_EQ(s.listRows().recordCount(), 4);
}

// The click must write nothing and warn, naming the work order and its asset. It then rereads the
// list but keeps what was typed and the rest of the selection, and the next click closes what is
// left.
TEST_F(ReceivingTest, WorkOrderClosedElsewhereIsNamedAndTheListReadAgain) {
    for (bool several : {true, false}) {
        SCOPED_TRACE(several);
        reseed();
        markOut();
        frm_Stuffs_Back& s = openScreen();
        // Counts earlier prompts, so only the ones this click raises are compared.
        const qsizetype told = script.prompts().size();
        const int shown = metricsShown;
        if (several) {
            s.chkMultiItemClose->click();
            clickRow("WO-1001");
            clickRow("WO-2001", Qt::ControlModifier);
            clickRow("WO-0500", Qt::ControlModifier);
        } else {
            clickRow("WO-2001");
            s.TDBNumber1->clear();
            typeIntoFocused(s.TDBNumber1, QStringLiteral("75.5"));
            typeIntoFocused(s.txtFields2, QStringLiteral("C-9"));
        }
        s.TDBDate1->clear();
        // Typed in the US date form of the preset locale.
        typeIntoFocused(s.TDBDate1, QStringLiteral("3/14/2024"));
        s.txtFields5->clear();
        typeIntoFocused(s.txtFields5, QStringLiteral("typed"));
        // Another workstation closes one of them between listing and clicking.
        asManager(QStringLiteral("Update qv.ODQ_WorkOrders set WorkOrderStatus = 'Closed', "
                                 "Notes = 'elsewhere' where WorkOrderNumber = 'WO-2001'"));
        QTest::mouseClick(s.CloseWO_Cal[1], Qt::LeftButton);

        ASSERT_EQ(script.promptTexts().mid(told),
                  QStringList{"Work order WO-2001 (asset L2-0001) was closed or deleted on "
                              "another workstation since the list was read. Nothing was saved. "
                              "The list now shows the work orders that are still open."});
        EXPECT_EQ(script.prompts().at(told).icon, ui::Icon::Warning);
        // Nothing of the click was written.
        EXPECT_EQ(statusOf("WO-1001"), QStringLiteral("Open"));
        EXPECT_EQ(statusOf("WO-0500"), QStringLiteral("Open"));
        EXPECT_EQ(columnOf("WO-2001", "Notes").toString(), QStringLiteral("elsewhere"));
        for (const char* asset : {"L1-0001", "L2-0001", "STD-0001"})
            EXPECT_EQ(itemStatus(asset).toString(), kOut) << asset;
        EXPECT_FALSE(appState().gConn->inTransaction());
        EXPECT_EQ(metricsShown, shown);
        // The list shows what is still open; what was typed stays.
        EXPECT_EQ(s.listRows().recordCount(), 4);
        EXPECT_EQ(rowOf("WO-2001"), -1);
        EXPECT_EQ(s.TDBDate1->date(), QDate(2024, 3, 14));
        EXPECT_EQ(s.txtFields5->toPlainText(), QStringLiteral("typed"));
        EXPECT_TRUE(s.notesDirty());
        // In single mode the typed cost stays and is shown formatted to two decimals.
        EXPECT_EQ(s.TDBNumber1->text(), several ? QString() : QStringLiteral("75.50"));
        EXPECT_EQ(s.txtFields2->text(), several ? QString() : QStringLiteral("C-9"));
        // Multi-close keeps WO-1001 and WO-0500 selected. Single mode has one selected row, which
        // the next click closes as WO-1001.
        EXPECT_EQ(s.Grid->selectionModel()->selectedRows().size(), several ? 2 : 1);
        EXPECT_TRUE(s.CloseWO_Cal[1]->isEnabled());

        // The next click closes what is left of the selection with the typed values.
        QTest::mouseClick(s.CloseWO_Cal[1], Qt::LeftButton);
        // The second click raises no further prompt.
        EXPECT_EQ(script.prompts().size(), told + 1);
        if (several) {
            EXPECT_EQ(statusOf("WO-1001"), QStringLiteral("Closed"));
        }
        const char* closed = several ? "WO-0500" : "WO-1001";
        EXPECT_EQ(statusOf(closed), QStringLiteral("Closed"));
        EXPECT_EQ(columnOf(closed, "Notes").toString(), QStringLiteral("typed"));
        EXPECT_EQ(columnOf(closed, "ReceiveDate").toString(), QStringLiteral("2024-03-14"));
        if (!several) {
            // Only single mode carries the typed cost into the close.
            EXPECT_DOUBLE_EQ(columnOf(closed, "FinalCost").toDouble(), 75.5);
        }
    }
}

// Closing the only listed row warns "No remaining items", hides the screen, disables the button
// and grid, and blanks the description.
TEST_F(ReceivingTest, ClosingTheLastRowClosesTheScreen) {
    asManager(QStringLiteral("Update qv.ODQ_WorkOrders set WorkOrderStatus = 'Closed' where "
                             "WorkOrderNumber <> 'WO-1001'"));
    frm_Stuffs_Back& s = openScreen();
    ASSERT_EQ(s.listRows().recordCount(), 1);
    s.CloseWO_Cal[1]->click();
    EXPECT_EQ(statusOf("WO-1001"), QStringLiteral("Closed"));
    ASSERT_EQ(script.promptTexts(), QStringList{"No remaining items"});
    EXPECT_EQ(script.prompts().at(0).icon, ui::Icon::Warning);
    EXPECT_EQ(script.prompts().at(0).title, QStringLiteral("Notice"));
    EXPECT_FALSE(s.isVisible());
    EXPECT_FALSE(s.CloseWO_Cal[1]->isEnabled());
    EXPECT_FALSE(s.Grid->isEnabled());
    EXPECT_TRUE(s.lbl_AssetNumber->text().isEmpty());
}

// With five rows listed, closing row 4 makes row 3 current and binds its cost.
TEST_F(ReceivingTest, ClosingTheLastRowOfALongerListMakesTheOneBeforeItCurrent) {
    frm_Stuffs_Back& s = openScreen();
    clickRow("WO-3001");
    ASSERT_EQ(s.Grid->currentIndex().row(), 4);
    s.CloseWO_Cal[1]->click();
    EXPECT_EQ(s.Grid->currentIndex().row(), 3);
    EXPECT_EQ(s.listRows().valueAt(3, 4).toString(), QStringLiteral("WO-0998"));
    EXPECT_EQ(s.TDBNumber1->text(), QStringLiteral("250.00"));
}

// The second, third and fourth clicks arrive while the first close is still sending statements,
// and all of them are ignored. Index 1 is Just Close; index 0 is Close && Cal, which goes through
// the save form.
TEST_F(ReceivingTest, ClickingAgainWhileACloseRunsDoesNothing) {
    for (int index : {1, 0}) {
        SCOPED_TRACE(index);
        reseed();
        frm_Stuffs_Back& s = openScreen();
        ASSERT_EQ(rowOf("WO-1001"), 0);
        if (index == 0)
            script.onModal<frm_Save_Cal>([](frm_Save_Cal& f) { f.cmd_Save->click(); });
        int clicksDelivered = 0;
        // The counter injects the extra clicks after the first statement only, so statements from
        // a nested close cannot inject again.
        CheckIn::setAfterStatementHook([&](const QString&) {
            if (clicksDelivered++ > 0)
                return;
            // Clicks queued behind the first, as a user's impatient clicks
            // arrive while its statements run: on the button, on either
            // button, and one that slipped through to the handler itself.
            for (QPushButton* b : s.CloseWO_Cal)
                QTest::mouseClick(b, Qt::LeftButton);
            s.CloseWO_Cal_Click(index);
            QCoreApplication::processEvents();
        });
        QTest::mouseClick(s.CloseWO_Cal[index], Qt::LeftButton);
        // Cleared at once, so nothing that follows runs the injection.
        CheckIn::setAfterStatementHook({});

        EXPECT_EQ(statusOf("WO-1001"), QStringLiteral("Closed"));
        // The row that took its place was not closed by a second click.
        EXPECT_EQ(statusOf("WO-2001"), QStringLiteral("Open"));
        EXPECT_EQ(s.listRows().recordCount(), 4);
        // A calibration record exists only for Close && Cal.
        EXPECT_EQ(calibrationRows(), index == 0 ? 1 : 0);
        EXPECT_TRUE(s.CloseWO_Cal[1]->isEnabled());
    }
}

// After these clicks WO-1001 is current but no longer selected. The close acts on the selection,
// WO-0998.
TEST_F(ReceivingTest, MultiCloseActsOnTheSelectedRowsNotTheCurrentOne) {
    frm_Stuffs_Back& s = openScreen();
    s.chkMultiItemClose->click();
    // Ctrl+clicks that leave the current row on one that is not selected.
    clickRow("WO-1001");
    clickRow("WO-0998", Qt::ControlModifier);
    clickRow("WO-1001", Qt::ControlModifier);
    ASSERT_EQ(s.Grid->selectionModel()->selectedRows().size(), 1);
    ASSERT_EQ(s.Grid->currentIndex().row(), rowOf("WO-1001"));
    QTest::mouseClick(s.CloseWO_Cal[1], Qt::LeftButton);
    EXPECT_EQ(statusOf("WO-0998"), QStringLiteral("Closed"));
    EXPECT_EQ(statusOf("WO-1001"), QStringLiteral("Open"));
    EXPECT_EQ(rowOf("WO-0998"), -1);
    EXPECT_NE(rowOf("WO-1001"), -1);
}

// Two workstations closing the same items, selected in other orders, lock
// them in one order: the items' statements go out sorted by item.
TEST_F(ReceivingTest, MultiCloseWritesTheItemsInOneOrderWhateverTheSelection) {
    // Three work orders are picked out of item order.
    frm_Stuffs_Back& s = openScreen();
    s.chkMultiItemClose->click();
    const char* picked[] = {"WO-2001", "WO-0998", "WO-1001"};
    clickRow(picked[0]);
    for (const char* wo : {picked[1], picked[2]})
        clickRow(wo, Qt::ControlModifier);
    ASSERT_EQ(s.Grid->selectionModel()->selectedRows().size(), 3);
    const QStringList& sent = logStatements();
    QTest::mouseClick(s.CloseWO_Cal[1], Qt::LeftButton);
    QStringList items;
    // Walks the work order updates in the order they were sent and records each one's mTag.
    // Sorting then shows whether that order was already item order.
    for (const QString& sql : sent)
        if (sql.startsWith(QLatin1String("Update qv.ODQ_Workorders"), Qt::CaseInsensitive))
            for (const char* wo : picked)
                if (sql.contains(wTag(wo)))
                    items << columnOf(wo, "mTag").toString();
    ASSERT_EQ(items.size(), 3) << sent.join(QLatin1Char('\n')).toStdString();
    QStringList sorted = items;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(items, sorted);
    for (const char* wo : picked)
        EXPECT_EQ(statusOf(wo), QStringLiteral("Closed")) << wo;
}

// In both modes, Ctrl+clicking the only selected row empties the selection. The close is then
// refused with a notice, and every work order stays open.
TEST_F(ReceivingTest, ClosingWithNoRowSelectedIsRefused) {
    for (bool several : {true, false}) {
        SCOPED_TRACE(several);
        reseed();
        frm_Stuffs_Back& s = openScreen();
        const qsizetype before = script.prompts().size();
        if (several)
            s.chkMultiItemClose->click();
        clickRow("WO-2001");
        // Ctrl+click on the one selected row takes it out of the selection.
        clickRow("WO-2001", Qt::ControlModifier);
        ASSERT_TRUE(s.Grid->selectionModel()->selectedRows().isEmpty());
        QTest::mouseClick(s.CloseWO_Cal[1], Qt::LeftButton);
        ASSERT_EQ(script.promptTexts().mid(before),
                  QStringList{"No work order is selected. Select the work order to close in the "
                              "list."});
        EXPECT_EQ(script.prompts().at(before).title, QStringLiteral("Notice"));
        for (const char* wo : {"WO-1001", "WO-2001", "WO-0500", "WO-0998", "WO-3001"})
            EXPECT_EQ(statusOf(wo), QStringLiteral("Open")) << wo;
        EXPECT_EQ(s.listRows().recordCount(), 5);
        EXPECT_TRUE(s.CloseWO_Cal[1]->isEnabled());
    }
}

// In multi-close, the receive date is checked against each selected row's ship date before
// anything is written.
TEST_F(ReceivingTest, ReceiveDateBeforeTheShipDateOfAnySelectedRowIsRefused) {
    frm_Stuffs_Back& s = openScreen();
    s.chkMultiItemClose->click();
    clickRow("WO-1001");
    // WO-1001 went out on 3/1/2024: the date is fine for it alone.
    s.TDBDate1->clear();
    // The trailing "\r" commits the date, which is valid for WO-1001 alone, so no prompt follows.
    typeIntoFocused(s.TDBDate1, QStringLiteral("3/5/2024\r"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.prompts().isEmpty());
    // WO-0998 went out on 3/10/2024.
    clickRow("WO-0998", Qt::ControlModifier);
    QTest::mouseClick(s.CloseWO_Cal[1], Qt::LeftButton);
    ASSERT_EQ(script.promptTexts(),
              QStringList{"Receive Date: 3/5/2024 is before the ship date 3/10/2024 of work order "
                          "WO-0998."});
    // After the refusal the focus returns to the date box.
    EXPECT_EQ(QApplication::focusWidget(), s.TDBDate1);
    EXPECT_EQ(statusOf("WO-1001"), QStringLiteral("Open"));
    EXPECT_EQ(statusOf("WO-0998"), QStringLiteral("Open"));
}

// The row marker hides once the last listed row is closed.
TEST_F(ReceivingTest, RowMarkerGoesWithTheLastRow) {
    asManager(QStringLiteral("Update qv.ODQ_WorkOrders set WorkOrderStatus = 'Closed' where "
                             "WorkOrderNumber <> 'WO-1001'"));
    frm_Stuffs_Back& s = openScreen();
    ASSERT_FALSE(s.lineMarker->isHidden());
    s.CloseWO_Cal[1]->click();
    EXPECT_TRUE(s.lineMarker->isHidden());
}
