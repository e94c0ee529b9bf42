// The calibration save form editor: the fields on offer, moving and ordering
// them, and the stored list it writes for the save form.

#include "core/AppState.h"
#include "core/ChangedElsewhere.h"
#include "hostdb/CalibrationData.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "receiving/ReorderableList.h"
#include "receiving/SaveFormEditorSql.h"
#include "receiving/SaveFormFields.h"
#include "receiving/frm_Save_Cal_Editor.h"
#include "schema/Options.h"
#include "support/HostFixture.h"
#include "support/Keyboard.h"
#include "support/OwnTablesSeed.h"
#include "support/QtPrinters.h"
#include "support/SharedLogin.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using keyboard::focused;
using keyboard::focusOn;
using keyboard::press;
using SaveFormFields::Group;

namespace {

// ---------------------------------------------------------------- display rules

TEST(SaveFormFields, DefaultsAreShownByMeaning) {
    // Each case pairs a field group and a stored default with the text the lists show. The group
    // decides which spellings count as placeholders, so "99/99/99" and "u_nam" are placeholders in
    // one group but shown as stored in another. Placeholder names match in any case, as "U_FNAM"
    // and "u_Wrk" show, and plain text values come out trimmed and lower-cased, as "  Main Lab "
    // becomes "main lab".
    const struct {
        Group group;
        QVariant stored;
        const char* shown;
    } cases[] = {
        {Group::Text, QStringLiteral("dsk_top"), "< Desktop >"},
        {Group::Text, QStringLiteral("U_FNAM"), "< Users full name >"},
        {Group::Text, QStringLiteral("u_nam"), "< Log-in name >"},
        {Group::Text, QStringLiteral("u_Wrk"), "< Workstation >"},
        {Group::Text, QStringLiteral("u_seg"), "< Segregate >"},
        {Group::Text, QStringLiteral("  Main Lab "), "main lab"},
        {Group::Text, QVariant(), ""},
        {Group::Date, QStringLiteral("99/99/99"), "< Current Date >"},
        {Group::Date, QStringLiteral("2024/01/31"), "2024/01/31"},
        {Group::Date, QStringLiteral("u_nam"), "u_nam"},
        {Group::Number, QStringLiteral(" 0.00 "), " 0.00 "},
        {Group::Number, QStringLiteral("99/99/99"), "99/99/99"},
    };
    // The stored value is streamed into the failure message so a failing case names its input; a
    // null QVariant prints there as an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(SaveFormFields::shownDefault(c.group, c.stored), QLatin1String(c.shown))
            << c.stored.toString().toStdString();
}

TEST(SaveFormFields, ValidationIsShownForTextFieldsOnly) {
    // Only text fields show a validation: "NEVER" and "none" show blank in any case, as does null,
    // and a date or number field shows blank whatever is stored.
    const struct {
        Group group;
        QVariant stored;
        const char* shown;
    } cases[] = {
        {Group::Text, QStringLiteral("Pick"), "pick"},
        {Group::Text, QStringLiteral("NEVER"), ""},
        {Group::Text, QStringLiteral("none"), ""},
        {Group::Text, QVariant(), ""},
        {Group::Date, QStringLiteral("fixed"), ""},
        {Group::Number, QStringLiteral("simple"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveFormFields::shownValidation(c.group, c.stored), QLatin1String(c.shown));
}

TEST(SaveFormFields, GroupFilterTitleColumnAndStoredList) {
    // Group index 1 holds the date fields, 2306, 2316 and 2371 to 2374, in the order the criteria
    // list them.
    const SaveFormFields::GroupOfFields& dates = SaveFormFields::groups().at(1);
    // The criteria string is compared character for character, including the double space before
    // each "or" and the trailing space, so any change to how the clause is joined must change this
    // literal.
    EXPECT_EQ(SaveFormFields::groupCriteria(dates),
              QStringLiteral("fldnum = '2306'  or fldnum = '2316'  or fldnum = '2371'  or fldnum = "
                             "'2372'  or fldnum = '2373'  or fldnum = '2374' "));
    // Title set indices 0 to 4 map to the column Title and then Title2 to Title5.
    const char* columns[] = {"Title", "Title2", "Title3", "Title4", "Title5"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(SaveFormFields::titleColumn(i), QLatin1String(columns[i]));
    // A blank stored list yields no numbers rather than one empty entry, and an empty list of
    // numbers stores as an empty string.
    EXPECT_EQ(SaveFormFields::storedNumbers(QStringLiteral("  ")), QStringList());
    EXPECT_EQ(SaveFormFields::storedNumbers(QStringLiteral("2371,2354")),
              (QStringList{"2371", "2354"}));
    EXPECT_EQ(SaveFormFields::storedValue({"2371", "2354"}), QStringLiteral("2371,2354"));
    EXPECT_EQ(SaveFormFields::storedValue({}), QString());
    EXPECT_EQ(SaveFormEditorSql::SaveFormFieldsUpdate(QStringLiteral("2371,2354")),
              QStringLiteral("Update qv.odq_options set SaveForm_Fields = '2371,2354'"));
    // Single quotes are doubled in the update text, so "it's" becomes 'it''s' and the SQL literal
    // stays closed.
    EXPECT_EQ(SaveFormEditorSql::SaveFormFieldsUpdate(QStringLiteral("it's")),
              QStringLiteral("Update qv.odq_options set SaveForm_Fields = 'it''s'"));
}

// ---------------------------------------------------------------- the editor

// A test host with the program's tables, the demo user on gConn, the
// calibration field definitions and the options loaded, and a script.
class SaveCalEditor : public HostTest {
protected:
    // The ASSERT stops the test at once when the calibration field definitions can't be opened,
    // since every editor test lists them; Get_Options then fills the options mirror, including
    // gOpt_SaveForm_Fields, that the editor reads.
    void SetUp() override {
        resetAppState();
        ownseed::createOwnTables(*this);
        ownseed::logInShared(hoststub::kDemoUid, 1033);
        ASSERT_TRUE(General::Open_grs_CalFields());
        General::Get_Options();
    }
    // The editor is released before the app state is reset, and the busy flag is cleared so the
    // next test does not start busy.
    void TearDown() override {
        mEditor.reset();
        ui::setBusy(false);
        resetAppState();
    }

    // The editor over a stored list, as the options were read at log-in.
    frm_Save_Cal_Editor& openEditor(const QString& stored = {}) {
        // The host row and the in-memory mirror are set to the same list, standing for a log-in
        // that read the options before the editor opens.
        exec(QStringLiteral("update ODQ_Options set SaveForm_Fields = ?"), {stored});
        closeRaw();
        appState().gOpt_SaveForm_Fields = stored;
        // Assigning a new editor destroys any previous one; the window must become active so that
        // key presses sent to the focused widget reach it.
        mEditor = std::make_unique<frm_Save_Cal_Editor>();
        mEditor->show();
        mEditor->activateWindow();
        // EXPECT rather than ASSERT, because the function must still return its reference; a
        // failure is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(mEditor.get()));
        return *mEditor;
    }
    bool isOpen() const { return mEditor && mEditor->isVisible(); }

    QVariant storedFields() {
        return scalar(QStringLiteral("select SaveForm_Fields from ODQ_Options"));
    }

    // Finds the row whose column 1, the field number, matches exactly and returns all its cells; a
    // number not in the list gives an empty list.
    static QStringList row(QTreeWidget* list, const QString& number) {
        const QList<QTreeWidgetItem*> found = list->findItems(number, Qt::MatchExactly, 1);
        QStringList cells;
        if (!found.isEmpty())
            for (int c = 0; c < frm_Save_Cal_Editor::ColumnCount; ++c)
                cells << found.first()->text(c);
        return cells;
    }
    // Focus goes to the list first so that later key presses reach it; a number not found makes
    // value(0) a null item, leaving no current row.
    static void makeCurrent(QTreeWidget* list, const QString& number) {
        focusOn(list);
        list->setCurrentItem(list->findItems(number, Qt::MatchExactly, 1).value(0));
    }
    // Presses the left button on one row of the selected list, drags to
    // another point and lets go there.
    void drag(int fromRow, QPoint to) {
        // The midway move gives the list a pointer path between press and target, and the drag
        // must already be under way before the release, or no drop is made.
        ReorderableList* list = mEditor->lv_SelectedFields;
        const QPoint from = list->visualItemRect(list->topLevelItem(fromRow)).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(list->viewport(), (from + to) / 2);
        QTest::mouseMove(list->viewport(), to);
        EXPECT_TRUE(list->isDragging());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, to);
    }
    // The centre of a row in viewport coordinates, the same point drag() presses and releases at.
    QPoint centreOfRow(int row) const {
        ReorderableList* list = mEditor->lv_SelectedFields;
        return list->visualItemRect(list->topLevelItem(row)).center();
    }

    // Records the dialogs, prompts and pauses the editor raises and supplies the answers; gtest
    // builds a new fixture for each test, so each starts with an empty record.
    ui::ScriptedUi script;
    std::unique_ptr<frm_Save_Cal_Editor> mEditor;
};

// The field numbers this host offers, in ascending order as the available list starts; tests
// compare whole lists with it or derive expected lists from it after moves.
const QStringList kOnOffer = {"2306", "2307", "2308", "2309", "2313", "2314", "2316", "2320",
                              "2321", "2322", "2324", "2329", "2330", "2341", "2354", "2355",
                              "2356", "2357", "2359", "2360", "2361", "2364", "2365", "2366",
                              "2367", "2368", "2369", "2370", "2371", "2372", "2373", "2374",
                              "2375", "2376", "2377", "2378", "2379", "2396"};

TEST_F(SaveCalEditor, OffersTheThreeGroupsByFieldNumber) {
    frm_Save_Cal_Editor& e = openEditor();
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Cal form customization"));
    // 2658 has no definition on this host, so it is not offered.
    EXPECT_EQ(e.availableNumbers(), kOnOffer);
    EXPECT_TRUE(e.selectedNumbers().isEmpty());

    // Both header rows are read cell by cell; the two lists do not share the same captions, so
    // each is compared with its own list.
    QStringList available, selected;
    for (int c = 0; c < frm_Save_Cal_Editor::ColumnCount; ++c) {
        available << e.lv_AvailableFields->headerItem()->text(c);
        selected << e.lv_SelectedFields->headerItem()->text(c);
    }
    EXPECT_EQ(available,
              (QStringList{"Title", "Fld Num", "Type", "Required", "Validated", "Default value"}));
    EXPECT_EQ(selected,
              (QStringList{"Title", "Fld Num", "Type", "Reqired", "Validated", "Default Value"}));

    // Cells follow the header columns: title, number, type, required, validated and shown default.
    const struct {
        const char* number;
        QStringList cells;
    } rows[] = {
        {"2307", {"Procedure", "2307", "Text", "Y", "pick", ""}},
        {"2308", {"Technician", "2308", "Text", "", "pick", "< Users full name >"}},
        // Required only when the host says "Y" in capitals.
        {"2313", {"Cal Location", "2313", "Text", "", "simple", "main lab"}},
        {"2320", {"Entered By", "2320", "Text", "", "", "< Log-in name >"}},
        {"2322", {"Adjusted", "2322", "Text", "", "fixed", ""}},
        {"2355", {"Desktop", "2355", "Text", "", "", "< Desktop >"}},
        {"2371", {"Date Sent", "2371", "Date", "", "", "< Current Date >"}},
        {"2372", {"Date Returned", "2372", "Date", "", "", ""}},
        {"2378", {"Total Cost", "2378", "Number", "", "", "0.00"}},
        {"2324", {"Uncertainty", "2324", "Number", "", "", ""}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(row(e.lv_AvailableFields, QLatin1String(r.number)), r.cells) << r.number;
    // After the lists are filled no group filter is left on the calibration field set.
    EXPECT_TRUE(appState().grs_CalFields.filter().isEmpty());
    // Opening the editor raises no dialog.
    EXPECT_TRUE(script.dialogs().isEmpty());
}

TEST_F(SaveCalEditor, TitlesComeFromTheQuickSortTitleSet) {
    // With gQuickSort at 2 the titles come from the third title column, whose value for 2371 here
    // is "Date Sent (3)".
    appState().gQuickSort = 2;
    frm_Save_Cal_Editor& e = openEditor();
    EXPECT_EQ(row(e.lv_AvailableFields, QStringLiteral("2371")).value(0),
              QStringLiteral("Date Sent (3)"));
}

TEST_F(SaveCalEditor, StoredOrderRoundTrips) {
    const struct {
        const char* stored;
        QStringList shown; // also what OK writes back
    } cases[] = {
        {"2371,2354", {"2371", "2354"}},
        {"2354,2371", {"2354", "2371"}},
        // Unknown numbers, numbers outside the groups and repeats drop out.
        {"2371,9999,2350,2354,2371,2307", {"2371", "2354", "2307"}},
        {"", {}},
    };
    // Each case opens a fresh editor over its stored list; OK writes and closes, and both the host
    // and the mirror must then hold the shown list joined by commas, so the empty case writes an
    // empty string.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        frm_Save_Cal_Editor& e = openEditor(QLatin1String(c.stored));
        EXPECT_EQ(e.selectedNumbers(), c.shown);
        for (const QString& n : c.shown)
            EXPECT_FALSE(e.availableNumbers().contains(n));
        e.OKButton->click();
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(storedFields().toString(), c.shown.join(QLatin1Char(',')));
        EXPECT_EQ(appState().gOpt_SaveForm_Fields, c.shown.join(QLatin1Char(',')));
    }
    // What the save form reads at the next start.
    General::Get_Options();
    // After the last case stored an empty list, reading the options again gives an empty mirror.
    EXPECT_EQ(appState().gOpt_SaveForm_Fields, QString());
}

TEST_F(SaveCalEditor, CancelAndTheCloseBoxChangeNothing) {
    // The list is also written through the app's own connection before the loop, so both ways out
    // are checked against the same stored "2371,2354".
    appState().gConn->execute(SaveFormEditorSql::SaveFormFieldsUpdate(QStringLiteral("2371,2354")));
    // Both ways out are tried, the Cancel button and closing the window; Escape pressed before
    // them must leave the editor open.
    for (const bool closeBox : {false, true}) {
        frm_Save_Cal_Editor& e = openEditor(QStringLiteral("2371,2354"));
        e.cmd_DeleteAll->click();
        makeCurrent(e.lv_AvailableFields, QStringLiteral("2308"));
        e.cmd_AddField->click();
        press(Qt::Key_Escape);
        EXPECT_TRUE(isOpen());
        if (closeBox)
            e.close();
        else
            e.CancelButton->click();
        EXPECT_FALSE(isOpen());
        // The removed and added rows lived only in the editor, so host and mirror still hold the
        // list from before.
        EXPECT_EQ(storedFields().toString(), QStringLiteral("2371,2354"));
        EXPECT_EQ(appState().gOpt_SaveForm_Fields, QStringLiteral("2371,2354"));
    }
    EXPECT_TRUE(script.prompts().isEmpty());
}

TEST_F(SaveCalEditor, FieldsMoveWithTheKeysAndTheButtons) {
    frm_Save_Cal_Editor& e = openEditor();
    EXPECT_EQ(e.cmd_AddField->toolTip(), QStringLiteral("Select a field"));
    EXPECT_EQ(e.cmdDeleteField->toolTip(), QStringLiteral("Unselect a field"));
    EXPECT_EQ(e.cmd_DeleteAll->toolTip(), QStringLiteral("Unselect All fields"));

    // Enter in the available list selects its current row and stays there.
    makeCurrent(e.lv_AvailableFields, QStringLiteral("2373"));
    // Return moves 2373 to the selected list and the current row steps on to the next available
    // number, 2374; Enter then selects that one too.
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), e.lv_AvailableFields);
    EXPECT_EQ(e.lv_AvailableFields->currentItem()->text(1), QStringLiteral("2374"));
    press(Qt::Key_Enter);
    makeCurrent(e.lv_AvailableFields, QStringLiteral("2308"));
    e.cmd_AddField->click();
    makeCurrent(e.lv_AvailableFields, QStringLiteral("2378"));
    e.cmd_AddField->click();
    EXPECT_EQ(e.selectedNumbers(), (QStringList{"2373", "2374", "2308", "2378"}));
    EXPECT_EQ(row(e.lv_SelectedFields, QStringLiteral("2308")),
              (QStringList{"Technician", "2308", "Text", "", "pick", "< Users full name >"}));
    // Four rows moved, so four fewer are on offer.
    EXPECT_EQ(e.availableNumbers().size(), kOnOffer.size() - 4);
    // Each of the four moves, by key or button, records one pause of 25.
    EXPECT_EQ(script.pauses(), (QList<int>{25, 25, 25, 25}));

    // Delete (or Enter) in the selected list puts the row back in number order.
    makeCurrent(e.lv_SelectedFields, QStringLiteral("2374"));
    // After 2374 leaves, the current row in the selected list becomes the row that followed it,
    // 2308, and focus stays in that list.
    press(Qt::Key_Delete);
    EXPECT_EQ(e.selectedNumbers(), (QStringList{"2373", "2308", "2378"}));
    EXPECT_EQ(focused(), e.lv_SelectedFields);
    EXPECT_EQ(e.lv_SelectedFields->currentItem()->text(1), QStringLiteral("2308"));
    press(Qt::Key_Return);
    EXPECT_EQ(e.selectedNumbers(), (QStringList{"2373", "2378"}));
    QStringList expected = kOnOffer;
    expected.removeAll(QStringLiteral("2373"));
    expected.removeAll(QStringLiteral("2378"));
    // Rows put back return to their place by number, so only the two still selected are missing
    // from the offer.
    EXPECT_EQ(e.availableNumbers(), expected);

    // Unselect all brings everything back, sorted, the first row current.
    e.cmd_DeleteAll->click();
    EXPECT_TRUE(e.selectedNumbers().isEmpty());
    EXPECT_EQ(e.availableNumbers(), kOnOffer);
    EXPECT_EQ(e.lv_AvailableFields->currentItem()->text(1), QStringLiteral("2306"));
    EXPECT_EQ(focused(), e.lv_AvailableFields);

    // Nothing to move is no error.
    e.cmdDeleteField->click();
    e.cmd_DeleteAll->click();
    EXPECT_TRUE(script.dialogs().isEmpty());
}

TEST_F(SaveCalEditor, DraggingPutsTheRowBeforeTheOneDroppedOn) {
    frm_Save_Cal_Editor& e = openEditor(QStringLiteral("2371,2354,2307,2378"));
    const QStringList third = row(e.lv_SelectedFields, QStringLiteral("2307"));
    // Row 2, 2307, dropped on row 0 goes before it: 2371,2354,2307,2378 becomes
    // 2307,2371,2354,2378, its cells move unchanged, it becomes current and the drop target is
    // cleared.
    drag(2, centreOfRow(0));
    EXPECT_EQ(e.selectedNumbers(), (QStringList{"2307", "2371", "2354", "2378"}));
    EXPECT_EQ(row(e.lv_SelectedFields, QStringLiteral("2307")), third);
    EXPECT_EQ(e.lv_SelectedFields->currentItem()->text(1), QStringLiteral("2307"));
    EXPECT_EQ(e.lv_SelectedFields->dropTarget(), nullptr);

    // Downwards: before the row dropped on.
    drag(0, centreOfRow(3));
    EXPECT_EQ(e.selectedNumbers(), (QStringList{"2371", "2354", "2307", "2378"}));

    // Onto itself, or below the last row: nothing moves.
    drag(1, centreOfRow(1));
    const QRect last = e.lv_SelectedFields->visualItemRect(e.lv_SelectedFields->topLevelItem(3));
    // A point 40 pixels below the last row's bottom lies on no row.
    drag(1, QPoint(last.center().x(), last.bottom() + 40));
    EXPECT_EQ(e.selectedNumbers(), (QStringList{"2371", "2354", "2307", "2378"}));

    e.OKButton->click();
    EXPECT_EQ(storedFields().toString(), QStringLiteral("2371,2354,2307,2378"));
}

TEST_F(SaveCalEditor, DragShowsTheTargetAndEndsWhenTheFocusGoes) {
    frm_Save_Cal_Editor& e = openEditor(QStringLiteral("2371,2354,2307"));
    ReorderableList* list = e.lv_SelectedFields;
    const QPoint from = centreOfRow(2);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(list->viewport(), centreOfRow(1));
    QTest::mouseMove(list->viewport(), centreOfRow(0));
    // ASSERT because the checks that follow only mean something while the drag is on.
    ASSERT_TRUE(list->isDragging());
    EXPECT_EQ(list->dropTarget(), list->topLevelItem(0));
    // The dragged row stays the selected one while the target is highlighted.
    EXPECT_EQ(list->currentItem()->text(1), QStringLiteral("2307"));

    // Moving focus to the other list ends the drag and clears the target, so the release that
    // follows moves nothing.
    focusOn(e.lv_AvailableFields);
    EXPECT_FALSE(list->isDragging());
    EXPECT_EQ(list->dropTarget(), nullptr);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centreOfRow(0));
    EXPECT_EQ(e.selectedNumbers(), (QStringList{"2371", "2354", "2307"}));
}

TEST_F(SaveCalEditor, HeaderClicksSortAndTurnTheOrderRound) {
    frm_Save_Cal_Editor& e = openEditor();
    QHeaderView* header = e.lv_AvailableFields->header();
    // Clicks 5 pixels into the column's header section, halfway down the header.
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    const auto titles = [&] {
        QStringList t;
        for (int i = 0; i < e.lv_AvailableFields->topLevelItemCount(); ++i)
            t << e.lv_AvailableFields->topLevelItem(i)->text(0);
        return t;
    };
    QStringList byTitle = titles();
    // The expected ascending order comes from the list's own titles sorted with QString's
    // operator<.
    std::sort(byTitle.begin(), byTitle.end());

    // The list came sorted upwards by number, so the first click sorts downwards.
    clickHeader(frm_Save_Cal_Editor::Title);
    QStringList down = byTitle;
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(titles(), down);
    clickHeader(frm_Save_Cal_Editor::Title);
    EXPECT_EQ(titles(), byTitle);
    // After the two title clicks, one click on the number column gives the numbers in descending
    // order.
    clickHeader(frm_Save_Cal_Editor::FldNum);
    QStringList numbersDown = kOnOffer;
    std::reverse(numbersDown.begin(), numbersDown.end());
    EXPECT_EQ(e.availableNumbers(), numbersDown);
}

TEST_F(SaveCalEditor, F2EditsATitleOnlyForTheEye) {
    frm_Save_Cal_Editor& e = openEditor();
    makeCurrent(e.lv_AvailableFields, QStringLiteral("2341"));
    // F2 opens an editor on the title cell, which takes the focus away from the list.
    press(Qt::Key_F2);
    ASSERT_NE(focused(), e.lv_AvailableFields);
    keyboard::typeInto(focused(), QStringLiteral("Outside lab"));
    // Enter ends the editing and does nothing else.
    press(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(e.selectedNumbers().isEmpty());
    // The new title shows only in the row; what is stored is the field number, so OK later writes
    // "2341".
    EXPECT_EQ(row(e.lv_AvailableFields, QStringLiteral("2341")).value(0),
              QStringLiteral("Outside lab"));
    EXPECT_EQ(focused(), e.lv_AvailableFields);
    press(Qt::Key_Return);
    EXPECT_EQ(e.selectedNumbers(), QStringList{QStringLiteral("2341")});
    e.OKButton->click();
    EXPECT_EQ(storedFields().toString(), QStringLiteral("2341"));
}

TEST_F(SaveCalEditor, RefusedUpdateIsToldAndKeepsTheEditorAndMirror) {
    frm_Save_Cal_Editor& e = openEditor(QStringLiteral("2371"));
    // The trigger aborts any update of the options row with its own message, so the write made by
    // OK fails at the host.
    exec(QStringLiteral("CREATE TRIGGER options_locked BEFORE UPDATE ON ODQ_Options "
                        "BEGIN SELECT RAISE(ABORT, 'options are locked'); END"));
    closeRaw();
    makeCurrent(e.lv_AvailableFields, QStringLiteral("2354"));
    e.cmd_AddField->click();
    e.OKButton->click();
    // Exactly one prompt carries the host's message; the editor stays open with both rows and the
    // mirror keeps the list from before.
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_TRUE(script.prompts().first().text.contains(QStringLiteral("options are locked")));
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(e.selectedNumbers(), (QStringList{"2371", "2354"}));
    EXPECT_EQ(appState().gOpt_SaveForm_Fields, QStringLiteral("2371"));
}

TEST_F(SaveCalEditor, LayoutFollowsTheWindow) {
    frm_Save_Cal_Editor& e = openEditor();
    // One size tall and narrow, one wide and short; the layout checks hold at both.
    for (const QSize size : {QSize(520, 640), QSize(800, 500)}) {
        e.resize(size);
        const QRect ok = e.OKButton->geometry(), cancel = e.CancelButton->geometry();
        const QRect available = e.lv_AvailableFields->geometry();
        const QRect selected = e.lv_SelectedFields->geometry();
        // Cancel sits about 4 pixels from the right and bottom edges, within 2 either way.
        EXPECT_NEAR(e.width() - cancel.right(), 4, 2);
        EXPECT_NEAR(e.height() - cancel.bottom(), 4, 2);
        EXPECT_EQ(ok.top(), cancel.top());
        EXPECT_LT(ok.right(), cancel.left());
        EXPECT_EQ(available.width(), selected.width());
        // The two lists share a width and differ in height by at most a pixel.
        EXPECT_NEAR(available.height(), selected.height(), 1);
        EXPECT_LT(available.bottom(), e.cmdDeleteField->geometry().top());
        EXPECT_LT(selected.bottom(), ok.top());
        EXPECT_NEAR(e.cmdDeleteField->geometry().center().x(), e.width() / 2, 2);
        EXPECT_LT(e.cmd_AddField->geometry().right(), e.cmdDeleteField->geometry().left());
        EXPECT_GT(e.cmd_DeleteAll->geometry().left(), e.cmdDeleteField->geometry().right());
    }
    EXPECT_GE(e.minimumWidth(), 330);
    EXPECT_GE(e.minimumHeight(), 230);
}

} // namespace

TEST_F(SaveCalEditor, ListChangedOnAnotherWorkstationIsNotOverwritten) {
    frm_Save_Cal_Editor& e = openEditor(QStringLiteral("2371"));
    // Another writer changes the stored list after the editor opened over "2371", so the host no
    // longer holds the list the editor started from.
    exec(QStringLiteral("update ODQ_Options set SaveForm_Fields = '2354,2307'"));
    closeRaw();
    makeCurrent(e.lv_AvailableFields, QStringLiteral("2378"));
    e.cmd_AddField->click();
    // The expected prompt is built by ChangedElsewhere::message for this form, so its wording is
    // not copied into the test.
    const QString conflict = ChangedElsewhere::message(QStringLiteral("The calibration save form"));

    // No: nothing written, the editor keeps its arrangement.
    script.answer(ui::Answer::No);
    // Answering No to the conflict prompt leaves the host, the editor's rows and the mirror as
    // they were.
    e.OKButton->click();
    ASSERT_EQ(script.promptTexts(), QStringList{conflict});
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(storedFields().toString(), QStringLiteral("2354,2307"));
    EXPECT_EQ(e.selectedNumbers(), (QStringList{"2371", "2378"}));
    EXPECT_EQ(appState().gOpt_SaveForm_Fields, QStringLiteral("2371"));

    // Yes: the list as stored now, in the editor and the mirror.
    script.answer(ui::Answer::Yes);
    // Yes loads the host's current list into the editor and the mirror; the editor stays open and
    // 2354 leaves the available list.
    e.OKButton->click();
    EXPECT_EQ(script.promptTexts().last(), conflict);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(e.selectedNumbers(), (QStringList{"2354", "2307"}));
    EXPECT_FALSE(e.availableNumbers().contains(QStringLiteral("2354")));
    EXPECT_EQ(appState().gOpt_SaveForm_Fields, QStringLiteral("2354,2307"));

    // From there, OK stores.
    e.cmdDeleteField_Click();
    e.OKButton->click();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(script.prompts().size(), 2);
    EXPECT_EQ(storedFields().toString(), appState().gOpt_SaveForm_Fields);
}

TEST_F(SaveCalEditor, NoListStoredYetIsNoConflict) {
    // A null and an empty stored value both count as nothing stored yet, so adding 2378 and
    // pressing OK writes without asking.
    for (const QVariant& none : {QVariant(), QVariant(QString())}) {
        SCOPED_TRACE(none.isNull() ? "null" : "empty");
        exec(QStringLiteral("update ODQ_Options set SaveForm_Fields = ?"), {none});
        closeRaw();
        General::Get_Options();
        mEditor = std::make_unique<frm_Save_Cal_Editor>();
        mEditor->show();
        makeCurrent(mEditor->lv_AvailableFields, QStringLiteral("2378"));
        mEditor->cmd_AddField->click();
        mEditor->OKButton->click();
        EXPECT_FALSE(isOpen());
        EXPECT_TRUE(script.prompts().isEmpty());
        EXPECT_EQ(storedFields().toString(), QStringLiteral("2378"));
    }
}

TEST_F(SaveCalEditor, ClickingOkAgainWhileItWritesDoesNothing) {
    frm_Save_Cal_Editor& e = openEditor(QStringLiteral("2371"));
    makeCurrent(e.lv_AvailableFields, QStringLiteral("2378"));
    e.cmd_AddField->click();
    bool clicked = false;
    // The logger runs as each statement executes; at the first options update it clicks OK and
    // calls the slot again while the first write is still under way.
    appState().gConn->setStatementLogger([&](const QString& sql) {
        if (clicked || !sql.startsWith(QStringLiteral("Update qv.odq_options")))
            return;
        clicked = true;
        QTest::mouseClick(e.OKButton, Qt::LeftButton);
        e.OKButton_Click();
    });
    QTest::mouseClick(e.OKButton, Qt::LeftButton);
    // The logger is cleared before the checks, since its lambda holds references to the local flag
    // and the editor.
    appState().gConn->setStatementLogger({});
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_FALSE(isOpen());
    // The nested clicks add no prompt, the editor closes, and the host holds the list the first
    // click wrote.
    EXPECT_EQ(storedFields().toString(), QStringLiteral("2371,2378"));
}
