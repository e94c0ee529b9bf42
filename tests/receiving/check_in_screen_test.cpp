// The check-in screen between opening and closing: the list, the description,
// the bound fields, sorting, the multi-close switch and the keys of the fields.

#include "ReceivingTest.h"

#include <QHeaderView>
#include <QToolButton>

namespace {

// Reads column 4, the work order number, for every list row in display order.
QStringList listedWorkOrders(const frm_Stuffs_Back& s) {
    QStringList out;
    for (int r = 0; r < s.listRows().recordCount(); ++r)
        out << s.listRows().valueAt(r, 4).toString();
    return out;
}

} // namespace

// Checks what opening shows: the five open work orders, 17 columns whose captions keep their
// trailing spaces, the key columns hidden, and the first row bound.
TEST_F(ReceivingTest, ListsTheOpenWorkOrdersWithItsColumnsAndHidesTheKeys) {
    frm_Stuffs_Back& s = openScreen();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Stuff's back..."));
    // WO-BLANK's item has no asset number; closed work orders are not listed.
    EXPECT_EQ(listedWorkOrders(s),
              QStringList({"WO-1001", "WO-2001", "WO-0500", "WO-0998", "WO-3001"}));
    const db::Recordset& rs = s.listRows();
    ASSERT_EQ(rs.fieldCount(), 17);
    EXPECT_EQ(rs.field(2).name, QStringLiteral("RMA #   "));
    EXPECT_EQ(rs.field(6).name, QStringLiteral("Asset Number "));
    // Columns 10 to 16 and column 1 are hidden. Column 1 shows only with the customer menu.
    for (int c = 0; c < 17; ++c)
        EXPECT_EQ(s.Grid->isColumnHidden(c), c >= 10 || c == 1) << c;
    // gListSQL keeps the query the list was last read with.
    EXPECT_EQ(appState().gListSQL, ReceivingSql::Open_WO());
    // The first row is selected and described; its fields are filled.
    EXPECT_EQ(s.Grid->currentIndex().row(), 0);
    // Compared exactly, including the double space in the built description.
    EXPECT_EQ(s.lbl_AssetNumber->text(), QStringLiteral("Fluke, model 87V,  Digital Multimeter"));
    EXPECT_EQ(s.TDBNumber1->text(), QStringLiteral("100.00"));
    EXPECT_EQ(s.txtFields5->toPlainText(), QStringLiteral("Called vendor"));
    EXPECT_EQ(s.TDBDate1->date(), HostFixture::referenceDate());
    EXPECT_FALSE(s.notesDirty());
    EXPECT_TRUE(s.lineMarker->isVisible());
}

// Set before opening, because column visibility is decided when the screen opens.
TEST_F(ReceivingTest, CustomerColumnShowsWithTheCustomerMenu) {
    appState().gShowCustomerMenu = true;
    frm_Stuffs_Back& s = openScreen();
    EXPECT_FALSE(s.Grid->isColumnHidden(1));
    EXPECT_TRUE(s.Grid->isColumnHidden(10));
}

// WO-0998 binds a cost of 250.00 and empty notes. Typing into the cert number, file name or notes
// box then marks the notes dirty.
TEST_F(ReceivingTest, SelectingARowBindsItsWorkOrderAndTypingMarksTheNotes) {
    frm_Stuffs_Back& s = openScreen();
    clickRow("WO-0998");
    EXPECT_EQ(s.TDBNumber1->text(), QStringLiteral("250.00"));
    EXPECT_EQ(s.txtFields5->toPlainText(), QString());
    EXPECT_FALSE(s.notesDirty());
    for (QWidget* box : {static_cast<QWidget*>(s.txtFields2), static_cast<QWidget*>(s.txtFields3),
                         static_cast<QWidget*>(s.txtFields5)}) {
        // Moving through two other rows rebinds WO-1001 and clears the dirty flag before each box
        // is tried.
        clickRow("WO-2001");
        clickRow("WO-1001");
        EXPECT_FALSE(s.notesDirty());
        typeIntoFocused(box, QStringLiteral("x"));
        EXPECT_TRUE(s.notesDirty()) << box->objectName().toStdString();
    }
}

// The first click on a column sorts it descending. A click on another column sorts ascending, and
// each further click on the same column flips the order. The current row returns to 0.
TEST_F(ReceivingTest, HeaderClicksSortDescendingThenAscending) {
    frm_Stuffs_Back& s = openScreen();
    QHeaderView* header = s.Grid->horizontalHeader();
    // Clicks 5 pixels inside the section's left edge, halfway down the header.
    auto clickHeader = [&](int c) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
    };
    clickHeader(4);
    EXPECT_EQ(listedWorkOrders(s).first(), QStringLiteral("WO-3001"));
    EXPECT_EQ(s.Grid->currentIndex().row(), 0);
    // Another header after one click: ascending, as the flag says.
    clickHeader(3);
    EXPECT_EQ(s.listRows().valueAt(0, 3).toString(), QStringLiteral("999"));
    clickHeader(4);
    EXPECT_EQ(listedWorkOrders(s).first(), QStringLiteral("WO-3001"));
    clickHeader(4);
    EXPECT_EQ(listedWorkOrders(s).first(), QStringLiteral("WO-0500"));
}

