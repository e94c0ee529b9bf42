/*
 * Checks how the vendor screen takes typed input, at two levels. The character rules, notes
 * stamps, field lists and map search text are called directly as free functions. The screen tests
 * drive a live frm_Vendors through the SeededVendorScreenTest fixture with clicks and keys. Each
 * screen test opens the screen, switches to Add or Edit where typing is wanted, brings the right
 * tab page forward, then types and compares the box with the recordset or the stored row. The
 * fixture's script answers file dialogs and records shell opens, file requests and prompts, so
 * tests assert on those lists.
 */
#include "VendorScreenTest.h"
#include "support/QtPrinters.h"
#include "vendors/EntryRules.h"
#include "vendors/MapService.h"
#include "vendors/StateList.h"
#include "vendors/VendorFields.h"
#include "vendors/VendorListCombo.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using vendors::EntryRule;

// Feeds each typed string through typedCharacter one character at a time and joins whatever comes
// back; an empty result means the character was dropped. The Phone rule keeps digits, spaces,
// brackets, hyphens and lower-case x, so "+1 555 X0 ext" loses the plus, the capital X, the e and
// the t, and becomes "1 555 0 x".
TEST(EntryRules, EachRuleKeepsDropsOrRaisesTypedCharacters) {
    struct Case {
        EntryRule rule;
        const char* typed;
        const char* kept; // what each typed character became, dropped ones left out
    };
    const Case cases[] = {
        {EntryRule::Free, "aZ 9-#'", "aZ 9-#'"},
        {EntryRule::Capitals, "on-qc 1", "ON-QC 1"},
        {EntryRule::UsPostalCode, "12345-6789 ab", "12345-6789"},
        {EntryRule::Digits, "1a2 -3.", "123"},
        {EntryRule::Phone, "(555) 010-0199 x12", "(555) 010-0199 x12"},
        {EntryRule::Phone, "+1 555 X0 ext", "1 555 0 x"},
    };
    for (const Case& c : cases) {
        QString kept;
        for (QChar ch : QString::fromLatin1(c.typed))
            if (const auto k = vendors::typedCharacter(c.rule, ch))
                kept += *k;
        // Streaming the typed text names the failing case, since the loop gives it no other label.
        EXPECT_EQ(kept, QString::fromLatin1(c.kept)) << c.typed;
    }
    // Backspace is never dropped.
    for (EntryRule rule : {EntryRule::UsPostalCode, EntryRule::Digits, EntryRule::Phone})
        EXPECT_EQ(vendors::typedCharacter(rule, QChar(8)), QChar(8));
}

// The moment is fixed so only the locale varies. The US form puts the month first without padding
// and uses a 12-hour clock with seconds. The UK form puts the day first, pads to two digits and
// uses a 24-hour clock. The bool adds the time after a space.
TEST(EntryRules, NotesStampsTodayAndNowInTheLocalesShortForm) {
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(vendors::notesStamp(now, false, us), QStringLiteral("3/5/2024"));
    EXPECT_EQ(vendors::notesStamp(now, true, us), QStringLiteral("3/5/2024 2:07:09 PM"));
    EXPECT_EQ(vendors::notesStamp(now, false, uk), QStringLiteral("05/03/2024"));
    EXPECT_EQ(vendors::notesStamp(now, true, uk), QStringLiteral("05/03/2024 14:07:09"));
}

TEST(VendorFields, PhoneBoxesAndTheRowStatement) {
    // All ten phone columns must come back in this exact order, company phone first and contract
    // phone last; the order is compared, not just the set.
    EXPECT_EQ(vendors::phoneColumns(),
              (QStringList{"CompanyPhone", "ContactPhone", "ContactMobile", "ContactPhone_2",
                           "ContactMobile_2", "ContactPhone_3", "ContactMobile_3", "ContactPhone_4",
                           "ContactMobile_4", "ContractPhone"}));
    // Only the two ends of the select are pinned: it starts with the tag and address columns and
    // reads qv.ODQ_Vendors sorted by name, city, then state, so columns in between can change
    // without touching this test.
    EXPECT_TRUE(vendors::vendorSelect().startsWith(
        QStringLiteral("select vTag,Name,Address,Address_2,City,State,PostalCode,country,")));
    EXPECT_TRUE(vendors::vendorSelect().endsWith(
        QStringLiteral("ContractPhone,ContractNotes from qv.ODQ_Vendors order by name, city, "
                       "state")));
    // Collects the columns flagged required, in the order vendorFields lists them; exactly the
    // five address fields from Name to PostalCode carry the flag.
    const QStringList required = [] {
        QStringList r;
        for (const vendors::VendorField& f : vendors::vendorFields())
            if (f.required)
                r << f.column;
        return r;
    }();
    EXPECT_EQ(required, (QStringList{"Name", "Address", "City", "State", "PostalCode"}));
}

