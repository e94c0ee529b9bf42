#pragma once

#include <QDate>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

// The rules of the calibration save form that need no window: which kind of
// input a calibration field gets, what a stored default code stands for,
// which of the chosen fields are built, where they go, and the column and
// value lists that Save hands back.
namespace SaveCal {

enum class Kind { Date, WholeNumber, DecimalNumber, PickList, List, FixedList, Text };

// By field number first, then by the definition's validation (any case).
Kind kindOf(const QString& fieldNumber, const QString& validation);

// The value a stored default stands for (compared in lower case): today's
// date in the user's format for "99/99/99", the time for "99:99", the desktop,
// user id, user name, segregate or workstation for the user codes; empty for
// blanks; anything else unchanged.
QString Get_Default_Value(const QString& code);

// The chosen fields (the option's list split at ","), without those a mapping
// option already writes into the calibration record.
QStringList fieldsToBuild(const QString& saveFormFields);

// Where the fields go, in twips.
struct Layout {
    QList<QPoint> rows; // top-left of each built field's title label
    int width = 6210;
    int height = 2220;
    int buttonsLeft = 5040;
};
// listEntries is the number of entries in the option's list (it decides one or
// two columns); built the number of fields actually built.
Layout layoutFor(int listEntries, int built);
// The input stands this far below its title label.
inline constexpr int kInputBelowLabel = 255;

// A number as the host stores it (a decimal point, no group separators);
// none when the text is no number.
std::optional<double> storedNumber(const QString& text);

// One input of the form as Save reads it.
struct Input {
    QString tag;            // field number; blank: not written
    bool dateInput = false; // a date input, which counts when it holds a date
    QDate date;             // a date input's date (invalid: none)
    QString text;           // any other input's text; a number's with a decimal point
    bool visible = true;
};
// Column list ("C2323,C2301") and value list ("'Y', '2024-03-05'"): a date
// input counts when its text is a date and is written "yyyy-mm-dd"; any other
// input when its text is not empty (blanks count), quoted.
struct Lists {
    QString columns, values;
};
Lists saveLists(const QList<Input>& inputs);

} // namespace SaveCal
