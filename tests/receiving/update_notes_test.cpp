// The notes screen: the shared list, the notes of the selected work order,
// "&Update Notes", sorting and the question when closing.

#include "ReceivingTest.h"
#include "core/ChangedElsewhere.h"
#include "receiving/frm_UpdateNotes.h"

#include <QHeaderView>

namespace {

// Each test opens one notes screen, owned here. TearDown destroys it before the base fixture tears
// down what it set up.
class UpdateNotesTest : public ReceivingTest {
protected:
    void TearDown() override {
        mNotes.reset();
        ReceivingTest::TearDown();
    }
    // Builds the screen, requires that it loaded, then shows it and makes it the active window so
    // keystrokes and clicks reach it.
    frm_UpdateNotes& open() {
        mNotes = std::make_unique<frm_UpdateNotes>();
        EXPECT_TRUE(mNotes->isLoaded());
        mNotes->show();
        QApplication::setActiveWindow(mNotes.get());
        QCoreApplication::processEvents();
        return *mNotes;
    }
    frm_UpdateNotes& notes() { return *mNotes; }

    // Scans the rows in their current order for a work-order number in column 4, returning -1 when
    // it is absent. Because the scan follows the current order, the row found is also the grid row
    // that clickRow clicks.
    int rowOf(const char* workOrderNumber) {
        const db::Recordset& rs = notes().listRows();
        for (int r = 0; r < rs.recordCount(); ++r)
            if (rs.valueAt(r, 4).toString() == QLatin1String(workOrderNumber))
                return r;
        return -1;
    }
    // Scrolls first so the cell's visual rectangle lies inside the viewport, then clicks the
    // centre of column 0 of that row.
    void clickRow(const char* workOrderNumber) {
        QTableView* grid = notes().Grid;
        const int row = rowOf(workOrderNumber);
        ASSERT_GE(row, 0) << workOrderNumber;
        grid->scrollTo(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualRect(grid->model()->index(row, 0)).center());
    }
    // Clicks 5 pixels into header section c at half the header's height, as a user would.
    void clickHeader(int c) {
        QHeaderView* header = notes().Grid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
    }
    // Closes through the close box; true when the screen went.
    bool closeBox() {
        // close() can be refused by the question on closing, so the result is whether the screen
        // is still visible.
        notes().close();
        QCoreApplication::processEvents();
        return !notes().isVisible();
    }
    // Reads the Notes column of the work order from the database, not from the screen.
    QString storedNotes(const char* workOrderNumber) {
        return columnOf(workOrderNumber, "Notes").toString();
    }

private:
    std::unique_ptr<frm_UpdateNotes> mNotes;
};

} // namespace

// The list has 16 fields; column 1 and columns 10 to 15 are hidden. Five open work orders are
// shown with the first row current, its notes are loaded, and Update stays disabled until
// something is typed.
TEST_F(UpdateNotesTest, ListsTheOpenWorkOrdersAndShowsTheSelectedNotes) {
    frm_UpdateNotes& s = open();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Update..."));
    const db::Recordset& rs = s.listRows();
    ASSERT_EQ(rs.fieldCount(), 16);
    EXPECT_EQ(rs.field(2).name, QStringLiteral("RMA #  "));
    EXPECT_EQ(rs.field(15).name, QStringLiteral("wTag"));
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(s.Grid->isColumnHidden(c), c >= 10 || c == 1) << c;
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(s.Grid->currentIndex().row(), 0);
    EXPECT_EQ(s.lbl_AssetNumber->text(), QStringLiteral("Fluke, model 87V,  Digital Multimeter "));
    EXPECT_EQ(s.txtFields5->toPlainText(), QStringLiteral("Called vendor"));
    EXPECT_FALSE(s.cmd_Update->isEnabled());
    EXPECT_TRUE(s.lineMarker->isVisible());
}

// Moving between rows without typing leaves nothing pending, so closing asks no question.
TEST_F(UpdateNotesTest, SelectingWithoutTypingAsksNothingWhenClosing) {
    open();
    clickRow("WO-0998");
    clickRow("WO-1001");
    EXPECT_FALSE(notes().cmd_Update->isEnabled());
    EXPECT_FALSE(notes().notesDirty());
    EXPECT_TRUE(closeBox());
    EXPECT_TRUE(script.prompts().isEmpty());
}

