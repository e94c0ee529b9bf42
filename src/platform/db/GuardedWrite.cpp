/*
 * Turns one update or delete into a write that finds its row only while the given columns still
 * hold the values the screen read, and runs it. guardedStatement strips trailing semicolons and
 * refuses any other text. It then builds one term per original and adds them to the statement's
 * top-level where clause, which topLevelWhere finds by skipping quoted text and parentheses.
 * executeGuarded runs the result and treats zero changed rows as a row changed elsewhere.
 */
#include "GuardedWrite.h"

#include "Connection.h"
#include "DbError.h"

namespace db {
namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Where the statement's own "where" starts (outside quotes and parentheses);
// -1 when it has none.
qsizetype topLevelWhere(const QString& sql) {
    // While quote is set, every character up to the matching closing quote is skipped. A doubled
    // quote inside a literal just closes and reopens it.
    QChar quote;
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (i == 0 || !isWordChar(sql.at(i - 1))) &&
                 sql.mid(i, 5).compare(QLatin1String("where"), Qt::CaseInsensitive) == 0 &&
                 (i + 5 == sql.size() || !isWordChar(sql.at(i + 5))))
            return i;
    }
    return -1;
}

QString quotedColumn(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

GuardedStatement guardedStatement(const QString& sql, const QList<Original>& originals) {
    QString body = sql.trimmed();
    // Trailing semicolons are dropped, so "delete from t;;" passes, while a semicolon left inside
    // the text means a batch and is refused below.
    while (body.endsWith(QLatin1Char(';')))
        body = body.chopped(1).trimmed();
    const QString verb = body.section(QLatin1Char(' '), 0, 0).toLower();
    if ((verb != QLatin1String("update") && verb != QLatin1String("delete")) ||
        body.contains(QLatin1Char(';'))) {
        throw DbError(err::StatementRejected,
                      QStringLiteral("Only one update or delete can be guarded: %1").arg(sql));
    }
    GuardedStatement out;
    QStringList terms;
    for (const Original& o : originals) {
        // A null or invalid original becomes "IS NULL" with no parameter, because "= ?" with a
        // null never matches.
        if (o.value.isNull() || !o.value.isValid()) {
            terms << quotedColumn(o.column) + QStringLiteral(" IS NULL");
        } else {
            terms << quotedColumn(o.column) + QStringLiteral(" = ?");
            // The parameters hold only the originals' values, in the order of their terms.
            out.params << o.value;
        }
    }
    if (terms.isEmpty()) {
        // With no originals there is no guard, and the statement runs as given.
        out.sql = body;
        return out;
    }
    const QString guard = terms.join(QStringLiteral(" AND "));
    const qsizetype where = topLevelWhere(body);
    if (where < 0) {
        out.sql = body + QStringLiteral(" WHERE ") + guard;
    } else {
        // The screen's own condition stays whole, whatever "or" it holds.
        out.sql = body.left(where + 5) + QStringLiteral(" (") + body.mid(where + 5).trimmed() +
                  QStringLiteral(") AND ") + guard;
    }
    return out;
}

long executeGuarded(Connection& conn, const QString& sql, const QList<Original>& originals) {
    const GuardedStatement s = guardedStatement(sql, originals);
    const long rows = conn.execute(s.sql, s.params);
    // Zero rows, or a negative count, means no row still held the read values. Nothing was changed
    // in that case.
    if (rows <= 0) {
        throw DbError(err::RowNotLocated,
                      QStringLiteral("Row cannot be located for updating. Some values may have "
                                     "been changed since it was last read."));
    }
    return rows;
}

bool isChangedElsewhere(const DbError& error) {
    return error.number() == err::RowNotLocated;
}

} // namespace db
