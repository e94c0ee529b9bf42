#pragma once

class QComboBox;

namespace General {

// Incremental search in an editable drop-down list, for its key-press handler:
// the handler passes the typed character code (8 for Backspace) and lets the
// list receive the code returned instead; 0 means the key is swallowed.
//
// A printable key extends the text left of the selection (or, with nothing
// selected, the whole text) by the typed character and completes it to the
// first entry that begins with it, ignoring case: that entry is shown with the
// caret after the typed part and the rest selected, and the key is swallowed.
// Backspace searches again with one character less, and empties the text when
// the selection (or the caret) starts at position 0 or 1. Other control codes
// are swallowed. A text no entry begins with gives 0 when limitToList is set,
// otherwise the key itself. Failures: "General.AutoFind", 0.
int AutoFind(QComboBox& list, int keyCode, bool limitToList);

} // namespace General