// Update writes the text exactly as typed, disables itself and pauses once for 250 ms. Coming back
// to the row shows the written text.
TEST_F(UpdateNotesTest, UpdateWritesTheNotesAsTypedAndClosingAsksNothingMore) {
    frm_UpdateNotes& s = open();
    clickRow("WO-0998");
    typeIntoFocused(s.txtFields5, QStringLiteral("it's back"));
    EXPECT_TRUE(s.cmd_Update->isEnabled());
    QTest::mouseClick(s.cmd_Update, Qt::LeftButton);
    EXPECT_EQ(storedNotes("WO-0998"), QStringLiteral("it's back"));
    EXPECT_FALSE(s.cmd_Update->isEnabled());
    EXPECT_EQ(script.pauses(), QList<int>{250});
    // Coming back to the row shows what was written, not what was read.
    clickRow("WO-1001");
    clickRow("WO-0998");
    EXPECT_EQ(s.txtFields5->toPlainText(), QStringLiteral("it's back"));
    // Saved is saved: closing asks nothing.
    EXPECT_FALSE(s.notesDirty());
    EXPECT_TRUE(closeBox());
    EXPECT_TRUE(script.prompts().isEmpty());
}

// Typing after a save makes the notes pending again. Cancel keeps the screen, and a later No
// closes it without writing.
TEST_F(UpdateNotesTest, TypingAfterASaveAsksAgainWhenClosing) {
    frm_UpdateNotes& s = open();
    typeIntoFocused(s.txtFields5, QStringLiteral("one"));
    QTest::mouseClick(s.cmd_Update, Qt::LeftButton);
    typeIntoFocused(s.txtFields5, QStringLiteral(" two"));
    script.answer(ui::Answer::Cancel);
    EXPECT_FALSE(closeBox());
    ASSERT_EQ(script.promptTexts(), QStringList{"Save changed before closing?"});
    EXPECT_EQ(script.prompts().at(0).title, QStringLiteral("Warning"));
    EXPECT_EQ(script.prompts().at(0).icon, ui::Icon::Warning);
    script.answer(ui::Answer::No);
    EXPECT_TRUE(closeBox());
}

// The No queued here answers the question raised when moving to WO-0998, so WO-1001 keeps "Called
// vendor". Yes on closing writes only the box's current text, to WO-0998.
TEST_F(UpdateNotesTest, YesWhenClosingWritesTheNotesBoxToTheWorkOrderSelectedThen) {
    frm_UpdateNotes& s = open();
    clickRow("WO-1001");
    typeIntoFocused(s.txtFields5, QStringLiteral(" first"));
    script.answer(ui::Answer::No); // leave the first typing unwritten
    clickRow("WO-0998");
    typeIntoFocused(s.txtFields5, QStringLiteral("second"));
    script.answer(ui::Answer::Yes);
    EXPECT_TRUE(closeBox());
    EXPECT_EQ(storedNotes("WO-0998"), QStringLiteral("second"));
    EXPECT_EQ(storedNotes("WO-1001"), QStringLiteral("Called vendor"));
}

// Where the typing lands in the existing notes is not pinned, so the whole box text is kept for
// comparison. Yes on moving writes it to WO-1001 and leaves WO-0998 empty.
TEST_F(UpdateNotesTest, MovingToAnotherRowAsksBeforeTypedNotesAreLeftBehind) {
    frm_UpdateNotes& s = open();
    clickRow("WO-1001");
    typeIntoFocused(s.txtFields5, QStringLiteral("again "));
    const QString typed = s.txtFields5->toPlainText();
    ASSERT_TRUE(typed.contains(QStringLiteral("again "))) << typed.toStdString();
    script.answer(ui::Answer::Yes);
    clickRow("WO-0998");
    EXPECT_EQ(script.promptTexts(),
              QStringList{"Save the changed notes before moving to another work order?"});
    EXPECT_EQ(storedNotes("WO-1001"), typed);
    EXPECT_EQ(storedNotes("WO-0998"), QString());
    // The box now shows the other work order, untouched, and nothing is pending.
    EXPECT_FALSE(s.cmd_Update->isEnabled());
    clickRow("WO-1001");
    EXPECT_EQ(s.txtFields5->toPlainText(), typed);
    // Returning to WO-1001 raises no new question, so the earlier Yes left nothing pending.
    EXPECT_EQ(script.prompts().size(), 1);
}

