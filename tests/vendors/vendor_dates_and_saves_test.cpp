// The vendor screen's date boxes as a user types into them, its save as a
// user starts it, and a vendor another workstation changed meanwhile.

#include "VendorScreenTest.h"
#include "core/ChangedElsewhere.h"
#include "platform/TypedText.h"
#include "vendors/DateBox.h"
#include "vendors/VendorListCombo.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

namespace {

// The two locales the cases switch between; the same mm/dd/yyyy text is read as a date under both,
// so 12/31/2025 is taken even under German.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

class VendorDates : public SeededVendorScreenTest {
protected:
    // Looks Acme's tag up by name, so that another workstation's update below touches only Acme's
    // row.
    QString acmeTag() {
        return scalar(QStringLiteral("select vTag from ODQ_Vendors where Name = ?"),
                      {QString::fromLatin1(kAcmeName)})
            .toString();
    }
    // Another workstation's write, straight into the host file.
    void elsewhere(const QString& sql, const QVariantList& params = {}) { exec(sql, params); }
};

} // namespace

// Every date box keeps what is typed into it as typed: a date in the form
// mm/dd/yyyy is stored, an emptied box stores none, and any other text is
// refused at once with the field named, the text kept for correcting and the
// focus back in the box; nothing is written.
TEST_F(VendorDates, EveryDateBoxStoresTheDateMeantOrRefusesTheText) {
    // One typed text, the locale it is typed under, and what the column must hold afterwards.
    // Numbers, grouped amounts and impossible dates such as 02/30/2026 or 13/45/2026 are refused,
    // and so is 2/14, which has no year. 2/3/2026 is read month first, as 3 February. Blanks alone
    // count as an emptied box and store null.
    struct Case {
        QLocale locale;
        const char* typed;
        QVariant stored; // null with refused: nothing written
        bool refused;
    };
    const Case cases[] = {
        {kUs, "1.2.3", {}, true},
        {kUs, "inf", {}, true},
        {kUs, "nan", {}, true},
        {kUs, "1e999", {}, true},
        {kGerman, "12,5", {}, true},
        {kGerman, "1.300,50", {}, true},
        {kUs, "1,300.50", {}, true},
        {kUs, "2026-02-30", {}, true},
        {kUs, "13/45/2026", {}, true},
        {kUs, "02/30/2026", {}, true},
        {kUs, "2/14", {}, true},
        {kUs, "02/14/2026", QDate(2026, 2, 14), false},
        {kUs, "2/3/2026", QDate(2026, 2, 3), false},
        {kGerman, "12/31/2025", QDate(2025, 12, 31), false},
        {kUs, "", {}, false},
        {kUs, "   ", {}, false},
    };
    // Each date column with the label that its refusal message names.
    const struct {
        const char* column;
        const char* label;
    } boxes[] = {{"AuditDate", "Approval Date"},
                 {"AuditValidThrough", "Valid Through"},
                 {"ContractStart", "Contract Start"},
                 {"ContractStop", "Contract End"}};
    // Every box is tried with every case, once by click and once by Enter. That is 4 × 16 × 2 =
    // 128 runs on one fixture, so each run first resets what it relies on.
    for (const auto& b : boxes) {
        for (const Case& c : cases) {
            for (SaveWay way : {SaveWay::Click, SaveWay::Enter}) {
                // Names the box, text, way and locale in any failure, since a single test runs
                // every combination.
                SCOPED_TRACE(testing::Message() << b.column << " \"" << c.typed << "\" by "
                                                << (way == SaveWay::Click ? "click" : "Enter")
                                                << " in " << c.locale.name().toStdString());
                const QString column = QString::fromLatin1(b.column);
                // Puts a known date in the column before each run, so the box opens on 06/30/2020
                // and a refused run can prove that nothing was written. The update has no where
                // clause, so it reaches Acme along with the rest.
                elsewhere(QStringLiteral("update ODQ_Vendors set %1 = '2020-06-30'").arg(column));
                Locale::setUserLocale(c.locale);
                // A refused run leaves the screen editing, so the close at the end of the run asks
                // to save first; No lets it close without writing.
                script.answer(ui::Answer::No); // the close box's "Save changes first?"
                // Prompts are counted from here, so each run checks only its own.
                const int prompts = int(script.prompts().size());
                frm_Vendors& f = editAcme();
                auto* date = box<vendors::DateBox>(b.column);
                ASSERT_NE(date, nullptr);
                EXPECT_EQ(date->text(), QStringLiteral("06/30/2020"));
                // Two of the date boxes sit on tab panels. The panel holding the box is made
                // current so that the box is visible and can take the focus.
                for (QWidget* panel : {f.pnl_QualitySystem, f.pnl_BlanketPO})
                    if (panel->isAncestorOf(date))
                        f.tab_Vendors->setCurrentWidget(panel);
                // An empty case types nothing after the delete, which leaves the box emptied.
                retype(date, QString::fromUtf8(c.typed));
                saveBy(way);
                // A refusal is exactly one warning naming the field and the text. The text stays
                // in the box, the focus is back in it, and the screen is still editing.
                if (c.refused) {
                    ASSERT_EQ(script.prompts().size(), prompts + 1);
                    EXPECT_EQ(script.prompts().last().text,
                              TypedText::notADate(QString::fromLatin1(b.label),
                                                  QString::fromUtf8(c.typed)));
                    EXPECT_EQ(script.prompts().last().icon, ui::Icon::Warning);
                    EXPECT_EQ(date->text(), QString::fromUtf8(c.typed));
                    EXPECT_EQ(QApplication::focusWidget(), date);
                    EXPECT_TRUE(f.isEditing());
                    // Still the date put in above: the refused save wrote nothing.
                    EXPECT_EQ(storedOfAcme(column).toDate(), QDate(2020, 6, 30));
                } else {
                    // On failure, the stream lists every prompt text that was shown.
                    EXPECT_EQ(script.prompts().size(), prompts)
                        << script.promptTexts().join('|').toStdString();
                    EXPECT_FALSE(f.isEditing());
                    EXPECT_EQ(storedOfAcme(column).toDate(), c.stored.toDate());
                    // toDate() gives an invalid QDate for a null value as well, so whether the
                    // column is null is checked apart from its date.
                    EXPECT_EQ(storedOfAcme(column).isNull(), c.stored.isNull());
                }
                closeScreen();
            }
        }
    }
}

