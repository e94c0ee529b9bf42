#include "VendorPerformance.h"

#include "VendorPerformanceSql.h"
#include "hostdb/WorkOrderHistory.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SpareConnection.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <cmath>

namespace VendorPerformance {
namespace {

double number(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}

struct TypedCount {
    QString calType;
    VendorStats::DayCount count;
};

// The counts per vendor tag, with each count's calibration type when the
// statement gives one (second column).
QHash<QString, QVector<TypedCount>> readTypedCounts(db::Connection& conn, const QString& sql,
                                                    bool typed) {
    QHash<QString, QVector<TypedCount>> counts;
    db::Recordset rs = conn.openRecordset(sql);
    const int d = typed ? 2 : 1;
    for (int r = 0; r < rs.recordCount(); ++r) {
        VendorStats::DayCount c;
        const QVariant days = rs.valueAt(r, d);
        if (!days.isNull())
            c.days = days.toInt();
        c.closed = rs.valueAt(r, d + 1).toInt();
        c.promised = rs.valueAt(r, d + 2).toInt();
        c.onTime = rs.valueAt(r, d + 3).toInt();
        c.quoted = number(rs.valueAt(r, d + 4));
        c.final = number(rs.valueAt(r, d + 5));
        c.overrun = number(rs.valueAt(r, d + 6));
        c.overrunBase = number(rs.valueAt(r, d + 7));
        const QString type = typed ? rs.valueAt(r, 1).toString().trimmed() : QString();
        counts[rs.valueAt(r, 0).toString()].append({type, c});
    }
    rs.close();
    return counts;
}

QVector<VendorStats::DayCount> countsOf(const QVector<TypedCount>& typed) {
    QVector<VendorStats::DayCount> out;
    out.reserve(typed.size());
    for (const TypedCount& t : typed)
        out.append(t.count);
    return out;
}

// The vendor's figures per calibration type: its closed work orders and
// those still out late, by type name.
QVector<TypeFigures> byType(const QVector<TypedCount>& counts, const QVector<LateOrder>& late) {
    QMap<QString, QVector<VendorStats::DayCount>> days;
    QMap<QString, int> stillOut;
    for (const TypedCount& t : counts)
        days[t.calType].append(t.count);
    for (const LateOrder& o : late) {
        days[o.calType];
        ++stillOut[o.calType];
    }
    QVector<TypeFigures> out;
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        out.append({it.key(), VendorStats::summarise(it.value(), stillOut.value(it.key()))});
    return out;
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
        o.calType = rs.valueAt(r, 5).toString().trimmed();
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
    QHash<QString, QVector<TypedCount>> counts = readTypedCounts(
        conn, VendorPerformanceSql::closedByVendorTypeAndDays(segregate, from, to, firstPromises),
        true);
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
        const QVector<TypedCount> typed = counts.take(v.vTag);
        v.days = countsOf(typed);
        v.stillOut = late.take(v.vTag);
        v.leftOut = leftOut.take(v.vTag);
        v.figures = VendorStats::summarise(v.days, int(v.stillOut.size()));
        v.byCalType = byType(typed, v.stillOut);
        vendors.append(v);
    }
    rs.close();
    return vendors;
}

Period previousPeriod(const QDate& from, const QDate& to) {
    const QDate end = from.addDays(-1);
    return {end.addDays(-from.daysTo(to)), end};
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
    const QHash<QString, QVector<TypedCount>> counts = readTypedCounts(
        conn,
        VendorPerformanceSql::closedByVendorAndDays(segregate, today.addYears(-2), today, vTag,
                                                    WorkOrderHistory::isKept(conn)),
        false);
    return VendorStats::summarise(countsOf(counts.value(vTag)));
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
