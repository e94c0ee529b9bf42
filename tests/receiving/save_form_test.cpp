// The calibration save form: its fixed fields, the fields built from the host's
// definitions, their defaults, colours and layout, the due date, and the lists
// Save hands back.

#include "ReceivingTest.h"
#include "platform/Twips.h"
#include "receiving/SaveCalRules.h"

#include <QFrame>

namespace {

// Reads the Base colour of the widget's palette, which is where these tests tell the default,
// required and normal backgrounds apart.
QColor backOf(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}

} // namespace

// With no chosen fields the form keeps its base size of 6210 by 2220 twips, Pass/Fail starts at Y,
// and the due date is one year after today's calibration date (2024-03-15 gives 2025-03-15).
TEST_F(SaveFormTest, WithoutChosenFieldsOnlyTheFixedFieldsShow) {
    frm_Save_Cal& f = openForm();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Close & Cal..."));
    EXPECT_TRUE(f.builtFields().isEmpty());
    EXPECT_EQ(f.height(), Twips::toPixelsY(2220));
    EXPECT_EQ(f.width(), Twips::toPixelsX(6210));
    EXPECT_EQ(f.lbl_CalDate->text(), QStringLiteral("Cal Date"));
    EXPECT_EQ(f.lbl_DueDate->text(), QStringLiteral("Due Date"));
    EXPECT_EQ(f.lbl_Pass->text(), QStringLiteral("Pass/Fail"));
    EXPECT_EQ(f.lb_PassFail->currentText(), QStringLiteral("Y"));
    EXPECT_EQ(f.Cal_date->date(), QDate(2024, 3, 15));
    EXPECT_EQ(f.Due_Date->date(), QDate(2025, 3, 15));
    // The form counts as cancelled from the moment it opens; across these tests only a Save that
    // goes through clears the flag.
    EXPECT_TRUE(appState().gSaveCalCancelled);
}

TEST_F(SaveFormTest, LayoutRules) {
    using SaveCal::layoutFor;
    // Four fields give one column at x 60 with rows 670 twips apart (1980, 2650, 3320, 3990), and
    // the height is 4660 plus 570.
    const SaveCal::Layout four = layoutFor(4, 4);
    EXPECT_EQ(four.rows, (QList<QPoint>{{60, 1980}, {60, 2650}, {60, 3320}, {60, 3990}}));
    EXPECT_EQ(four.width, 6210);
    EXPECT_EQ(four.buttonsLeft, 5040);
    EXPECT_EQ(four.height, 4660 + 570);
    // Five fields give two columns at x 60 and 4600 that share a row. The width grows from 6210 to
    // 9300 and the buttons move from 5040 to 8100.
    const SaveCal::Layout five = layoutFor(5, 5);
    EXPECT_EQ(five.rows,
              (QList<QPoint>{{60, 1980}, {4600, 1980}, {60, 2650}, {4600, 2650}, {60, 3320}}));
    EXPECT_EQ(five.width, 9300);
    EXPECT_EQ(five.buttonsLeft, 8100);
    EXPECT_EQ(five.height, 3320 + 570 + 570);
    EXPECT_EQ(layoutFor(6, 6).height, 3990 + 570);

    // Four listed fields: one column. A mapped field is not built and the next
    // takes its place.
    appState().gOpt_CostField = QStringLiteral("C2375");
    // 2375 is named as the cost field, so it is not built: three fields remain and 2356 takes the
    // second row at (60, 2650).
    frm_Save_Cal& f = openForm(QStringLiteral("2314,2375,2356,2357"));
    ASSERT_EQ(f.builtFields().size(), 3);
    EXPECT_EQ(f.builtFields().at(1).fieldNumber, QStringLiteral("2356"));
    EXPECT_EQ(f.builtFields().at(1).title->pos(), Twips::toPixels(60, 2650, 1, 1).topLeft());
    EXPECT_EQ(f.width(), Twips::toPixelsX(6210));
    // Five: two columns.
    frm_Save_Cal& g = openForm(QStringLiteral("2314,2356,2357,2358,2361"));
    EXPECT_EQ(g.width(), Twips::toPixelsX(9300));
    EXPECT_EQ(g.builtFields().at(1).title->pos(), Twips::toPixels(4600, 1980, 1, 1).topLeft());
    EXPECT_EQ(g.cmd_Save->x(), Twips::toPixelsX(8100));
}

