// Typed values in the work-order correction grid, as a user types them: every
// money, date and text column stores what was meant or refuses the text at
// once; a cell left as it was changes nothing; and a save writes a cell only
// where it still holds what the grid read.

#include "FixWorkordersTest.h"
#include "core/ChangedElsewhere.h"
#include "platform/TypedText.h"

#include <QMenu>

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// One text typed into a cell: what the database holds after the save, or a
// refusal (null `stored` and `refused` set).
struct Typed {
    QLocale locale;
    const char* text;
    QVariant stored;
    bool refused = false;
};

Typed refusedIn(const QLocale& locale, const char* text) {
    return {locale, text, QVariant(), true};
}

// The inputs every typed cell is tried with, beside those of its own kind.
// A stored value as the test expects it: dates and numbers by their value.
bool sameStored(const QVariant& stored, const QVariant& expected) {
    if (stored.isNull() || expected.isNull())
        return stored.isNull() == expected.isNull();
    if (expected.metaType().id() == QMetaType::QDate)
        return stored.toDate() == expected.toDate();
    if (expected.metaType().id() == QMetaType::Double)
        return stored.toDouble() == expected.toDouble();
    return stored.toString() == expected.toString();
}

const char* const kNoNumbers[] = {"1.2.3", "inf", "nan", "1e999", "2026-02-30", "13/45/2026"};

class FixWorkordersValues : public FixWorkordersTest {
protected:
    // Types text into the cell of WO-1001 and saves it the given way, on a
    // screen opened afresh over the row as arranged.
    void tryCell(const char* column, const Typed& c, SaveWay way) {
        SCOPED_TRACE(testing::Message() << column << " \"" << c.text << "\" by " << nameOf(way)
                                        << " in " << c.locale.name().toStdString());
        Locale::setUserLocale(c.locale);
        const QVariant before = stored("WO-1001", column);
        const int prompts = int(script.prompts().size());
        frm_FixWorkorders& s = open();
        typeWithoutLeaving(cell("WO-1001", column), QString::fromUtf8(c.text));
        saveBy(way);
        if (c.refused) {
            ASSERT_GT(script.prompts().size(), prompts);
            for (qsizetype i = prompts; i < script.prompts().size(); ++i) {
                EXPECT_EQ(script.prompts().at(i).title, QStringLiteral("Warning"));
                EXPECT_TRUE(script.prompts().at(i).text.startsWith(QLatin1String(column) +
                                                                   QStringLiteral(": \"")))
                    << script.prompts().at(i).text.toStdString();
            }
            EXPECT_EQ(stored("WO-1001", column), before);
            EXPECT_TRUE(s.pendingStatements().isEmpty());
            // The text stays where it was typed, to be corrected.
            QLineEdit* editor = reopenedEditor();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->text(), QString::fromUtf8(c.text));
            EXPECT_EQ(grid()->currentIndex(), cell("WO-1001", column));
            // Escape drops it; the window then closes without a question.
            QTest::keyClick(editor, Qt::Key_Escape);
            EXPECT_TRUE(closeBox());
        } else {
            EXPECT_EQ(script.prompts().size(), prompts)
                << script.promptTexts().join('|').toStdString();
            EXPECT_TRUE(sameStored(stored("WO-1001", column), c.stored))
                << stored("WO-1001", column).toString().toStdString();
            EXPECT_FALSE(s.isDirty());
            EXPECT_TRUE(closeBox());
        }
    }

    void tryEveryWay(const char* column, const QList<Typed>& cases, const QVariant& arranged) {
        for (const Typed& c : cases)
            for (SaveWay way : {SaveWay::Click, SaveWay::Enter, SaveWay::AltKey}) {
                elsewhere(QStringLiteral("UPDATE ODQ_WorkOrders SET %1 = ? WHERE wTag = ?")
                              .arg(QLatin1String(column)),
                          {arranged, wTag("WO-1001")});
                tryCell(column, c, way);
            }
    }
};

} // namespace

TEST_F(FixWorkordersValues, MoneyCellsStoreTheAmountMeantOrRefuseTheText) {
    QList<Typed> cases;
    for (const char* text : kNoNumbers)
        cases << refusedIn(kUs, text);
    cases << refusedIn(kUs, "1.300,50") << refusedIn(kGerman, "1,300.50");
    cases << Typed{kGerman, "12,5", 12.5} << Typed{kGerman, "1.300,50", 1300.5}
          << Typed{kUs, "1,300.50", 1300.5} << Typed{kUs, "-7", -7.0}
          << Typed{kUs, "0.0625", 0.0625} // Emptied, the cost is no longer known.
          << Typed{kUs, "", QVariant()} << Typed{kUs, "   ", QVariant()};
    tryEveryWay("FinalCost", cases, 40.0);
}

