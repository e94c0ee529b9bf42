/*
 * Builds the correction screen's SQL as text. Form_Load gives the grid's query, with or without a
 * customer column. TypedEdit, PickerEdit and NullEdit each give one update of a single field of a
 * single work order, found by wTag. mnuKillRow gives the delete. Each statement ends in "; ", and
 * the updates start with CRLF, so that several can be appended one after another.
 */
#include "FixWorkordersSql.h"

#include "hostdb/SqlText.h"

namespace FixWorkordersSql {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

using General::SQLQuoted;

QString where(const QString& wTag) {
    // Starts with a space and ends with "; ", so TypedEdit's own space before it gives the two
    // spaces the header shows.
    return QStringLiteral(" Where wTag = ") + SQLQuoted(wTag) + QStringLiteral("; ");
}

} // namespace

QString Form_Load(const QString& segregate, const QString& assetTitle, bool showCustomerMenu,
                  bool restricted, const QStringList& onlyTags) {
    const QString& s = segregate;
    // A work order whose item lies outside the segregate finds no inventory row.
    QStringList conditions;
    // The filters are joined with " and " after a single " where ": restricted with onlyTags gives
    // "where I4201 is not null and ODQ_WorkOrders.wTag in ('A', 'B')".
    if (restricted)
        conditions << QStringLiteral("I4201 is not null");
    if (!onlyTags.isEmpty()) {
        QStringList quoted;
        for (const QString& tag : onlyTags)
            quoted << SQLQuoted(tag);
        conditions << QStringLiteral("ODQ_WorkOrders.wTag in (") +
                          quoted.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    const QString only = conditions.isEmpty()
                             ? QString()
                             : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    // The asset title becomes a column heading between single quotes, so it goes through
    // General::SQLSafe first.
    const QString title = General::SQLSafe(assetTitle);
    // The customer query differs by the k4602 'Customer' column and a third source joining the
    // segregate's inventory to qv.customers on ktag. Its lines are broken with CRLF; the other
    // query uses single spaces.
    if (showCustomerMenu)
        return QStringLiteral("Select") + kCrLf + QStringLiteral("wTag, WorkOrderStatus, I4201 '") +
               title + QStringLiteral("', I4202 + ', ' + I4203 + ', ' + i4204 'Item',") + kCrLf +
               QStringLiteral("name 'Vendor', k4602 'Customer', ShipDate, ExpRtnDate, RMA, "
                              "QuotedCost, FinalCost, CostCenter, WorkOrderNumber, PONumber") +
               kCrLf + QStringLiteral("From") + kCrLf +
               QStringLiteral("qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors on "
                              "ODQ_WorkOrders.vTag = ODQ_vendors.vTag,") +
               kCrLf + QStringLiteral("qv.ODQ_WorkOrders left outer join ") + s +
               QStringLiteral(".inventory   on ODQ_WorkOrders.mTag = inventory.mtag,") + kCrLf + s +
               QStringLiteral(".inventory      left outer join qv.customers   on ") + s +
               QStringLiteral(".inventory.ktag = qv.customers.ktag") + only + kCrLf +
               QStringLiteral("order by 2 DESC, 3");
    return QStringLiteral("Select ") + QStringLiteral(" wTag, WorkOrderStatus, I4201 '") + title +
           QStringLiteral("', I4202 + ', ' + I4203 + ', ' + i4204 'Item',") +
           QStringLiteral(" name 'Vendor', ShipDate, ExpRtnDate, RMA, QuotedCost, FinalCost, "
                          "CostCenter, WorkOrderNumber, PONumber ") +
           QStringLiteral(" From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors ") +
           QStringLiteral(" on ODQ_WorkOrders.vTag = ODQ_vendors.vTag, ") +
           QStringLiteral(" qv.ODQ_WorkOrders left outer join ") + s +
           QStringLiteral(".inventory ") +
           QStringLiteral(" on ODQ_WorkOrders.mTag = inventory.mtag") + only + QStringLiteral(" ") +
           QStringLiteral(" order by 2 DESC, 3");
}

QString TypedEdit(const QString& field, const QString& cellText, const QString& wTag) {
    return kCrLf + QStringLiteral("Update QV.") + QStringLiteral("ODQ_WorkOrders") +
           QStringLiteral(" set ") + field + QStringLiteral(" = ") + SQLQuoted(cellText) +
           QStringLiteral(" ") + where(wTag);
}

QString PickerEdit(const QString& field, const QDate& date, const QString& wTag) {
    // A picked date becomes the same statement as a typed one, with the date written as yyyy-MM-dd
    // text.
    return TypedEdit(field, date.toString(QStringLiteral("yyyy-MM-dd")), wTag);
}

QString NullEdit(const QString& field, const QString& wTag) {
    return kCrLf + QStringLiteral("Update QV.") + QStringLiteral("ODQ_WorkOrders") +
           QStringLiteral(" set ") + field + QStringLiteral(" = null") + where(wTag);
}

QString mnuKillRow(const QString& wTag) {
    return QStringLiteral("delete from qv.odq_workorders where wTag = ") + SQLQuoted(wTag) +
           QStringLiteral("; ");
}

} // namespace FixWorkordersSql