TEST(MapService, SearchTextAndAddress) {
    // Test mode sends QStandardPaths to test locations, so setting the map address here does not
    // touch a user's stored setting.
    QStandardPaths::setTestModeEnabled(true);
    // An empty address falls back to the default service, whose address ends with a slash.
    vendors::setMapServiceAddress(QString());
    EXPECT_EQ(vendors::mapServiceAddress(), QStringLiteral("https://maps.google.com/"));
    // Blank and whitespace-only parts are skipped and each remaining part gets a leading plus, so
    // five parts give "+Springfield+Canada".
    EXPECT_EQ(vendors::mapSearchText({"", "Springfield", " ", "", "Canada"}),
              QStringLiteral("+Springfield+Canada"));
    // Parts are not trimmed: the trailing space of "12 Main St " survives before the next plus.
    EXPECT_EQ(vendors::mapSearchText({"12 Main St ", "Austin", "TX", "78701", "USA"}),
              QStringLiteral("+12 Main St +Austin+TX+78701+USA"));
    // The characters #, & and % are percent-encoded as %23, %26 and %25, while spaces stay as
    // typed.
    EXPECT_EQ(vendors::mapSearchText({"Suite #4 & 5", "100%"}),
              QStringLiteral("+Suite %234 %26 5+100%25"));
    // With nothing left after skipping blanks, the result is empty rather than a lone plus.
    EXPECT_EQ(vendors::mapSearchText({"", " ", ""}), QString());
    vendors::setMapServiceAddress(QStringLiteral("https://maps.example.org/base"));
    // A base without a trailing slash gets one before "maps?oi=map&q=", then the search text is
    // appended unchanged.
    EXPECT_EQ(vendors::mapSearchAddress(QStringLiteral("+Oslo")),
              QStringLiteral("https://maps.example.org/base/maps?oi=map&q=+Oslo"));
    // Restores the default so later tests, such as the Bergen map test, build their addresses from
    // it.
    vendors::setMapServiceAddress(QString());
}

// One typing case: the login lcid, the column whose box gets the keys, the keys, and the text both
// the box and the recordset must hold afterwards.
struct TypingCase {
    const char* name;
    int lcid;
    const char* column;
    const char* typed;
    const char* shown;
};

// Prints only the case name, so gtest messages stay short.
inline void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

class TypingRuleTest : public SeededVendorScreenTest,
                       public ::testing::WithParamInterface<TypingCase> {};

// Logs in with the case's lcid because the postal code rule depends on it: with 1033 the box keeps
// the US zip rule, and with 2057 letters and spaces pass.
TEST_P(TypingRuleTest, TheBoxKeepsOnlyWhatItsRuleAllows) {
    const TypingCase& c = GetParam();
    logIn(hoststub::kDemoUid, c.lcid);
    frm_Vendors& f = openScreen();
    f.cmdAdd->click();
    // State is reached through txt_State instead of control("State"), so the ternary picks that
    // box itself. The cast gives null when the widget is not a line edit, which stops the test at
    // the ASSERT.
    QLineEdit* target =
        qobject_cast<QLineEdit*>(QString::fromLatin1(c.column) == QLatin1String("State")
                                     ? static_cast<QWidget*>(f.txt_State)
                                     : f.control(QString::fromLatin1(c.column)));
    ASSERT_NE(target, nullptr);
    // Boxes on a hidden tab page cannot take keys, so the page holding the box is brought forward
    // first. A box whose parent is not a page of tab_Vendors is left as it is.
    if (QWidget* page = target->parentWidget(); f.tab_Vendors->indexOf(page) >= 0)
        f.tab_Vendors->setCurrentWidget(page);
    typeInto(target, QString::fromLatin1(c.typed));
    EXPECT_EQ(target->text(), QString::fromLatin1(c.shown));
    // The typed text must also reach the recordset, which shows that the filtering happens before
    // the value is written, not only on screen.
    EXPECT_EQ(f.recordset().value(QString::fromLatin1(c.column)).toString(),
              QString::fromLatin1(c.shown));
}

