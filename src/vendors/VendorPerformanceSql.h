#pragma once

#include <QDate>
#include <QString>

// The statements behind the vendor performance figures.
namespace VendorPerformanceSql {

// The closed work orders received from `from` to `to` (both days counted) on
// items of the segregate, counted per vendor and days out of service, with the
// on-time counts and cost sums of each count (the columns VendorStats::DayCount
// holds, in its order, after vTag and Days). With a vTag, that vendor's only.
QString closedByVendorAndDays(const QString& segregate, const QDate& from, const QDate& to,
                              const QString& vTag = {});

// Every vendor with the flags the view filters by and its promised turnaround.
QString vendorList();

} // namespace VendorPerformanceSql