// Ticking multi-close empties and disables the single-item boxes, the browse button and Close &&
// Cal. Date and notes stay usable, and Ctrl+clicks build a selection with no description shown.
// Unticking re-enables the boxes, empties the selection and goes back to single selection.
TEST_F(ReceivingTest, MultiCloseEmptiesAndLocksTheSingleItemFields) {
    frm_Stuffs_Back& s = openScreen();
    s.txtFields2->setText(QStringLiteral("C-1"));
    s.chkMultiItemClose->click();
    EXPECT_TRUE(s.TDBNumber1->text().isEmpty());
    EXPECT_TRUE(s.txtFields2->text().isEmpty());
    for (QWidget* w : {static_cast<QWidget*>(s.TDBNumber1), static_cast<QWidget*>(s.txtFields2),
                       static_cast<QWidget*>(s.txtFields3), static_cast<QWidget*>(s.cmdGetFilename),
                       static_cast<QWidget*>(s.CloseWO_Cal[0])})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(s.TDBDate1->isEnabled());
    EXPECT_TRUE(s.txtFields5->isEnabled());
    EXPECT_FALSE(s.lineMarker->isVisible());

    clickRow("WO-1001");
    EXPECT_TRUE(s.TDBNumber1->text().isEmpty());
    clickRow("WO-2001", Qt::ControlModifier);
    clickRow("WO-0500", Qt::ControlModifier);
    EXPECT_EQ(s.Grid->selectionModel()->selectedRows().size(), 3);
    EXPECT_TRUE(s.lbl_AssetNumber->text().isEmpty());
    EXPECT_TRUE(s.TDBNumber1->text().isEmpty());

    s.chkMultiItemClose->click();
    EXPECT_TRUE(s.TDBNumber1->isEnabled());
    EXPECT_TRUE(s.CloseWO_Cal[0]->isEnabled());
    EXPECT_EQ(s.Grid->selectionModel()->selectedRows().size(), 0);
    EXPECT_EQ(s.Grid->selectionMode(), QAbstractItemView::SingleSelection);
}

// Return or keypad Enter moves the focus to the next box. A box entered by Tab gets all its text
// selected.
TEST_F(ReceivingTest, EnterMovesOnAndTheNotesTakeDateKeys) {
    frm_Stuffs_Back& s = openScreen();
    pressKey(s.TDBDate1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s.TDBNumber1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), s.txtFields2);
    // Entering a field selects its text.
    EXPECT_EQ(s.TDBNumber1->selectedText(), QString());
    s.txtFields2->setText(QStringLiteral("abc"));
    s.TDBNumber1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(s.TDBNumber1->selectedText(), QStringLiteral("100.00"));

    s.txtFields5->setPlainText(QStringLiteral("ab"));
    s.txtFields5->setFocus(Qt::MouseFocusReason);
    QTextCursor cursor = s.txtFields5->textCursor();
    cursor.setPosition(1);
    s.txtFields5->setTextCursor(cursor);
    // F3 inserts the date at the cursor, between "a" and "b".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(s.txtFields5->toPlainText(), QStringLiteral("a3/15/2024b"));
    // F4 inserts the date plus more text, still before "b".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_TRUE(s.txtFields5->toPlainText().startsWith(QStringLiteral("a3/15/20243/15/2024 ")));
    EXPECT_TRUE(s.txtFields5->toPlainText().endsWith(QLatin1Char('b')));
    // In the notes, Return adds a line break instead of moving on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(s.txtFields5->toPlainText().contains(QLatin1Char('\n')));
    EXPECT_TRUE(s.notesDirty());
}

// The file dialog opens in gOpt_CalCertDirectory with the caption "Select Cert File". Only the
// file name is kept, subfolders included in what is dropped. A cancelled dialog, answered with an
// empty path, leaves the box as it was.
TEST_F(ReceivingTest, BrowsingPutsTheFileNameWithoutItsFolder) {
    appState().gOpt_CalCertDirectory = QStringLiteral("/certs");
    frm_Stuffs_Back& s = openScreen();
    script.answerFile(QStringLiteral("/certs/2024/a.pdf"));
    s.cmdGetFilename->click();
    EXPECT_EQ(s.txtFields3->text(), QStringLiteral("a.pdf"));
    ASSERT_EQ(script.fileRequests().size(), 1);
    EXPECT_EQ(script.fileRequests().at(0).caption, QStringLiteral("Select Cert File"));
    EXPECT_EQ(script.fileRequests().at(0).dir, QStringLiteral("/certs"));
    script.answerFile(QString());
    s.cmdGetFilename->click();
    EXPECT_EQ(s.txtFields3->text(), QStringLiteral("a.pdf"));
}

// With nothing open left to list (WO-BLANK is never listed), construction shows a notice and the
// screen reports it is not loaded.
TEST_F(ReceivingTest, ScreenDoesNotOpenWithoutListedWorkOrders) {
    asManager(QStringLiteral("Update qv.ODQ_WorkOrders set WorkOrderStatus = 'Closed' where "
                             "WorkOrderNumber <> 'WO-BLANK'"));
    frm_Stuffs_Back s;
    EXPECT_FALSE(s.isLoaded());
    EXPECT_EQ(script.promptTexts(), QStringList{"There are no open workorders"});
    EXPECT_EQ(script.prompts().at(0).title, QStringLiteral("Notice..."));
}
