/*
 * Generates a repeatable history of calibration work orders on a db::Connection: a Mersenne
 * Twister seeded once drives every choice, so the same seed and day give the same rows. layOut
 * picks up to 80 inventory items that are not landmark assets, sets each demo vendor's approval
 * dates, and then walks working days from 730 days before today up to today, writing one work
 * order per visited day with up to three items. Beside each work order it writes the first
 * promised return, its history rows and, for an item still out, the inventory status field. Each
 * Item remembers the day it is free again, so an item out on one order is not picked for another.
 * All writes share one transaction, which is rolled back on any exception.
 */
#include "DemoHistory.h"

#include "hoststub/Host.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QUuid>
#include <QVector>
#include <random>

namespace demohistory {
namespace {

// How each demo vendor keeps its promises: days promised, the share of
// returns that come late and by how much at most.
struct VendorHabit {
    // Key of the vendor row these habits apply to; ReadyToShip.cpp inserts vendors with the same
    // keys, so the work orders point at rows that exist.
    const char* vTag;
    int promisedDays;
    // Out of 100: a return is late when a draw from 0 to 99 falls below this value, so 40 makes
    // about four returns in ten late.
    int lateInHundred;
    // A late return comes back 1 to mostDaysLate days after the promised day; with 15, anywhere
    // from the 1st to the 15th day after it.
    int mostDaysLate;
    // Weight in the vendor draw: the vendor's index goes into vendorDraw this many times, so with
    // weights 4, 3, 2 and 2 the first vendor gets about 4 of every 11 work orders.
    int shipmentsInTen;     // how often it gets a shipment
    // AuditDate is written 730 days before this end, so -75 gives an approval that ran from 805
    // days ago until 75 days ago.
    int approvalEndsInDays; // from today; negative: lapsed that long ago
};

constexpr VendorHabit kHabits[] = {
    {"{DE30A000-0000-4000-8000-000000000001}", 7, 8, 4, 4, 420},    // Keystone: reliable
    {"{DE30A000-0000-4000-8000-000000000002}", 5, 20, 6, 3, 300},   // Quillon: mostly
    {"{DE30A000-0000-4000-8000-000000000003}", 10, 40, 15, 2, 20},  // Larkspur: ends soon
    {"{DE30A000-0000-4000-8000-000000000004}", 14, 70, 45, 2, -75}, // Meridian: keeps them
};

const char* const kCalTypes[] = {"ISO STD 17025", "Z-540 with data", "Z-540 w/o data",
                                 "NIST Traceable"};
const char* const kCostCenters[] = {"CC-1100", "CC-2300", "CC-4100"};
const char* const kShippers[] = {"demo", "lab1tech"};

struct Item {
    QString mtag;
    // Invalid means never shipped in this run; 9999-12-31 means still out, so the item is never
    // picked again.
    QDate freeFrom; // back from its last trip
};

// Appends rows to the work-order history table. mRows counts every row written through this object
// and goes into the name-based key, so two changes of the same column on the same order still get
// different keys, and the same run always gives the same keys.
class History {
public:
    History(db::Connection& conn) : mConn(conn) {}
    void add(const QString& wTag, const char* column, const QVariant& before, const QVariant& after,
             const char* screen, const QDateTime& when, const char* who) {
        mConn.execute(
            QStringLiteral("Insert into qv.ODQ_WorkOrderHistory (hTag, wTag, "
                           "ColumnName, OldValue, NewValue, Screen, Who_Created, "
                           "When_Created) values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {QUuid::createUuidV5(QUuid(), wTag + QLatin1String(column) + QString::number(++mRows))
                 .toString(QUuid::WithBraces)
                 .toUpper(),
             wTag, QLatin1String(column), before, after, QLatin1String(screen), QLatin1String(who),
             when});
    }

private:
    db::Connection& mConn;
    int mRows = 0;
};

// An invalid date gives a null QString, which binds as SQL NULL.
QString iso(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// Zero or less means no amount and becomes NULL; 62.5 becomes the text "62.50".
QVariant amountOrNull(double amount) {
    return amount > 0 ? QVariant(QString::number(amount, 'f', 2)) : QVariant();
}

// Days 6 and 7 are Saturday and Sunday, so a Saturday moves two days on to Monday and a weekday is
// returned unchanged.
QDate nextWorkingDay(QDate d) {
    while (d.dayOfWeek() > 5)
        d = d.addDays(1);
    return d;
}

} // namespace

Summary layOut(db::Connection& conn, const QDate& today, quint32 seed) {
    std::mt19937 random(seed);
    // Yields 0 to n-1 by taking the generator's output modulo n, so n must be at least 1.
    auto below = [&](int n) { return int(random() % quint32(n)); };

    // The landmark items stay at home: the guides and checks that ship them
    // expect to find them in.
    QStringList landmarks;
    // Landmark asset numbers are compared trimmed and case-blind against the inventory's values
    // below.
    for (const hoststub::DemoAsset& a : hoststub::landmarkAssets())
        landmarks << a.assetNumber;
    QVector<Item> items;
    {
        // Only rows with a non-empty I4201 are read, sorted by that column, and the first 80 that
        // are not landmarks are kept, so the same inventory always gives the same item set.
        db::Recordset rs = conn.openRecordset(QStringLiteral(
            "Select mtag, I4201 from qv.inventory where I4201 <> '' order by I4201"));
        for (int r = 0; r < rs.recordCount() && items.size() < 80; ++r)
            if (!landmarks.contains(rs.valueAt(r, 1).toString().trimmed(), Qt::CaseInsensitive))
                items.append({rs.valueAt(r, 0).toString(), QDate()});
    }
    Summary summary;
    // With no eligible item, nothing is written, no transaction is begun and the summary is all
    // zeros.
    if (items.isEmpty())
        return summary;
    db::Recordset options =
        conn.openRecordset(QStringLiteral("Select Phrase_Out, StatusField from qv.ODQ_Options"));
    // Both settings come from the first options row; with no row, statusField stays empty and the
    // status update at the end is skipped.
    const QString phraseOut = options.recordCount() ? options.valueAt(0, 0).toString() : QString();
    const QString statusField =
        options.recordCount() ? options.valueAt(0, 1).toString().trimmed() : QString();

    conn.beginTrans();
    try {
        // Approval dates are set relative to today, so the vendor with a negative end appears
        // lapsed and the one with 20 days appears to end soon.
        for (const VendorHabit& v : kHabits)
            conn.execute(QStringLiteral("update qv.ODQ_Vendors set AuditValidThrough = ?, "
                                        "AuditDate = ? where vTag = ?"),
                         {iso(today.addDays(v.approvalEndsInDays)),
                          iso(today.addDays(v.approvalEndsInDays - 730)), QLatin1String(v.vTag)});

        History history(conn);
        QVector<int> vendorDraw;
        for (int i = 0; i < int(std::size(kHabits)); ++i)
            for (int k = 0; k < kHabits[i].shipmentsInTen; ++k)
                vendorDraw << i;
        int number = 20001;
        QStringList outNow;
        // Each next shipping day is 1 to 3 days later, moved off a weekend, until it passes today.
        for (QDate day = nextWorkingDay(today.addDays(-730)); day <= today;
             day = nextWorkingDay(day.addDays(1 + below(3)))) {
            // All items of one work order share its vendor, number, purchase order, calibration
            // type and shipper.
            const VendorHabit& v = kHabits[vendorDraw.at(below(int(vendorDraw.size())))];
            const int count = 1 + below(3);
            const QString workOrderNumber = QStringLiteral("WO-%1").arg(number++);
            // About one order in three gets a PO number, taken after the work-order number has
            // advanced: for WO-20001 the counter is already 20002, so the PO is PO-24002.
            const QString po =
                below(3) == 0 ? QStringLiteral("PO-%1").arg(number + 4000) : QString();
            const char* calType = kCalTypes[below(int(std::size(kCalTypes)))];
            const char* shipper = kShippers[below(int(std::size(kShippers)))];
            // Up to 12 picks fill count items; an item still out is skipped, so an order can end
            // short or empty, and its number is used all the same.
            for (int n = 0, tries = 0; n < count && tries < 12; ++tries) {
                Item& item = items[below(int(items.size()))];
                if (item.freeFrom.isValid() && item.freeFrom > day)
                    continue;
                ++n;
                const QString wTag = QUuid::createUuidV5(QUuid(), workOrderNumber + item.mtag)
                                         .toString(QUuid::WithBraces)
                                         .toUpper();
                const QDate promised = day.addDays(v.promisedDays);
                const bool late = below(100) < v.lateInHundred;
                // A late return comes after the promise; an on-time one comes back max(1,
                // promisedDays - 0..3) days after shipping, so a 5-day vendor returns after 2 to 5
                // days, never after the promise.
                const QDate back = late ? promised.addDays(1 + below(v.mostDaysLate))
                                        : day.addDays(std::max(1, v.promisedDays - below(4)));
                const bool open = back > today;
                // A promise moved after shipping: lateness still counts from the first.
                const bool moved = below(12) == 0;
                // One work order in twelve has its expected return moved a week; the first promise
                // is still written to the promised-returns table below, so lateness counts from
                // it.
                const QDate expected = moved ? promised.addDays(7) : promised;
                // About 7 items in 10 get a quote from 60 to 355 in steps of 5. A final cost is
                // NULL while the item is out and for about 2 in 10 closed ones; otherwise it is 90
                // to 134 percent of the quote, or 80 to 275 without one.
                const double quoted = below(10) < 7 ? 60 + 5 * below(60) : 0;
                const double final =
                    open || below(10) < 2
                        ? 0
                        : (quoted > 0 ? quoted * (90 + below(45)) / 100.0 : 80 + 5 * below(40));
                // Only vendors promising 14 days or more get an RMA number, which uses the already
                // advanced counter: WO-20001 gets RMA-20002.
                conn.execute(
                    QStringLiteral(
                        "Insert into qv.ODQ_WorkOrders (wTag, WorkOrderStatus, WorkOrderNumber, "
                        "vTag, mTag, QuotedCost, FinalCost, ShipDate, ExpRtnDate, ReceiveDate, "
                        "PONumber, CostCenter, CalType, RMA, ServiceRequest_1) values (?, ?, ?, "
                        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                    {wTag, open ? QStringLiteral("Open") : QStringLiteral("Closed"),
                     workOrderNumber, QLatin1String(v.vTag), item.mtag, amountOrNull(quoted),
                     amountOrNull(final), iso(day), iso(expected),
                     open ? QVariant() : QVariant(iso(back)),
                     po.isEmpty() ? QVariant() : QVariant(po),
                     QLatin1String(kCostCenters[below(int(std::size(kCostCenters)))]),
                     QLatin1String(calType),
                     v.promisedDays >= 14 ? QVariant(QStringLiteral("RMA-%1").arg(number))
                                          : QVariant()});
                conn.execute(QStringLiteral("Insert into qv.ODQ_PromisedReturns (wTag, "
                                            "ExpRtnDate) values (?, ?)"),
                             {wTag, iso(promised)});
                // The item's position n (1 to 3) adds minutes to 9:00, so the history of one
                // order's items sorts in the order they were written.
                const QDateTime shipped(day, QTime(9, 0).addSecs(60 * n));
                history.add(wTag, "WorkOrderStatus", QVariant(), QStringLiteral("Open"), "Shipping",
                            shipped, shipper);
                if (moved) {
                    // Capped at today, so a moved promise is never dated in the future.
                    const QDate when = std::min(today, day.addDays(2));
                    history.add(wTag, "ExpRtnDate", iso(promised), iso(expected), "Fix Workorders",
                                QDateTime(when, QTime(14, 30)), "demo");
                }
                if (open) {
                    outNow << item.mtag;
                    ++summary.open;
                    // Overdue means still out with its first promise before today, whatever the
                    // moved date says.
                    if (promised < today)
                        ++summary.overdue;
                    item.freeFrom = QDate(9999, 12, 31);
                } else {
                    const QDateTime checkedIn(back, QTime(11, 0).addSecs(60 * n));
                    if (final > 0)
                        history.add(wTag, "FinalCost", QVariant(), amountOrNull(final), "Check-in",
                                    checkedIn, "lab1tech");
                    history.add(wTag, "ReceiveDate", QVariant(), iso(back), "Check-in", checkedIn,
                                "lab1tech");
                    history.add(wTag, "WorkOrderStatus", QStringLiteral("Open"),
                                QStringLiteral("Closed"), "Check-in", checkedIn, "lab1tech");
                    // The item may ship again from the day after it came back.
                    item.freeFrom = back.addDays(1);
                }
                ++summary.workOrders;
            }
        }
        // The status column's name comes from the options row and is put into the SQL text; only
        // items still out at the end get the out phrase.
        if (!statusField.isEmpty())
            for (const QString& mtag : outNow)
                conn.execute(QStringLiteral("update qv.inventory set %1 = ? where mtag = ?")
                                 .arg(statusField),
                             {phraseOut, mtag});
        conn.commitTrans();
    } catch (...) {
        // Rolls back only if the transaction is still open, then rethrows the original exception
        // to the caller.
        if (conn.inTransaction())
            conn.rollbackTrans();
        throw;
    }
    return summary;
}

} // namespace demohistory
