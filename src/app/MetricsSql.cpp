/*
 * Builds the text of one begin..end batch that declares four variables and fills each with a
 * select over the segregate's inventory, left-joined to the work orders on mtag. A final select
 * from dummy returns them as one row. The segregate is pasted in as the schema name of the
 * inventory table. The date from the caller is used only for the overdue test; both yearly figures
 * use the engine's own today(*).
 */
#include "MetricsSql.h"

namespace MetricsSql {

QString ShowMetrics(const QString& segregate, const QDate& today) {
    // Every statement ends with a CRLF, so the batch is sent as separate lines.
    const QString crlf = QStringLiteral("\r\n");
    // The same join text is repeated in all four selects, so each figure counts over the same set
    // of rows.
    const QString items = segregate +
                          QStringLiteral(".inventory left outer join qv.odq_Workorders on ") +
                          segregate + QStringLiteral(".inventory.mtag = qv.odq_Workorders.mtag");
    // The expected return date is compared as text with today written year-month-day with zero
    // padding, so an item due today is not yet counted as late.
    return QStringLiteral("begin ") + crlf + QStringLiteral("declare t_Count int; ") + crlf +
           QStringLiteral("declare o_Count int; ") + crlf + QStringLiteral("declare Late int; ") +
           crlf + QStringLiteral("declare t_Cost double; ") + crlf +
           QStringLiteral(" select count(*) into o_count from ") + items +
           QStringLiteral(" where workorderstatus = 'open';") + crlf +
           QStringLiteral(" select count(*) into Late from ") + items +
           QStringLiteral(" where workorderstatus = 'open' and ExpRtnDate < '") +
           today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("';") + crlf +
           QStringLiteral(" select count(*) into t_count from ") + items +
           QStringLiteral(" where datepart(yy, qv.odq_Workorders.shipdate) = year(today(*));") +
           crlf + QStringLiteral(" select sum(isnull(finalcost, quotedcost)) into t_Cost from ") +
           items +
           QStringLiteral(" where I4201 <> '' and datepart(yy, \"shipDate\") = year(today(*)) ;") +
           crlf + QStringLiteral("Select o_count, Late, t_count, t_Cost from dummy") + crlf +
           QStringLiteral("end");
}

} // namespace MetricsSql