TEST_F(SaveFormTest, DefaultCodes) {
    AppState& s = appState();
    s.gUserName = QStringLiteral("Dana Demo");
    s.gSegregate = QStringLiteral("LAB1");
    writeTrelmoIni(QStringLiteral("[database]\nWorkstation=BENCH-7\n"));
    // Blank or space-only codes resolve to nothing, and "99/99/99" resolves to today in m/d/yyyy.
    // u_wrk comes from the Workstation key written above, and text that is no code ("Main Lab")
    // comes back as it stands.
    const struct {
        const char* code;
        const char* resolved;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"99/99/99", "3/15/2024"},
        {"DSK_TOP", "default"},
        {"u_nam", "demo"},
        {"U_FNAM", "Dana Demo"},
        {"u_seg", "LAB1"},
        {"u_wrk", "BENCH-7"},
        {"Main Lab", "Main Lab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveCal::Get_Default_Value(QString::fromLatin1(c.code)),
                  QString::fromLatin1(c.resolved))
            << c.code;
    // Only a non-empty result is checked for "99:99"; its exact value is not pinned.
    EXPECT_FALSE(SaveCal::Get_Default_Value(QStringLiteral("99:99")).isEmpty());
}

// Seven fields, one of each Kind in the listed order; each input carries its field number in the
// "tag" property.
TEST_F(SaveFormTest, EveryKindOfFieldIsBuiltFromItsDefinition) {
    frm_Save_Cal& f = openForm(QStringLiteral("2306,2304,2375,2307,2313,2326,2314"));
    const auto& built = f.builtFields();
    ASSERT_EQ(built.size(), 7);
    using K = SaveCal::Kind;
    const K kinds[] = {K::Date, K::WholeNumber, K::DecimalNumber, K::PickList,
                       K::List, K::FixedList,   K::Text};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(built.at(i).kind, kinds[i]) << i;
        EXPECT_EQ(built.at(i).input->property("tag").toString(), built.at(i).fieldNumber);
    }
    EXPECT_EQ(built.at(0).title->text(), QStringLiteral("Next PM Date"));
    EXPECT_EQ(built.at(0).input->toolTip(), QStringLiteral("Next preventive maintenance (2306)"));
    // Date with a default: today, default colour.
    EXPECT_EQ(static_cast<receiving::DateInput*>(input(0))->date(), QDate(2024, 3, 15));
    // A date with a default shows today and takes the default colour; the whole number below shows
    // its default "1".
    EXPECT_EQ(backOf(input(0)), defaultColour);
    EXPECT_EQ(static_cast<QLineEdit*>(input(1))->text(), QStringLiteral("1"));
    // Decimal without a stored default: empty, normal colour.
    EXPECT_TRUE(static_cast<QLineEdit*>(input(2))->text().isEmpty());
    EXPECT_NE(backOf(input(2)), defaultColour);
    // Required pick list with an empty default: no preselection, required colour.
    auto* pick = static_cast<QComboBox*>(input(3));
    EXPECT_TRUE(pick->isEditable());
    EXPECT_EQ(pick->count(), 5);
    EXPECT_EQ(pick->currentText(), QString());
    EXPECT_EQ(backOf(pick), requiredColour);
    EXPECT_NE(built.at(3).pickMarker, nullptr);
    // "simple" with a default: preselected; required colour wins.
    auto* list = static_cast<QComboBox*>(input(4));
    EXPECT_FALSE(list->isEditable());
    EXPECT_EQ(list->currentText(), QStringLiteral("Main Lab"));
    EXPECT_EQ(backOf(list), requiredColour);
    // "fixed": its values, the resolved default last, the first selected.
    auto* fixed = static_cast<QComboBox*>(input(5));
    EXPECT_EQ(fixed->count(), 5);
    EXPECT_EQ(fixed->itemText(4), QStringLiteral("In Tolerance"));
    EXPECT_EQ(fixed->currentIndex(), 0);
    EXPECT_NE(backOf(fixed), defaultColour);
    // Text without a default.
    EXPECT_TRUE(static_cast<QLineEdit*>(input(6))->text().isEmpty());
    // Seven fields need two columns, so the form is 9300 twips wide.
    EXPECT_EQ(static_cast<QLineEdit*>(input(6))->maxLength(), 40);
    EXPECT_EQ(f.width(), Twips::toPixelsX(9300));
}

