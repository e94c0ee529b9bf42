// Vendor performance read from a seeded history of work orders, with the
// figures worked out by hand.

#include "platform/db/Connection.h"
#include "support/HostFixture.h"
#include "support/OwnTablesSeed.h"
#include "vendors/VendorApproval.h"
#include "vendors/VendorPerformance.h"
#include "vendors/VendorPerformanceSql.h"

#include <gtest/gtest.h>

namespace {

using VendorPerformance::Vendor;

// Default period for readAs: all of 2023, both ends included.
const QDate kFrom(2023, 1, 1);
const QDate kTo(2023, 12, 31);

// One seeded work order. A zero cost is stored as null through money(), and an invalid expected
// date as null through nullable().
struct Order {
    const char* vTag;
    const char* asset;
    const char* status;
    QDate ship, expected, received;
    double quoted, final; // 0: none
};

const char* const kAcme = "{A}";
const char* const kBest = "{B}";
// kIdle gets no work orders at all.
const char* const kIdle = "{C}";

class VendorPerformanceRead : public HostTest {
protected:
    // Creates the tables, then seeds as the system manager. Each test reads back through a
    // separate login in readAs, so the reading user's segregates decide what counts.
    void SetUp() override {
        ownseed::createOwnTables(*this);
        mQv.open(ownseed::login(hoststub::kSystemManagerUid));
        // Acme is active, approved and accredited with turnaround 10. Best is approved only, with
        // no turnaround. Idle is inactive, with turnaround 7.
        addVendor(kAcme, "Acme", true, true, true, 10);
        addVendor(kBest, "Best O'Brien", true, false, false, 0);
        addVendor(kIdle, "Idle", false, false, false, 7);
        const QDate none;
        const Order orders[] = {
            // Acme, LAB1: 10 days on the promised day; 14 days, 5 late.
            {kAcme, "L1-0001", "Closed", {2023, 1, 2}, {2023, 1, 12}, {2023, 1, 12}, 100, 120},
            {kAcme, "L1-0002", "Closed", {2023, 2, 1}, {2023, 2, 10}, {2023, 2, 15}, 200, 180},
            // 5 days, early, no final cost; 20 days, nothing promised, no quote.
            {kAcme, "L1-0003", "closed", {2023, 3, 1}, {2023, 3, 31}, {2023, 3, 6}, 50, 0},
            {kAcme, "L1-0001", "CLOSED", {2023, 4, 1}, none, {2023, 4, 21}, 0, 75},
            // 30 days, received on the period's last day, on time.
            {kAcme, "L1-0004", "Closed", {2023, 12, 1}, {2023, 12, 31}, {2023, 12, 31}, 300, 390},
            // Outside the period on either side.
            {kAcme, "L1-0002", "Closed", {2023, 12, 20}, {2023, 12, 30}, {2024, 1, 1}, 1, 1},
            {kAcme, "L1-0002", "Closed", {2022, 12, 1}, {2022, 12, 5}, {2022, 12, 31}, 1, 1},
            // Still open, whatever its dates say.
            {kAcme, "L1-0005", "Open", {2023, 5, 1}, {2023, 5, 5}, {2023, 5, 10}, 1, 1},
            // Another segregate's item: 100 days.
            {kAcme, "L2-0001", "Closed", {2023, 6, 1}, none, {2023, 9, 9}, 10, 10},
            // Best: one of LAB1, 3 days on time.
            {kBest, "L1-0002", "Closed", {2023, 7, 1}, {2023, 7, 4}, {2023, 7, 4}, 0, 0},
        };
        // Work order tags are numbered {W1} to {W10} in array order.
        int n = 0;
        for (const Order& o : orders)
            mQv.execute(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag, "
                                       "WorkOrderStatus, ShipDate, ExpRtnDate, ReceiveDate, "
                                       "QuotedCost, FinalCost) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {QStringLiteral("{W%1}").arg(++n), QString::fromLatin1(o.vTag),
                         ownseed::mtagOf(*this, QString::fromLatin1(o.asset)),
                         QString::fromLatin1(o.status), o.ship, nullable(o.expected), o.received,
                         money(o.quoted), money(o.final)});
    }

