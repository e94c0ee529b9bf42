// The work-order correction screen: the grid, typed edits, emptied cells, the
// date picker, deleting a work order, saving and closing.

#include "FixWorkordersTest.h"
#include "platform/TypedText.h"
#include "platform/db/DbError.h"
#include "platform/ui/SteppedRead.h"

#include <QAction>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>

// Both settings of gShowCustomerMenu are checked on a fresh screen each. open() replaces the
// previous screen, and the close box is used at the end of each pass.
TEST_F(FixWorkordersTest, GridShowsEveryWorkOrderWithTheLeadingColumnsGreyAndReadOnly) {
    for (bool customers : {false, true}) {
        SCOPED_TRACE(customers);
        appState().gShowCustomerMenu = customers;
        frm_FixWorkorders& s = open();
        EXPECT_EQ(s.windowTitle(), QStringLiteral("Fix Workorders"));
        EXPECT_FALSE(s.cmd_OK->isEnabled());
        // Nine rows are read for the demo login.
        EXPECT_EQ(s.rows().recordCount(), 9);
        EXPECT_TRUE(grid()->isColumnHidden(0));
        // The Customer column is present only when customers are shown. Because col() looks
        // columns up by name, the later checks hold whichever columns have moved.
        EXPECT_EQ(col("Customer") >= 0, customers);
        // Without customers the grey fifth column is the ship date.
        QAbstractItemModel* m = grid()->model();
        for (int c = 1; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(0, c);
            EXPECT_EQ(i.data(Qt::BackgroundRole).isValid(), c <= 5) << c;
            // The dates are typed, or picked through their cell button.
            const bool date = c == col("ShipDate") || c == col("ExpRtnDate");
            // A column is editable when it lies past the first five, or is one of the two date
            // columns, whatever its position.
            EXPECT_EQ(bool(m->flags(i) & Qt::ItemIsEditable), c > 5 || date) << c;
        }
        EXPECT_EQ(cell("WO-1001", "QuotedCost").data().toString(), QStringLiteral("$100.00"));
        // Only the right-alignment bit is compared, so a vertical alignment flag set beside it
        // does not matter.
        EXPECT_EQ(cell("WO-1001", "QuotedCost").data(Qt::TextAlignmentRole).toInt() &
                      Qt::AlignRight,
                  Qt::AlignRight);
        // Nothing was changed, so the window closes without a question.
        EXPECT_TRUE(closeBox());
    }
}

TEST_F(FixWorkordersTest, ARestrictedUserSeesOnlyTheSegregatesWorkOrders) {
    // logIn takes gSegregate and gUserLevel from this user, which narrows the grid to one row.
    logIn(hoststub::kStdUid);
    frm_FixWorkorders& s = open();
    ASSERT_EQ(s.rows().recordCount(), 1);
    EXPECT_EQ(s.rows().valueAt(0, col("WorkOrderNumber")).toString(), QStringLiteral("WO-0500"));
}

TEST_F(FixWorkordersTest, RmaChangeIsWrittenAndASecondSaveRunsNothingAgain) {
    frm_FixWorkorders& s = open();
    // The typed text holds a quote. The queue must hold exactly the statement TypedEdit builds
    // from the column, the text and the row's wTag.
    typeInto(cell("WO-1001", "RMA"), QStringLiteral("R'77"));
    EXPECT_TRUE(s.isDirty());
    EXPECT_TRUE(s.cmd_OK->isEnabled());
    EXPECT_EQ(s.pendingStatements(),
              QStringList{FixWorkordersSql::TypedEdit(QStringLiteral("RMA"), QStringLiteral("R'77"),
                                                      wTag("WO-1001"))});
    save();
    EXPECT_EQ(stored("WO-1001", "RMA").toString(), QStringLiteral("R'77"));
    EXPECT_FALSE(s.isDirty());
    EXPECT_FALSE(s.cmd_OK->isEnabled());
    EXPECT_TRUE(s.pendingStatements().isEmpty());
    // The save records one pause of 1000 through the scripted UI.
    EXPECT_EQ(script.pauses(), QList<int>{1000});

    // Changed elsewhere meanwhile: a later save must not put the old value back.
    appState().gConn->execute(QStringLiteral("UPDATE ODQ_WorkOrders SET RMA = 'X' WHERE wTag = ?"),
                              {wTag("WO-1001")});
    // The second save runs only the new CostCenter edit, so the 'X' written on the screen's own
    // connection after the first save stays.
    typeInto(cell("WO-0998", "CostCenter"), QStringLiteral("CC-9"));
    save();
    EXPECT_EQ(stored("WO-1001", "RMA").toString(), QStringLiteral("X"));
    EXPECT_EQ(stored("WO-0998", "CostCenter").toString(), QStringLiteral("CC-9"));
    EXPECT_TRUE(closeBox());
    // No question was asked at any point in the test, the close included.
    EXPECT_TRUE(script.prompts().isEmpty());
}

