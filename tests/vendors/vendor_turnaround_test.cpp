// The vendor screen's measured turnaround beside the typed one: the seeded
// returns of the last two years (today is 2024-03-15), of the user's segregate.

#include "VendorScreenTest.h"
#include "vendors/VendorListCombo.h"
#include "vendors/VendorPerformance.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Each row's figure is worked out when that vendor is selected, so the label is read after every
// index change.
TEST_F(SeededVendorScreenTest, EachVendorShowsHowLongItsReturnsReallyTook) {
    frm_Vendors& f = openScreen();
    const struct {
        int index;
        const char* measured;
    } cases[] = {
        // Acme: WO-0900, 2024-01-10 to 2024-02-01.
        {0, "Measured: 22.0 days (median 22) over 1 return in two years"},
        {1, "Measured: no returns in two years"},
        // Orvik: WO-0400, 2023-11-01 to 2023-12-01.
        {2, "Measured: 30.0 days (median 30) over 1 return in two years"},
        // Zenith: WO-2002 of LAB2, which the unrestricted user sees.
        {3, "Measured: 36.0 days (median 36) over 1 return in two years"},
    };
    for (const auto& c : cases) {
        f.cbo_Vendors->setCurrentIndex(c.index);
        EXPECT_EQ(f.lbl_MeasuredTurnaround->text(), QString::fromLatin1(c.measured));
    }
    EXPECT_TRUE(errorLocations().isEmpty());
}

// This login sees only its own segregate, so Zenith's LAB2 return does not count. Showing the
// measured figure leaves the typed AvgTimeGone unchanged both on screen and in ODQ_Vendors.
TEST_F(SeededVendorScreenTest, TheMeasuredTurnaroundCountsOnlyTheSegregateAndWritesNothing) {
    logIn(hoststub::kLab1Uid, 1033);
    frm_Vendors& f = openScreen();
    f.cbo_Vendors->setCurrentIndex(3);
    EXPECT_EQ(f.lbl_MeasuredTurnaround->text(),
              QStringLiteral("Measured: no returns in two years"));
    f.cbo_Vendors->setCurrentIndex(0);
    EXPECT_EQ(f.txt_AvgTimeGone->text(), QStringLiteral("10"));
    EXPECT_EQ(scalar(QStringLiteral("select AvgTimeGone from ODQ_Vendors where vTag = ?"),
                     {QString::fromLatin1(ownseed::kAcme)}),
              QVariant(10));
}

// A default Figures reads as having no returns. Otherwise the mean is rounded to one decimal
// (12.44 gives 12.4), the median is shown as it is, and the count uses the locale's grouping (1234
// gives "1,234") with the plural "returns".
TEST(MeasuredTurnaroundText, ReadsAsItShould) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    VendorStats::Figures f;
    EXPECT_EQ(VendorPerformance::MeasuredTurnaroundText(f, us),
              QStringLiteral("Measured: no returns in two years"));
    f.closed = 1234;
    f.meanDays = 12.44;
    f.medianDays = 11.5;
    EXPECT_EQ(VendorPerformance::MeasuredTurnaroundText(f, us),
              QStringLiteral("Measured: 12.4 days (median 11.5) over 1,234 returns in two years"));
}

} // namespace