TEST_F(FixWorkordersValues, DateCellsStoreTheDateMeantOrRefuseTheText) {
    // The grid shows dates as m/d/yyyy; WO-1001 was shipped on 3/1/2024 and
    // "today" is 3/15/2024.
    QList<Typed> cases;
    for (const char* text : kNoNumbers)
        cases << refusedIn(kUs, text);
    cases << refusedIn(kGerman, "12,5") << refusedIn(kGerman, "1.300,50")
          << refusedIn(kUs, "1,300.50")
          << refusedIn(kUs, "2/30/2024")
          // Before the ship date, which the picker does not offer either.
          << refusedIn(kUs, "2/28/2024");
    cases << Typed{kUs, "4/20/2024", QDate(2024, 4, 20)}
          << Typed{kUs, " 04/21/2024 ", QDate(2024, 4, 21)}
          << Typed{kUs, "2024-04-22", QDate(2024, 4, 22)} << Typed{kUs, "", QVariant()}
          << Typed{kUs, "   ", QVariant()};
    tryEveryWay("ExpRtnDate", cases, QDate(2024, 3, 14));

    // A ship date after today is refused, as the picker refuses it.
    tryCell("ShipDate", refusedIn(kUs, "3/16/2024"), SaveWay::Click);
    tryCell("ShipDate", Typed{kUs, "2/29/2024", QDate(2024, 2, 29)}, SaveWay::AltKey);
}

TEST_F(FixWorkordersValues, TextCellsStoreWhatWasTypedUpToTheirColumnsWidth) {
    QList<Typed> cases;
    for (const char* text : kNoNumbers)
        cases << Typed{kUs, text, QString::fromLatin1(text)};
    cases << Typed{kGerman, "1.300,50", QStringLiteral("1.300,50")}
          << Typed{kUs, "O'Brien \"7\"", QStringLiteral("O'Brien \"7\"")}
          << Typed{kUs, "", QString()} << Typed{kUs, "   ", QStringLiteral("   ")};
    tryEveryWay("RMA", cases, QStringLiteral("R-1"));

    // A char(64) column takes 64 characters: the cell takes no more.
    const QString long70 = QString(70, QLatin1Char('x'));
    frm_FixWorkorders& s = open();
    typeInto(cell("WO-1001", "CostCenter"), long70);
    save();
    EXPECT_EQ(stored("WO-1001", "CostCenter").toString(), long70.left(64));
    EXPECT_FALSE(s.isDirty());
}

// Opening a cell and leaving it as it was is no change: stored money keeps
// its four decimals, a null stays null, and the screen has nothing to save.
TEST_F(FixWorkordersValues, ACellLeftAsItWasChangesNothing) {
    elsewhere(QStringLiteral("UPDATE ODQ_WorkOrders SET FinalCost = 12.3456, RMA = NULL, "
                             "ExpRtnDate = NULL WHERE wTag = ?"),
              {wTag("WO-1001")});
    frm_FixWorkorders& s = open();
    for (const char* column : {"FinalCost", "RMA", "ExpRtnDate", "QuotedCost"}) {
        SCOPED_TRACE(column);
        for (Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab}) {
            goTo(cell("WO-1001", column));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            ASSERT_NE(openEditor(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), leave);
            QCoreApplication::processEvents();
            EXPECT_TRUE(s.pendingStatements().isEmpty());
            EXPECT_FALSE(s.isDirty());
            EXPECT_FALSE(s.cmd_OK->isEnabled());
        }
    }
    // The same value typed again is no change either.
    typeInto(cell("WO-1001", "FinalCost"), QStringLiteral("12.3456"));
    EXPECT_TRUE(s.pendingStatements().isEmpty());
    EXPECT_TRUE(closeBox());
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_DOUBLE_EQ(stored("WO-1001", "FinalCost").toDouble(), 12.3456);
    EXPECT_TRUE(stored("WO-1001", "RMA").isNull());
    EXPECT_TRUE(stored("WO-1001", "ExpRtnDate").isNull());
}