    // Every vendor gets the same filler for the required address fields; a turnaround of 0 or less
    // is stored as null.
    void addVendor(const char* vTag, const char* name, bool active, bool approved, bool accredited,
                   int turnaround) {
        mQv.execute(QStringLiteral("Insert into qv.ODQ_Vendors (vTag, Name, Address, City, State, "
                                   "PostalCode, VendorActive, VendorApproved, VendorAccredited, "
                                   "AvgTimeGone) values (?, ?, '1 Main', 'Austin', 'TX', '1', ?, "
                                   "?, ?, ?)"),
                    {QString::fromLatin1(vTag), QString::fromLatin1(name), active, approved,
                     accredited, turnaround > 0 ? QVariant(turnaround) : QVariant()});
    }
    static QVariant nullable(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
    // A cost of zero or below becomes null, so an order without a final cost has none rather than
    // 0.
    static QVariant money(double v) { return v > 0 ? QVariant(v) : QVariant(); }

    // Reads as the given user over the given segregate and period, through a connection of its
    // own.
    QVector<Vendor> readAs(const char* uid, const QString& segregate, const QDate& from = kFrom,
                           const QDate& to = kTo) {
        db::Connection user;
        user.open(ownseed::login(uid));
        return VendorPerformance::Read(user, segregate, from, to);
    }
    // Returns the vendor with that name. Otherwise it records a failure and returns a static
    // default vendor, so the caller goes on without a dangling reference.
    static const Vendor& named(const QVector<Vendor>& vendors, const char* name) {
        for (const Vendor& v : vendors)
            if (v.name == QLatin1String(name))
                return v;
        static const Vendor missing;
        ADD_FAILURE() << name;
        return missing;
    }

    // System manager connection, used for seeding.
    db::Connection mQv;
};

// Acme in LAB1 for 2023 keeps W1 to W5. W6 is received in 2024, W7 in 2022, W8 is open and W9
// belongs to LAB2. The status matches whatever its case.
TEST_F(VendorPerformanceRead, FiguresOfTheSegregatesClosedOrdersOfThePeriod) {
    const QVector<Vendor> vendors = readAs(hoststub::kLab1Uid, QStringLiteral("LAB1"));
    ASSERT_EQ(vendors.size(), 3);
    const Vendor& acme = named(vendors, "Acme");
    EXPECT_TRUE(acme.active && acme.approved && acme.accredited);
    EXPECT_EQ(acme.promisedDays, 10);
    const VendorStats::Figures& f = acme.figures;
    EXPECT_EQ(f.closed, 5);
    // W4 has no expected date, so only four orders carry a promise.
    EXPECT_EQ(f.promised, 4);
    EXPECT_EQ(f.onTime, 3); // the order received on the promised day is on time
    // The open one promised for 2023-05-05 is still out: late as well.
    EXPECT_EQ(f.stillOutLate, 1);
    // The rate is on-time orders over promised orders plus those still out late: 3 / (4 + 1) =
    // 0.6.
    EXPECT_DOUBLE_EQ(*f.onTimeRate, 0.6);
    EXPECT_DOUBLE_EQ(*f.meanDays, 15.8); // (10 + 14 + 5 + 20 + 30) / 5
    // The sorted days 5, 10, 14, 20, 30 have 14 in the middle.
    EXPECT_EQ(f.medianDays, 14.0);
    EXPECT_EQ(f.p90Days, 30.0); // rank ceil(4.5) = 5 of 5
    // Quoted sums 100 + 200 + 50 + 300 and final sums 120 + 180 + 75 + 390; null costs add
    // nothing.
    EXPECT_DOUBLE_EQ(f.quoted, 650);
    EXPECT_DOUBLE_EQ(f.final, 765);
    EXPECT_DOUBLE_EQ(f.overrun, 90); // 20 - 20 + 90: orders with both costs
    // The overrun is divided by the quotes of the same three orders: 90 / (100 + 200 + 300) =
    // 0.15.
    EXPECT_DOUBLE_EQ(*f.overrunRate, 0.15);
}

// The demo user reading QV also counts W9, the 100-day LAB2 order, which adds 10 to the quoted
// sum. LAB2 alone sees only that order, and Best, with no LAB2 order, is still listed.
TEST_F(VendorPerformanceRead, TheUnrestrictedUserSeesEverySegregate) {
    const QVector<Vendor> vendors = readAs(hoststub::kDemoUid, QStringLiteral("QV"));
    const VendorStats::Figures& f = named(vendors, "Acme").figures;
    EXPECT_EQ(f.closed, 6);
    EXPECT_EQ(f.medianDays, 17.0); // (14 + 20) / 2
    EXPECT_EQ(f.p90Days, 100.0);   // rank ceil(5.4) = 6 of 6
    EXPECT_DOUBLE_EQ(f.quoted, 660);
    const QVector<Vendor> lab2 = readAs(hoststub::kLab2Uid, QStringLiteral("LAB2"));
    EXPECT_EQ(named(lab2, "Acme").figures.closed, 1);
    EXPECT_EQ(named(lab2, "Best O'Brien").figures.closed, 0);
}

// Vendors with no closed order in the period are still returned, with closed 0 and empty optional
// figures.
TEST_F(VendorPerformanceRead, AVendorWithoutClosedOrdersIsListedWithoutFigures) {
    const QVector<Vendor> vendors = readAs(hoststub::kLab1Uid, QStringLiteral("LAB1"));
    const Vendor& idle = named(vendors, "Idle");
    EXPECT_FALSE(idle.active);
    EXPECT_EQ(idle.promisedDays, 7);
    EXPECT_TRUE(idle.days.isEmpty());
    EXPECT_EQ(idle.figures.closed, 0);
    EXPECT_FALSE(idle.figures.onTimeRate);
    EXPECT_FALSE(idle.figures.medianDays);
    const Vendor& best = named(vendors, "Best O'Brien");
    // Best's turnaround was stored as null, so promisedDays is empty. Its one order, shipped
    // 2023-07-01 and received 2023-07-04, gives 3 days, and with no costs the overrun rate stays
    // empty.
    EXPECT_FALSE(best.promisedDays);
    EXPECT_EQ(best.figures.closed, 1);
    EXPECT_EQ(best.figures.p90Days, 3.0);
    EXPECT_DOUBLE_EQ(best.figures.quoted, 0);
    EXPECT_FALSE(best.figures.overrunRate);
}

// The period filters on the received date and includes both ends. From 2023-01-12 to 2023-02-15 it
// takes W1 and W2, one day narrower at each end takes neither, and 2022 to 2024 takes W1 to W7.
TEST_F(VendorPerformanceRead, ThePeriodCountsBothItsDays) {
    const struct {
        QDate from, to;
        int closed;
    } cases[] = {
        {{2023, 12, 31}, {2023, 12, 31}, 1}, {{2024, 1, 1}, {2024, 1, 1}, 1},
        {{2023, 1, 12}, {2023, 2, 15}, 2},   {{2023, 1, 13}, {2023, 2, 14}, 0},
        {{2022, 1, 1}, {2024, 12, 31}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        const QVector<Vendor> vendors =
            readAs(hoststub::kLab1Uid, QStringLiteral("LAB1"), c.from, c.to);
        EXPECT_EQ(named(vendors, "Acme").figures.closed, c.closed);
    }
}

// The window is the two years before the given date. Up to 2024-01-01 it covers W1 to W7; up to
// 2025-01-01 it drops W7, received 2022-12-31, and keeps W6.
TEST_F(VendorPerformanceRead, MeasuredTurnaroundIsOfTheLastTwoYearsOfOneVendor) {
    db::Connection user;
    user.open(ownseed::login(hoststub::kLab1Uid));
    // Up to 2024-01-01: from 2022-01-01, so every closed LAB1 order of Acme.
    VendorStats::Figures f = VendorPerformance::MeasuredTurnaround(
        user, QStringLiteral("LAB1"), QString::fromLatin1(kAcme), QDate(2024, 1, 1));
    EXPECT_EQ(f.closed, 7);
    // Up to 2025-01-01: from 2023-01-01, so no longer the one received 2022-12-31.
    f = VendorPerformance::MeasuredTurnaround(user, QStringLiteral("LAB1"),
                                              QString::fromLatin1(kAcme), QDate(2025, 1, 1));
    EXPECT_EQ(f.closed, 6);
    f = VendorPerformance::MeasuredTurnaround(user, QStringLiteral("LAB1"),
                                              QString::fromLatin1(kIdle), QDate(2024, 1, 1));
    // Idle has no orders, so nothing is measured.
    EXPECT_EQ(f.closed, 0);
}

// A vendor that keeps instruments: 3 closed on time, 5 still out past the
// date first promised (one of them since moved on in Fix Workorders, one due
// yesterday), and two records that cannot be right. Today is 2024-03-15.
TEST_F(VendorPerformanceRead, OrdersStillOutPastTheirFirstPromiseAreLate) {
    // Keeper is added here rather than in SetUp, so the other tests keep three vendors.
    const char* const keeper = "{K}";
    addVendor(keeper, "Keeper", true, true, false, 10);
    const QDate none;
    const struct {
        const char* wTag;
        const char* asset;
        const char* status;
        // When firstPromise is valid, it goes to ODQ_PromisedReturns and is judged instead of
        // ExpRtnDate.
        QDate ship, expected, received, firstPromise;
    } orders[] = {
        {"{K1}", "L1-0007", "Closed", {2024, 1, 2}, {2024, 1, 12}, {2024, 1, 10}, none},
        {"{K2}", "L1-0008", "Closed", {2024, 1, 5}, {2024, 1, 20}, {2024, 1, 20}, none},
        // Moved earlier afterwards: still on time against the first promise.
        {"{K3}", "L1-0010", "Closed", {2024, 2, 1}, {2024, 2, 10}, {2024, 2, 14}, {2024, 2, 15}},
        {"{K4}", "L1-0001", "Open", {2024, 1, 10}, {2024, 2, 1}, none, none},
        {"{K5}", "L1-0002", "Open", {2024, 1, 15}, {2024, 2, 15}, none, none},
        {"{K6}", "L1-0003", "Open", {2024, 2, 1}, {2024, 3, 1}, none, none},
        {"{K7}", "L1-0004", "Open", {2024, 2, 20}, {2024, 3, 14}, none, none},
        // Moved past today afterwards: still late against the first promise.
        {"{K8}", "L1-0006", "Open", {2024, 2, 1}, {2024, 4, 30}, none, {2024, 3, 4}},
        {"{K9}", "L1-0007", "Closed", {2024, 2, 10}, {2024, 2, 20}, {2024, 2, 5}, none},
        {"{KA}", "L1-0008", "Closed", none, {2024, 2, 20}, {2024, 2, 6}, none},
    };
    for (const auto& o : orders) {
        mQv.execute(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag, "
                                   "WorkOrderStatus, WorkOrderNumber, ShipDate, ExpRtnDate, "
                                   "ReceiveDate) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {QString::fromLatin1(o.wTag), QString::fromLatin1(keeper),
                     ownseed::mtagOf(*this, QString::fromLatin1(o.asset)),
                     QString::fromLatin1(o.status), QStringLiteral("WO-") + QLatin1String(o.wTag),
                     nullable(o.ship), nullable(o.expected), nullable(o.received)});
        if (o.firstPromise.isValid())
            mQv.execute(QStringLiteral("Insert into qv.ODQ_PromisedReturns (wTag, ExpRtnDate) "
                                       "values (?, ?)"),
                        {QString::fromLatin1(o.wTag), o.firstPromise});
    }

    // The period ends on today, 2024-03-15.
    const QVector<Vendor> vendors =
        readAs(hoststub::kLab1Uid, QStringLiteral("LAB1"), {2024, 1, 1}, {2024, 3, 15});
    const Vendor& v = named(vendors, "Keeper");
    EXPECT_EQ(v.figures.closed, 3);
    // K3 came back on 2024-02-14, after its expected 2024-02-10 but before its first promise of
    // 2024-02-15, so it counts as on time.
    EXPECT_EQ(v.figures.onTime, 3);
    EXPECT_EQ(v.figures.stillOutLate, 5);
    // Three on time over three promised plus five still out late gives 3/8.
    EXPECT_DOUBLE_EQ(*v.figures.onTimeRate, 3.0 / 8.0);
    EXPECT_DOUBLE_EQ(*v.figures.meanDays, 12.0); // 8, 15 and 13: the two left out do not count

    const struct {
        const char* asset;
        int daysLate;
    } late[] = {{"L1-0001", 43}, {"L1-0002", 29}, {"L1-0003", 14}, {"L1-0006", 11}, {"L1-0004", 1}};
    // Still-out orders come sorted by days late, largest first. K4, promised 2024-02-01, is 43
    // days late on 2024-03-15, counting February's 29 days. K8 is measured from its first promise
    // of 2024-03-04, giving 11, though its current date is in April.
    ASSERT_EQ(v.stillOut.size(), std::size(late));
    for (size_t i = 0; i < std::size(late); ++i) {
        EXPECT_EQ(v.stillOut[i].asset, QLatin1String(late[i].asset));
        EXPECT_EQ(v.stillOut[i].daysLate, late[i].daysLate);
    }

    // K9 was received before it shipped and KA has no ship date; both are listed with a reason and
    // kept out of every figure.
    ASSERT_EQ(v.leftOut.size(), 2);
    EXPECT_EQ(v.leftOut[0].wTag, QStringLiteral("{K9}"));
    EXPECT_EQ(v.leftOut[0].reason, QStringLiteral("received before shipped"));
    EXPECT_EQ(v.leftOut[1].wTag, QStringLiteral("{KA}"));
    EXPECT_EQ(v.leftOut[1].reason, QStringLiteral("no ship date"));

    // A period that ends before a promise leaves that order out of it.
    const Vendor& february = named(
        readAs(hoststub::kLab1Uid, QStringLiteral("LAB1"), {2024, 2, 1}, {2024, 2, 29}), "Keeper");
    // For a period ending 2024-02-29, only K4 and K5 are past their promise; K6, K7 and K8 were
    // promised in March.
    EXPECT_EQ(february.figures.stillOutLate, 2);
}

// Compares every field of two figure sets; the optional fields compare equal only when both are
// empty or both hold the same value.
void expectSameFigures(const VendorStats::Figures& a, const VendorStats::Figures& b) {
    EXPECT_EQ(a.closed, b.closed);
    EXPECT_EQ(a.promised, b.promised);
    EXPECT_EQ(a.onTime, b.onTime);
    EXPECT_EQ(a.stillOutLate, b.stillOutLate);
    EXPECT_EQ(a.onTimeRate, b.onTimeRate);
    EXPECT_EQ(a.meanDays, b.meanDays);
    EXPECT_EQ(a.medianDays, b.medianDays);
    EXPECT_EQ(a.p90Days, b.p90Days);
    EXPECT_DOUBLE_EQ(a.quoted, b.quoted);
    EXPECT_DOUBLE_EQ(a.final, b.final);
    EXPECT_DOUBLE_EQ(a.overrun, b.overrun);
    EXPECT_EQ(a.overrunRate, b.overrunRate);
}

// Vendors must match position by position, including the still-out, left-out and
// per-calibration-type lists, so the combined read must keep the same order as a single read.
void expectSameVendors(const QVector<Vendor>& got, const QVector<Vendor>& alone) {
    ASSERT_EQ(got.size(), alone.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        const Vendor& a = got[i];
        const Vendor& b = alone[i];
        SCOPED_TRACE(b.name.toStdString());
        EXPECT_EQ(a.vTag, b.vTag);
        expectSameFigures(a.figures, b.figures);
        ASSERT_EQ(a.stillOut.size(), b.stillOut.size());
        for (qsizetype k = 0; k < a.stillOut.size(); ++k) {
            EXPECT_EQ(a.stillOut[k].wTag, b.stillOut[k].wTag);
            EXPECT_EQ(a.stillOut[k].daysLate, b.stillOut[k].daysLate);
        }
        ASSERT_EQ(a.leftOut.size(), b.leftOut.size());
        for (qsizetype k = 0; k < a.leftOut.size(); ++k) {
            EXPECT_EQ(a.leftOut[k].wTag, b.leftOut[k].wTag);
            EXPECT_EQ(a.leftOut[k].reason, b.leftOut[k].reason);
        }
        ASSERT_EQ(a.byCalType.size(), b.byCalType.size());
        for (qsizetype k = 0; k < a.byCalType.size(); ++k) {
            EXPECT_EQ(a.byCalType[k].calType, b.byCalType[k].calType);
            expectSameFigures(a.byCalType[k].figures, b.byCalType[k].figures);
        }
    }
}

// The screen reads a period and the one before it in one pass; each must come
// out as when read alone, whatever crosses the line between them: orders late
// by one period's end but not the other's, left out of one period only, open
// without a ship date (left out of both). Today is 2024-03-15.
TEST_F(VendorPerformanceRead, APeriodAndTheOneBeforeReadTogetherAsAlone) {
    // These orders are added to Acme on top of the orders seeded in SetUp.
    const QDate none;
    const struct {
        const char* wTag;
        const char* asset;
        const char* status;
        const char* calType;
        QDate ship, expected, received;
    } orders[] = {
        {"{P1}", "L1-0006", "Closed", "Repair", {2022, 11, 2}, {2022, 11, 20}, {2022, 11, 30}},
        {"{P2}", "L1-0007", "Closed", "Repair", {2022, 12, 20}, {2022, 12, 30}, {2022, 12, 10}},
        {"{P3}", "L1-0008", "Open", "", none, {2023, 1, 30}, none},
        {"{P4}", "L1-0010", "Open", "Repair", {2024, 1, 10}, {2024, 2, 1}, none},
        {"{P5}", "L1-0005", "Closed", "Repair", {2023, 6, 1}, {2023, 6, 11}, {2023, 6, 12}},
    };
    for (const auto& o : orders)
        mQv.execute(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag, "
                                   "WorkOrderStatus, CalType, ShipDate, ExpRtnDate, "
                                   "ReceiveDate) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {QString::fromLatin1(o.wTag), QString::fromLatin1(kAcme),
                     ownseed::mtagOf(*this, QString::fromLatin1(o.asset)),
                     QString::fromLatin1(o.status), QString::fromLatin1(o.calType),
                     nullable(o.ship), nullable(o.expected), nullable(o.received)});

