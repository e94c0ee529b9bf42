/*
 * Drives the shipping screen's item list through keyboard input and direct calls on a screen
 * opened by ShipScreenTest. Asset numbers typed into the asset box and confirmed with Return
 * become rows of appState().gShipList, which the screen's ShipListModel shows in Grid. The tests
 * read results back from gShipList, from the warnings the screen signals and from the prompts the
 * script records. They cover adding and refusing assets, which cells edit, the date editor and
 * calendar, the cost cell's locale parsing, the cost total, the save button's timer, clearing, and
 * removing rows.
 */
#include "ShipScreenTest.h"
#include "platform/TypedText.h"

#include <QCalendarWidget>
#include <QHeaderView>

// Pieces are split on commas and trimmed; the empty piece between ',,' adds nothing, and an entry
// that is taken in full leaves the box empty.
TEST_F(ShipScreenTest, EnterAddsEveryPieceAndSkipsEmptyOnes) {
    frm_Ship_Stuff& s = screen();
    enter(QStringLiteral("L1-0003, L1-0004 ,,L1-0010"));
    EXPECT_EQ(listedAssets(), (QStringList{"L1-0003", "L1-0004", "L1-0010"}));
    EXPECT_TRUE(s.tb_AssetNumber->text().isEmpty());
    EXPECT_TRUE(warnings.isEmpty());
    ASSERT_EQ(appState().gShipList.size(), 3);
    const ShipListRow& row = appState().gShipList.first();
    EXPECT_EQ(row.value(ShipListModel::Cost), QVariant(QStringLiteral("0.00")));
    // New rows start at cost 0.00 and a return date of 2024-03-25, ten days after the fixture's
    // 2024-03-15.
    EXPECT_EQ(row.value(ShipListModel::ReturnDate), QVariant(QDate(2024, 3, 25)));
    EXPECT_FALSE(row.value(ShipListModel::Mtag).toString().isEmpty());
    EXPECT_EQ(s.shipListModel().rowCount(), 3);
}

// L1-000 is a prefix of L1-0001, which is out, yet it is listed, so the out check compares whole
// asset numbers; l1-0003 is refused as a repeat of L1-0003, so the list check ignores case. Each
// warning ends with its display time in ms.
TEST_F(ShipScreenTest, EnterRefusesOnTheWarningLine) {
    // An item whose number is the beginning of one that is out (L1-0001).
    exec(QStringLiteral("INSERT INTO inventory (mtag, I4201, I4202, I4203, I4204, I4228, I4229, "
                        "I4240, I4258, I4259, I4299) VALUES ('{5EED0000-0000-4000-8000-"
                        "0000000000C1}', 'L1-000', 'Generic', 'X', 'Part', 'N', 0, 'LAB1', 'N', "
                        "0, 'A')"));
    closeRaw();
    frm_Ship_Stuff& s = screen();
    // The first entry puts L1-0003 on the list so the second can meet a repeat.
    enter(QStringLiteral("L1-0003"));
    enter(QStringLiteral("L1-0001, L1-000, l1-0003"));
    EXPECT_EQ(listedAssets(), (QStringList{"L1-0003", "L1-000"}));
    EXPECT_EQ(warnings, (QStringList{"Asset Number 'L1-0001' is already out. (1300)",
                                     "Asset Number 'l1-0003' already on the list (1000)"}));
    EXPECT_TRUE(s.tb_AssetNumber->text().isEmpty());
    // Warnings go out through warningShown, not as prompts, so the script records none.
    EXPECT_TRUE(script.prompts().isEmpty());
}

// An apostrophe in the number breaks neither lookup nor the repeat check: the second entry only
// warns.
TEST_F(ShipScreenTest, AnAssetWithAnApostropheIsListedOnce) {
    enter(QStringLiteral("O'NEIL-01"));
    enter(QStringLiteral("O'NEIL-01"));
    EXPECT_EQ(listedAssets(), QStringList{"O'NEIL-01"});
    EXPECT_EQ(warnings, QStringList{"Asset Number 'O'NEIL-01' already on the list (1000)"});
}

TEST_F(ShipScreenTest, UnknownAndForeignAssetsAreNotFound) {
    frm_Ship_Stuff& s = screen();
    enter(QStringLiteral("X1, X2"));
    // A failed entry keeps its text in the box and raises one warning for all pieces.
    EXPECT_EQ(s.tb_AssetNumber->text(), QStringLiteral("X1, X2"));
    EXPECT_EQ(warnings, QStringList{"The assets listed above cannot be located (2500)"});
    warnings.clear();
    // In the host's asset list, but of segregate LAB2.
    s.tb_AssetNumber->clear();
    enter(QStringLiteral("L2-0002"));
    // L2-0002 exists but belongs to LAB2, so for this user it is not found, with a message unlike
    // the one for unknown numbers.
    EXPECT_EQ(warnings, QStringList{"Asset \"L2-0002\" not found (1000)"});
    EXPECT_TRUE(appState().gShipList.isEmpty());
}

