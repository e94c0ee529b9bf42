/*
 * Drives the vendor screen through Add, Edit, Cancel, Delete and its close box as a user would, on
 * either the four seeded vendors or empty tables. Each test clicks the screen's buttons, types
 * through the keyboard helpers, and answers prompts through the scripted UI. It then checks both
 * the widgets and the rows in ODQ_Vendors. fillRequired and save are shared steps for a new
 * vendor, and vendorRows proves that a refused or cancelled action added or removed no row. One
 * parameterized suite saves a new vendor with each required box left blank, under two login lcids.
 */
#include "VendorScreenTest.h"
#include "support/QtPrinters.h"
#include "vendors/DateBox.h"
#include "vendors/StateList.h"
#include "vendors/VendorListCombo.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Counts every vendor row, seeded or added; the tests compare it with the 4 seeded rows or with 0.
int vendorRows(HostFixture& host) {
    return host.scalar(QStringLiteral("select count(*) from ODQ_Vendors")).toInt();
}

// Fills every required box of a new vendor: the state through the list in US
// English, the region box elsewhere.
void fillRequired(frm_Vendors& f, const QString& name, bool usEnglish = true) {
    typeInto(f.txt_Name, name);
    typeInto(f.txt_Address, QStringLiteral("77 Quarry Rd"));
    typeInto(f.txt_City, QStringLiteral("Chicago"));
    // With usEnglish, the state is picked by typing into the state list, where lowercase "il" ends
    // up as IL; otherwise the free region box takes the text.
    if (usEnglish)
        typeInto(f.lb_State, QStringLiteral("il"));
    else
        typeInto(f.txt_State, QStringLiteral("on"));
    typeInto(f.txt_PostalCode, QStringLiteral("60601"));
}

void save(frm_Vendors& f) {
    // Fails here if the button is disabled, since click() on a disabled button does nothing and
    // the test would go on as if it had saved.
    ASSERT_TRUE(f.cmdUpdate->isEnabled());
    f.cmdUpdate->click();
}

} // namespace

TEST_F(SeededVendorScreenTest, AddGivesANewTagAndFlagsAndSaveListsItInNameOrder) {
    frm_Vendors& f = openScreen();
    f.cmdAdd->click();
    EXPECT_TRUE(f.isAdding());
    EXPECT_EQ(f.lbl_Status->text(), QStringLiteral("Add..."));
    // In Add, the vendor list gives way to a name box, and Save and Cancel take the place of Add.
    EXPECT_FALSE(f.cbo_Vendors->isVisible());
    EXPECT_TRUE(f.txt_Name->isVisible());
    EXPECT_EQ(f.txt_Name->text(), QString());
    EXPECT_TRUE(f.cmdUpdate->isVisible());
    EXPECT_EQ(f.cmdUpdate->text(), QStringLiteral("Save"));
    EXPECT_TRUE(f.cmdCancel->isVisible() && f.cmdCancel->isEnabled());
    EXPECT_FALSE(f.cmdAdd->isVisible());
    EXPECT_TRUE(f.cmdGetFilename->isEnabled());
    // The tag is filled in on Add and must be a braced, uppercase GUID.
    const QString tag = f.txt_vTag->text();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
            .match(tag)
            .hasMatch())
        << tag.toStdString();
    EXPECT_TRUE(f.chk_VendorActive->isChecked());
    for (QCheckBox* flag :
         {f.chk_VendorApproved, f.chk_VendorAccredited, f.chk_OEM, f.chk_RMArequired})
        EXPECT_FALSE(flag->isChecked()) << flag->objectName().toStdString();
    // The fixture's gRequiredColor is 255 + 255·256 + 192·65536, read low byte first as red 255,
    // green 255 and blue 192. Required boxes are painted with it, while an optional box such as
    // Country stays white and editable.
    const QColor required(255, 255, 192);
    EXPECT_EQ(f.txt_Name->palette().color(QPalette::Base), required);
    EXPECT_EQ(f.txt_PostalCode->palette().color(QPalette::Base), required);
    EXPECT_EQ(f.lb_State->palette().color(QPalette::Base), required);
    EXPECT_EQ(f.txt_Country->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_FALSE(f.txt_Country->isReadOnly());

    fillRequired(f, QStringLiteral("Birch Metrology"));
    EXPECT_EQ(f.lb_State->state(), QStringLiteral("IL"));
    // Leaving a box with no turnaround time gives it "0".
    EXPECT_EQ(f.txt_AvgTimeGone->text(), QStringLiteral("0"));
    f.chk_OEM->click();
    save(f);

    // After the save, the screen leaves Add and shows the new vendor, selected and read-only.
    EXPECT_FALSE(f.isAdding());
    EXPECT_TRUE(f.cbo_Vendors->isVisible());
    EXPECT_EQ(f.cbo_Vendors->currentText(), QStringLiteral("Birch Metrology"));
    // Birch sorts between Acme and O'Brien, so it is the second of five.
    EXPECT_EQ(f.cbo_Vendors->itemText(0), QStringLiteral("Acme Calibration Labs"));
    EXPECT_EQ(f.cbo_Vendors->itemText(1), QStringLiteral("Birch Metrology"));
    EXPECT_EQ(f.lbl_Status->text(), QStringLiteral("2 of 5"));
    EXPECT_TRUE(f.txt_City->isReadOnly());
    EXPECT_FALSE(f.cmdUpdate->isVisible());
    EXPECT_TRUE(errorLocations().isEmpty());

    // The row as written: the tag shown on Add, the clicked OEM as 1, the other flags as 0,
    // AvgTimeGone as 0, and Who_Created as the logged-in demo user.
    const QList<QVariantList> rows =
        this->rows(QStringLiteral("select vTag, Name, City, State, PostalCode, VendorActive, "
                                  "VendorApproved, VendorAccredited, OEM, RMArequired, "
                                  "AvgTimeGone, Who_Created from ODQ_Vendors where Name = ?"),
                   {QStringLiteral("Birch Metrology")});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), tag);
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("Chicago"));
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("IL"));
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("60601"));
    EXPECT_EQ(rows[0][5].toInt(), 1);
    EXPECT_EQ(rows[0][6].toInt(), 0);
    EXPECT_EQ(rows[0][7].toInt(), 0);
    EXPECT_EQ(rows[0][8].toInt(), 1);
    EXPECT_EQ(rows[0][9].toInt(), 0);
    EXPECT_EQ(rows[0][10].toInt(), 0);
    EXPECT_EQ(rows[0][11].toString(), QStringLiteral("demo"));
}

