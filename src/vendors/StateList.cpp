/*
 * Keeps an editable combo box of state codes limited to its own entries. Typed keys go through
 * takeKey, which passes printable characters and Backspace to a shared find-as-you-type routine
 * and swallows the other editing keys. Each text change is checked by announce before stateEdited
 * is emitted. showState sets text under the mShowing flag so that changes made in code are not
 * announced. mAnnounced holds the last announced or shown text, and the box returns to it on
 * losing focus.
 */
#include "StateList.h"

#include "UsStates.h"
#include "hostdb/ListSearch.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace vendors {

StateList::StateList(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // With no insertion and no completer, matching is left to takeKey, and Enter cannot add a new
    // entry.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    addItems(usStateCodes());
    setMaxVisibleItems(12);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (!mShowing)
            announce();
    });
    // Starts with empty text and an empty mAnnounced, so any first entry the user picks differs
    // from it and is announced.
    showState(QString());
}

void StateList::showState(const QString& state) {
    mShowing = true;
    // MatchFixedString ignores case, so "ca" selects the entry and the edit shows the list's
    // spelling. Unknown text gets index -1 (no selection) and is shown as given.
    const int index = findText(state.trimmed(), Qt::MatchFixedString);
    setCurrentIndex(index);
    lineEdit()->setText(index >= 0 ? itemText(index) : state);
    // Taken from the edit rather than the argument, so announce later compares against exactly
    // what is on screen.
    mAnnounced = lineEdit()->text();
    mShowing = false;
}

QString StateList::state() const {
    return lineEdit()->text();
}

void StateList::announce() {
    const QString text = state();
    // Only entries of the list (or nothing) reach the row.
    if (text == mAnnounced || (!text.isEmpty() && findText(text, Qt::MatchFixedString) < 0))
        return;
    // Each distinct entry is announced once; retyping the current entry or passing through a
    // non-entry sends nothing.
    mAnnounced = text;
    Q_EMIT stateEdited(text);
}

void StateList::showPopup() {
    if (!mLocked)
        QComboBox::showPopup();
}

void StateList::wheelEvent(QWheelEvent* event) {
    if (!mLocked)
        QComboBox::wheelEvent(event);
}

void StateList::focusOutEvent(QFocusEvent* event) {
    // Leaving the box with text other than the last announced or shown state, such as a partly
    // typed code, puts that state back.
    if (state() != mAnnounced)
        showState(mAnnounced);
    QComboBox::focusOutEvent(event);
}

bool StateList::takeKey(QKeyEvent& key) {
    // Paste, cut, undo, redo and Delete are swallowed whether or not the box is locked, so text
    // can reach the box only through the find routine below.
    if (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut) ||
        key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo) ||
        key.key() == Qt::Key_Delete)
        return true;
    const bool moves = key.key() == Qt::Key_Up || key.key() == Qt::Key_Down ||
                       key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown;
    // While locked, the arrow and page keys are also swallowed, so the current entry cannot move.
    if (mLocked && moves)
        return true;
    int code = 0;
    // Backspace goes to the find routine as code 8. Other keys count only if they produce a
    // printable character without Control or Alt.
    if (key.key() == Qt::Key_Backspace)
        code = 8;
    else if (!key.text().isEmpty() && key.text().at(0).unicode() >= 32 &&
             !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        code = key.text().at(0).unicode();
    // Keys with no such character, such as Tab, Enter or Escape, fall through to the combo box.
    if (code == 0)
        return false;
    if (mLocked)
        return true;
    // A zero result from AutoFind marks the key as handled here; any other value lets the combo
    // box process it too. announce runs in both cases.
    const int passed = General::AutoFind(*this, code, true);
    announce();
    return passed == 0;
}

void StateList::keyPressEvent(QKeyEvent* event) {
    if (takeKey(*event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace vendors
