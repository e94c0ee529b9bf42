/*
 * Runs table and column checks on the shared connection. Each builds its statement with
 * GeneralSql, opens it and reduces the rows to a text, a flag or a count. reportErrors supplies
 * the empty text, false or 0 on failure.
 */
#include "TableChecks.h"

#include "GeneralSql.h"
#include "SharedConnection.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace General {

QString Get_Columns(const QString& table, const QString& column, const QString& condition,
                    const QString& separator, bool debug, bool distinct) {
    // A failure gives an empty text like Get_Column: a "0" would read as a value.
    return reportErrors("Sendaway.General.Get_Columns", QString(), [&] {
        const QString sql = GeneralSql::Get_Columns(table, column, condition, distinct);
        // Stored before the statement runs, so the text is left in gDialogReturn even when opening
        // the statement fails.
        appState().gDialogReturn = sql;
        if (debug)
            ui::msgBox(QStringLiteral("Get_Columns:\n") + sql);

        db::Recordset rs = hostdb::sharedConnection().openRecordset(sql);
        QString result;
        bool first = true;
        // Null values are skipped along with their separator: the values A, null, B with "," give
        // A,B.
        for (; !rs.eof(); rs.moveNext()) {
            const QVariant value = rs.value(0);
            if (value.isNull())
                continue;
            if (!first)
                result += separator;
            result += value.toString();
            first = false;
        }
        return result;
    });
}

bool TableExists(const QString& tableName) {
    return reportErrors("General.Get_Column", false, [&] {
        if (tableName.trimmed().isEmpty())
            return false;
        db::Recordset rs =
            hostdb::sharedConnection().openRecordset(GeneralSql::TableExists(tableName));
        // A single catalog row is enough for true; the column rows themselves are not read.
        const bool exists = rs.recordCount() > 0;
        ui::setBusy(false);
        return exists;
    });
}

bool TableHasRecords(const QString& table, const QString& condition) {
    return reportErrors("General.TableHasRecords", false, [&] {
        const QString sql = GeneralSql::TableHasRecords(table, condition);
        // True as soon as the result has one row; the rows are not read.
        return hostdb::sharedConnection().openRecordset(sql).recordCount() > 0;
    });
}

qint32 TableRowCount(const QString& tableName) {
    return reportErrors("Sendaway.General.TableRowCount", qint32(0), [&] {
        const QString sql = GeneralSql::TableRowCount(tableName);
        return qint32(hostdb::sharedConnection().openRecordset(sql).recordCount());
    });
}

} // namespace General
