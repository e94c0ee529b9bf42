#pragma once

#include <QDate>
#include <QString>

// The statements behind the vendor performance figures.
namespace VendorPerformanceSql {

// The period before the one asked for, read in the same pass over the work
// orders (it ends before that one starts); not given, only that one is read.
struct Before {
    QDate from, to;
    bool given() const { return from.isValid() && to.isValid(); }
};

// Where a work order's return was first promised: the date kept at shipping
// when the installation keeps it (firstPromises), else the work order's own
// expected return date, the best known promise of a work order shipped
// before the dates were kept.
QString promisedDate(bool firstPromises);

// The closed work orders received from `from` to `to` (both days counted) on
// items of the segregate, counted per vendor and days out of service, with the
// on-time counts (against the first promise) and cost sums of each count (the
// columns VendorStats::DayCount holds, in its order, after vTag and Days).
// Work orders that cannot be right (no ship date, received before shipped)
// are left out. With a vTag, that vendor's only.
QString closedByVendorAndDays(const QString& segregate, const QDate& from, const QDate& to,
                              const QString& vTag = {}, bool firstPromises = false);

// As closedByVendorAndDays for every vendor, counted by the work order's
// calibration type as well: vTag, CalType, then the same columns. With the
// period before, its orders are counted too, apart, and a last column tells
// which period a count is of ('Current': 1 from `from` to `to`, 0 before).
QString closedByVendorTypeAndDays(const QString& segregate, const QDate& from, const QDate& to,
                                  bool firstPromises = false, const Before& before = {});

// The open work orders on items of the segregate that were shipped and are
// still out past their first promised return date, where that date is before
// today and not after `to`: vTag, wTag, WorkOrderNumber, asset number, the
// promised date, CalType; by vendor, then promised date.
// With the period before, a last column 'Before' is 1 where the order was
// late by that period's end as well.
QString stillOutLate(const QString& segregate, const QDate& today, const QDate& to,
                     bool firstPromises, const Before& before = {});

// The work orders on items of the segregate that cannot be measured: closed
// ones received in the period without a ship date or before it, open ones
// without a ship date. vTag, wTag, WorkOrderNumber, asset number, ShipDate,
// ReceiveDate, WorkOrderStatus; by vendor, then asset number.
// With the period before, those of either period, and two last columns,
// 'Current' and 'Before', 1 where the order is left out of that period.
QString cannotBeRight(const QString& segregate, const QDate& from, const QDate& to,
                      const Before& before = {});

// Every vendor with the flags the view filters by, its promised turnaround
// and the last day its approval is valid (AuditValidThrough).
QString vendorList();

} // namespace VendorPerformanceSql