TEST_F(ShipScreenTest, CostCenterComesFromTheDefaultWithoutASource) {
    // With no cost-center source, the default option is copied into each new row.
    appState().gOpt_CostCenterSource.clear();
    appState().gOpt_CostCenterDefault = QStringLiteral("CC-1");
    enter(QStringLiteral("L1-0003"));
    ASSERT_EQ(appState().gShipList.size(), 1);
    EXPECT_EQ(appState().gShipList.first().value(ShipListModel::CostCenter),
              QVariant(QStringLiteral("CC-1")));
}

TEST_F(ShipScreenTest, CostCenterIsEditableOnlyWhenTheOptionsSaySo) {
    // Set before the screen opens; Asset is never editable and Rma is, whatever this option says.
    appState().gOpt_CostCenterEdit = false;
    frm_Ship_Stuff& s = screen();
    enter(QStringLiteral("L1-0003"));
    const QModelIndex cc = s.shipListModel().index(0, ShipListModel::CostCenter);
    EXPECT_FALSE(s.shipListModel().flags(cc) & Qt::ItemIsEditable);
    EXPECT_TRUE(s.shipListModel().flags(s.shipListModel().index(0, ShipListModel::Rma)) &
                Qt::ItemIsEditable);
    EXPECT_FALSE(s.shipListModel().flags(s.shipListModel().index(0, ShipListModel::Asset)) &
                 Qt::ItemIsEditable);
}