// TurnaroundThreeAtMost shows AvgTimeGone stopping at three characters after keeping digits only.
// ContractPhoneDropsLetters keeps the space of "call 555" because phone boxes allow spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypingRuleTest,
    ::testing::Values(
        TypingCase{"CompanyPhone", 1033, "CompanyPhone", "(555) 010-0199 x12",
                   "(555) 010-0199 x12"},
        TypingCase{"MobileDropsCapitalX", 1033, "ContactMobile_2", "555-0100 X9", "555-0100 9"},
        TypingCase{"ContractPhoneDropsLetters", 1033, "ContractPhone", "call 555", " 555"},
        TypingCase{"TurnaroundDigitsOnly", 1033, "AvgTimeGone", "1a2b", "12"},
        TypingCase{"TurnaroundThreeAtMost", 1033, "AvgTimeGone", "12345", "123"},
        TypingCase{"UsZipCode", 1033, "PostalCode", "12345-6789 ab", "12345-6789"},
        TypingCase{"OtherPostalCode", 2057, "PostalCode", "SW1A 1AA", "SW1A 1AA"},
        TypingCase{"RegionInCapitals", 2057, "State", "on-qc", "ON-QC"},
        TypingCase{"FreeText", 1033, "City", "x Y-9", "x Y-9"}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return info.param.name; });

// In Edit mode, focusing a line edit selects all of its text (here the seeded city Austin), and
// Tab leaves the box.
TEST_F(SeededVendorScreenTest, BoxesSelectTheirTextAndTabMovesOnInsteadOfTyping) {
    frm_Vendors& f = openScreen();
    f.cmdEdit->click();
    focusOn(f.txt_City);
    EXPECT_EQ(f.txt_City->selectedText(), QStringLiteral("Austin"));
    QTest::keyClick(f.txt_City, Qt::Key_Tab);
    EXPECT_NE(f.focusWidget(), f.txt_City);

    // The notes box does not select its text on focus. Tab must move on instead of inserting a tab
    // character, so the text stays "ab".
    typeInto(f.txt_VendorNotes, QStringLiteral("ab"));
    EXPECT_EQ(f.txt_VendorNotes->textCursor().selectedText(), QString());
    QTest::keyClick(f.txt_VendorNotes, Qt::Key_Tab);
    EXPECT_EQ(f.txt_VendorNotes->toPlainText(), QStringLiteral("ab"));
    EXPECT_NE(f.focusWidget(), f.txt_VendorNotes);
}

TEST_F(SeededVendorScreenTest, LeavingABoxGivesAnEmptyTurnaroundZero) {
    frm_Vendors& f = openScreen();
    // Index 1 in the vendor list is the seeded O'Brien, whose turnaround is empty.
    f.cbo_Vendors->setCurrentIndex(1); // O'Brien: no turnaround
    EXPECT_EQ(f.txt_AvgTimeGone->text(), QString());
    focusOn(f.txt_City);
    focusOn(f.txt_Country);
    EXPECT_EQ(f.txt_AvgTimeGone->text(), QString()); // not while browsing
    f.cmdEdit->click();
    focusOn(f.txt_City);
    focusOn(f.txt_Country);
    // Once the screen is in Edit mode, moving focus between boxes fills the empty turnaround with
    // 0, and Save writes that 0 to the row.
    EXPECT_EQ(f.txt_AvgTimeGone->text(), QStringLiteral("0"));
    f.cmdUpdate->click();
    EXPECT_EQ(scalar(QStringLiteral("select AvgTimeGone from ODQ_Vendors where vTag = ?"),
                     {QString::fromLatin1(ownseed::kOBrien)}),
              QVariant(0));
}

// F3 and F4 act only while adding or editing. The expected stamps show the fixture's moment as
// 3/15/2024 10:30:00 AM in a US locale.
TEST_F(SeededVendorScreenTest, F3AndF4StampTheNotes) {
    frm_Vendors& f = openScreen();
    QTest::keyClick(f.txt_VendorNotes, Qt::Key_F3);
    EXPECT_EQ(f.txt_VendorNotes->toPlainText(), QString()); // locked while browsing

    f.cmdEdit->click();
    typeInto(f.txt_VendorNotes, QStringLiteral("Due "));
    // F3 inserts the date at the cursor, right after the typed "Due ".
    QTest::keyClick(f.txt_VendorNotes, Qt::Key_F3);
    EXPECT_EQ(f.txt_VendorNotes->toPlainText(), QStringLiteral("Due 3/15/2024"));
    // Shift+F4 adds nothing; only a plain F4 stamps.
    QTest::keyClick(f.txt_VendorNotes, Qt::Key_F4, Qt::ShiftModifier);
    EXPECT_EQ(f.txt_VendorNotes->toPlainText(), QStringLiteral("Due 3/15/2024"));
    // With all the text selected, F4 replaces the selection with the date and time instead of
    // appending.
    f.txt_VendorNotes->selectAll();
    QTest::keyClick(f.txt_VendorNotes, Qt::Key_F4);
    EXPECT_EQ(f.txt_VendorNotes->toPlainText(), QStringLiteral("3/15/2024 10:30:00 AM"));

    // The contract notes live on the blanket PO page, which must be shown before the box can take
    // focus and keys; the stamp reaches the database after Save.
    f.tab_Vendors->setCurrentWidget(f.pnl_BlanketPO);
    focusOn(f.txt_ContractNotes);
    QTest::keyClick(f.txt_ContractNotes, Qt::Key_F3);
    EXPECT_EQ(f.txt_ContractNotes->toPlainText(), QStringLiteral("3/15/2024"));
    f.cmdUpdate->click();
    EXPECT_EQ(scalar(QStringLiteral("select ContractNotes from ODQ_Vendors where vTag = ?"),
                     {QString::fromLatin1(ownseed::kAcme)})
                  .toString(),
              QStringLiteral("3/15/2024"));
}