// Leaving a date box by moving the focus, not only by saving, checks its text.
TEST_F(VendorDates, AHalfTypedDateLeftForAnotherBoxIsRefusedNotPutBack) {
    frm_Vendors& f = editAcme();
    f.tab_Vendors->setCurrentWidget(f.pnl_QualitySystem);
    // "03/1" has no year, so it is no date.
    retype(f.dt_AuditDate, QStringLiteral("03/1"));
    focusOn(f.txt_AuditedBy);
    // The box is checked once the focus has settled in the other one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !script.prompts().isEmpty(); }, 2000));
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(script.prompts().first().text,
              TypedText::notADate(QStringLiteral("Approval Date"), QStringLiteral("03/1")));
    EXPECT_EQ(f.dt_AuditDate->text(), QStringLiteral("03/1"));
    EXPECT_EQ(QApplication::focusWidget(), f.dt_AuditDate);

    // Corrected, it is taken as the box is left, and saved.
    typeText(QStringLiteral("5/2024"));
    // The kept "03/1" plus the typed "5/2024" make "03/15/2024", which is 15 March 2024. Leaving
    // the box again takes it without a second prompt.
    focusOn(f.txt_AuditedBy);
    QCoreApplication::processEvents();
    EXPECT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(f.dt_AuditDate->date().toDate(), QDate(2024, 3, 15));
    // The save writes the date the box took on leaving.
    f.cmdUpdate->click();
    EXPECT_EQ(storedOfAcme(QStringLiteral("AuditDate")).toDate(), QDate(2024, 3, 15));
}

TEST_F(VendorDates, TheCloseBoxTakesTheDateBeingTypedFirst) {
    frm_Vendors& f = editAcme();
    f.tab_Vendors->setCurrentWidget(f.pnl_BlanketPO);
    retype(f.dt_ContractStop, QStringLiteral("13/45/2026"));
    // 13/45/2026 has month 13, so the close is refused before any save question and the screen
    // stays open.
    EXPECT_FALSE(closeScreen());
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(script.prompts().first().text,
              TypedText::notADate(QStringLiteral("Contract End"), QStringLiteral("13/45/2026")));
    EXPECT_TRUE(f.isEditing());

    // A date is a change: the screen asks before closing, and Yes saves it.
    retype(f.dt_ContractStop, QStringLiteral("12/31/2026"));
    // Answers the close box's "Save changes first?"
    script.answer(ui::Answer::Yes);
    EXPECT_TRUE(closeScreen());
    EXPECT_EQ(script.promptTexts().last(), QStringLiteral("Save changes first?"));
    EXPECT_EQ(storedOfAcme(QStringLiteral("ContractStop")).toDate(), QDate(2026, 12, 31));
}

// A second click that arrives while the save is writing must not start a second write.
TEST_F(VendorDates, ASecondClickWhileTheSaveRunsDoesNothing) {
    frm_Vendors& f = editAcme();
    retype(f.txt_City, QStringLiteral("Round Rock"));
    int writes = 0;
    // The logger sees every statement the connection executes; only updates of ODQ_Vendors count
    // as the save's write.
    appState().gConn->setStatementLogger([&](const QString& sql) {
        if (!sql.contains(QStringLiteral("ODQ_Vendors"), Qt::CaseInsensitive) ||
            !sql.startsWith(QStringLiteral("update"), Qt::CaseInsensitive))
            return;
        ++writes;
        EXPECT_FALSE(f.cmdUpdate->isEnabled());
        // Emitting clicked reaches the screen's slots even when the button is disabled, unlike
        // click(), so the screen itself must ignore the repeat.
        Q_EMIT f.cmdUpdate->clicked(false);
    });
    f.cmdUpdate->click();
    // Removed at once, since the logger holds references to this test's locals.
    appState().gConn->setStatementLogger({});
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(f.isEditing());
    EXPECT_EQ(storedOfAcme(QStringLiteral("City")).toString(), QStringLiteral("Round Rock"));
}

