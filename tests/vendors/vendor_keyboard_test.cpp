/*
 * Drives frm_Vendors with key presses and mouse clicks. It checks that Escape, Return, Space and
 * keypad Enter act on the focused control without closing the screen, that Save and Cancel take
 * the places of Add and Edit, and that a long vendor list scrolls inside its popup.
 */
#include "VendorScreenTest.h"
#include "vendors/StateList.h"
#include "vendors/VendorListCombo.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>

// The vendor screen under the keys a user presses: every key goes to the
// focused control, as the keyboard sends it.

TEST_F(SeededVendorScreenTest, EscapeDuringAddKeepsTheScreenAndTheTyping) {
    frm_Vendors& f = openScreen();
    f.cmdAdd->click();
    typeInto(f.txt_Name, QStringLiteral("Half-typed Labs"));
    pressKey(Qt::Key_Escape);
    focusOn(f.lb_State);
    // Escape in the state list is swallowed too; the half-typed name survives in both the box and
    // the recordset.
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.isAdding());
    EXPECT_EQ(f.txt_Name->text(), QStringLiteral("Half-typed Labs"));
    EXPECT_EQ(f.recordset().value(QStringLiteral("Name")).toString(),
              QStringLiteral("Half-typed Labs"));
    EXPECT_TRUE(script.prompts().isEmpty());
}

TEST_F(SeededVendorScreenTest, EscapeOnTheVendorListOpenOrClosedKeepsTheScreen) {
    frm_Vendors& f = openScreen();
    focusOn(f.cbo_Vendors);
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());

    f.cbo_Vendors->showPopup();
    // With the popup open, Escape closes only the popup.
    QTest::keyClick(f.cbo_Vendors->listView(), Qt::Key_Escape);
    EXPECT_FALSE(f.cbo_Vendors->listView()->isVisible());
    EXPECT_TRUE(f.isVisible());
}

TEST_F(SeededVendorScreenTest, SaveAndCancelStandWhereAddAndEditStood) {
    frm_Vendors& f = openScreen();
    const QRect add = f.cmdAdd->geometry();
    const QRect edit = f.cmdEdit->geometry();
    f.cmdEdit->click();
    EXPECT_EQ(f.cmdUpdate->geometry(), add);
    EXPECT_EQ(f.cmdCancel->geometry(), edit);
    // A second click where Edit was is a click on Cancel.
    QTest::mouseClick(f.childAt(f.cmdCancel->parentWidget()->mapTo(&f, edit.center())),
                      Qt::LeftButton);
    // Cancel now sits where Edit stood, so the click at Edit's old centre, mapped into screen
    // coordinates, leaves Edit mode and brings the Edit button back.
    EXPECT_FALSE(f.isEditing());
    EXPECT_TRUE(f.cmdEdit->isVisible());
}

TEST_F(SeededVendorScreenTest, AFocusedButtonAnswersEnterAndSpace) {
    frm_Vendors& f = openScreen();
    focusOn(f.cmdEdit, Qt::TabFocusReason);
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(f.isEditing());
    focusOn(f.cmdCancel, Qt::TabFocusReason);
    pressKey(Qt::Key_Space);
    EXPECT_FALSE(f.isEditing());
    focusOn(f.cmdAdd, Qt::TabFocusReason);
    // Keypad Enter counts the same as Return.
    pressKey(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(f.isAdding());
    EXPECT_TRUE(f.isVisible());
}

TEST_F(VendorScreenTest, ADropDownOfManyVendorsScrolls) {
    // Tags are zero-padded to twelve digits and names to two, so all 90 are distinct and sort in
    // number order.
    for (int i = 0; i < 90; ++i)
        insertVendor(
            QStringLiteral("{00000000-0000-4000-8000-%1}").arg(i, 12, 10, QLatin1Char('0')),
            QStringLiteral("Vendor %1").arg(i, 2, 10, QLatin1Char('0')));
    frm_Vendors& f = openScreen();
    f.cbo_Vendors->showPopup();
    QTreeView* view = f.cbo_Vendors->listView();
    ASSERT_TRUE(view->isVisible());
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    // A scroll range above zero means not every row fits in the popup.
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
    // The list drops down below the box instead of covering the screen.
    EXPECT_LT(view->height(), 90 * view->sizeHintForRow(0));
    f.cbo_Vendors->hidePopup();
}
