/*
 * Builds each vendor's turnaround figures for a period by running the VendorPerformanceSql
 * statements and grouping their rows by vendor tag. The groups are closed-order counts, orders
 * still out past their promised day, and orders whose dates cannot be measured. vendorsOf then
 * walks the vendor list once, attaching each vendor's groups and the VendorStats summaries.
 * ReadWithPrevious reads the chosen period and the equal-length period before it in the same
 * statements, splitting rows by flag columns. The Beside variants run the same reads on a separate
 * connection that is taken before the call and handed back after it.
 */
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

// Null amounts count as 0 in the money and overrun totals.
double number(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}

struct TypedCount {
    QString calType;
    VendorStats::DayCount count;
};

// Per vendor tag, one period's counts.
using Counts = QHash<QString, QVector<TypedCount>>;

// The counts per vendor tag, with each count's calibration type when the
// statement gives one (second column); given `before`, the period before's
// counts go there (the statement's last column tells).
Counts readTypedCounts(db::Connection& conn, const QString& sql, bool typed,
                       Counts* before = nullptr) {
    Counts counts;
    db::Recordset rs = conn.openRecordset(sql);
    // Value columns start after the vendor tag, and after the type as well when typed. d is 1 or
    // 2: days sit in column d, closed in d+1, and so on up to overrunBase in d+7.
    const int d = typed ? 2 : 1;
    for (int r = 0; r < rs.recordCount(); ++r) {
        VendorStats::DayCount c;
        const QVariant days = rs.valueAt(r, d);
        // A null days value leaves c.days as DayCount initialises it instead of the 0 that toInt
        // would give.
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
        // When a `before` map is given, a row whose column d+8 holds 0 goes to the earlier period;
        // every other row stays in the returned map. Without `before`, that column is never read.
        Counts& into = before && rs.valueAt(r, d + 8).toInt() == 0 ? *before : counts;
        into[rs.valueAt(r, 0).toString()].append({type, c});
    }
    rs.close();
    return counts;
}

// Drops the type names and keeps the counts in row order.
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
        // Touching the key adds a type that has late orders but no closed ones, with an empty list
        // of counts.
        days[o.calType];
        ++stillOut[o.calType];
    }
    QVector<TypeFigures> out;
    // QMap iterates in key order, so the types come out alphabetically, with an empty type name
    // first.
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        out.append({it.key(), VendorStats::summarise(it.value(), stillOut.value(it.key()))});
    return out;
}

using LateOrders = QHash<QString, QVector<LateOrder>>;

LateOrders readStillOut(db::Connection& conn, const QString& segregate, const QDate& today,
                        const QDate& to, bool firstPromises,
                        const VendorPerformanceSql::Before& period = {},
                        LateOrders* before = nullptr) {
    LateOrders late;
    db::Recordset rs = conn.openRecordset(
        VendorPerformanceSql::stillOutLate(segregate, today, to, firstPromises, period));
    for (int r = 0; r < rs.recordCount(); ++r) {
        LateOrder o;
        o.wTag = rs.valueAt(r, 1).toString();
        o.workOrderNumber = rs.valueAt(r, 2).toString().trimmed();
        o.asset = rs.valueAt(r, 3).toString().trimmed();
        o.promised = VendorApproval::dayOf(rs.valueAt(r, 4));
        // Positive when the promised day is past: promised on the 1st, with today the 11th, gives
        // 10.
        o.daysLate = int(o.promised.daysTo(today));
        o.calType = rs.valueAt(r, 5).toString().trimmed();
        const QString vTag = rs.valueAt(r, 0).toString();
        // A row flagged 1 is added to the earlier period's map and is still added to the current
        // one below.
        if (before && rs.valueAt(r, 6).toInt() == 1)
            (*before)[vTag].append(o);
        late[vTag].append(o);
    }
    return late;
}

using LeftOut = QHash<QString, QVector<Unmeasured>>;

LeftOut readLeftOut(db::Connection& conn, const QString& segregate, const QDate& from,
                    const QDate& to, const VendorPerformanceSql::Before& period = {},
                    LeftOut* before = nullptr) {
    LeftOut out;
    db::Recordset rs =
        conn.openRecordset(VendorPerformanceSql::cannotBeRight(segregate, from, to, period));
    for (int r = 0; r < rs.recordCount(); ++r) {
        Unmeasured u;
        u.wTag = rs.valueAt(r, 1).toString();
        u.workOrderNumber = rs.valueAt(r, 2).toString().trimmed();
        u.asset = rs.valueAt(r, 3).toString().trimmed();
        u.shipped = VendorApproval::dayOf(rs.valueAt(r, 4));
        u.received = VendorApproval::dayOf(rs.valueAt(r, 5));
        // The reason depends only on the ship date: with one, the order was received before it
        // shipped; without one, there is no ship date to measure from.
        u.reason = u.shipped.isValid() ? QStringLiteral("received before shipped")
                                       : QStringLiteral("no ship date");
        const QString vTag = rs.valueAt(r, 0).toString();
        // Column 8 marks rows of the earlier period and column 7 rows of the current one, so a row
        // can count in both. Without `before`, every row counts for the current period.
        if (before && rs.valueAt(r, 8).toInt() == 1)
            (*before)[vTag].append(u);
        if (!before || rs.valueAt(r, 7).toInt() == 1)
            out[vTag].append(u);
    }
    return out;
}

// What one period's figures are made of, per vendor tag.
struct Parts {
    Counts counts;
    LateOrders late;
    LeftOut leftOut;
};