// 9999 has no definition. Building stops after 2314, one error is reported from
// Add_Customized_Fields, 2356 is never built, and the height stays at the base 2220.
TEST_F(SaveFormTest, AFieldWithoutDefinitionStopsTheBuilding) {
    frm_Save_Cal& f = openForm(QStringLiteral("2314,9999,2356"));
    EXPECT_EQ(errorLocations(), QStringList{"frm_Save_Cal.Add_Customized_Fields"});
    ASSERT_EQ(f.builtFields().size(), 1);
    EXPECT_EQ(f.height(), Twips::toPixelsY(2220));
    // What was built can still be saved.
    f.cmd_Save->click();
    EXPECT_FALSE(appState().gSaveCalCancelled);
}

// An empty required field (2307, titled "Procedure") stops Save with a warning naming it. The
// focus goes back to its input and the form stays open and cancelled.
TEST_F(SaveFormTest, RequiredFieldLeftEmptyStopsSave) {
    frm_Save_Cal& f = openForm(QStringLiteral("2307"));
    f.cmd_Save->click();
    ASSERT_EQ(script.promptTexts(), QStringList{"Field \"Procedure\" must contain text"});
    EXPECT_EQ(script.prompts().at(0).icon, ui::Icon::Warning);
    EXPECT_EQ(script.prompts().at(0).title, QStringLiteral("Warning..."));
    EXPECT_EQ(QApplication::focusWidget(), input(0));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(appState().gSaveCalCancelled);

    // Once "OEM" is typed, the built field comes after the fixed columns, as C2307 with the quoted
    // value 'OEM'.
    typeIntoFocused(input(0), QStringLiteral("OEM"));
    f.cmd_Save->click();
    EXPECT_FALSE(appState().gSaveCalCancelled);
    EXPECT_TRUE(appState().gSaveCalColumns.endsWith(QStringLiteral(",C2307")));
    EXPECT_TRUE(appState().gSaveCalValues.endsWith(QStringLiteral(", 'OEM'")));
}

// Down moves Pass/Fail from Y to N, which sets the due date to the calibration date; Up back to Y
// gives one year later again.
TEST_F(SaveFormTest, FailingSetsTheDueDateToTodayAndPassingRecomputesIt) {
    frm_Save_Cal& f = openForm();
    f.lb_PassFail->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(f.lb_PassFail->currentText(), QStringLiteral("N"));
    EXPECT_EQ(f.Due_Date->date(), QDate(2024, 3, 15));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(f.Due_Date->date(), QDate(2025, 3, 15));
}

// A future date typed and entered is refused and replaced by today. A past date (1/10/2024) raises
// no second prompt and moves the due date to 2025-01-10.
TEST_F(SaveFormTest, CalibrationDateChecks) {
    frm_Save_Cal& f = openForm();
    f.Cal_date->clear();
    typeIntoFocused(f.Cal_date, QStringLiteral("3/20/2024\r"));
    EXPECT_EQ(script.promptTexts(), QStringList{"Cal date cannot be in the future"});
    EXPECT_EQ(f.Cal_date->date(), QDate(2024, 3, 15));
    f.Cal_date->clear();
    typeIntoFocused(f.Cal_date, QStringLiteral("1/10/2024\r"));
    EXPECT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(f.Due_Date->date(), QDate(2025, 1, 10));
}

// "21" is shown as "21.0". Save then lists Pass/Fail (C2323), the calibration date (C2301), the
// due date (C2303) and the temperature (C2311), with dates as yyyy-mm-dd and every value in
// quotes.
TEST_F(SaveFormTest, SaveListsTheFieldsInTheirOrder) {
    frm_Save_Cal& f = openForm();
    typeIntoFocused(f.tb_Temp, QStringLiteral("21\r"));
    EXPECT_EQ(f.tb_Temp->text(), QStringLiteral("21.0"));
    f.cmd_Save->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(appState().gSaveCalCancelled);
    EXPECT_EQ(appState().gSaveCalColumns, QStringLiteral("C2323,C2301,C2303,C2311"));
    EXPECT_EQ(appState().gSaveCalValues, QStringLiteral("'Y', '2024-03-15', '2025-03-15', '21.0'"));
}

