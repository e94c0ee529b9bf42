#include "VendorPerformance.h"

#include "VendorPerformanceSql.h"
#include "hostdb/WorkOrderHistory.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SpareConnection.h"

#include <QDateTime>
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

QHash<QString, QVector<LateOrder>> readStillOut(db::Connection& conn, const QString& segregate,
                                                const QDate& today, const QDate& to,
                                                bool firstPromises) {
    QHash<QString, QVector<LateOrder>> late;
    db::Recordset rs =
        conn.openRecordset(VendorPerformanceSql::stillOutLate(segregate, today, to, firstPromises));
    for (int r = 0; r < rs.recordCount(); ++r) {
        LateOrder o;
        o.wTag = rs.valueAt(r, 1).toString();
        o.workOrderNumber = rs.valueAt(r, 2).toString().trimmed();
        o.asset = rs.valueAt(r, 3).toString().trimmed();
        o.promised = VendorApproval::dayOf(rs.valueAt(r, 4));
        o.daysLate = int(o.promised.daysTo(today));
        late[rs.valueAt(r, 0).toString()].append(o);
    }
    return late;
}

QHash<QString, QVector<Unmeasured>> readLeftOut(db::Connection& conn, const QString& segregate,
                                                const QDate& from, const QDate& to) {
    QHash<QString, QVector<Unmeasured>> out;
    db::Recordset rs = conn.openRecordset(VendorPerformanceSql::cannotBeRight(segregate, from, to));
    for (int r = 0; r < rs.recordCount(); ++r) {
        Unmeasured u;
        u.wTag = rs.valueAt(r, 1).toString();
        u.workOrderNumber = rs.valueAt(r, 2).toString().trimmed();
        u.asset = rs.valueAt(r, 3).toString().trimmed();
        u.shipped = VendorApproval::dayOf(rs.valueAt(r, 4));
        u.received = VendorApproval::dayOf(rs.valueAt(r, 5));
        u.reason = u.shipped.isValid() ? QStringLiteral("received before shipped")
                                       : QStringLiteral("no ship date");
        out[rs.valueAt(r, 0).toString()].append(u);
    }
    return out;
}

} // namespace

QVector<Vendor> Read(db::Connection& conn, const QString& segregate, const QDate& from,
                     const QDate& to) {
    const QDate today = Clock::today();
    const bool firstPromises = WorkOrderHistory::isKept(conn);
    QHash<QString, QVector<VendorStats::DayCount>> counts =
        readCounts(conn, VendorPerformanceSql::closedByVendorAndDays(segregate, from, to, QString(),
                                                                     firstPromises));
    QHash<QString, QVector<LateOrder>> late =
        readStillOut(conn, segregate, today, to, firstPromises);
    QHash<QString, QVector<Unmeasured>> leftOut = readLeftOut(conn, segregate, from, to);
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
        v.approvedThrough = VendorApproval::dayOf(rs.valueAt(r, 6));
        v.approval = VendorApproval::on(v.approved, v.approvedThrough, today);
        v.days = counts.take(v.vTag);
        v.stillOut = late.take(v.vTag);
        v.leftOut = leftOut.take(v.vTag);
        v.figures = VendorStats::summarise(v.days, int(v.stillOut.size()));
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
    const QHash<QString, QVector<VendorStats::DayCount>> counts = readCounts(
        conn, VendorPerformanceSql::closedByVendorAndDays(segregate, today.addYears(-2), today,
                                                          vTag, WorkOrderHistory::isKept(conn)));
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
