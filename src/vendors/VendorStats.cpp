/*
 * Computes a vendor's summary figures from buckets of closed orders, each DayCount standing for
 * the orders that were out the same number of days. median and percentile keep the buckets with
 * known days, sort them, then find the days at a rank by summing counts, so no per-order list is
 * built. summarise adds every bucket's counts and sums, then derives the rates and means, leaving
 * each optional empty when its divisor is zero.
 */
#include "VendorStats.h"

#include <algorithm>
#include <cmath>

namespace VendorStats {
namespace {

// The orders with known days, fewest days first.
QVector<DayCount> known(const QVector<DayCount>& counts) {
    // Buckets without days or with no closed orders are dropped, so ranks count only measured
    // orders.
    QVector<DayCount> out;
    for (const DayCount& c : counts)
        if (c.days && c.closed > 0)
            out.append(c);
    std::sort(out.begin(), out.end(),
              [](const DayCount& a, const DayCount& b) { return *a.days < *b.days; });
    return out;
}

qint64 total(const QVector<DayCount>& sorted) {
    qint64 n = 0;
    for (const DayCount& c : sorted)
        n += c.closed;
    return n;
}

// The days of the order at rank (1-based) in ascending order.
int daysAtRank(const QVector<DayCount>& sorted, qint64 rank) {
    // Walks the cumulative counts: with buckets of 3 days ×2, 5 days ×1 and 9 days ×4, rank 3
    // reaches 3 in the second bucket and gives 5.
    qint64 seen = 0;
    for (const DayCount& c : sorted) {
        seen += c.closed;
        if (seen >= rank)
            return *c.days;
    }
    // Reached only for a rank above the total; the callers keep the rank between 1 and n, with n
    // above zero.
    return *sorted.back().days;
}

} // namespace

std::optional<double> median(const QVector<DayCount>& counts) {
    const QVector<DayCount> sorted = known(counts);
    const qint64 n = total(sorted);
    if (n == 0)
        return std::nullopt;
    // An odd count takes the single middle rank: n = 7 gives rank 4.
    if (n % 2 == 1)
        return daysAtRank(sorted, n / 2 + 1);
    // An even count averages the two middle ranks: n = 4 averages ranks 2 and 3.
    return (daysAtRank(sorted, n / 2) + daysAtRank(sorted, n / 2 + 1)) / 2.0;
}

std::optional<double> percentile(const QVector<DayCount>& counts, double p) {
    const QVector<DayCount> sorted = known(counts);
    const qint64 n = total(sorted);
    if (n == 0)
        return std::nullopt;
    // Rounded first so that 90% of 10 orders is rank 9, not 9.000000000000002.
    const double exact = std::round(p / 100.0 * double(n) * 1e9) / 1e9;
    // The clamp keeps the rank between 1 and n.
    const qint64 rank = std::clamp<qint64>(qint64(std::ceil(exact)), 1, n);
    return daysAtRank(sorted, rank);
}

Figures summarise(const QVector<DayCount>& counts, int stillOutLate) {
    Figures f;
    f.stillOutLate = stillOutLate;
    qint64 withDays = 0;
    double daySum = 0;
    double overrunBase = 0;
    for (const DayCount& c : counts) {
        f.closed += c.closed;
        f.promised += c.promised;
        f.onTime += c.onTime;
        f.quoted += c.quoted;
        f.final += c.final;
        f.overrun += c.overrun;
        overrunBase += c.overrunBase;
        if (c.days) {
            // Orders without days still add to the closed, promised and cost totals, but not to
            // the mean.
            withDays += c.closed;
            daySum += double(*c.days) * c.closed;
        }
    }
    // Orders still out late add to the divisor: 8 on time of 10 promised, with 2 still out, gives
    // 8/12.
    if (f.promised + f.stillOutLate > 0)
        f.onTimeRate = double(f.onTime) / (f.promised + f.stillOutLate);
    if (withDays > 0)
        f.meanDays = daySum / double(withDays);
    f.medianDays = median(counts);
    f.p90Days = percentile(counts, 90);
    if (overrunBase != 0)
        f.overrunRate = f.overrun / overrunBase;
    return f;
}

} // namespace VendorStats
