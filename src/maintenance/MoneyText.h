#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// Amounts typed into a money cell. The cell shows the locale's currency format
// ("$1,300.00", "1.300,00 €"), so that is what comes back when the user leaves
// a cell as it was; the database wants the number.
namespace MoneyText {

// The number a text stands for in the locale, with or without its currency
// symbol and group separators; a leading minus or parentheses make it
// negative. None when the text is no number (or is blank).
std::optional<double> parse(const QString& text, const QLocale& locale);

// The number as the database reads it: decimal point, no grouping, at most
// four decimals ("1300.5" -> "1300.50").
QString sqlText(double value);

} // namespace MoneyText