TEST_F(ShipScreenTest, DateCellTakesDateCharactersAndRefusesThePast) {
    frm_Ship_Stuff& s = screen();
    enter(QStringLiteral("L1-0003"));
    ASSERT_EQ(appState().gShipList.size(), 1);
    s.Grid->setCurrentIndex(s.shipListModel().index(0, ShipListModel::ReturnDate));
    // "z" and "E" are no date characters: typing them opens nothing and adds nothing.
    typeKeys(s.Grid, QStringLiteral("zE"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(appState().gShipList.first().value(ShipListModel::ReturnDate),
              QVariant(QDate(2024, 3, 25)));

    s.Grid->setFocus();
    s.Grid->setCurrentIndex(s.shipListModel().index(0, ShipListModel::ReturnDate));
    // 12/31/1999 is read month first in US English and lies before today, so it is refused with a
    // warning and the stored date stays 2024-03-25.
    typeKeys(s.Grid, QStringLiteral("12/31/1999\n"));
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(script.prompts().first().text,
              QStringLiteral("The Promise date cannot be before today."));
    EXPECT_EQ(script.prompts().first().title, QStringLiteral("Warning"));
    EXPECT_EQ(appState().gShipList.first().value(ShipListModel::ReturnDate),
              QVariant(QDate(2024, 3, 25)));
    // The cell is open again with what was typed; Escape gives it up.
    QCoreApplication::processEvents();
    auto* refused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->text(), QStringLiteral("12/31/1999"));
    QTest::keyClick(refused, Qt::Key_Escape);
    // Escape on the reopened editor asks nothing more.
    EXPECT_EQ(script.prompts().size(), 1);

    s.Grid->setFocus();
    s.Grid->setCurrentIndex(s.shipListModel().index(0, ShipListModel::ReturnDate));
    // 4/2/2024 reads as April 2, month first, and lies after today, so it is stored.
    typeKeys(s.Grid, QStringLiteral("4/2/2024\n"));
    EXPECT_EQ(appState().gShipList.first().value(ShipListModel::ReturnDate),
              QVariant(QDate(2024, 4, 2)));
}

TEST_F(ShipScreenTest, DatePickerKeys) {
    frm_Ship_Stuff& s = screen();
    enter(QStringLiteral("L1-0003"));
    ASSERT_EQ(appState().gShipList.size(), 1);
    const QModelIndex cell = s.shipListModel().index(0, ShipListModel::ReturnDate);
    // Opens the calendar on the cell's current date, with today as the earliest date it offers.
    s.Grid_ButtonClick(cell);
    ASSERT_TRUE(s.Calendar->isVisible());
    EXPECT_EQ(s.Calendar->selectedDate(), QDate(2024, 3, 25));
    EXPECT_EQ(s.Calendar->minimumDate(), QDate(2024, 3, 15));
    // Escape closes only the calendar; the screen stays open and the date is unchanged.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(s.Calendar->isVisible());
    EXPECT_TRUE(s.isVisible());

    s.Grid_ButtonClick(cell);
    s.Calendar->setSelectedDate(QDate(2024, 4, 5));
    // Return stores the date chosen in the calendar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(s.Calendar->isVisible());
    EXPECT_EQ(appState().gShipList.first().value(ShipListModel::ReturnDate),
              QVariant(QDate(2024, 4, 5)));
    // Tab moved on to the next cell.
    EXPECT_EQ(s.Grid->currentIndex().column(), ShipListModel::CostCenter);
}

TEST_F(ShipScreenTest, CostHeadShowsTheTotal) {
    frm_Ship_Stuff& s = screen();
    enter(QStringLiteral("L1-0003, L1-0004"));
    ASSERT_EQ(appState().gShipList.size(), 2);
    appState().gShipList[0][ShipListModel::Cost] = QStringLiteral("10.00");
    appState().gShipList[1][ShipListModel::Cost] = QStringLiteral("5.50");
    // A head other than Cost shows nothing.
    s.Grid_HeadClick(ShipListModel::Asset);
    EXPECT_TRUE(script.prompts().isEmpty());
    s.Grid_HeadClick(ShipListModel::Cost);
    ASSERT_EQ(script.prompts().size(), 1);
    // 10.00 plus 5.50 gives the total of 15.50.
    EXPECT_EQ(script.prompts().first().text, QStringLiteral("Total cost: $15.50"));
    EXPECT_EQ(script.prompts().first().title, QStringLiteral("Cost..."));
    EXPECT_EQ(script.prompts().first().icon, ui::Icon::Information);
}

TEST_F(ShipScreenTest, ReadyTimerNeedsAVendorAndItems) {
    frm_Ship_Stuff& s = screen();
    enter(QStringLiteral("L1-0003"));
    // Called directly: with items but no vendor, save stays disabled.
    s.Timer1_Timer();
    EXPECT_FALSE(s.cmd_SaveRecord->isEnabled());
    chooseVendor(QStringLiteral("Zenith Metrology"));
    // Here the running timer does the work once the vendor is chosen; up to 2000 ms are allowed
    // for it to enable save.
    QTRY_VERIFY_WITH_TIMEOUT(s.cmd_SaveRecord->isEnabled(), 2000);
}

TEST_F(ShipScreenTest, ClearingAsksOnlyWhenThereIsSomethingToClear) {
    frm_Ship_Stuff& s = screen();
    // With an empty list, clearing asks nothing.
    s.cmd_ClearUUT->click();
    EXPECT_TRUE(script.prompts().isEmpty());
    enter(QStringLiteral("L1-0003"));
    // Cancel keeps the row; Ok on the next click clears it, two questions in all.
    script.answer(ui::Answer::Cancel);
    s.cmd_ClearUUT->click();
    EXPECT_EQ(listedAssets().size(), 1);
    script.answer(ui::Answer::Ok);
    s.cmd_ClearUUT->click();
    EXPECT_TRUE(appState().gShipList.isEmpty());
    ASSERT_EQ(script.prompts().size(), 2);
    EXPECT_EQ(script.prompts().first().text, QStringLiteral("Really clear item list?"));
    EXPECT_EQ(script.prompts().first().defaultButton, ui::Answer::Cancel);
}

// The cost cell reads what is typed in the user's locale: an amount is stored
// as meant, an emptied cell is no cost, anything else is refused at once with
// the field named, the editor kept open with the text for correcting.
TEST_F(ShipScreenTest, TheCostCellStoresAmountsAsMeantAndRefusesTheRest) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // Each case gives the locale in force, what is typed and the stored text, which always has two
    // decimals. In German '.' groups thousands, so 1.300,50 stores 1300.50 while 12.5 is refused;
    // blank input stores 0.00; inf, nan, overflowing amounts and dates are refused.
    const struct {
        QLocale locale;
        const char* typed;
        const char* stored; // nullptr: refused
    } cases[] = {
        {us, "12.5", "12.50"},      {us, "1,300.50", "1300.50"},
        {us, "1.2.3", nullptr},     {us, "", "0.00"},
        {us, "   ", "0.00"},        {us, "inf", nullptr},
        {us, "nan", nullptr},       {us, "1e999", nullptr},
        {us, "1x2.5a0", nullptr},   {us, "2026-02-30", nullptr},
        {german, "12,5", "12.50"},  {german, "1.300,50", "1300.50"},
        {german, "1.2.3", nullptr}, {german, "1,2,3", nullptr},
        {german, "12.5", nullptr}, // a group of one digit
    };
    frm_Ship_Stuff& s = screen();
    enter(QStringLiteral("L1-0003"));
    ASSERT_EQ(appState().gShipList.size(), 1);
    for (const auto& c : cases) {
        const QString what = c.locale.name() + QStringLiteral(": ") + QString::fromLatin1(c.typed);
        Locale::setUserLocale(c.locale);
        // Each case starts from 7.00, pushed into the model by rebind, so a refusal can be told
        // apart from the previous case's value.
        appState().gShipList[0][ShipListModel::Cost] = QStringLiteral("7.00");
        s.shipListModel().rebind();
        const qsizetype asked = script.prompts().size();
        s.Grid->setFocus();
        s.Grid->setCurrentIndex(s.shipListModel().index(0, ShipListModel::Cost));
        // F2 opens the editor; Ctrl+A and Backspace empty it before typing.
        QTest::keyClick(s.Grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << what.toStdString();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        typeKeys(editor, QString::fromLatin1(c.typed) + QStringLiteral("\n"));
        const QVariant cost = appState().gShipList[0].value(ShipListModel::Cost);
        if (c.stored) {
            // An accepted amount asks nothing.
            EXPECT_EQ(script.prompts().size(), asked) << what.toStdString();
            EXPECT_EQ(cost, QVariant(QString::fromLatin1(c.stored))) << what.toStdString();
            continue;
        }
        EXPECT_EQ(cost, QVariant(QStringLiteral("7.00"))) << what.toStdString();
        ASSERT_EQ(script.prompts().size(), asked + 1) << what.toStdString();
        EXPECT_EQ(script.prompts().last().text,
                  TypedText::notANumber(QStringLiteral("Cost"), QString::fromLatin1(c.typed)));
        EXPECT_EQ(script.prompts().last().icon, ui::Icon::Warning);
        // Lets the refused editor come back before the focus widget is looked up.
        QCoreApplication::processEvents();
        auto* still = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(still, nullptr) << what.toStdString();
        EXPECT_EQ(still->text(), QString::fromLatin1(c.typed)) << what.toStdString();
        // Escape drops the refused text so the next case starts from a closed cell.
        QTest::keyClick(still, Qt::Key_Escape);
    }
}

// Opening the cost cell and leaving it as it was changes nothing and asks
// nothing; the editor shows the amount in the user's locale.
TEST_F(ShipScreenTest, ACostCellLeftUnchangedKeepsItsAmount) {
    Locale::setUserLocale(QLocale(QLocale::German, QLocale::Germany));
    frm_Ship_Stuff& s = screen();
    enter(QStringLiteral("L1-0003"));
    ASSERT_EQ(appState().gShipList.size(), 1);
    // Three decimals, one more than a typed amount is stored with.
    appState().gShipList[0][ShipListModel::Cost] = QStringLiteral("12.345");
    s.Grid->setFocus();
    s.Grid->setCurrentIndex(s.shipListModel().index(0, ShipListModel::Cost));
    QTest::keyClick(s.Grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // The editor shows the stored amount with the German decimal comma.
    EXPECT_EQ(editor->text(), QStringLiteral("12,345"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.prompts().isEmpty());
    // Return on the unchanged text keeps 12.345 exactly as stored instead of rewriting it with two
    // decimals.
    EXPECT_EQ(appState().gShipList[0].value(ShipListModel::Cost),
              QVariant(QStringLiteral("12.345")));
}

// A row leaves the list by Delete or its context menu entry, only while
// nothing has been shipped.
TEST_F(ShipScreenTest, ARowLeavesTheListByDeleteOrItsMenu) {
    frm_Ship_Stuff& s = screen();
    enter(QStringLiteral("L1-0003, L1-0004, L1-0005"));
    ASSERT_EQ(listedAssets().size(), 3);
    s.Grid->setFocus();
    s.Grid->setCurrentIndex(s.shipListModel().index(1, ShipListModel::I4202));
    // Delete removes the current row, L1-0004, and the current row stays at index 1, which is now
    // L1-0005.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(listedAssets(), (QStringList{"L1-0003", "L1-0005"}));
    EXPECT_EQ(s.Grid->currentIndex().row(), 1);
    ASSERT_TRUE(s.Grid->actions().contains(s.mnuRemoveItem));
    EXPECT_EQ(s.mnuRemoveItem->text(), QStringLiteral("Remove from list"));
    // The menu entry removes the current row, L1-0005, leaving only L1-0003.
    s.mnuRemoveItem->trigger();
    EXPECT_EQ(listedAssets(), QStringList{QStringLiteral("L1-0003")});
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_TRUE(errorLocations().isEmpty());
}
