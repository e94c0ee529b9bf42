/*
 * Builds the statement with GeneralSql::Get_Column and opens it on gConn. Only the first field of
 * the first row is kept. reportErrors turns any failure into an empty text.
 */
#include "Lookups.h"

#include "GeneralSql.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "platform/db/Recordset.h"

namespace General {

QString Get_Column(const QString& table, const QString& column, const QString& condition,
                   int debugFlag) {
    return reportErrors("General.Get_Column", QString(), [&] {
        ui::BusyPointer busy;
        const QString sql = GeneralSql::Get_Column(table, column, condition);
        if (debugFlag != 0)
            ui::msgBox(sql);
        // A missing connection raises the same NotAllowed error as a closed one, so reportErrors
        // reports it like any other database failure.
        if (!appState().gConn)
            throw db::DbError(
                db::err::NotAllowed,
                QStringLiteral("Operation is not allowed when the object is closed."));
        db::Recordset rs = appState().gConn->openRecordset(sql);
        QString result;
        if (!rs.eof() && !rs.bof()) {
            const QVariant v = rs.value(0);
            if (v.isValid() && !v.isNull())
                result = v.toString();
        }
        if (debugFlag == -1)
            ui::msgBox(QStringLiteral("1. ") + sql + QStringLiteral("\n2. ") + result);
        rs.close();
        return result;
    });
}

} // namespace General