TEST_F(FixWorkordersTest, MoneyIsReadInTheUsersLocaleAndTextThatIsNoAmountIsRefused) {
    const struct {
        QLocale locale;
        const char* typed;
        QVariant written; // null: refused
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "$1,300.00", 1300.0},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1300.25", 1300.25},
        {QLocale(QLocale::German, QLocale::Germany), "1.300,50", 1300.5},
        {QLocale(QLocale::German, QLocale::Germany), "1.300,50 \u20AC", 1300.5},
        {QLocale(QLocale::English, QLocale::UnitedStates), "($12.25)", -12.25},
        {QLocale(QLocale::English, QLocale::UnitedStates), "about 5", QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Locale::setUserLocale(c.locale);
        // Every row's FinalCost is reset before each case, so each case starts from 0.
        elsewhere(QStringLiteral("UPDATE ODQ_WorkOrders SET FinalCost = 0"));
        frm_FixWorkorders& s = open();
        // Prompts pile up in the script across cases, so only the prompts added by this case are
        // counted.
        const int promptsBefore = int(script.prompts().size());
        const QVariant before = stored("WO-1001", "FinalCost");
        typeInto(cell("WO-1001", "FinalCost"), QString::fromUtf8(c.typed));
        if (c.written.isNull()) {
            EXPECT_TRUE(s.pendingStatements().isEmpty());
            EXPECT_FALSE(s.isDirty());
            ASSERT_EQ(script.prompts().size(), promptsBefore + 1);
            EXPECT_EQ(
                script.prompts().last().text,
                TypedText::notANumber(QStringLiteral("FinalCost"), QString::fromUtf8(c.typed)));
            EXPECT_EQ(stored("WO-1001", "FinalCost"), before);
        } else {
            ASSERT_EQ(s.pendingStatements().size(), 1);
            save();
            EXPECT_DOUBLE_EQ(stored("WO-1001", "FinalCost").toDouble(), c.written.toDouble());
            // What the cell shows goes back in unchanged.
            EXPECT_EQ(cell("WO-1001", "FinalCost").data().toString(),
                      c.locale.toCurrencyString(c.written.toDouble()));
        }
        // The result of the close is not checked; the next open() replaces the screen anyway.
        screen().close();
    }
}

