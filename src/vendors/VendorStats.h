#pragma once

#include <QVector>
#include <optional>

// How a vendor kept its promises over a set of closed work orders, from the
// orders counted by days out of service (ship date to receive date). The
// engine does the counting; these figures need every order's days, which a
// count per day gives without reading the orders one by one.
namespace VendorStats {

// The closed work orders of one vendor that were out the same number of days.
struct DayCount {
    std::optional<int> days; // none: the ship date is missing
    int closed = 0;
    int promised = 0;  // with an expected return date
    int onTime = 0;    // received on or before it
    double quoted = 0; // sums; a missing cost counts nothing
    double final = 0;
    double overrun = 0;     // final less quoted, of the orders that have both
    double overrunBase = 0; // their quoted costs
};

struct Figures {
    int closed = 0;
    int promised = 0;
    int onTime = 0;
    int stillOutLate = 0; // open work orders past their promised return
    // onTime / (promised + stillOutLate): an order still out past its promise
    // is late as surely as one that came back late. None without promises.
    std::optional<double> onTimeRate;
    std::optional<double> meanDays;
    std::optional<double> medianDays;
    std::optional<double> p90Days;
    double quoted = 0;
    double final = 0;
    double overrun = 0;
    std::optional<double> overrunRate; // overrun / quoted of the same orders
};

// The median of the days: the middle one, or the mean of the two middle ones
// of an even count. None for no days.
std::optional<double> median(const QVector<DayCount>& counts);

// The p-th percentile (0 < p <= 100) by nearest rank: the smallest number of
// days that at least p per cent of the orders do not exceed, i.e. the days of
// the order at rank ceil(p/100 * n) in ascending order. It is always a number
// of days an order really took. None for no days.
std::optional<double> percentile(const QVector<DayCount>& counts, double p);

Figures summarise(const QVector<DayCount>& counts, int stillOutLate = 0);

} // namespace VendorStats
