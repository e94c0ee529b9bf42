#pragma once

#include <QLocale>
#include <QString>

// Text a user typed that stands for a number or an amount, read in the user's
// locale and nothing else: either the number the user meant, or a refusal.
// Never a guess: a group separator must stand between groups of three digits
// ("1.300,50" is 1300.5 in a decimal-comma locale and refused in the US, where
// "1,300.50" is), an exponent, "inf" and "nan" are no numbers, and a number too
// large to hold is refused rather than made infinite.
namespace TypedText {

struct Number {
    enum class Kind { Blank, Value, Refused };
    Kind kind = Kind::Blank;
    double value = 0;

    bool isBlank() const { return kind == Kind::Blank; }
    bool isValue() const { return kind == Kind::Value; }
    bool isRefused() const { return kind == Kind::Refused; }
};

// A plain number: an optional sign, digits with the locale's group separators,
// the locale's decimal separator. Blank text (only white space) is Blank.
Number readNumber(const QString& text, const QLocale& locale);

// An amount as a money cell shows it or a user types it: a number, with or
// without the locale's currency symbol or code; a minus or parentheses make
// it negative.
Number readAmount(const QString& text, const QLocale& locale);

// A whole number: a number without decimals ("12,0" is 12; "12,5" is refused).
Number readWholeNumber(const QString& text, const QLocale& locale);

// The number as every engine reads it, whatever the workstation's locale: a
// decimal point, no grouping, the given number of decimals.
QString sqlNumber(double value, int decimals);

// The message that refuses a typed text, naming the field and the text:
// The Final Cost "1.2.3" is not a number.
QString notANumber(const QString& field, const QString& text);
QString notAWholeNumber(const QString& field, const QString& text);
QString notADate(const QString& field, const QString& text);

} // namespace TypedText