// One blank required box: the login lcid, the box left empty, the message expected, and the box
// expected to get the focus.
struct RequiredCase {
    const char* name;
    int lcid;
    const char* blank; // the box left empty
    const char* message;
    const char* focus; // objectName of the box that gets the focus
};

// Lets gtest print a case by its name instead of its bytes.
inline void PrintTo(const RequiredCase& c, std::ostream* os) {
    *os << c.name;
}

class RequiredFieldTest : public SeededVendorScreenTest,
                          public ::testing::WithParamInterface<RequiredCase> {};

TEST_P(RequiredFieldTest, SaveStopsAtTheFirstBlankRequiredBox) {
    const RequiredCase& c = GetParam();
    // Logs in again with the case's lcid. Under 1033 the cases expect the state list and "Zip
    // Code"; under 2057 they expect the region box and "Postal Code".
    logIn(hoststub::kDemoUid, c.lcid);
    frm_Vendors& f = openScreen();
    f.cmdAdd->click();
    const bool us = c.lcid == 1033;
    // Types into every box except the one the case leaves blank.
    auto fill = [&](QWidget* box, const QString& text) {
        if (box->objectName() != QLatin1String(c.blank))
            typeInto(box, text);
    };
    fill(f.txt_Name, QStringLiteral("Spruce Labs"));
    // Blanks alone count as empty.
    typeInto(f.txt_Address, QStringLiteral("   "));
    // Appends after the blanks; in BlankAddress the box keeps only blanks, which still counts as
    // empty.
    fill(f.txt_Address, QStringLiteral("5 Elm"));
    fill(f.txt_City, QStringLiteral("Reno"));
    fill(us ? static_cast<QWidget*>(f.lb_State) : f.txt_State, QStringLiteral("nv"));
    fill(f.txt_PostalCode, QStringLiteral("89501"));
    // Moves the focus off the last box so that leaving it is handled before the save.
    focusOn(f.txt_Country);
    save(f);

    ASSERT_EQ(script.prompts().size(), 1);
    const ui::Prompt& p = script.prompts().first();
    EXPECT_EQ(p.text, QString::fromLatin1(c.message));
    EXPECT_EQ(p.icon, ui::Icon::Error);
    EXPECT_EQ(p.buttons, ui::Buttons::Ok);
    EXPECT_EQ(p.title, QStringLiteral("Notice..."));
    ASSERT_NE(f.focusWidget(), nullptr);
    const QWidget* focused = f.focusWidget();
    EXPECT_EQ(focused->objectName(), QString::fromLatin1(c.focus));
    EXPECT_TRUE(f.isAdding());
    EXPECT_TRUE(f.txt_Name->isVisible());
    // Still the four seeded rows: nothing was written.
    EXPECT_EQ(vendorRows(*this), 4);
}

