/*
 * Builds the two Qt Charts pictures that sit beside the performance table and are printed on its
 * first page: one horizontal bar per vendor's on-time rate, and a histogram of one vendor's
 * days-out counts. dayBins groups the per-day counts into at most kMostBins bins of equal width
 * with captions, and daysChart draws those bins. Both chart builders start from newChart for the
 * shared look. Each returns a new chart that the caller must hand to a view or delete.
 */
#include "PerformanceCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QValueAxis>
#include <algorithm>

namespace PerformanceCharts {
namespace {

// Shared setup for both charts: the legend is hidden because each chart has a single bar set, and
// its title already names it.
QChart* newChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// Vendor names and day ranges are read whole, in a smaller type.
void smallLabels(QAbstractAxis* axis) {
    // Scales the axis font by 0.85, so a 10-point label becomes 8.5 points. Turning off truncation
    // shows long names whole instead of cutting them short.
    QFont font = axis->labelsFont();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    axis->setLabelsFont(font);
    axis->setTruncateLabels(false);
}

} // namespace

QChart* onTimeChart(const QVector<const VendorPerformance::Vendor*>& vendors) {
    QChart* chart = newChart(QStringLiteral("On time (%)"));
    QStringList names;
    QList<qreal> rates;
    for (const VendorPerformance::Vendor* v : vendors) {
        // Vendors without an on-time rate are skipped and do not count toward kMostBars, so the
        // chart holds the first 20 vendors that have a rate.
        if (!v->figures.onTimeRate)
            continue;
        // The check runs before the append, so the lists never grow past kMostBars.
        if (names.size() == kMostBars)
            break;
        // Names are cut to 24 characters to keep the category axis narrow.
        names << v->name.left(24);
        // The rate is a fraction; 0.91 becomes 91 on the fixed 0-100 axis.
        rates << *v->figures.onTimeRate * 100;
    }
    // The first vendor of the table at the top.
    std::reverse(names.begin(), names.end());
    // Names and rates are reversed together, so each bar stays paired with its vendor's name.
    std::reverse(rates.begin(), rates.end());
    auto* set = new QBarSet(QStringLiteral("On time"));
    set->append(rates);
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(names);
    smallLabels(categories);
    chart->addAxis(categories, Qt::AlignLeft);
    series->attachAxis(categories);
    auto* percent = new QValueAxis;
    // The range is fixed at 0-100 whatever the rates are, and "%d" keeps the labels whole.
    percent->setRange(0, 100);
    percent->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(percent, Qt::AlignBottom);
    series->attachAxis(percent);
    return chart;
}

// Only counts that have a known day value and at least one closed order are binned. Empty input,
// or input with none known, gives an empty vector.
QVector<Bin> dayBins(const QVector<VendorStats::DayCount>& counts) {
    QVector<VendorStats::DayCount> known;
    for (const VendorStats::DayCount& c : counts)
        if (c.days && c.closed > 0)
            known.append(c);
    if (known.isEmpty())
        return {};
    const auto [lo, hi] = std::minmax_element(
        known.begin(), known.end(), [](const auto& a, const auto& b) { return *a.days < *b.days; });
    const int first = *lo->days;
    const int span = *hi->days - first + 1;
    // Width is the ceiling of span/kMostBins, and the bin count is the ceiling of span/width. Days
    // 3 to 47 give span 45, width 3 and 15 bins, the first captioned "3-5". Days 1 to 10 give
    // width 1 and ten bins captioned with single numbers.
    const int width = (span + kMostBins - 1) / kMostBins;
    const int bins = (span + width - 1) / width;
    QVector<Bin> out(bins);
    for (int b = 0; b < bins; ++b) {
        const int from = first + b * width;
        const int to = from + width - 1;
        out[b].caption = width == 1
                             ? QString::number(from)
                             : QString::number(from) + QLatin1Char('-') + QString::number(to);
    }
    // Each count lands in bin (days - first) / width. Day 47 in the example goes to 44/3 = 14, the
    // last bin. Bins that get no orders stay at 0 and still show on the axis.
    for (const VendorStats::DayCount& c : known)
        out[(*c.days - first) / width].orders += c.closed;
    return out;
}

// A null vendor gives a title that asks for a selection, an empty bar set and empty axes.
QChart* daysChart(const VendorPerformance::Vendor* vendor) {
    QChart* chart = newChart(vendor ? QStringLiteral("Days out: ") + vendor->name
                                    : QStringLiteral("Days out: select a vendor"));
    const QVector<Bin> bins = vendor ? dayBins(vendor->days) : QVector<Bin>();
    auto* set = new QBarSet(QStringLiteral("Work orders"));
    QStringList captions;
    int most = 0;
    for (const Bin& b : bins) {
        captions << b.caption;
        *set << b.orders;
        most = std::max(most, b.orders);
    }
    auto* series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.9);
    chart->addSeries(series);
    auto* days = new QBarCategoryAxis;
    days->append(captions);
    smallLabels(days);
    // With more than 12 captions the labels are slanted so they do not overlap.
    days->setLabelsAngle(captions.size() > 12 ? -60 : 0);
    days->setTitleText(QStringLiteral("days"));
    chart->addAxis(days, Qt::AlignBottom);
    series->attachAxis(days);
    auto* orders = new QValueAxis;
    // The minimum of 1 gives an empty or all-zero chart a range that is not empty.
    orders->setRange(0, std::max(1, most));
    orders->setLabelFormat(QStringLiteral("%d"));
    // Whole numbers of work orders on the ticks.
    orders->setTickType(QValueAxis::TicksDynamic);
    orders->setTickAnchor(0);
    // The interval gives roughly six ticks from zero: most 40 gives 7 (0, 7, ... 35), and most 3
    // gives 1.
    orders->setTickInterval(std::max(1, (most + 5) / 6));
    orders->setTitleText(QStringLiteral("work orders"));
    chart->addAxis(orders, Qt::AlignLeft);
    series->attachAxis(orders);
    return chart;
}

} // namespace PerformanceCharts
