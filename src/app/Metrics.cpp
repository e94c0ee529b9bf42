/*
 * Reads the status figures from one row of the ShowMetrics batch and words each one for its label.
 * Read works on a given connection. ReadBeside borrows a spare connection for the same login,
 * reads, and hands the connection back for the next read. The text functions take the numbers Read
 * returns and give nothing to show for zero overdue or zero shipped.
 */
#include "Metrics.h"

#include "MetricsSql.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SpareConnection.h"

namespace Metrics {

Figures Read(db::Connection& conn, const QString& segregate) {
    // There is one row, with columns in batch order: o_count, Late, t_count, t_Cost.
    db::Recordset rs = conn.openRecordset(MetricsSql::ShowMetrics(segregate, Clock::today()));
    Figures f;
    f.itemsOut = rs.value(0).toInt();
    f.overdue = rs.value(1).toInt();
    f.shippedThisYear = rs.value(2).toInt();
    const QVariant cost = rs.value(3);
    // A SQL sum over no rows is NULL, so a year with no costed shipment leaves cost empty rather
    // than zero.
    if (!cost.isNull())
        f.cost = cost.toDouble();
    rs.close();
    return f;
}

Figures ReadBeside(const db::ConnectionInfo& login, const QString& segregate) {
    // The connection is handed back only after a successful read. If Read throws, the unique_ptr
    // destroys it on the way out.
    std::unique_ptr<db::Connection> own = db::takeConnectionBeside(login);
    const Figures f = Read(*own, segregate);
    db::keepConnectionBeside(std::move(own));
    return f;
}

QString CountingText() {
    return QStringLiteral("Counting the items out...");
}

QString ItemsOutText(int itemsOut) {
    // The leading newline drops the text to the second line of label 0, level with where label 1
    // would sit.
    if (itemsOut == 0)
        return QStringLiteral("\nNo items out.");
    if (itemsOut == 1)
        return QStringLiteral("1 item is out.");
    return QString::number(itemsOut) + QStringLiteral(" items are out.");
}

QString OverdueText(int overdue) {
    if (overdue == 1)
        return QStringLiteral(" 1 is overdue.");
    if (overdue >= 2)
        return QStringLiteral(" ") + QString::number(overdue) + QStringLiteral(" are overdue.");
    return {};
}

QString ShippedText(int shipped, std::optional<double> cost, const QLocale& locale) {
    if (shipped <= 0)
        return {};
    // Only counts above 1 go through the locale, so 1234 reads "1,234 items" in an English locale.
    const QString items = shipped == 1 ? QStringLiteral("1 item")
                                       : locale.toString(shipped) + QStringLiteral(" items");
    // Shipments without a quoted or final cost have no total to show.
    if (!cost)
        return items + QStringLiteral(" out-sourced this year (no cost recorded)");
    return items + QStringLiteral(" out-sourced this year at a cost of ") +
           locale.toCurrencyString(*cost);
}

} // namespace Metrics
