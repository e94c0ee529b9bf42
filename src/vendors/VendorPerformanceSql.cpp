#include "VendorPerformanceSql.h"

#include "hostdb/SqlText.h"

namespace VendorPerformanceSql {
namespace {

QString dateLiteral(const QDate& d) {
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

} // namespace

QString closedByVendorAndDays(const QString& segregate, const QDate& from, const QDate& to,
                              const QString& vTag) {
    const QString days = QStringLiteral("datediff(day, ShipDate, ReceiveDate)");
    const QString both = QStringLiteral("QuotedCost is null or FinalCost is null");
    QString sql =
        QStringLiteral("Select ODQ_WorkOrders.vTag, ") + days +
        QStringLiteral(" 'Days', count(*) 'Closed', "
                       "sum(case when ExpRtnDate is null then 0 else 1 end) 'Promised', "
                       "sum(case when ReceiveDate <= ExpRtnDate then 1 else 0 end) 'OnTime', "
                       "sum(isnull(QuotedCost, 0)) 'Quoted', sum(isnull(FinalCost, 0)) 'Final', "
                       "sum(case when ") +
        both +
        QStringLiteral(" then 0 else FinalCost - QuotedCost end) 'Overrun', sum(case when ") +
        both +
        QStringLiteral(" then 0 else QuotedCost end) 'OverrunBase' From qv.ODQ_WorkOrders "
                       // The period first: it rules out most orders at the cost
                       // of a text comparison.
                       "where ReceiveDate >= ") +
        dateLiteral(from) + QStringLiteral(" and ReceiveDate <= ") + dateLiteral(to) +
        // Compared through upper() so that the engine reads the period's
        // closed orders in one pass over the table: the open-orders index
        // would fetch nine in ten rows one by one.
        QStringLiteral(" and upper(WorkOrderStatus) = 'CLOSED' "
                       // The segregate's items as a set the engine builds once,
                       // rather than one look-up in the inventory per order.
                       "and ODQ_WorkOrders.mTag in (select mtag from ") +
        segregate + QStringLiteral(".inventory where I4201 <> '')");
    if (!vTag.isEmpty())
        sql += QStringLiteral(" and ODQ_WorkOrders.vTag = ") + General::SQLQuoted(vTag);
    return sql + QStringLiteral(" group by ODQ_WorkOrders.vTag, ") + days;
}

QString vendorList() {
    return QStringLiteral("Select vTag, Name, VendorActive, VendorApproved, VendorAccredited, "
                          "AvgTimeGone From qv.ODQ_Vendors order by Name");
}

} // namespace VendorPerformanceSql
