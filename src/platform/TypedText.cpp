#include "TypedText.h"

#include <cmath>

namespace TypedText {
namespace {

// Separators that look like a blank: locales that group with a no-break
// space are typed with a plain one.
bool isBlankSeparator(QChar c) {
    // U+00A0 is the no-break space and U+202F the narrow no-break space; any of the three matches
    // any other.
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F);
}

bool sameSeparator(QChar typed, const QString& separator) {
    // A separator of more than one character never matches, so any non-digit in the whole part is
    // refused.
    if (separator.size() != 1)
        return false;
    const QChar s = separator.at(0);
    return typed == s || (isBlankSeparator(s) && isBlankSeparator(typed));
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The digits before the decimal separator, group separators taken out; false
// when a separator does not stand between groups of three.
bool integerDigits(const QString& part, const QString& group, QString& digits) {
    int sinceSeparator = 0;
    bool grouped = false;
    for (const QChar c : part) {
        if (isAsciiDigit(c)) {
            digits += c;
            ++sinceSeparator;
            continue;
        }
        if (!sameSeparator(c, group))
            return false;
        // The first group holds one to three digits, every later one three.
        if (grouped ? sinceSeparator != 3 : (sinceSeparator < 1 || sinceSeparator > 3))
            return false;
        grouped = true;
        sinceSeparator = 0;
    }
    // "12,345" (2 then 3) is accepted, "1,23" ends with two digits and is refused, and "1234"
    // without separators is accepted.
    return !grouped || sinceSeparator == 3;
}

Number refused() {
    return {Number::Kind::Refused, 0};
}

// Takes a leading or trailing sign off the text; true when it was a minus.
bool takeSign(QString& t, const QLocale& locale) {
    const QString minus = locale.negativeSign();
    const QString plus = locale.positiveSign();
    // Only one sign is taken, so "--5" leaves "-5", and integerDigits then refuses it.
    for (const QString& sign : {minus, QStringLiteral("-"), plus, QStringLiteral("+")}) {
        if (sign.isEmpty())
            continue;
        if (t.startsWith(sign)) {
            t = t.mid(sign.size()).trimmed();
            return sign == minus || sign == QLatin1String("-");
        }
        if (t.endsWith(sign)) {
            t.chop(sign.size());
            t = t.trimmed();
            return sign == minus || sign == QLatin1String("-");
        }
    }
    return false;
}

} // namespace

Number readNumber(const QString& text, const QLocale& locale) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const bool negative = takeSign(t, locale);
    const QString decimal = locale.decimalPoint();
    // Only the first decimal separator splits the text, so a second one falls into the fraction
    // and is refused there.
    const int at = decimal.isEmpty() ? -1 : t.indexOf(decimal);
    const QString whole = at < 0 ? t : t.left(at);
    const QString fraction = at < 0 ? QString() : t.mid(at + decimal.size());
    QString digits;
    if (!integerDigits(whole, locale.groupSeparator(), digits))
        return refused();
    for (const QChar c : fraction)
        if (!isAsciiDigit(c))
            return refused();
    // A lone sign or separator is refused. ",5" in a decimal-comma locale has an empty whole part
    // and reads as 0.5.
    if (digits.isEmpty() && fraction.isEmpty())
        return refused();
    const QString plain = (negative ? QStringLiteral("-") : QString()) +
                          (digits.isEmpty() ? QStringLiteral("0") : digits) + QLatin1Char('.') +
                          (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return refused();
    // "-0" comes back as plain 0.
    return {Number::Kind::Value, value == 0 ? 0.0 : value};
}

Number readAmount(const QString& text, const QLocale& locale) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool negative = false;
    // The parentheses must enclose the whole text, so "(5.00)" becomes -5.
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    for (const QString& symbol :
         {locale.currencySymbol(QLocale::CurrencyIsoCode), locale.currencySymbol()}) {
        // The ISO code is tried before the symbol, and only the first one found is removed (every
        // occurrence of it).
        if (!symbol.isEmpty() && t.contains(symbol)) {
            t.remove(symbol);
            break;
        }
    }
    // A minus may stand before or after the symbol ("-$5.00", "$-5.00").
    t = t.trimmed();
    // Text made only of a symbol or "()" is refused, not Blank; Blank is kept for text that was
    // blank from the start.
    if (t.isEmpty())
        return refused();
    Number n = readNumber(t, locale);
    if (n.isBlank())
        return refused();
    if (n.isValue() && negative) {
        // A minus inside parentheses, such as "(-5)", is refused rather than made positive.
        if (n.value < 0)
            return refused();
        n.value = -n.value;
    }
    return n;
}

Number readWholeNumber(const QString& text, const QLocale& locale) {
    const Number n = readNumber(text, locale);
    // A value beyond the int range, such as "3000000000", is refused as well. Blank and Refused
    // pass through unchanged.
    if (n.isValue() && (n.value != std::trunc(n.value) || std::fabs(n.value) > 2147483647.0))
        return refused();
    return n;
}

QString sqlNumber(double value, int decimals) {
    // Fixed notation with the given number of decimals, whatever the locale: sqlNumber(1300.5, 2)
    // gives "1300.50".
    return QString::number(value, 'f', decimals);
}

namespace {

QString refusal(const QString& field, const QString& text, const char* what) {
    // notANumber("Cost", " 1.2.3 ") gives: Cost: "1.2.3" is not a number.
    return field + QStringLiteral(": \"") + text.trimmed() + QStringLiteral("\" is not ") +
           QLatin1String(what) + QLatin1Char('.');
}

} // namespace

QString notANumber(const QString& field, const QString& text) {
    return refusal(field, text, "a number");
}

QString notAWholeNumber(const QString& field, const QString& text) {
    return refusal(field, text, "a whole number");
}

QString notADate(const QString& field, const QString& text) {
    return refusal(field, text, "a date");
}

} // namespace TypedText