    db::Connection user;
    user.open(ownseed::login(hoststub::kLab1Uid));
    const QString lab1 = QStringLiteral("LAB1");
    const struct {
        QDate from, to;
    } periods[] = {
        {kFrom, kTo},
        {{2024, 1, 1}, {2024, 3, 15}},
        {{2023, 1, 1}, {2023, 1, 31}},
        {{2022, 12, 31}, {2022, 12, 31}},
    };
    for (const auto& p : periods) {
        SCOPED_TRACE(p.from.toString(Qt::ISODate).toStdString());
        // Each half of ReadWithPrevious must equal a separate Read over the same period; the
        // earlier period comes from previousPeriod.
        const VendorPerformance::Period before = VendorPerformance::previousPeriod(p.from, p.to);
        const VendorPerformance::Compared both =
            VendorPerformance::ReadWithPrevious(user, lab1, p.from, p.to);
        expectSameVendors(both.vendors, VendorPerformance::Read(user, lab1, p.from, p.to));
        expectSameVendors(both.previous,
                          VendorPerformance::Read(user, lab1, before.from, before.to));
    }

    // 2022 beside 2023: the year before holds 2 closed, one left out as
    // received before shipped, and the order never shipped in either.
    const VendorPerformance::Compared year =
        VendorPerformance::ReadWithPrevious(user, lab1, kFrom, kTo);
    // 2022 holds W7 and P1. P2 was received before it shipped and P3 never shipped, so both are
    // left out, P2 on L1-0007 ahead of P3 on L1-0008.
    const Vendor& before = named(year.previous, "Acme");
    EXPECT_EQ(before.figures.closed, 2);
    ASSERT_EQ(before.leftOut.size(), 2);
    EXPECT_EQ(before.leftOut[0].wTag, QStringLiteral("{P2}")); // by asset number
    EXPECT_EQ(before.leftOut[1].wTag, QStringLiteral("{P3}"));
    const Vendor& now = named(year.vendors, "Acme");
    // 2023 gains P5, received 2023-06-12, beside W1 to W5. P3, still open without a ship date, is
    // left out here too.
    EXPECT_EQ(now.figures.closed, 6);
    ASSERT_EQ(now.leftOut.size(), 1);
    EXPECT_EQ(now.leftOut[0].wTag, QStringLiteral("{P3}"));
}

