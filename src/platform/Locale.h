#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

// Locale information as the Windows locale functions give it: the user's
// locale and its Windows locale id (LCID), short-date patterns in Windows
// tokens (d, dd, M, MM, MMM, MMMM, yy, yyyy; literal text in single quotes),
// and dates formatted and recognised the way the original's runtime did.
// The user's locale can be set, so that nothing depends on the machine's.
namespace Locale {

// Windows' id of a locale that has none of its own.
inline constexpr int kCustomUnspecified = 0x1000;

// Kinds of information (the Windows LOCALE_* numbers).
enum InfoType : int {
    ILanguage = 0x01,  // the LCID in hexadecimal, four digits
    SDecimal = 0x0E,   // decimal separator
    SThousand = 0x0F,  // thousands separator
    SCurrency = 0x14,  // currency symbol
    SDate = 0x1D,      // date separator
    SShortDate = 0x1F, // short-date pattern
    SLongDate = 0x20,  // long-date pattern
    SEngLanguage = 0x1001,
    SEngCountry = 0x1002,
};

// The user's locale: the system's, unless set.
QLocale userLocale();
void setUserLocale(const QLocale& locale);
void resetUserLocale();

// The Windows locale id of a locale; kCustomUnspecified for one the table does
// not know (such as a language in a country Windows has no id for).
int lcidOf(const QLocale& locale);
// The locale of an id: 0 and kCustomUnspecified mean the user's locale; none
// for an id the table does not know.
std::optional<QLocale> localeOf(int lcid);

// The information text; empty for an unknown id or kind.
QString info(int lcid, int type);

QString shortDatePattern(const QLocale& locale);
QString dateSeparator(const QLocale& locale);

// Formats a date with a display pattern of the original's runtime: d, dd,
// ddd, dddd, m, mm, mmm, mmmm, y (day of year), yy, yyyy in any case; "/" is
// the locale's date separator; text in double quotes and a character after
// "\" are copied as they are; anything else is copied.
QString formatDate(const QDate& date, const QString& pattern, const QLocale& locale);

// Reads a date typed in a display pattern of formatDate, and nothing else:
// each day, month and year where the pattern has it (one or two digits for d,
// dd, m and mm; a month name of the locale or English for mmm and mmmm; four
// digits for yy or yyyy, or two read as 1930 to 2029), "/" the locale's date
// separator or "/", any other character as it stands (any case), blanks
// around it ignored. Invalid when the text does not follow the pattern or
// names no day of the calendar ("2/30/2026").
QDate readDate(const QString& text, const QString& pattern, const QLocale& locale);

// Whether a text reads as a date: numbers and month names (of the locale or
// English) separated by blanks, "/", "-", "." or ",", forming a valid day,
// month and year in some order. Any other character makes it no date.
bool isDateText(const QString& text, const QLocale& locale);

} // namespace Locale
