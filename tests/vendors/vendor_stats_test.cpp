// The vendor performance figures from counts of closed work orders per days
// out of service, computed by hand.

#include "vendors/VendorStats.h"

#include <gtest/gtest.h>

namespace {

using VendorStats::DayCount;

// `closed` orders that were out `days` days.
DayCount out(int days, int closed = 1) {
    // Any field of DayCount that is not set here keeps its default, so an order built this way has
    // no promise, quote or overrun.
    DayCount c;
    c.days = days;
    c.closed = closed;
    return c;
}

// For the cases without a comment, the 90th percentile values follow rank = ceil(0.9 × n) in the
// sorted days. Five orders give 4.5, so rank 5 (30). Four orders give 3.6, so rank 4 (20). The 98
// + 2 orders give rank 90, which falls among the 3s.
TEST(VendorStats, MedianAndNinetiethPercentile) {
    const struct {
        const char* what;
        QVector<DayCount> counts;
        std::optional<double> median, p90;
    } cases[] = {
        {"none", {}, std::nullopt, std::nullopt},
        {"one order", {out(7)}, 7.0, 7.0},
        {"odd count, out of order", {out(30), out(5), out(14), out(20), out(10)}, 14.0, 30.0},
        {"even count: the mean of the middle two", {out(5), out(10), out(14), out(20)}, 12.0, 20.0},
        // 90% of 10 is rank 9 exactly, not the 10th.
        {"ten orders of 1 to 10 days",
         {out(1), out(2), out(3), out(4), out(5), out(6), out(7), out(8), out(9), out(10)},
         5.5,
         9.0},
        // 90% of 11 is 9.9: rank 10.
        {"eleven orders", {out(1, 9), out(50), out(60)}, 1.0, 50.0},
        {"counted orders weigh by their count", {out(3, 98), out(40, 2)}, 3.0, 3.0},
        {"an even count whose middle pair straddles two counts", {out(2, 2), out(8, 2)}, 5.0, 8.0},
        {"a count of nothing is no order", {out(4), out(99, 0)}, 4.0, 4.0},
        {"received before shipping counts as it stands", {out(-2), out(6), out(8)}, 6.0, 8.0},
    };
    // SCOPED_TRACE labels any failure with the case's text. An empty count list must give nullopt
    // for both the median and the percentile.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VendorStats::median(c.counts), c.median);
        EXPECT_EQ(VendorStats::percentile(c.counts, 90), c.p90);
    }
}

// A DayCount with days left unset adds its three orders to closed and its promises to the on-time
// rate (1 of 3). Its orders are left out of the day figures, so the mean, median and 90th
// percentile all come from the single 10-day order.
TEST(VendorStats, OrdersWithoutAShipDateHaveNoDaysButCount) {
    DayCount unknown;
    unknown.closed = 3;
    unknown.promised = 3;
    unknown.onTime = 1;
    const VendorStats::Figures f = VendorStats::summarise({unknown, out(10)});
    EXPECT_EQ(f.closed, 4);
    EXPECT_EQ(f.meanDays, 10.0);
    EXPECT_EQ(f.medianDays, 10.0);
    EXPECT_EQ(f.p90Days, 10.0);
    EXPECT_DOUBLE_EQ(*f.onTimeRate, 1.0 / 3.0);
}

// Each figure is a sum over both entries. The mean is (10·2 + 20·2) / 4 = 15, and the on-time rate
// is 2 on time over 3 promised. The overrun rate is 20 / (300 + 50), the summed overrun over its
// own summed base rather than over the quoted total.
TEST(VendorStats, SummaryAddsTheCountsUp) {
    DayCount a = out(10, 2);
    a.promised = 2;
    a.onTime = 1;
    a.quoted = 300;
    a.final = 330;
    a.overrun = 30;
    a.overrunBase = 300;
    DayCount b = out(20, 2);
    b.promised = 1;
    b.onTime = 1;
    b.quoted = 100;
    b.final = 40; // one order without a quote
    b.overrun = -10;
    b.overrunBase = 50;
    const VendorStats::Figures f = VendorStats::summarise({a, b});
    EXPECT_EQ(f.closed, 4);
    EXPECT_EQ(f.promised, 3);
    EXPECT_EQ(f.onTime, 2);
    EXPECT_DOUBLE_EQ(*f.onTimeRate, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(*f.meanDays, 15.0);
    EXPECT_EQ(f.medianDays, 15.0);
    EXPECT_EQ(f.p90Days, 20.0);
    EXPECT_DOUBLE_EQ(f.quoted, 400);
    EXPECT_DOUBLE_EQ(f.final, 370);
    EXPECT_DOUBLE_EQ(f.overrun, 20);
    EXPECT_DOUBLE_EQ(*f.overrunRate, 20.0 / 350.0);
}

// With no orders, or no promises and no overrun base, the rates stay empty rather than dividing by
// zero.
TEST(VendorStats, NoOrdersNoPromisesNoQuotesGiveNoRates) {
    const VendorStats::Figures none = VendorStats::summarise({});
    EXPECT_EQ(none.closed, 0);
    EXPECT_FALSE(none.onTimeRate);
    EXPECT_FALSE(none.meanDays);
    EXPECT_FALSE(none.medianDays);
    EXPECT_FALSE(none.p90Days);
    EXPECT_FALSE(none.overrunRate);
    const VendorStats::Figures unpromised = VendorStats::summarise({out(5)});
    EXPECT_FALSE(unpromised.onTimeRate);
    EXPECT_FALSE(unpromised.overrunRate);
}

} // namespace
