#include "SqlText.h"

namespace General {

QString SQLSafe(const QString& text) {
    QString safe = text;
    safe.replace(QLatin1Char('\''), QStringLiteral("''"));
    return safe;
}

} // namespace General