// Each case's name becomes its test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequiredFieldTest,
    ::testing::Values(
        RequiredCase{"NoName", 1033, "txt_Name", "Complete required Name", "txt_Name"},
        RequiredCase{"BlankAddress", 1033, "txt_Address", "Complete required Address",
                     "txt_Address"},
        RequiredCase{"NoCity", 1033, "txt_City", "Complete required City", "txt_City"},
        RequiredCase{"NoZip", 1033, "txt_PostalCode", "Complete required Zip Code",
                     "txt_PostalCode"},
        RequiredCase{"NoState", 1033, "lb_State", "Complete required State", "lb_State"},
        RequiredCase{"NoPostalCode", 2057, "txt_PostalCode", "Complete required Postal Code",
                     "txt_PostalCode"},
        RequiredCase{"NoRegion", 2057, "txt_State", "Complete required Region", "txt_State"}),
    [](const ::testing::TestParamInfo<RequiredCase>& info) { return info.param.name; });

// Orvik is third (index 2). Cancel drops the unsaved vendor and shows Orvik again as 3 of 4, with
// no row added.
TEST_F(SeededVendorScreenTest, CancelAfterAddReturnsToTheVendorShownBefore) {
    frm_Vendors& f = openScreen();
    f.cbo_Vendors->setCurrentIndex(2);
    f.cmdAdd->click();
    typeInto(f.txt_Name, QStringLiteral("Never Saved Inc"));
    f.cmdCancel->click();
    EXPECT_FALSE(f.isAdding());
    EXPECT_EQ(f.cbo_Vendors->currentText(), QStringLiteral("Orvik Service Center"));
    EXPECT_EQ(f.txt_Name->text(), QStringLiteral("Orvik Service Center"));
    EXPECT_EQ(f.lbl_Status->text(), QStringLiteral("3 of 4"));
    EXPECT_EQ(f.cbo_Vendors->count(), 4);
    EXPECT_EQ(vendorRows(*this), 4);
    EXPECT_TRUE(f.txt_City->isReadOnly());
}

// With no vendors at all, Cancel returns to an empty screen where Edit and Delete are off.
TEST_F(VendorScreenTest, CancelAfterAddWithoutVendorsReturnsToTheEmptyScreen) {
    frm_Vendors& f = openScreen();
    f.cmdAdd->click();
    typeInto(f.txt_Name, QStringLiteral("Never Saved Inc"));
    f.cmdCancel->click();
    EXPECT_EQ(f.cbo_Vendors->count(), 0);
    EXPECT_EQ(f.txt_Name->text(), QString());
    EXPECT_EQ(f.lbl_Status->text(), QString());
    EXPECT_FALSE(f.cmdEdit->isEnabled());
    EXPECT_FALSE(f.cmdDelete->isEnabled());
    EXPECT_FALSE(f.chk_VendorActive->isChecked());
    EXPECT_EQ(vendorRows(*this), 0);
}