// Two spaces typed into a text field are written as '  ', neither trimmed nor dropped.
TEST_F(SaveFormTest, BlankTextsAreWrittenAsTheyStand) {
    frm_Save_Cal& f = openForm(QStringLiteral("2314"));
    typeIntoFocused(input(0), QStringLiteral("  "));
    f.cmd_Save->click();
    EXPECT_EQ(appState().gSaveCalColumns, QStringLiteral("C2323,C2301,C2303,C2314"));
    EXPECT_EQ(appState().gSaveCalValues, QStringLiteral("'Y', '2024-03-15', '2025-03-15', '  '"));
}

// Both ways hide the form and leave it cancelled. The column list is cleared first, so a list left
// by an earlier form cannot hide one written here.
TEST_F(SaveFormTest, CancelAndTheCloseBoxReportCancelled) {
    for (bool closeBox : {false, true}) {
        frm_Save_Cal& f = openForm();
        appState().gSaveCalColumns.clear();
        if (closeBox)
            f.close();
        else
            f.cmd_Cancel->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(appState().gSaveCalCancelled);
        EXPECT_TRUE(appState().gSaveCalColumns.isEmpty());
    }
}

// Alt+S saves without leaving the date box, yet the typed date is still checked: a future one is
// refused, reset to today, and the due date follows it.
TEST_F(SaveFormTest, SaveByItsAltKeyChecksTheDateBeingTyped) {
    frm_Save_Cal& f = openForm();
    // A date in the future, saved with Alt+S while the date box has the focus.
    retypeInto(f.Cal_date, QStringLiteral("3/20/2024"));
    saveFromFocusedBox(f.cmd_Save, SaveWay::AltKey);
    ASSERT_EQ(script.promptTexts(), QStringList{"Cal date cannot be in the future"});
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(appState().gSaveCalCancelled);
    // The date put back is today, and the due date follows it.
    EXPECT_EQ(f.Cal_date->date(), QDate(2024, 3, 15));
    EXPECT_EQ(f.Due_Date->date(), QDate(2025, 3, 15));

    // A date in the past: its due date is computed before the lists are made.
    retypeInto(f.Cal_date, QStringLiteral("3/1/2024"));
    // 3/1/2024 is accepted, and the values already hold its due date 2025-03-01, so the due date
    // is computed before the lists are built.
    saveFromFocusedBox(f.cmd_Save, SaveWay::AltKey);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(appState().gSaveCalValues, QStringLiteral("'Y', '2024-03-01', '2025-03-01'"));
}

// Tab commits the typed date. When a future date is put back to today, the due date is reset with
// it.
TEST_F(SaveFormTest, DueDateFollowsTheDatePutBack) {
    frm_Save_Cal& f = openForm();
    retypeInto(f.Cal_date, QStringLiteral("3/1/2024"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(f.Due_Date->date(), QDate(2025, 3, 1));
    retypeInto(f.Cal_date, QStringLiteral("4/1/2024"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(script.promptTexts(), QStringList{"Cal date cannot be in the future"});
    EXPECT_EQ(f.Cal_date->date(), QDate(2024, 3, 15));
    EXPECT_EQ(f.Due_Date->date(), QDate(2025, 3, 15));
}

// Five listed fields ask for the 9300-twip, two-column layout, but building stops at the fourth.
// Both buttons must still lie inside the window, and Save must work.
TEST_F(SaveFormTest, ButtonsStayInsideTheWindowWhenBuildingFails) {
    // Five listed fields ask for two columns; the fourth has no definition.
    frm_Save_Cal& f = openForm(QStringLiteral("2314,2356,2357,9999,2361"));
    EXPECT_EQ(errorLocations(), QStringList{"frm_Save_Cal.Add_Customized_Fields"});
    for (QPushButton* b : {f.cmd_Save, f.cmd_Cancel})
        EXPECT_TRUE(f.rect().contains(b->geometry())) << b->objectName().toStdString();
    f.cmd_Save->click();
    EXPECT_FALSE(appState().gSaveCalCancelled);
}

// Cancelling with "abc" in the temperature box asks nothing. processEvents runs the queued close
// and focus events before the checks.
TEST_F(SaveFormTest, CancelWithATextThatIsNoNumberAsksNothing) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        frm_Save_Cal& f = openForm();
        retypeInto(f.tb_Temp, QStringLiteral("abc"));
        if (closeBox)
            f.close();
        else
            QTest::mouseClick(f.cmd_Cancel, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(appState().gSaveCalCancelled);
        EXPECT_TRUE(script.prompts().isEmpty());
    }
}
