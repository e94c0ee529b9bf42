/*
 * Reads amounts typed in the locale and writes them for SQL.
 */
#include "MoneyText.h"

namespace MoneyText {

std::optional<double> parse(const QString& text, const QLocale& locale) {
    QString t = text.trimmed();
    bool negative = false;
    // In en_US, "($1,300.00)" turns negative here, loses the "$" below and is read as 1300, giving
    // -1300; a minus inside the parentheses flips the sign back.
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    t.remove(locale.currencySymbol());
    t.remove(locale.currencySymbol(QLocale::CurrencyIsoCode));
    t = t.trimmed();
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(locale.negativeSign())) {
        negative = !negative;
        t = t.mid(1).trimmed();
    }
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = locale.toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return negative ? -v : v;
}

QString sqlText(double value) {
    QString out = QString::number(value, 'f', 4);
    // Keep two decimals; drop the zeros after them.
    while (out.endsWith(QLatin1Char('0')) && out.indexOf(QLatin1Char('.')) < out.size() - 3)
        out.chop(1);
    return out;
}

} // namespace MoneyText