TEST_F(FixWorkordersTest, DeleteEmptiesAnEditableCellAndLeavesReadOnlyOnesAlone) {
    frm_FixWorkorders& s = open();
    goTo(cell("WO-1001", "Vendor"));
    // Vendor is one of the read-only leading columns, so Delete queues nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_TRUE(s.pendingStatements().isEmpty());
    goTo(cell("WO-1001", "PONumber"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(cell("WO-1001", "PONumber").data().toString(), QString());
    EXPECT_EQ(s.pendingStatements(),
              QStringList{FixWorkordersSql::NullEdit(QStringLiteral("PONumber"), wTag("WO-1001"))});
    save();
    // The emptied cell is written as NULL, not as an empty string.
    EXPECT_TRUE(stored("WO-1001", "PONumber").isNull());
}

TEST_F(FixWorkordersTest, DeletedWorkOrderStaysInTheDatabaseWhenTheChangesAreDiscarded) {
    frm_FixWorkorders& s = open();
    const int before = workOrders();
    const QModelIndex index = cell("WO-0998", "RMA");
    goTo(index);
    // A right click: the press, then the context menu request it makes.
    const QPoint at = grid()->visualRect(index).center();
    QTest::mousePress(grid()->viewport(), Qt::RightButton, Qt::NoModifier, at);
    // The request is sent by hand so that the grid's context-menu handler runs and shows mnuKill.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, grid()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid()->viewport(), &request);
    QTest::mouseRelease(grid()->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    ASSERT_TRUE(s.mnuKill->isVisible());
    // The queued Ok answers the delete question asked next.
    script.answer(ui::Answer::Ok);
    QTest::keyClick(s.mnuKill, Qt::Key_Down);
    // Down selects the menu's first action and Return triggers it.
    QTest::keyClick(s.mnuKill, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(script.promptTexts(), QStringList{"Really delete workorder?"});
    EXPECT_EQ(rowOf("WO-0998"), -1);
    // The row leaves the grid (9 rows become 8), but only a statement is queued.
    EXPECT_EQ(s.rows().recordCount(), 8);
    EXPECT_TRUE(s.isDirty());

    script.answer(ui::Answer::Cancel);
    // Cancel to the discard question keeps the window open.
    EXPECT_FALSE(closeBox());
    EXPECT_EQ(script.promptTexts().last(), QStringLiteral("Really discard changes?"));
    EXPECT_EQ(script.prompts().last().title, QStringLiteral("Warning..."));
    script.answer(ui::Answer::Ok);
    EXPECT_TRUE(closeBox());
    // The changes were discarded, so the delete never ran and the count is unchanged.
    EXPECT_EQ(workOrders(), before);
}

TEST_F(FixWorkordersTest, DatePickerKeepsShipDatesUpToTodayAndReturnDatesFromTheShipDate) {
    frm_FixWorkorders& s = open();
    clickButtonOf(cell("WO-1001", "ShipDate"));
    ASSERT_TRUE(s.Calendar->isVisible());
    // The ship-date picker stops at the fixture's reference date and starts at 1 January 100.
    EXPECT_EQ(s.Calendar->maximumDate(), HostFixture::referenceDate());
    EXPECT_EQ(s.Calendar->minimumDate(), QDate(100, 1, 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(s.Calendar->isVisible());
    // Escape closes the picker without queuing anything.
    EXPECT_TRUE(s.pendingStatements().isEmpty());

    // The ship date is read from the recordset behind the grid. An invalid QDate is used if
    // WO-1001 is not found.
    const QDate ship = cell("WO-1001", "ShipDate").siblingAtColumn(col("ShipDate")).isValid()
                           ? s.rows().valueAt(rowOf("WO-1001"), col("ShipDate")).toDate()
                           : QDate();
    clickButtonOf(cell("WO-1001", "ExpRtnDate"));
    ASSERT_TRUE(s.Calendar->isVisible());
    // For the return date, the picker's range starts at the row's ship date.
    EXPECT_EQ(s.Calendar->minimumDate(), ship);
    EXPECT_EQ(s.Calendar->maximumDate(), QDate(9999, 12, 1));
    s.Calendar->setSelectedDate(ship.addDays(-5));
    // A selection five days before the minimum comes back as the minimum itself.
    EXPECT_EQ(s.Calendar->selectedDate(), ship);
    s.Calendar->setSelectedDate(ship.addDays(30));
    // Return must reach the calendar, not the grid. It accepts ship + 30, closes the picker and
    // queues one PickerEdit.
    ASSERT_TRUE(s.Calendar->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(s.Calendar->isVisible());
    EXPECT_EQ(s.pendingStatements(),
              QStringList{FixWorkordersSql::PickerEdit(QStringLiteral("ExpRtnDate"),
                                                       ship.addDays(30), wTag("WO-1001"))});
    save();
    EXPECT_EQ(stored("WO-1001", "ExpRtnDate").toDate(), ship.addDays(30));
}

TEST_F(FixWorkordersTest, AFailedSaveLeavesTheDatabaseAsItWasAndKeepsTheChanges) {
    frm_FixWorkorders& s = open();
    const QVariant rmaBefore = stored("WO-1001", "RMA");
    typeInto(cell("WO-1001", "RMA"), QStringLiteral("R-9"));
    typeInto(cell("WO-0998", "PONumber"), QStringLiteral("P-2"));
    // The database refuses the second statement.
    appState().gConn->setStatementLogger([](const QString& sql) {
        if (sql.contains(QStringLiteral("PONumber")))
            throw db::DbError(-2147217900, QStringLiteral("refused"));
    });
    save();
    // The logger is cleared first so that the next save is not refused again.
    appState().gConn->setStatementLogger({});
    // RMA still holds its old value and no transaction is left open, so the first update was
    // rolled back with the rest.
    EXPECT_EQ(stored("WO-1001", "RMA"), rmaBefore);
    EXPECT_FALSE(appState().gConn->inTransaction());
    EXPECT_EQ(errorLocations(), QStringList{"frm_FixWorkorders.cmd_OK_Click"});
    EXPECT_EQ(script.pauses(), QList<int>{1200});
    EXPECT_TRUE(s.isDirty());
    // Both statements stay queued for another try.
    EXPECT_EQ(s.pendingStatements().size(), 2);
    // Another try, once the database takes it, writes both.
    save();
    EXPECT_EQ(stored("WO-1001", "RMA").toString(), QStringLiteral("R-9"));
    EXPECT_EQ(stored("WO-0998", "PONumber").toString(), QStringLiteral("P-2"));
    EXPECT_FALSE(s.isDirty());
}

// A long history read as the program reads it: in steps on a thread of its
// own. Nothing can be changed until the read has ended; stopping it keeps the
// work orders read so far, and they can be changed.
TEST_F(FixWorkordersTest, NothingChangesWhileTheWorkOrdersAreReadAndStoppingKeepsThoseRead) {
    // 30000 added work orders keep the stepped read under way when its first rows arrive.
    ownseed::copyWorkOrder(*this, QStringLiteral("open"), 30000);
    script.letBackgroundWorkRun(true);
    // Made without letting events run: the read is still at its start.
    frm_FixWorkorders& s = make();
    // No events have run since make(), so the read has only just begun.
    ASSERT_TRUE(s.isReading());
    EXPECT_TRUE(s.cmd_StopReading->isVisible());
    auto* read = s.findChild<ui::SteppedRead*>();
    // The spy is attached before any waiting, so a finished signal emitted early is not lost.
    QSignalSpy ended(read, &ui::SteppedRead::finished);
    bool acted = false;
    int kept = 0;
    // At the first rows, while the rest is still coming.
    QObject::connect(read, &ui::SteppedRead::rowsArrived, [&] {
        // std::exchange returns the old value. The first call sees false and goes on; every later
        // batch returns at once, so the checks run only at the first rows.
        if (std::exchange(acted, true))
            return;
        EXPECT_TRUE(s.windowTitle().startsWith(QStringLiteral("Fix Workorders - reading: ")))
            << s.windowTitle().toStdString();
        const QModelIndex po = grid()->model()->index(0, col("PONumber"));
        // While reading, cells are not editable, so the Delete that follows queues nothing.
        EXPECT_FALSE(grid()->model()->flags(po) & Qt::ItemIsEditable);
        goTo(po);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        EXPECT_TRUE(s.pendingStatements().isEmpty());
        // The count at the moment of stopping is what the grid must keep.
        kept = s.rows().recordCount();
        QTest::mouseClick(s.cmd_StopReading, Qt::LeftButton);
    });
    // The signal may already have come during earlier event processing. The wait runs only if it
    // has not, for at most 20000.
    if (ended.isEmpty()) {
        ASSERT_TRUE(ended.wait(20000));
    }
    ASSERT_TRUE(acted);
    EXPECT_FALSE(s.isReading());
    QCoreApplication::processEvents();
    // No rows are added after the stop.
    EXPECT_EQ(s.rows().recordCount(), kept);
    EXPECT_LT(kept, 30000);
    // The count is shown with US grouping, so 1234 would appear as "1,234".
    EXPECT_EQ(s.windowTitle(),
              QStringLiteral("Fix Workorders - stopped: only the %1 work orders read so far")
                  .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(kept)));
    const QModelIndex po = grid()->model()->index(0, col("PONumber"));
    // Once the read has ended, the cell becomes editable again and an edit is queued as usual.
    EXPECT_TRUE(grid()->model()->flags(po) & Qt::ItemIsEditable);
    typeInto(po, QStringLiteral("PO-77"));
    EXPECT_EQ(s.pendingStatements().size(), 1);
}