// A refused amount never reaches the queue, and a cell edited again replaces
// its statement: an earlier mistake cannot make every later save fail.
TEST_F(FixWorkordersValues, ACellEditedAgainKeepsOneStatementTheLatest) {
    elsewhere(QStringLiteral("UPDATE ODQ_WorkOrders SET FinalCost = 40 WHERE wTag = ?"),
              {wTag("WO-1001")});
    frm_FixWorkorders& s = open();
    typeInto(cell("WO-1001", "FinalCost"), QStringLiteral("inf"));
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_TRUE(s.pendingStatements().isEmpty());
    QLineEdit* editor = reopenedEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("55"));
    QTest::keyClick(editor, Qt::Key_Return);
    typeInto(cell("WO-1001", "FinalCost"), QStringLiteral("66.5"));
    const QString tag = wTag("WO-1001");
    EXPECT_EQ(s.pendingStatements(),
              QStringList{FixWorkordersSql::TypedEdit(QStringLiteral("FinalCost"),
                                                      QStringLiteral("66.5000"), tag)});
    // Put back as it was read, the cell has nothing left to write.
    typeInto(cell("WO-1001", "FinalCost"), QStringLiteral("40"));
    EXPECT_TRUE(s.pendingStatements().isEmpty());
    EXPECT_FALSE(s.isDirty());
    typeInto(cell("WO-1001", "FinalCost"), QStringLiteral("70"));
    save();
    EXPECT_DOUBLE_EQ(stored("WO-1001", "FinalCost").toDouble(), 70.0);
    EXPECT_FALSE(s.isDirty());
}

TEST_F(FixWorkordersValues, TheCloseBoxTakesTheCellBeingTypedInFirst) {
    // Taken: the screen has a change, and asks before dropping it.
    frm_FixWorkorders& s = open();
    typeWithoutLeaving(cell("WO-1001", "RMA"), QStringLiteral("R-77"));
    script.answer(ui::Answer::Cancel);
    EXPECT_FALSE(closeBox());
    EXPECT_EQ(script.promptTexts(), QStringList{"Really discard changes?"});
    EXPECT_EQ(s.pendingStatements().size(), 1);
    script.answer(ui::Answer::Ok);
    EXPECT_TRUE(closeBox());
    EXPECT_EQ(stored("WO-1001", "RMA").toString(), QStringLiteral("R-1"));

    // Refused: told, and the window stays open with the text.
    frm_FixWorkorders& again = open();
    typeWithoutLeaving(cell("WO-1001", "QuotedCost"), QStringLiteral("nan"));
    EXPECT_FALSE(closeBox());
    ASSERT_EQ(script.prompts().size(), 3);
    EXPECT_EQ(script.prompts().last().text,
              TypedText::notANumber(QStringLiteral("QuotedCost"), QStringLiteral("nan")));
    ASSERT_NE(reopenedEditor(), nullptr);
    EXPECT_EQ(openEditor()->text(), QStringLiteral("nan"));
    EXPECT_TRUE(again.pendingStatements().isEmpty());
}

TEST_F(FixWorkordersValues, ASecondClickWhileTheSaveRunsDoesNothing) {
    frm_FixWorkorders& s = open();
    typeInto(cell("WO-1001", "RMA"), QStringLiteral("R-2"));
    int saves = 0;
    appState().gConn->setStatementLogger([&](const QString& sql) {
        // The save's update; the history reads the column too.
        if (!sql.contains(QStringLiteral("set RMA")))
            return;
        ++saves;
        // A click that comes in while the first one writes: the button is
        // disabled, and its handler would not run a second save either.
        EXPECT_FALSE(s.cmd_OK->isEnabled());
        Q_EMIT s.cmd_OK->clicked(false);
    });
    save();
    appState().gConn->setStatementLogger({});
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(stored("WO-1001", "RMA").toString(), QStringLiteral("R-2"));
}

// ------------------------------------------------ another workstation meanwhile

TEST_F(FixWorkordersValues, ACellChangedElsewhereIsToldAndNothingOfTheSaveIsWritten) {
    frm_FixWorkorders& s = open();
    typeInto(cell("WO-0998", "CostCenter"), QStringLiteral("CC-7"));
    typeInto(cell("WO-1001", "RMA"), QStringLiteral("R-mine"));
    elsewhere(QStringLiteral("UPDATE ODQ_WorkOrders SET RMA = 'R-theirs' WHERE wTag = ?"),
              {wTag("WO-1001")});

    script.answer(ui::Answer::No);
    save();
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(script.prompts().first().text,
              ChangedElsewhere::message(QStringLiteral("Work order WO-1001 of asset L1-0001")));
    EXPECT_EQ(stored("WO-1001", "RMA").toString(), QStringLiteral("R-theirs"));
    EXPECT_EQ(stored("WO-0998", "CostCenter").toString(), QStringLiteral("CC-1100"));
    EXPECT_FALSE(appState().gConn->inTransaction());
    // Kept: both changes wait, the screen is still changed.
    EXPECT_EQ(s.pendingStatements().size(), 2);
    EXPECT_TRUE(s.isDirty());
    EXPECT_TRUE(s.cmd_OK->isEnabled());
    EXPECT_TRUE(errorLocations().isEmpty());

    // Reloaded: the grid shows what is stored, nothing is pending.
    script.answer(ui::Answer::Yes);
    save();
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.isDirty());
    EXPECT_TRUE(s.pendingStatements().isEmpty());
    ASSERT_GE(rowOf("WO-1001"), 0);
    EXPECT_EQ(cell("WO-1001", "RMA").data().toString(), QStringLiteral("R-theirs"));
    EXPECT_EQ(cell("WO-0998", "CostCenter").data().toString(), QStringLiteral("CC-1100"));
    EXPECT_EQ(stored("WO-0998", "CostCenter").toString(), QStringLiteral("CC-1100"));
}

