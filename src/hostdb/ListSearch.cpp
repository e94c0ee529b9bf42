/*
 * Autocompletes an editable combo box from its key presses. It builds a search prefix from the
 * edit text and the key, then finds the first entry that starts with it. That entry is shown with
 * the untyped remainder selected, so the next key replaces the remainder.
 */
#include "ListSearch.h"

#include "core/ErrorReporting.h"

#include <QComboBox>
#include <QLineEdit>

namespace General {
namespace {

constexpr int kBackspace = 8;

// Where the selection starts, or the caret when nothing is selected.
int selectionStart(const QLineEdit& edit) {
    return edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
}

void showEntry(QComboBox& list, QLineEdit& edit, int index, qsizetype typed) {
    const QString entry = list.itemText(index);
    list.setCurrentIndex(index);
    edit.setText(entry);
    edit.setCursorPosition(int(entry.size()));
    // Moving the caret to the end and then selecting backward leaves the caret after the typed
    // part. For entry Apricot with 3 typed, the last 4 characters, icot, are selected.
    edit.cursorBackward(true, int(entry.size() - typed));
}

} // namespace

int AutoFind(QComboBox& list, int keyCode, bool limitToList) {
    return reportErrors("General.AutoFind", 0, [&] {
        QLineEdit* edit = list.lineEdit();
        if (!edit)
            throw AppError(vberr::InvalidProcedureCall,
                           QStringLiteral("Invalid procedure call or argument"));
        const QString text = edit->text();
        const int start = selectionStart(*edit);
        const bool selected = edit->hasSelectedText();

        QString search;
        if (keyCode == kBackspace) {
            if (start <= 1) {
                edit->clear();
                return 0;
            }
            // With a selection, the character just before the selection is dropped. Without one,
            // the last character of the whole text is dropped, wherever the caret is.
            search = selected ? text.left(start - 1) : text.left(text.size() - 1).toUpper();
        } else if (keyCode < 32) {
            return 0;
        } else {
            const QChar typed{char16_t(keyCode)};
            search = selected ? text.left(start) + typed : (text + typed).toUpper();
        }

        const int found = list.findText(search, Qt::MatchStartsWith);
        if (found < 0)
            return limitToList ? 0 : keyCode;
        showEntry(list, *edit, found, search.size());
        return 0;
    });
}

} // namespace General