// Each click on the same header flips the order: WO-0500 first, then WO-3001, then WO-0500 again,
// with the current row reset to 0. A new column starts ascending, with no DESC in the sort string.
TEST_F(UpdateNotesTest, TheSameHeaderSortsAscendingDescendingAscending) {
    frm_UpdateNotes& s = open();
    auto firstWorkOrder = [&] { return s.listRows().valueAt(0, 4).toString(); };
    clickHeader(4);
    EXPECT_EQ(firstWorkOrder(), QStringLiteral("WO-0500"));
    clickHeader(4);
    EXPECT_EQ(firstWorkOrder(), QStringLiteral("WO-3001"));
    clickHeader(4);
    EXPECT_EQ(firstWorkOrder(), QStringLiteral("WO-0500"));
    EXPECT_EQ(s.Grid->currentIndex().row(), 0);
    // Another column starts ascending again.
    clickHeader(3);
    EXPECT_EQ(s.listRows().sort(), QStringLiteral("[PO #   ]"));
}

// With the connection closed the write fails. The button stays disabled and the error is reported
// from cmd_Update_Click.
TEST_F(UpdateNotesTest, FailedUpdateLeavesTheButtonDisabledAndReportsIt) {
    frm_UpdateNotes& s = open();
    typeIntoFocused(s.txtFields5, QStringLiteral("x"));
    appState().gConn->close();
    QTest::mouseClick(s.cmd_Update, Qt::LeftButton);
    EXPECT_FALSE(s.cmd_Update->isEnabled());
    EXPECT_EQ(errorLocations(), QStringList{"frm_UpdateNotes.cmd_Update_Click"});
    // A failed write on closing still closes.
    script.answer(ui::Answer::Yes);
    EXPECT_TRUE(closeBox());
    EXPECT_EQ(errorLocations().last(), QStringLiteral("frm_Update.Form_QueryUnload"));
}

// F3 with the cursor at the start inserts today's date in gDateFormat and the user's locale, which
// counts as typing.
TEST_F(UpdateNotesTest, F3StampsTheDateIntoTheNotes) {
    frm_UpdateNotes& s = open();
    s.txtFields5->setFocus();
    s.txtFields5->moveCursor(QTextCursor::Start);
    pressKey(s.txtFields5, Qt::Key_F3);
    EXPECT_TRUE(s.txtFields5->toPlainText().startsWith(Locale::formatDate(
        HostFixture::referenceDate(), appState().gDateFormat, Locale::userLocale())));
    EXPECT_TRUE(s.notesDirty());
}

// Sorting by work-order number keeps WO-0500 first and selected, so the typed notes stay pending
// and nothing is asked.
TEST_F(UpdateNotesTest, HeaderClickKeepsNotesTypedForTheWorkOrderThatStaysFirst) {
    frm_UpdateNotes& s = open();
    clickRow("WO-0500");
    typeIntoFocused(s.txtFields5, QStringLiteral("typed"));
    clickHeader(4); // by work-order number: WO-0500 comes first and stays selected
    ASSERT_EQ(s.listRows().valueAt(0, 4).toString(), QStringLiteral("WO-0500"));
    EXPECT_EQ(s.Grid->currentIndex().row(), 0);
    EXPECT_EQ(s.txtFields5->toPlainText(), QStringLiteral("typed"));
    EXPECT_TRUE(s.cmd_Update->isEnabled());
    EXPECT_TRUE(script.prompts().isEmpty());

    // Another work order first: the user decides before the box changes.
    script.answer(ui::Answer::Yes);
    // Descending puts WO-3001 first, so the question comes first: Yes writes "typed" to WO-0500,
    // the box shows WO-3001's notes, and nothing is pending.
    clickHeader(4);
    ASSERT_EQ(s.listRows().valueAt(0, 4).toString(), QStringLiteral("WO-3001"));
    EXPECT_EQ(script.promptTexts(),
              QStringList{"Save the changed notes before moving to another work order?"});
    EXPECT_EQ(storedNotes("WO-0500"), QStringLiteral("typed"));
    EXPECT_EQ(s.txtFields5->toPlainText(), QStringLiteral("QV note"));
    EXPECT_FALSE(s.notesDirty());
    EXPECT_TRUE(closeBox());
    EXPECT_EQ(script.prompts().size(), 1);
}