TEST_F(FixWorkordersValues, ACellEditedTwiceIsCheckedAgainstTheValueFirstRead) {
    frm_FixWorkorders& s = open();
    typeInto(cell("WO-1001", "RMA"), QStringLiteral("R-a"));
    elsewhere(QStringLiteral("UPDATE ODQ_WorkOrders SET RMA = 'R-theirs' WHERE wTag = ?"),
              {wTag("WO-1001")});
    typeInto(cell("WO-1001", "RMA"), QStringLiteral("R-b"));
    EXPECT_EQ(s.pendingStatements().size(), 1);
    script.answer(ui::Answer::No);
    save();
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(stored("WO-1001", "RMA").toString(), QStringLiteral("R-theirs"));
}

// After a save, what was saved is what the next save checks against: money
// with four decimals and dates included.
TEST_F(FixWorkordersValues, WhatWasSavedIsWhatTheNextSaveFinds) {
    elsewhere(QStringLiteral("UPDATE ODQ_WorkOrders SET FinalCost = 12.3456 WHERE wTag = ?"),
              {wTag("WO-1001")});
    frm_FixWorkorders& s = open();
    int day = 20;
    for (const char* text : {"20.125", "21", "22.5"}) {
        typeInto(cell("WO-1001", "FinalCost"), QString::fromLatin1(text));
        typeInto(cell("WO-1001", "ExpRtnDate"), QStringLiteral("4/%1/2024").arg(day++));
        typeInto(cell("WO-1001", "RMA"), QString::fromLatin1(text));
        save();
        EXPECT_TRUE(script.prompts().isEmpty()) << script.promptTexts().join('|').toStdString();
        EXPECT_FALSE(s.isDirty());
        EXPECT_EQ(stored("WO-1001", "RMA").toString(), QString::fromLatin1(text));
    }
    EXPECT_DOUBLE_EQ(stored("WO-1001", "FinalCost").toDouble(), 22.5);
    EXPECT_EQ(stored("WO-1001", "ExpRtnDate").toDate(), QDate(2024, 4, 22));
}

TEST_F(FixWorkordersValues, AWorkOrderChangedElsewhereIsNotDeletedUnseen) {
    frm_FixWorkorders& s = open();
    const int before = workOrders();
    // Its cells were edited here first; the delete still checks what was read.
    typeInto(cell("WO-0998", "RMA"), QStringLiteral("R-gone"));
    elsewhere(QStringLiteral("UPDATE ODQ_WorkOrders SET FinalCost = 99 WHERE wTag = ?"),
              {wTag("WO-0998")});
    goTo(cell("WO-0998", "RMA"));
    script.answer(ui::Answer::Ok);
    s.mnuKillRow->trigger();
    EXPECT_EQ(s.pendingStatements(), QStringList{FixWorkordersSql::mnuKillRow(wTag("WO-0998"))});
    script.answer(ui::Answer::No);
    save();
    ASSERT_EQ(script.prompts().size(), 2);
    EXPECT_EQ(script.prompts().last().text,
              ChangedElsewhere::message(QStringLiteral("Work order WO-0998 of asset L1-0002")));
    EXPECT_EQ(workOrders(), before);
    EXPECT_DOUBLE_EQ(stored("WO-0998", "FinalCost").toDouble(), 99.0);

    // A work order nobody else touched goes.
    script.answer(ui::Answer::Yes);
    save();
    QCoreApplication::processEvents();
    ASSERT_GE(rowOf("WO-0998"), 0);
    goTo(cell("WO-0998", "RMA"));
    script.answer(ui::Answer::Ok);
    s.mnuKillRow->trigger();
    save();
    EXPECT_EQ(workOrders(), before - 1);
    EXPECT_FALSE(s.isDirty());
}
