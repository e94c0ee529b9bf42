/*
 * Builds the text of the vendor performance statements as plain strings, with each date written in
 * as a quoted literal and the segregate written in as the schema of its inventory table.
 * closedCounts serves both grouped-count statements: it takes the promise expression from
 * promisedDate, keeps closed orders with a usable ship date that were received in the period, and
 * groups them by vendor, optionally calibration type, and days out. When a Before period is given,
 * each statement covers both periods in one read and adds flag columns that say which period a row
 * belongs to.
 */
#include "VendorPerformanceSql.h"

#include "hostdb/SqlText.h"

#include <algorithm>

namespace VendorPerformanceSql {
namespace {

// Writes the date as yyyy-MM-dd between single quotes, so every comparison against ReceiveDate or
// a promise date uses one fixed form.
QString dateLiteral(const QDate& d) {
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

// The work orders on items of the segregate, as a set the engine builds once
// rather than one look-up in the inventory per order.
QString ofSegregate(const QString& segregate) {
    // The segregate is used as a schema name, so it is written in as it stands, not quoted; items
    // whose I4201 is empty are left out of the set.
    return QStringLiteral(" and ODQ_WorkOrders.mTag in (select mtag from ") + segregate +
           QStringLiteral(".inventory where I4201 <> '')");
}

// The left outer join keeps orders that have no row in ODQ_PromisedReturns; for those,
// promisedDate's isnull falls back to the work order's own ExpRtnDate.
QString promisesJoin(bool firstPromises) {
    return firstPromises ? QStringLiteral(" left outer join qv.ODQ_PromisedReturns on "
                                          "ODQ_PromisedReturns.wTag = ODQ_WorkOrders.wTag")
                         : QString();
}

} // namespace

// With firstPromises the expression names ODQ_PromisedReturns, so any statement that uses it must
// also add promisesJoin with the same flag.
QString promisedDate(bool firstPromises) {
    return firstPromises
               ? QStringLiteral("isnull(ODQ_PromisedReturns.ExpRtnDate, ODQ_WorkOrders.ExpRtnDate)")
               : QStringLiteral("ODQ_WorkOrders.ExpRtnDate");
}

namespace {

QString closedCounts(const QString& segregate, const QDate& from, const QDate& to,
                     const QString& vTag, bool firstPromises, bool byType,
                     const Before& before = {}) {
    const QString promised = promisedDate(firstPromises);
    // Days is both selected and grouped on, so each result row is one bucket of orders (vendor,
    // optionally type, then days), the shape of a VendorStats::DayCount.
    const QString days = QStringLiteral("datediff(day, ShipDate, ReceiveDate)");
    // An order missing either cost adds nothing to Overrun or OverrunBase, while Quoted and Final
    // still sum whichever cost is present.
    const QString both = QStringLiteral("QuotedCost is null or FinalCost is null");
    // The keys end in a comma because the days expression follows them directly, in the select
    // list and in the group by alike.
    const QString keys = byType ? QStringLiteral("ODQ_WorkOrders.vTag, ODQ_WorkOrders.CalType, ")
                                : QStringLiteral("ODQ_WorkOrders.vTag, ");
    // With a period before, the range runs from before.from to `to`, and the or-clause drops
    // receipts falling between before.to and from, so each counted row lies in one of the two
    // periods.
    QString sql =
        QStringLiteral("Select ") + keys + days +
        QStringLiteral(" 'Days', count(*) 'Closed', "
                       "sum(case when ") +
        promised +
        QStringLiteral(" is null then 0 else 1 end) 'Promised', "
                       "sum(case when ReceiveDate <= ") +
        promised +
        QStringLiteral(" then 1 else 0 end) 'OnTime', "
                       "sum(isnull(QuotedCost, 0)) 'Quoted', sum(isnull(FinalCost, 0)) 'Final', "
                       "sum(case when ") +
        both +
        QStringLiteral(" then 0 else FinalCost - QuotedCost end) 'Overrun', sum(case when ") +
        both + QStringLiteral(" then 0 else QuotedCost end) 'OverrunBase'") +
        (before.given() ? QStringLiteral(", case when ReceiveDate >= ") + dateLiteral(from) +
                              QStringLiteral(" then 1 else 0 end 'Current'")
                        : QString()) +
        QStringLiteral(" From qv.ODQ_WorkOrders") + promisesJoin(firstPromises) +
        // The period first: it rules out most orders at the cost of a text
        // comparison.
        (before.given()
             ? QStringLiteral(" where ReceiveDate >= ") + dateLiteral(before.from) +
                   QStringLiteral(" and ReceiveDate <= ") + dateLiteral(to) +
                   QStringLiteral(" and (ReceiveDate >= ") + dateLiteral(from) +
                   QStringLiteral(" or ReceiveDate <= ") + dateLiteral(before.to) + QLatin1Char(')')
             : QStringLiteral(" where ReceiveDate >= ") + dateLiteral(from) +
                   QStringLiteral(" and ReceiveDate <= ") + dateLiteral(to)) +
        // Compared through upper() so that the engine reads the period's
        // closed orders in one pass over the table: the open-orders index
        // would fetch nine in ten rows one by one.
        QStringLiteral(" and upper(WorkOrderStatus) = 'CLOSED' and ShipDate is not null and "
                       "ReceiveDate >= ShipDate") +
        ofSegregate(segregate);
    // An empty vTag keeps every vendor; a given one is quoted through SQLQuoted.
    if (!vTag.isEmpty())
        sql += QStringLiteral(" and ODQ_WorkOrders.vTag = ") + General::SQLQuoted(vTag);
    // The group by repeats the keys, the days and, with a period before, the same case expression
    // as 'Current'. Orders with equal days received in different periods therefore stay in
    // separate rows, one with Current 1 and one with 0.
    return sql + QStringLiteral(" group by ") + keys + days +
           (before.given() ? QStringLiteral(", case when ReceiveDate >= ") + dateLiteral(from) +
                                 QStringLiteral(" then 1 else 0 end")
                           : QString());
}

} // namespace

QString closedByVendorAndDays(const QString& segregate, const QDate& from, const QDate& to,
                              const QString& vTag, bool firstPromises) {
    // No period before is passed, so the result never has a 'Current' column.
    return closedCounts(segregate, from, to, vTag, firstPromises, false);
}

QString closedByVendorTypeAndDays(const QString& segregate, const QDate& from, const QDate& to,
                                  bool firstPromises, const Before& before) {
    // Always every vendor: the vTag is passed empty.
    return closedCounts(segregate, from, to, QString(), firstPromises, true, before);
}

namespace {

// The last promise date that counts as late is yesterday or the period's end, whichever is
// earlier: an order promised for today is not late yet. With today three days after `to`, the
// limit is `to`.
QDate lastLateDay(const QDate& today, const QDate& to) {
    return std::min(today.addDays(-1), to);
}

} // namespace

QString stillOutLate(const QString& segregate, const QDate& today, const QDate& to,
                     bool firstPromises, const Before& before) {
    const QString promised = promisedDate(firstPromises);
    const QDate last = lastLateDay(today, to);
    // The asset subquery takes max(I4201), so an mTag with several assetlist rows still gives one
    // value. 'order by 1, 5' sorts by vTag, then by the fifth column, the promised date. The
    // 'Before' flag applies the same late rule, with before.to as the period's end.
    return QStringLiteral("Select ODQ_WorkOrders.vTag, ODQ_WorkOrders.wTag, WorkOrderNumber, "
                          "(select max(I4201) from qv.assetlist where assetlist.mtag = "
                          "ODQ_WorkOrders.mTag) 'Asset', ") +
           promised + QStringLiteral(" 'Promised', ODQ_WorkOrders.CalType") +
           (before.given() ? QStringLiteral(", case when ") + promised + QStringLiteral(" <= ") +
                                 dateLiteral(lastLateDay(today, before.to)) +
                                 QStringLiteral(" then 1 else 0 end 'Before'")
                           : QString()) +
           QStringLiteral(" From qv.ODQ_WorkOrders") + promisesJoin(firstPromises) +
           QStringLiteral(" where upper(WorkOrderStatus) = 'OPEN' and ShipDate is not null and ") +
           promised + QStringLiteral(" <= ") + dateLiteral(last) + ofSegregate(segregate) +
           QStringLiteral(" order by 1, 5");
}

QString cannotBeRight(const QString& segregate, const QDate& from, const QDate& to,
                      const Before& before) {
    // With a period before, this becomes "A and B or C and D", which relies on and binding tighter
    // than or; the statement below wraps it in parentheses.
    const QString received =
        QStringLiteral("ReceiveDate >= ") + dateLiteral(from) +
        QStringLiteral(" and ReceiveDate <= ") + dateLiteral(to) +
        (before.given() ? QStringLiteral(" or ReceiveDate >= ") + dateLiteral(before.from) +
                              QStringLiteral(" and ReceiveDate <= ") + dateLiteral(before.to)
                        : QString());
    // An open order without a ship date belongs to both periods; a closed one
    // to the period it was received in.
    const QString periods =
        before.given()
            ? QStringLiteral(", case when upper(WorkOrderStatus) = 'OPEN' or ReceiveDate >= ") +
                  dateLiteral(from) +
                  QStringLiteral(" then 1 else 0 end 'Current', case when upper(WorkOrderStatus) "
                                 "= 'OPEN' or ReceiveDate <= ") +
                  dateLiteral(before.to) + QStringLiteral(" then 1 else 0 end 'Before'")
            : QString();
    // Closed orders count only when received in a period; open ones without a ship date count
    // whatever their dates. There is no promises join here, and 'order by 1, 4' sorts by vTag,
    // then asset number.
    return QStringLiteral(
               "Select ODQ_WorkOrders.vTag, ODQ_WorkOrders.wTag, WorkOrderNumber, (select "
               "max(I4201) from qv.assetlist where assetlist.mtag = ODQ_WorkOrders.mTag) "
               "'Asset', ShipDate, ReceiveDate, WorkOrderStatus") +
           periods +
           QStringLiteral(" From qv.ODQ_WorkOrders where "
                          "((upper(WorkOrderStatus) = 'CLOSED' and (") +
           received +
           QStringLiteral(") and (ShipDate is null or ReceiveDate < ShipDate)) or "
                          "(upper(WorkOrderStatus) = 'OPEN' and ShipDate is null))") +
           ofSegregate(segregate) + QStringLiteral(" order by 1, 4");
}

// Sorted by Name, so callers that keep this order list vendors by name.
QString vendorList() {
    return QStringLiteral("Select vTag, Name, VendorActive, VendorApproved, VendorAccredited, "
                          "AvgTimeGone, AuditValidThrough From qv.ODQ_Vendors order by Name");
}

} // namespace VendorPerformanceSql