// One state list case: the screen mode the test sets up, the keys typed into lb_State, the entry
// the list must show, and the State value read back from the database.
struct StateKeysCase {
    const char* name;
    const char* screenState; // "Normal", "Add" or "Edit", on Acme (TX)
    const char* typed;       // into the state list, after Tab brought the focus
    const char* shown;
    const char* stored; // ODQ_Vendors.State of the vendor after Save
};

inline void PrintTo(const StateKeysCase& c, std::ostream* os) {
    *os << c.name;
}

class StateListKeysTest : public SeededVendorScreenTest,
                          public ::testing::WithParamInterface<StateKeysCase> {};

// The keys go where the keyboard sends them: to the focused state list.
TEST_P(StateListKeysTest, TypedKeysCompleteToAnEntryOrAreDropped) {
    const StateKeysCase& c = GetParam();
    frm_Vendors& f = openScreen();
    const QString state = QString::fromLatin1(c.screenState);
    // Add needs Name, Address, City and PostalCode filled (the required fields other than State)
    // so that Save succeeds without a prompt.
    if (state == QLatin1String("Add")) {
        f.cmdAdd->click();
        typeInto(f.txt_Name, QStringLiteral("Buckeye Gauges"));
        typeInto(f.txt_Address, QStringLiteral("4 High St"));
        typeInto(f.txt_City, QStringLiteral("Columbus"));
        typeInto(f.txt_PostalCode, QStringLiteral("43215"));
    } else if (state == QLatin1String("Edit")) {
        f.cmdEdit->click();
    }
    // The Tab focus reason brings focus to the list the way a keyboard user would.
    focusOn(f.lb_State, Qt::TabFocusReason);
    typeText(QString::fromLatin1(c.typed));
    EXPECT_EQ(f.lb_State->currentText(), QString::fromLatin1(c.shown));

    // Browsing has nothing to save, so the stored value is only read back. In the other modes,
    // focus leaves the list before Save, and any prompt fails the test with its text.
    if (state != QLatin1String("Normal")) {
        focusOn(f.txt_Country);
        f.cmdUpdate->click();
        EXPECT_TRUE(script.prompts().isEmpty()) << script.prompts().first().text.toStdString();
    }
    // The row is looked up by name because the test does not know an added vendor's tag.
    const QString name = state == QLatin1String("Add") ? QStringLiteral("Buckeye Gauges")
                                                       : QStringLiteral("Acme Calibration Labs");
    EXPECT_EQ(scalar(QStringLiteral("select State from ODQ_Vendors where Name = ?"), {name}),
              QVariant(QString::fromLatin1(c.stored)));
}

// While browsing, the list is locked and stays on Acme's TX whatever is typed. Otherwise a letter
// completes to an entry, lower case included, and a key that would match no entry is dropped: in
// "nq" the n gives NC and the q is dropped, while a lone "q" leaves TX.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateListKeysTest,
    ::testing::Values(StateKeysCase{"LockedMatching", "Normal", "OH", "TX", "TX"},
                      StateKeysCase{"LockedNonMatching", "Normal", "q", "TX", "TX"},
                      StateKeysCase{"LockedLowerCase", "Normal", "oh", "TX", "TX"},
                      StateKeysCase{"AddMatching", "Add", "OH", "OH", "OH"},
                      StateKeysCase{"AddNonMatching", "Add", "nq", "NC", "NC"},
                      StateKeysCase{"AddLowerCase", "Add", "oh", "OH", "OH"},
                      StateKeysCase{"EditMatching", "Edit", "OH", "OH", "OH"},
                      StateKeysCase{"EditNonMatching", "Edit", "q", "TX", "TX"},
                      StateKeysCase{"EditLowerCase", "Edit", "oh", "OH", "OH"}),
    [](const ::testing::TestParamInfo<StateKeysCase>& info) { return info.param.name; });