// asManager changes the stored notes behind the screen, so Update finds them changed since they
// were read.
TEST_F(UpdateNotesTest, NotesChangedOnAnotherWorkstationAreNotOverwritten) {
    frm_UpdateNotes& s = open();
    ASSERT_EQ(s.txtFields5->toPlainText(), QStringLiteral("Called vendor"));
    typeIntoFocused(s.txtFields5, QStringLiteral(" mine"));
    const QString typed = s.txtFields5->toPlainText();
    asManager(QStringLiteral(
        "Update qv.ODQ_WorkOrders set Notes = 'theirs' where WorkOrderNumber = 'WO-1001'"));
    const QString conflict =
        ChangedElsewhere::message(QStringLiteral("The notes of work order WO-1001"));

    // No: nothing written, the screen and the typing stay.
    script.answer(ui::Answer::No);
    QTest::mouseClick(s.cmd_Update, Qt::LeftButton);
    ASSERT_EQ(script.promptTexts(), QStringList{conflict});
    EXPECT_EQ(storedNotes("WO-1001"), QStringLiteral("theirs"));
    EXPECT_EQ(s.txtFields5->toPlainText(), typed);
    EXPECT_TRUE(s.cmd_Update->isEnabled());
    EXPECT_TRUE(s.notesDirty());

    // Closing with Yes finds the same conflict and keeps the screen open.
    script.answer({ui::Answer::Yes, ui::Answer::No});
    EXPECT_FALSE(closeBox());
    EXPECT_EQ(script.promptTexts().mid(1), (QStringList{"Save changed before closing?", conflict}));
    EXPECT_EQ(storedNotes("WO-1001"), QStringLiteral("theirs"));

    // Yes: the notes as now stored, nothing pending.
    script.answer(ui::Answer::Yes);
    QTest::mouseClick(s.cmd_Update, Qt::LeftButton);
    EXPECT_EQ(script.promptTexts().last(), conflict);
    EXPECT_EQ(s.txtFields5->toPlainText(), QStringLiteral("theirs"));
    EXPECT_FALSE(s.notesDirty());
    EXPECT_FALSE(s.cmd_Update->isEnabled());
    EXPECT_EQ(storedNotes("WO-1001"), QStringLiteral("theirs"));

    // Typed over what is now stored, the notes are written.
    typeIntoFocused(s.txtFields5, QStringLiteral(" and mine"));
    QTest::mouseClick(s.cmd_Update, Qt::LeftButton);
    EXPECT_EQ(storedNotes("WO-1001"), s.txtFields5->toPlainText());
    EXPECT_EQ(script.prompts().size(), 4);
}

// The statement logger clicks Update a second time while the first write's statement runs. clicked
// limits this to one nested click, and the test expects one write and a single 250 ms pause.
TEST_F(UpdateNotesTest, ClickingAgainWhileTheNotesAreWrittenDoesNothing) {
    frm_UpdateNotes& s = open();
    typeIntoFocused(s.txtFields5, QStringLiteral("once "));
    const QString typed = s.txtFields5->toPlainText();
    bool clicked = false;
    appState().gConn->setStatementLogger([&](const QString& sql) {
        if (clicked || !sql.startsWith(QStringLiteral("Update qv.ODQ_Workorders set notes")))
            return;
        clicked = true;
        QTest::mouseClick(s.cmd_Update, Qt::LeftButton);
        QCoreApplication::processEvents();
    });
    QTest::mouseClick(s.cmd_Update, Qt::LeftButton);
    appState().gConn->setStatementLogger({});
    EXPECT_TRUE(clicked);
    EXPECT_EQ(storedNotes("WO-1001"), typed);
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_EQ(script.pauses(), QList<int>{250});
}
