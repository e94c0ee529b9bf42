#pragma once

#include <QString>

namespace General {

// The host's title of a field on a host form (7 inventory, 8 calibration, 9
// location, 11 customers), from the in-memory grs_Customiz: the title column
// gTitleSet chooses (1 title, 2..5 title2..title5) of the row for the field,
// the form and the desktop gDesktop, or of desktop 'default' when gDesktop has
// no row of its own. A null title reads "-----"; an empty field number gives an
// empty text. When no row matches, a message box names the field number and
// the error dialog reports "General.GetFldTitle"; the result is empty.
//
// grs_Customiz is filtered in place: the filter of the last lookup stays.
QString GetFldTitle(const QString& fieldNumber, int formNumber);

} // namespace General