// Return in the state list moves focus to another control; it neither closes nor accepts the
// screen.
TEST_F(SeededVendorScreenTest, EnterInTheStateListMovesOn) {
    frm_Vendors& f = openScreen();
    f.cmdEdit->click();
    focusOn(f.lb_State);
    pressKey(Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), f.lb_State);
    EXPECT_TRUE(f.isVisible());
}

// The row has a blank Address and empty State and PostalCode, so only city and country reach the
// search text. The screen opens the address through the shell without any prompt.
TEST_F(VendorScreenTest, TheMapOfAVendorWithOnlyACityAndACountry) {
    appState().gConn->execute(QStringLiteral(
        "insert into qv.ODQ_Vendors (vTag, Name, Address, City, State, PostalCode, Country) "
        "values ('{00000000-0000-4000-8000-0000000000AA}', 'Fjord Kalibrering', ' ', 'Bergen', "
        "'', '', 'Norway')"));
    frm_Vendors& f = openScreen();
    f.cmdGoogleMap->click();
    EXPECT_EQ(script.shellOpens(), QStringList{vendors::mapServiceAddress() +
                                               QStringLiteral("maps?oi=map&q=+Bergen+Norway")});
    EXPECT_TRUE(script.prompts().isEmpty());
}

// The visit and explorer buttons do nothing for blank boxes, so these first clicks record no shell
// open.
TEST_F(SeededVendorScreenTest, DocumentAndWebSiteButtonsOpenWhatTheBoxesHold) {
    frm_Vendors& f = openScreen();
    f.cmd_VisitVendor->click();
    f.cmd_Explorer_1->click();
    EXPECT_TRUE(script.shellOpens().isEmpty()); // blank boxes open nothing

    f.cmdEdit->click();
    // An empty answer acts as a cancelled file dialog: the request is recorded, but the box keeps
    // its empty text.
    script.answerFile(QString());
    f.cmdGetFilename->click();
    ASSERT_EQ(script.fileRequests().size(), 1);
    const ui::FileRequest& first = script.fileRequests().first();
    EXPECT_EQ(first.caption, QStringLiteral("Select vendor document"));
    // With no document stored, the dialog starts in the application directory.
    EXPECT_EQ(first.dir, QCoreApplication::applicationDirPath());
    EXPECT_EQ(first.filter, QStringLiteral("All Files (*);;DOC Files(*.doc);;Excel Files "
                                           "(*.xls);;PDF Files (*.pdf)"));
    EXPECT_EQ(f.txt_VendorDocument->text(), QString());

    script.answerFile(QStringLiteral("/srv/vendors/acme terms.pdf"));
    f.cmdGetFilename->click();
    EXPECT_EQ(f.txt_VendorDocument->text(), QStringLiteral("/srv/vendors/acme terms.pdf"));
    // Once a document is chosen, the next dialog starts at that path, and cancelling it keeps the
    // path.
    script.answerFile(QString());
    f.cmdGetFilename->click();
    EXPECT_EQ(script.fileRequests().last().dir, QStringLiteral("/srv/vendors/acme terms.pdf"));
    EXPECT_EQ(f.txt_VendorDocument->text(), QStringLiteral("/srv/vendors/acme terms.pdf"));

    f.tab_Vendors->setCurrentWidget(f.pnl_QualitySystem);
    // The spaces around the accreditor address are trimmed before the shell opens it, as the
    // expected list shows.
    typeInto(f.txt_AccreditorWebSite, QStringLiteral("  https://accreditor.example.org  "));
    typeInto(f.txt_ScopeWebSite, QStringLiteral("https://accreditor.example.org/scope.pdf"));
    f.cmdUpdate->click();
    f.cmd_VisitVendor->click();
    f.cmd_Explorer_1->click();
    f.cmd_Explorer_2->click();
    // Shell opens are recorded in click order: document, accreditor site, scope site.
    EXPECT_EQ(script.shellOpens(),
              (QStringList{"/srv/vendors/acme terms.pdf", "https://accreditor.example.org",
                           "https://accreditor.example.org/scope.pdf"}));
    EXPECT_EQ(scalar(QStringLiteral("select VendorDocument from ODQ_Vendors where vTag = ?"),
                     {QString::fromLatin1(ownseed::kAcme)})
                  .toString(),
              QStringLiteral("/srv/vendors/acme terms.pdf"));
}