// ------------------------------------------------ another workstation meanwhile

TEST_F(VendorDates, AVendorChangedElsewhereIsToldAndNotOverwritten) {
    frm_Vendors& f = editAcme();
    retype(f.txt_City, QStringLiteral("Round Rock"));
    // The same column is changed behind the screen while Acme's City is being edited.
    elsewhere(QStringLiteral("update ODQ_Vendors set City = 'Dallas' where vTag = ?"), {acmeTag()});

    // Kept: the edit stays, nothing is written.
    script.answer(ui::Answer::No);
    // No to the changed-elsewhere prompt keeps the edit: the screen stays editing with Round Rock
    // typed, while Dallas stays stored.
    f.cmdUpdate->click();
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(script.prompts().first().text,
              ChangedElsewhere::message(QStringLiteral("The vendor Acme Calibration Labs")));
    EXPECT_EQ(storedOfAcme(QStringLiteral("City")).toString(), QStringLiteral("Dallas"));
    EXPECT_TRUE(f.isEditing());
    EXPECT_EQ(f.txt_City->text(), QStringLiteral("Round Rock"));
    EXPECT_TRUE(f.cmdUpdate->isEnabled());
    EXPECT_TRUE(errorLocations().isEmpty());

    // Reloaded: the vendor as stored now, shown where it was.
    script.answer(ui::Answer::Yes);
    // Yes reloads Acme as stored and leaves the Edit state, keeping Acme selected as the first of
    // the four vendors.
    f.cmdUpdate->click();
    ASSERT_EQ(script.prompts().size(), 2);
    EXPECT_FALSE(f.isEditing());
    EXPECT_EQ(f.cbo_Vendors->currentText(), QString::fromLatin1(kAcmeName));
    EXPECT_EQ(f.txt_City->text(), QStringLiteral("Dallas"));
    EXPECT_EQ(storedOfAcme(QStringLiteral("City")).toString(), QStringLiteral("Dallas"));
    EXPECT_EQ(f.lbl_Status->text(), QStringLiteral("1 of 4"));

    // Now the edit goes over what is stored.
    f.cmdEdit->click();
    // A fresh edit after the reload starts from what is stored now, so its save goes through.
    retype(f.txt_City, QStringLiteral("Round Rock"));
    f.cmdUpdate->click();
    EXPECT_EQ(storedOfAcme(QStringLiteral("City")).toString(), QStringLiteral("Round Rock"));
}

// A change to a column that the edit leaves alone is no conflict: the save writes City and keeps
// the other workstation's phone.
TEST_F(VendorDates, AnotherColumnChangedElsewhereStaysAndTheEditIsSaved) {
    frm_Vendors& f = editAcme();
    retype(f.txt_City, QStringLiteral("Round Rock"));
    elsewhere(QStringLiteral("update ODQ_Vendors set CompanyPhone = '555-0101' where vTag = ?"),
              {acmeTag()});
    f.cmdUpdate->click();
    EXPECT_TRUE(script.prompts().isEmpty()) << script.promptTexts().join('|').toStdString();
    EXPECT_EQ(storedOfAcme(QStringLiteral("City")).toString(), QStringLiteral("Round Rock"));
    EXPECT_EQ(storedOfAcme(QStringLiteral("CompanyPhone")).toString(), QStringLiteral("555-0101"));
}

TEST_F(VendorDates, AVendorChangedElsewhereIsNotDeletedUnseen) {
    // Aardvark Gauges sorts before the seeded vendors, so the screen opens on it.
    insertVendor(QStringLiteral("{0E1E7E00-0000-4000-8000-000000000001}"),
                 QStringLiteral("Aardvark Gauges"));
    frm_Vendors& f = openScreen();
    ASSERT_EQ(f.cbo_Vendors->currentText(), QStringLiteral("Aardvark Gauges"));
    elsewhere(
        QStringLiteral("update ODQ_Vendors set City = 'Waco' where Name = 'Aardvark Gauges'"));
    // Ok confirms the delete. Yes answers the changed-elsewhere prompt that follows, after which
    // the vendor is shown as stored instead of being deleted.
    script.answer({ui::Answer::Ok, ui::Answer::Yes});
    f.cmdDelete->click();
    ASSERT_EQ(script.prompts().size(), 2);
    EXPECT_EQ(script.prompts().last().text,
              ChangedElsewhere::message(QStringLiteral("The vendor Aardvark Gauges")));
    // The row survives with the other workstation's City, and the screen shows that City.
    EXPECT_EQ(scalar(QStringLiteral("select City from ODQ_Vendors where Name = 'Aardvark Gauges'"))
                  .toString(),
              QStringLiteral("Waco"));
    EXPECT_EQ(f.cbo_Vendors->currentText(), QStringLiteral("Aardvark Gauges"));
    EXPECT_EQ(f.txt_City->text(), QStringLiteral("Waco"));
    EXPECT_TRUE(errorLocations().isEmpty());
}
