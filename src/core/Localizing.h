#pragma once

#include "platform/Locale.h"

#include <QDate>
#include <QString>

// Locale information for the program's own display rules.
namespace Localizing {

// The character with code 31, which joins several values in one text.
QString FieldSeparator();

// The user's default Windows locale id (1033 US English, 2058 Mexican Spanish...).
int GetUserLCID();

// Locale information (Locale::InfoType) of a locale id, 0 meaning the user's;
// at most 254 characters. Errors are reported with the location
// "Localizing.GetLocaleInfo" and give an empty text.
QString GetLocaleInfo(int lcid, int infoType);

// The date display pattern of a locale: its short-date pattern with "MMM" as
// "Mmm", or "d Mmm yyyy" when that pattern does not write today as a readable
// date; lower-cased. Tokens d, dd, m, mm, mmm, mmmm, yy, yyyy (m: month).
QString DateFormatFor(int lcid);

} // namespace Localizing
