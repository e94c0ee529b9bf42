#pragma once

#include "vendors/VendorPerformance.h"

#include <QString>
#include <QVector>

class QChart;

// The two charts beside the performance table.
namespace PerformanceCharts {

// At most this many vendors get a bar; a longer table shows its first ones.
inline constexpr int kMostBars = 20;

// The on-time rate of the vendors, in the given order, one horizontal bar
// each; vendors without promised orders get none. The caller owns the chart.
QChart* onTimeChart(const QVector<const VendorPerformance::Vendor*>& vendors);

// How many of one vendor's orders were out how many days, in at most
// kMostBins bins of equal width. The caller owns the chart.
inline constexpr int kMostBins = 20;
QChart* daysChart(const VendorPerformance::Vendor* vendor);

// The bins of the days chart: their captions ("5" or "10-14") and counts.
struct Bin {
    QString caption;
    int orders = 0;
};
QVector<Bin> dayBins(const QVector<VendorStats::DayCount>& counts);

} // namespace PerformanceCharts