// Every vendor, into each of `into` with its figures from the matching
// `parts` (which it empties).
void vendorsOf(db::Connection& conn, const QDate& today, const QVector<Parts*>& parts,
               const QVector<QVector<Vendor>*>& into) {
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
        // Each period gets its own copy of the vendor's details, so the output lists hold the same
        // vendors in the same order.
        for (int p = 0; p < parts.size(); ++p) {
            Vendor of = v;
            // take removes each vendor's entries as they are used. Tags absent from the vendor
            // list stay in parts and go nowhere, and a vendor without rows gets empty lists and
            // figures over none.
            const QVector<TypedCount> typed = parts[p]->counts.take(v.vTag);
            of.days = countsOf(typed);
            of.stillOut = parts[p]->late.take(v.vTag);
            of.leftOut = parts[p]->leftOut.take(v.vTag);
            // The count of orders still out is summarised together with the closed counts.
            of.figures = VendorStats::summarise(of.days, int(of.stillOut.size()));
            of.byCalType = byType(typed, of.stillOut);
            into[p]->append(of);
        }
    }
    rs.close();
}

} // namespace

QVector<Vendor> Read(db::Connection& conn, const QString& segregate, const QDate& from,
                     const QDate& to) {
    const QDate today = Clock::today();
    // The history check is passed to the statements as firstPromises.
    const bool firstPromises = WorkOrderHistory::isKept(conn);
    Parts parts;
    parts.counts = readTypedCounts(
        conn, VendorPerformanceSql::closedByVendorTypeAndDays(segregate, from, to, firstPromises),
        true);
    parts.late = readStillOut(conn, segregate, today, to, firstPromises);
    parts.leftOut = readLeftOut(conn, segregate, from, to);
    QVector<Vendor> vendors;
    // One period, so each list pairs a single parts entry with a single output vector.
    vendorsOf(conn, today, {&parts}, {&vendors});
    return vendors;
}

Compared ReadWithPrevious(db::Connection& conn, const QString& segregate, const QDate& from,
                          const QDate& to) {
    const QDate today = Clock::today();
    const bool firstPromises = WorkOrderHistory::isKept(conn);
    // The earlier period has the same length and ends the day before `from`.
    const Period previous = previousPeriod(from, to);
    const VendorPerformanceSql::Before before{previous.from, previous.to};
    Parts now, then;
    now.counts = readTypedCounts(
        conn,
        VendorPerformanceSql::closedByVendorTypeAndDays(segregate, from, to, firstPromises, before),
        true, &then.counts);
    now.late = readStillOut(conn, segregate, today, to, firstPromises, before, &then.late);
    now.leftOut = readLeftOut(conn, segregate, from, to, before, &then.leftOut);
    Compared out;
    // Parts at index 0 fill out.vendors and parts at index 1 fill out.previous.
    vendorsOf(conn, today, {&now, &then}, {&out.vendors, &out.previous});
    return out;
}

Period previousPeriod(const QDate& from, const QDate& to) {
    // The earlier period spans the same number of days: from the 11th to the 20th (9 days apart)
    // gives the 1st to the 10th.
    const QDate end = from.addDays(-1);
    return {end.addDays(-from.daysTo(to)), end};
}

QVector<Vendor> ReadBeside(const db::ConnectionInfo& login, const QString& segregate,
                           const QDate& from, const QDate& to) {
    // The connection is taken for this call and handed back afterwards. If Read throws, `own` is
    // destroyed instead of being handed back.
    std::unique_ptr<db::Connection> own = db::takeConnectionBeside(login);
    QVector<Vendor> vendors = Read(*own, segregate, from, to);
    db::keepConnectionBeside(std::move(own));
    return vendors;
}

Compared ReadWithPreviousBeside(const db::ConnectionInfo& login, const QString& segregate,
                                const QDate& from, const QDate& to) {
    std::unique_ptr<db::Connection> own = db::takeConnectionBeside(login);
    Compared compared = ReadWithPrevious(*own, segregate, from, to);
    db::keepConnectionBeside(std::move(own));
    return compared;
}

VendorStats::Figures MeasuredTurnaround(db::Connection& conn, const QString& segregate,
                                        const QString& vTag, const QDate& today) {
    // Looks back two years from today, for one vendor, untyped, so d is 1 and rows are not split
    // into periods.
    const QHash<QString, QVector<TypedCount>> counts = readTypedCounts(
        conn,
        VendorPerformanceSql::closedByVendorAndDays(segregate, today.addYears(-2), today, vTag,
                                                    WorkOrderHistory::isKept(conn)),
        false);
    // value() gives an empty list for a vendor with no rows, which summarises to figures without a
    // mean.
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
    // Without a mean there were no closed returns in the two-year window.
    if (!figures.meanDays)
        return QStringLiteral("Measured: no returns in two years");
    const double median = figures.medianDays.value_or(0);
    // The mean shows one decimal. The median shows none when whole and one otherwise: 12 gives
    // "12" and 12.5 gives "12.5". A single closed order reads "1 return".
    return QStringLiteral("Measured: %1 days (median %2) over %3 in two years")
        .arg(locale.toString(*figures.meanDays, 'f', 1),
             locale.toString(median, 'f', median == std::floor(median) ? 0 : 1),
             figures.closed == 1 ? QStringLiteral("1 return")
                                 : locale.toString(figures.closed) + QStringLiteral(" returns"));
}

} // namespace VendorPerformance
