/*
 * Builds single-quoted SQL literals. SQLQuoted wraps SQLSafe's quote-doubled text in quotes.
 */
#include "SqlText.h"

namespace General {

QString SQLSafe(const QString& text) {
    QString safe = text;
    safe.replace(QLatin1Char('\''), QStringLiteral("''"));
    return safe;
}

QString SQLQuoted(const QString& text) {
    return QLatin1Char('\'') + SQLSafe(text) + QLatin1Char('\'');
}

} // namespace General