// Zenith is fourth. Edit puts the focus in the name box, and Cancel restores Boise both on screen
// and in the table.
TEST_F(SeededVendorScreenTest, EditThenCancelDropsTheChangeAndStaysOnTheVendor) {
    frm_Vendors& f = openScreen();
    f.cbo_Vendors->setCurrentIndex(3);
    f.cmdEdit->click();
    EXPECT_TRUE(f.isEditing());
    EXPECT_EQ(f.lbl_Status->text(), QStringLiteral("Edit: Zenith Metrology"));
    EXPECT_EQ(f.cmdUpdate->text(), QStringLiteral("Update"));
    EXPECT_EQ(f.focusWidget(), f.txt_Name);
    EXPECT_TRUE(f.cmdUpdate->isEnabled());
    EXPECT_FALSE(f.chk_VendorActive->isChecked() != true);
    typeInto(f.txt_City, QStringLiteral("Nampa"));
    f.cmdCancel->click();
    EXPECT_EQ(f.txt_City->text(), QStringLiteral("Boise"));
    EXPECT_EQ(f.cbo_Vendors->currentText(), QStringLiteral("Zenith Metrology"));
    EXPECT_EQ(f.lbl_Status->text(), QStringLiteral("4 of 4"));
    EXPECT_EQ(scalar(QStringLiteral("select City from ODQ_Vendors where Name = 'Zenith Metrology'"))
                  .toString(),
              QStringLiteral("Boise"));
}

// Renaming Zenith to Aardvark Metrology moves it to the top of the name order, so the screen
// reselects it at index 0 as 1 of 4.
TEST_F(SeededVendorScreenTest, UpdateWritesTheChangedRowAndReselectsItByName) {
    frm_Vendors& f = openScreen();
    f.cbo_Vendors->setCurrentIndex(3);
    f.cmdEdit->click();
    typeInto(f.txt_Name, QStringLiteral("Aardvark Metrology"));
    f.chk_VendorApproved->click();
    save(f);
    EXPECT_EQ(f.cbo_Vendors->itemText(0), QStringLiteral("Aardvark Metrology"));
    EXPECT_EQ(f.cbo_Vendors->currentText(), QStringLiteral("Aardvark Metrology"));
    EXPECT_EQ(f.lbl_Status->text(), QStringLiteral("1 of 4"));
    // The row is found by Zenith's seeded tag, which shows that the same row was renamed; City was
    // not touched and stays Boise.
    const QList<QVariantList> rows = this->rows(
        QStringLiteral("select Name, VendorApproved, City from ODQ_Vendors where vTag = ?"),
        {QString::fromLatin1(ownseed::kZenith)});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("Aardvark Metrology"));
    EXPECT_EQ(rows[0][1].toInt(), 1);
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("Boise"));
}

// A vendor on any work order, even a closed one, is refused with a single notice, and no row goes.
TEST_F(SeededVendorScreenTest, AVendorOnAClosedWorkOrderCannotBeDeleted) {
    frm_Vendors& f = openScreen();
    f.cbo_Vendors->setCurrentIndex(3); // Zenith: only on the closed WO-2002
    f.cmdDelete->click();
    ASSERT_EQ(script.prompts().size(), 1);
    const ui::Prompt& p = script.prompts().first();
    EXPECT_EQ(p.text, QStringLiteral("This vendor cannot be deleted.\r\nZenith Metrology is "
                                     "referenced in either open or closed work order records."
                                     "\r\nSuggest that the vendor state be set to inactive."));
    EXPECT_EQ(p.icon, ui::Icon::Information);
    EXPECT_EQ(p.title, QStringLiteral("Notice"));
    EXPECT_EQ(vendorRows(*this), 4);
    EXPECT_EQ(f.cbo_Vendors->currentText(), QStringLiteral("Zenith Metrology"));
    EXPECT_TRUE(errorLocations().isEmpty());
}

