/*
 * Quotes SQL text: literals in single quotes and identifiers in double quotes, each doubling its
 * own quote, so it's becomes 'it''s'.
 */
#include "PostgresText.h"

namespace hoststub::pg {

QString literal(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString role(const QString& uid) {
    return quoted(uid.trimmed().toLower());
}

} // namespace hoststub::pg
