#include "VendorPerformance.h"

#include "VendorPerformanceSql.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SpareConnection.h"

#include <QHash>
#include <cmath>

namespace VendorPerformance {
namespace {

double number(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}

// The counts per vendor tag.
QHash<QString, QVector<VendorStats::DayCount>> readCounts(db::Connection& conn,
                                                          const QString& sql) {
    QHash<QString, QVector<VendorStats::DayCount>> counts;
    db::Recordset rs = conn.openRecordset(sql);
    for (int r = 0; r < rs.recordCount(); ++r) {
        VendorStats::DayCount c;
        const QVariant days = rs.valueAt(r, 1);
        if (!days.isNull())
            c.days = days.toInt();
        c.closed = rs.valueAt(r, 2).toInt();
        c.promised = rs.valueAt(r, 3).toInt();
        c.onTime = rs.valueAt(r, 4).toInt();
        c.quoted = number(rs.valueAt(r, 5));
        c.final = number(rs.valueAt(r, 6));
        c.overrun = number(rs.valueAt(r, 7));
        c.overrunBase = number(rs.valueAt(r, 8));
        counts[rs.valueAt(r, 0).toString()].append(c);
    }
    rs.close();
    return counts;
}

} // namespace

QVector<Vendor> Read(db::Connection& conn, const QString& segregate, const QDate& from,
                     const QDate& to) {
    QHash<QString, QVector<VendorStats::DayCount>> counts =
        readCounts(conn, VendorPerformanceSql::closedByVendorAndDays(segregate, from, to));
    QVector<Vendor> vendors;
    db::Recordset rs = conn.openRecordset(VendorPerformanceSql::vendorList());
    for (int r = 0; r < rs.recordCount(); ++r) {
        Vendor v;
        v.vTag = rs.valueAt(r, 0).toString();
        v.name = rs.valueAt(r, 1).toString().trimmed();
        v.active = rs.valueAt(r, 2).toBool();
        v.approved = rs.valueAt(r, 3).toBool();
        v.accredited = rs.valueAt(r, 4).toBool();
        if (!rs.valueAt(r, 5).isNull())
            v.promisedDays = rs.valueAt(r, 5).toInt();
        v.days = counts.take(v.vTag);
        v.figures = VendorStats::summarise(v.days);
        vendors.append(v);
    }
    rs.close();
    return vendors;
}

QVector<Vendor> ReadBeside(const db::ConnectionInfo& login, const QString& segregate,
                           const QDate& from, const QDate& to) {
    std::unique_ptr<db::Connection> own = db::takeConnectionBeside(login);
    QVector<Vendor> vendors = Read(*own, segregate, from, to);
    db::keepConnectionBeside(std::move(own));
    return vendors;
}

VendorStats::Figures MeasuredTurnaround(db::Connection& conn, const QString& segregate,
                                        const QString& vTag, const QDate& today) {
    const QHash<QString, QVector<VendorStats::DayCount>> counts =
        readCounts(conn, VendorPerformanceSql::closedByVendorAndDays(segregate, today.addYears(-2),
                                                                     today, vTag));
    return VendorStats::summarise(counts.value(vTag));
}

VendorStats::Figures MeasuredTurnaroundBeside(const db::ConnectionInfo& login,
                                              const QString& segregate, const QString& vTag,
                                              const QDate& today) {
    std::unique_ptr<db::Connection> own = db::takeConnectionBeside(login);
    const VendorStats::Figures f = MeasuredTurnaround(*own, segregate, vTag, today);
    db::keepConnectionBeside(std::move(own));
    return f;
}

QString MeasuredTurnaroundText(const VendorStats::Figures& figures, const QLocale& locale) {
    if (!figures.meanDays)
        return QStringLiteral("Measured: no returns in two years");
    const double median = figures.medianDays.value_or(0);
    return QStringLiteral("Measured: %1 days (median %2) over %3 in two years")
        .arg(locale.toString(*figures.meanDays, 'f', 1),
             locale.toString(median, 'f', median == std::floor(median) ? 0 : 1),
             figures.closed == 1 ? QStringLiteral("1 return")
                                 : locale.toString(figures.closed) + QStringLiteral(" returns"));
}

} // namespace VendorPerformance