// The first delete is cancelled at its confirmation; the second, confirmed with Ok, removes the
// only row.
TEST_F(VendorScreenTest, DeletingTheOnlyVendorLeavesAnEmptyScreen) {
    insertVendor(QStringLiteral("{00000000-0000-4000-8000-000000000001}"),
                 QStringLiteral("Solo Labs"));
    frm_Vendors& f = openScreen();
    script.answer(ui::Answer::Cancel);
    f.cmdDelete->click();
    EXPECT_EQ(vendorRows(*this), 1);

    script.answer(ui::Answer::Ok);
    f.cmdDelete->click();
    // Two prompts: the cancelled confirmation and the one answered Ok, each with Cancel as its
    // default.
    ASSERT_EQ(script.prompts().size(), 2);
    const ui::Prompt& p = script.prompts().last();
    EXPECT_EQ(p.text, QStringLiteral("Really delete Vendor 'Solo Labs'?"));
    EXPECT_EQ(p.icon, ui::Icon::Warning);
    EXPECT_EQ(p.buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(p.defaultButton, ui::Answer::Cancel);
    EXPECT_EQ(p.title, QStringLiteral("Warning"));
    // With the last vendor gone, the screen is empty and only Add stays on.
    EXPECT_EQ(vendorRows(*this), 0);
    EXPECT_EQ(f.cbo_Vendors->count(), 0);
    EXPECT_EQ(f.cbo_Vendors->currentText(), QString());
    EXPECT_EQ(f.lbl_Status->text(), QString());
    EXPECT_FALSE(f.cmdEdit->isEnabled());
    EXPECT_FALSE(f.cmdDelete->isEnabled());
    EXPECT_TRUE(f.cmdAdd->isEnabled());
    EXPECT_EQ(f.txt_City->text(), QString());
}

TEST_F(VendorScreenTest, ARefusedBatchWriteKeepsTheScreenInAddWithTheInput) {
    frm_Vendors& f = openScreen();
    f.cmdAdd->click();
    fillRequired(f, QStringLiteral("Larch Labs"));
    // With both tables dropped, the save's write fails with an error that names ODQ_Vendors.
    exec(QStringLiteral("drop table ODQ_WorkOrders; drop table ODQ_Vendors"));
    save(f);
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_TRUE(
        script.prompts().first().text.contains(QStringLiteral("ODQ_Vendors"), Qt::CaseInsensitive))
        << script.prompts().first().text.toStdString();
    EXPECT_EQ(script.prompts().first().icon, ui::Icon::None);
    EXPECT_EQ(script.prompts().first().title, ui::programTitle());
    EXPECT_TRUE(f.isAdding());
    EXPECT_EQ(f.txt_Name->text(), QStringLiteral("Larch Labs"));
    // The recordset row is still new, and the typed name is still in its box.
    EXPECT_EQ(f.recordset().status(), db::Recordset::RowStatus::New);
    EXPECT_TRUE(errorLocations().isEmpty());
}

// Quotes, apostrophes, non-ASCII letters, blank lines and a leap-day date all come back exactly as
// typed.
TEST_F(SeededVendorScreenTest, TypedTextComesBackUnchangedAfterReopening) {
    const QString name = QStringLiteral("Ångström & O'Neil Métrologie");
    const QString notes = QStringLiteral("First line\nL'autre ligne: ünïcödé \"quoted\"\n\n  last");
    const QString contract = QStringLiteral("PO isn't blanket;\nrenew 'yearly'");
    {
        // The first screen lives in this block, because openScreen below replaces it and this
        // reference must not be used afterwards.
        frm_Vendors& f = openScreen();
        f.cmdAdd->click();
        fillRequired(f, name);
        // typeText sends each newline as Return, which breaks the line in a note box, and each
        // non-ASCII letter as a key that carries only its text.
        typeInto(f.txt_VendorNotes, notes);
        typeInto(f.txt_Address_2, QStringLiteral("Bâtiment 4 – Quai d'Orsay"));
        // Boxes on a tab panel are typed into only once their panel is current.
        f.tab_Vendors->setCurrentWidget(f.pnl_BlanketPO);
        typeInto(f.txt_ContractNotes, contract);
        // 02/29/2024 is a real leap day, so the date is stored.
        typeInto(f.dt_ContractStart, QStringLiteral("02/29/2024"));
        f.tab_Vendors->setCurrentWidget(f.pnl_Contacts);
        typeInto(box("ContactName_3"), QStringLiteral("Siobhán O'Dwyer"));
        save(f);
        ASSERT_TRUE(closeScreen());
    }
    EXPECT_EQ(scalar(QStringLiteral("select VendorNotes from ODQ_Vendors where Name = ?"), {name})
                  .toString(),
              notes);

    frm_Vendors& f = openScreen();
    // The reopened screen does not start on the new vendor, so it is picked by its name.
    f.cbo_Vendors->setCurrentIndex(f.cbo_Vendors->findText(name));
    EXPECT_EQ(f.txt_Name->text(), name);
    EXPECT_EQ(f.txt_VendorNotes->toPlainText(), notes);
    EXPECT_EQ(f.txt_ContractNotes->toPlainText(), contract);
    EXPECT_EQ(f.txt_Address_2->text(), QStringLiteral("Bâtiment 4 – Quai d'Orsay"));
    EXPECT_EQ(box("ContactName_3")->text(), QStringLiteral("Siobhán O'Dwyer"));
    EXPECT_EQ(f.dt_ContractStart->text(), QStringLiteral("02/29/2024"));
    EXPECT_EQ(f.dt_ContractStart->date().toDate(), QDate(2024, 2, 29));

    // Editing one box rewrites only what changed.
    f.cmdEdit->click();
    focusOn(f.txt_VendorNotes);
    // Ctrl+End puts the cursor at the end, so the typed text is appended to the notes.
    QTest::keyClick(f.txt_VendorNotes, Qt::Key_End, Qt::ControlModifier);
    typeInto(f.txt_VendorNotes, QStringLiteral("\nadded"));
    save(f);
    EXPECT_EQ(scalar(QStringLiteral("select VendorNotes from ODQ_Vendors where Name = ?"), {name})
                  .toString(),
              notes + QStringLiteral("\nadded"));
    // An unchanged column keeps its text: the edit rewrote only the notes.
    EXPECT_EQ(scalar(QStringLiteral("select ContractNotes from ODQ_Vendors where Name = ?"), {name})
                  .toString(),
              contract);
}

// Closing while editing asks to save first. Cancel keeps the screen open and editing, and No
// closes it without writing.
TEST_F(SeededVendorScreenTest, ClosingDuringEditAsksAboutTheChange) {
    frm_Vendors& f = openScreen();
    f.cmdEdit->click();
    typeInto(f.txt_City, QStringLiteral("Round Rock"));

    script.answer(ui::Answer::Cancel);
    EXPECT_FALSE(closeScreen());
    ASSERT_EQ(script.prompts().size(), 1);
    const ui::Prompt& p = script.prompts().first();
    EXPECT_EQ(p.text, QStringLiteral("Save changes first?"));
    EXPECT_EQ(p.icon, ui::Icon::Warning);
    EXPECT_EQ(p.buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(p.title, QStringLiteral("Warning"));
    EXPECT_TRUE(f.isEditing());

    script.answer(ui::Answer::No);
    EXPECT_TRUE(closeScreen());
    // Acme's City is still the seeded Austin.
    EXPECT_EQ(scalar(QStringLiteral("select City from ODQ_Vendors where vTag = ?"),
                     {QString::fromLatin1(ownseed::kAcme)})
                  .toString(),
              QStringLiteral("Austin"));
}

TEST_F(SeededVendorScreenTest, YesToSaveWithABlankRequiredBoxKeepsTheScreenOpen) {
    frm_Vendors& f = openScreen();
    f.cmdEdit->click();
    typeInto(f.txt_Country, QStringLiteral("United States"));
    focusOn(f.txt_City);
    // Selects all and deletes, leaving City empty.
    QTest::keyClick(f.txt_City, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.txt_City, Qt::Key_Delete);
    ASSERT_EQ(f.txt_City->text(), QString());

    script.answer(ui::Answer::Yes);
    // Yes to the save question runs the required check, and the blank City keeps the screen open.
    EXPECT_FALSE(closeScreen());
    // Both prompts in order: the save question, then the required-box message.
    EXPECT_EQ(script.promptTexts(), (QStringList{"Save changes first?", "Complete required City"}));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.isEditing());
    EXPECT_EQ(f.txt_Country->text(), QStringLiteral("United States"));
    EXPECT_EQ(f.focusWidget(), f.txt_City);

    // Completing it and closing again saves and closes.
    typeInto(f.txt_City, QStringLiteral("Pflugerville"));
    // With City filled in, Yes saves both changes and the screen closes.
    script.answer(ui::Answer::Yes);
    EXPECT_TRUE(closeScreen());
    const QList<QVariantList> rows =
        this->rows(QStringLiteral("select City, Country from ODQ_Vendors where vTag = ?"),
                   {QString::fromLatin1(ownseed::kAcme)});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("Pflugerville"));
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("United States"));
}

TEST_F(SeededVendorScreenTest, ClosingDuringAddDropsTheNewVendorWithoutAsking) {
    frm_Vendors& f = openScreen();
    f.cmdAdd->click();
    fillRequired(f, QStringLiteral("Dropped Labs"));
    // Closing during Add discards the new vendor without a prompt, leaving four rows.
    EXPECT_TRUE(closeScreen());
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_EQ(vendorRows(*this), 4);
}