// An approval that is not granted gives NotApproved whatever the date. An end date before today
// has lapsed, and from today through 30 days ahead it ends soon: 2024-04-14 still does, while
// 2024-04-15 holds. An approval without an end date holds.
TEST(VendorApproval, LapsedEndingAndHolding) {
    const QDate today(2024, 3, 15);
    using VendorApproval::State;
    const struct {
        bool approved;
        QDate through;
        State state;
    } cases[] = {
        {false, {2025, 1, 1}, State::NotApproved}, {true, {2024, 3, 14}, State::Lapsed},
        {true, {2024, 3, 15}, State::EndsSoon},    {true, {2024, 4, 14}, State::EndsSoon},
        {true, {2024, 4, 15}, State::Holds},       {true, QDate(), State::Holds},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.through.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(VendorApproval::on(c.approved, c.through, today), c.state);
    }
}

TEST(VendorPerformanceSql, AVendorTagIsQuoted) {
    const QString sql = VendorPerformanceSql::closedByVendorAndDays(
        QStringLiteral("LAB1"), QDate(2023, 1, 1), QDate(2023, 12, 31), QStringLiteral("{X'Y}"));
    // The single quote in the vendor tag is doubled inside the SQL literal, the dates are written
    // in ISO form, and the segregate name picks the inventory table that the asset subquery reads.
    EXPECT_TRUE(sql.contains(QStringLiteral("ODQ_WorkOrders.vTag = '{X''Y}'")));
    EXPECT_TRUE(sql.contains(
        QStringLiteral("ReceiveDate >= '2023-01-01' and ReceiveDate <= '2023-12-31'")));
    EXPECT_TRUE(
        sql.contains(QStringLiteral("(select mtag from LAB1.inventory where I4201 <> '')")));
}

} // namespace
