/*
 * Tests General::AutoFind, which takes one key typed into an editable combo box and completes the
 * text to the first entry beginning with the typed prefix, leaving the untyped rest selected. The
 * fixture fills a list with three entries; run applies a scenario's starting text and caret, then
 * feeds keys in order and checks the return value, text, caret and selection after each. A return
 * of 0 means the key was used or dropped, and returning the key itself passes it on. A ScriptedUi
 * catches dialogs, which is how the error for a list that cannot be edited is seen.
 */
#include "hostdb/ListSearch.h"
#include "platform/ui/ScriptedUi.h"
#include "support/QtPrinters.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// The character code AutoFind treats as backspace.
constexpr int kBackspace = 8;

// One key given to AutoFind and what the list shows afterwards.
struct Step {
    int key;
    // 0 when AutoFind used or dropped the key; otherwise the key it passes on.
    int returned;
    QString text;
    int caret;        // where the caret and the selection start
    QString selected; // the highlighted rest of the entry
};

struct Scenario {
    const char* name;
    // Whether a key that matches no entry is dropped (true) or passed on (false).
    bool limitToList;
    QString startText;
    int startCaret;
    std::vector<Step> steps;
};

class AutoFindTest : public ::testing::Test {
protected:
    AutoFindTest() {
        states.setEditable(true);
        states.addItems(
            {QStringLiteral("Alabama"), QStringLiteral("Alaska"), QStringLiteral("Arizona")});
        // No entry is chosen and the text is empty, so each scenario starts from only the text and
        // caret it sets.
        states.setCurrentIndex(-1);
        states.setEditText(QString());
    }

    void run(const Scenario& s) {
        SCOPED_TRACE(s.name);
        QLineEdit& edit = *states.lineEdit();
        edit.setText(s.startText);
        edit.setCursorPosition(s.startCaret);
        for (const Step& step : s.steps) {
            SCOPED_TRACE(QStringLiteral("key %1").arg(step.key).toStdString());
            EXPECT_EQ(General::AutoFind(states, step.key, s.limitToList), step.returned);
            EXPECT_EQ(edit.text(), step.text);
            EXPECT_EQ(edit.cursorPosition(), step.caret);
            EXPECT_EQ(edit.selectedText(), step.selected);
            // Selection start is compared only when something is selected, because Qt reports -1
            // when there is no selection.
            if (!step.selected.isEmpty()) {
                EXPECT_EQ(edit.selectionStart(), step.caret);
            }
        }
    }

    ui::ScriptedUi script;
    QComboBox states;
};

// Traced: 'a' makes the prefix "a", giving "Alabama" with caret 1 and "labama" selected; 'r' makes
// "ar", giving "Arizona". Typed case is ignored and the entry's own case is shown; "alas" moves on
// to "Alaska". Backspace searches with the prefix one shorter: "ar" goes back to "Alabama", and
// "a" to an empty text. With no selection, "alas" at caret 4 searches "ala".
TEST_F(AutoFindTest, CompletesTypedPrefixesToTheFirstMatchingEntry) {
    const Scenario scenarios[] = {
        {"a then r",
         true,
         {},
         0,
         {{'a', 0, QStringLiteral("Alabama"), 1, QStringLiteral("labama")},
          {'r', 0, QStringLiteral("Arizona"), 2, QStringLiteral("izona")}}},
        {"typing on to the second entry, in any case",
         true,
         {},
         0,
         {{'A', 0, QStringLiteral("Alabama"), 1, QStringLiteral("labama")},
          {'L', 0, QStringLiteral("Alabama"), 2, QStringLiteral("abama")},
          {'a', 0, QStringLiteral("Alabama"), 3, QStringLiteral("bama")},
          {'s', 0, QStringLiteral("Alaska"), 4, QStringLiteral("ka")}}},
        {"a whole entry typed without selection",
         true,
         QStringLiteral("ariz"),
         4,
         {{'o', 0, QStringLiteral("Arizona"), 5, QStringLiteral("na")}}},
        {"backspace searches with one character less",
         true,
         {},
         0,
         {{'a', 0, QStringLiteral("Alabama"), 1, QStringLiteral("labama")},
          {'r', 0, QStringLiteral("Arizona"), 2, QStringLiteral("izona")},
          {kBackspace, 0, QStringLiteral("Alabama"), 1, QStringLiteral("labama")},
          {kBackspace, 0, QString(), 0, QString()}}},
        {"backspace without selection",
         true,
         QStringLiteral("alas"),
         4,
         {{kBackspace, 0, QStringLiteral("Alabama"), 3, QStringLiteral("bama")}}},
    };
    for (const Scenario& s : scenarios)
        run(s);
}

// After "Al", 'x' matches nothing: limited to the list it returns 0 and leaves text and caret
// alone, otherwise it returns 'x'. Keys 13 and 27 return 0 with nothing changed. Backspace with
// the caret at 1 in "Ala" searches the empty prefix left of the caret and empties the text.
TEST_F(AutoFindTest, KeysThatMatchNothingAndControlKeys) {
    const Scenario scenarios[] = {
        {"limited to the list: dropped",
         true,
         QStringLiteral("Al"),
         2,
         {{'x', 0, QStringLiteral("Al"), 2, QString()}}},
        {"not limited: passed on",
         false,
         QStringLiteral("Al"),
         2,
         {{'x', 'x', QStringLiteral("Al"), 2, QString()}}},
        {"control keys are swallowed",
         false,
         QStringLiteral("Al"),
         2,
         {{13, 0, QStringLiteral("Al"), 2, QString()},
          {27, 0, QStringLiteral("Al"), 2, QString()}}},
        {"backspace at the start empties the text",
         false,
         QStringLiteral("Ala"),
         1,
         {{kBackspace, 0, QString(), 0, QString()}}},
    };
    for (const Scenario& s : scenarios)
        run(s);
    EXPECT_TRUE(script.dialogs().isEmpty());
}

// A list that is not editable has no line edit to complete; AutoFind returns 0 and shows one error
// dialog naming General.AutoFind.
TEST(AutoFind, AListThatCannotBeEditedIsReported) {
    ui::ScriptedUi script;
    QComboBox fixed;
    fixed.addItem(QStringLiteral("Alabama"));
    EXPECT_EQ(General::AutoFind(fixed, 'a', true), 0);
    ASSERT_EQ(script.dialogsOf(QStringLiteral("frm_ErrMessage")).size(), 1);
    EXPECT_TRUE(script.dialogs().first().labels.contains(
        QStringLiteral("An error has occured in module:\nGeneral.AutoFind")));
}

} // namespace
