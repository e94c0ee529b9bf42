/*
 * Checks the shipping helpers in ShippingRules and ShippingSql and ShipListDelegate's character
 * filter, feeding each fixed inputs and comparing the result with exact strings or dates. Expected
 * texts keep the spacing the functions produce, doubled spaces included, so any change in joining
 * or spacing fails.
 */
#include "shipping/ShipListDelegate.h"
#include "shipping/ShipListModel.h"
#include "shipping/ShippingRules.h"
#include "shipping/ShippingSql.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace ShippingRules;

TEST(VendorFilter, TermsInTheOrderOfTheirBoxes) {
    struct Case {
        bool active, approved, accredited, oem;
        const char* text;
    };
    // The expected texts put the terms in the order Accredited, OEM, Approved, Active. No boxes
    // set gives an empty string.
    const Case cases[] = {
        {false, false, false, false, ""},
        {false, false, true, true, "Accredited = 'Y' and OEM = 'Y' "},
        {true, true, true, true,
         "Accredited = 'Y' and OEM = 'Y'  and Approved = 'Y' AND Active = 'Y'"},
        {false, false, false, true, "OEM = 'Y' "},
        {true, false, false, false, "Active = 'Y'"},
        {true, true, false, false, "Approved = 'Y' AND Active = 'Y'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VendorFilterText(c.active, c.approved, c.accredited, c.oem),
                  QString::fromLatin1(c.text));
    }
    // One character per box in argument order, '1' when set: (false, false, true, true) gives
    // "0011".
    EXPECT_EQ(VendorFiltersSetting(false, false, true, true), QStringLiteral("0011"));
    EXPECT_EQ(VendorFiltersSetting(true, false, false, false), QStringLiteral("1000"));
}

TEST(NextNumber, StartsAtThousandAndFollowsTheGreatest) {
    // No value, either a null QVariant or an empty string, starts the numbering at "1000".
    EXPECT_EQ(NextNumber(QVariant()), QStringLiteral("1000"));
    EXPECT_EQ(NextNumber(QString()), QStringLiteral("1000"));
    // Increments with carry: "A99" carries into the letter to give "B00", "999" grows to "1000",
    // and "PO-0099" keeps its prefix and width as "PO-0100".
    EXPECT_EQ(NextNumber(QStringLiteral("A99")), QStringLiteral("B00"));
    EXPECT_EQ(NextNumber(QStringLiteral("999")), QStringLiteral("1000"));
    EXPECT_EQ(NextNumber(QStringLiteral("PO-0099")), QStringLiteral("PO-0100"));
}

TEST(ReturnDate, MovesPastNonWorkDays) {
    const QDate tuesday(2024, 3, 12);
    // Tuesday + 5 is a Sunday; Saturday and Sunday are off: the Monday after.
    EXPECT_EQ(ReturnDate(tuesday, 5, QStringLiteral(" 7 1")), QDate(2024, 3, 18));
    // Tuesday plus 4 is Saturday, also off, so this also moves to Monday the 18th.
    EXPECT_EQ(ReturnDate(tuesday, 4, QStringLiteral(" 7 1")), QDate(2024, 3, 18));
    // Tuesday plus 3 is Friday, a working day, so it stays.
    EXPECT_EQ(ReturnDate(tuesday, 3, QStringLiteral(" 7 1")), QDate(2024, 3, 15));
    // With no days off, the Sunday the 17th is kept.
    EXPECT_EQ(ReturnDate(tuesday, 5, QString()), QDate(2024, 3, 17));
    // A host that marks every day off still gives a date.
    EXPECT_TRUE(ReturnDate(tuesday, 1, QStringLiteral(" 1 2 3 4 5 6 7")).isValid());
}

TEST(ShippingTexts, QuestionSelectionAndMapAddresses) {
    // One item takes the singular. The plural text has two spaces after the count.
    EXPECT_EQ(UnshippedQuestion(1),
              QStringLiteral("1 item has not been shipped. Close the form anyway?"));
    EXPECT_EQ(UnshippedQuestion(3),
              QStringLiteral("3  items have not been shipped. Close the form anyway?"));
    // Each mtag is double-quoted and the mtags are joined by ", ". The work order must also be
    // open.
    EXPECT_EQ(ReportSelection({QStringLiteral("M1"), QStringLiteral("M2")}),
              QStringLiteral("{ODQ_WorkOrders.mtag} in [\"M1\", \"M2\"]  and "
                             "{ODQ_WorkOrders.WorkOrderStatus} = \"open\""));
    // The period after "St" is dropped, the ZIP is cut to its first five digits and the city is
    // single-quoted.
    EXPECT_EQ(VendorMapQuery({QStringLiteral("1 Main St."), QStringLiteral("New York"),
                              QStringLiteral("NY"), QStringLiteral("10001-1234")}),
              QStringLiteral("maps?q=1+ Main+ St,'New York',+NY+10001"));
    EXPECT_EQ(DirectionsQuery({QStringLiteral("5 Oak Rd"), QStringLiteral("Austin"),
                               QStringLiteral("TX"), QStringLiteral("78701")},
                              {QStringLiteral("1 Main St."), QStringLiteral("Boise"),
                               QStringLiteral("ID"), QStringLiteral("83702-1111")}),
              QStringLiteral("maps?saddr=5+ Oak+ Rd + Austin, + TX + 78701 &daddr=1 + Main + "
                             "St, + Boise, + ID+83702"));
}

TEST(TypedDate, ReadsTheUsualForms) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The US locale reads month first. ISO and "day month-name year" forms are read as well.
    EXPECT_EQ(ReadTypedDate(QStringLiteral("12/31/1999"), us), QDate(1999, 12, 31));
    EXPECT_EQ(ReadTypedDate(QStringLiteral("3/20/2024"), us), QDate(2024, 3, 20));
    EXPECT_EQ(ReadTypedDate(QStringLiteral("2024-03-20"), us), QDate(2024, 3, 20));
    EXPECT_EQ(ReadTypedDate(QStringLiteral("20 Mar 2024"), us), QDate(2024, 3, 20));
    // Month 13, February 30 and plain words all give an invalid date instead of a guess.
    EXPECT_FALSE(ReadTypedDate(QStringLiteral("13/45/2024"), us).isValid());
    EXPECT_FALSE(ReadTypedDate(QStringLiteral("soon"), us).isValid());
    EXPECT_FALSE(ReadTypedDate(QStringLiteral("2026-02-30"), us).isValid());

    // Day first where the locale writes the day first.
    const QLocale german(QLocale::German, QLocale::Germany);
    // The German locale reads day first, so "4/2/2024" is 4 February. The dotted form and ISO are
    // read too.
    EXPECT_EQ(ReadTypedDate(QStringLiteral("4/2/2024"), german), QDate(2024, 2, 4));
    EXPECT_EQ(ReadTypedDate(QStringLiteral("25.03.2024"), german), QDate(2024, 3, 25));
    EXPECT_EQ(ReadTypedDate(QStringLiteral("2024-03-20"), german), QDate(2024, 3, 20));
    // Read day first, the 20 is taken as the month, so the date is invalid.
    EXPECT_FALSE(ReadTypedDate(QStringLiteral("3/20/2024"), german).isValid());
    EXPECT_FALSE(ReadTypedDate(QStringLiteral("13/45/2026"), german).isValid());
}

// The date cell takes the characters the user's locale writes dates with,
// besides the ones every locale does; the cost cell takes any text, and its
// check refuses what is not an amount.
TEST(TypedCells, TakeTheLocalesSeparators) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // An empty string for Cost in both locales means that cell restricts no characters.
    EXPECT_EQ(ShipListDelegate::allowedCharacters(ShipListModel::Cost, us), QString());
    EXPECT_EQ(ShipListDelegate::allowedCharacters(ShipListModel::Cost, german), QString());
    // '.' is allowed in the date cell only where the locale writes dates with it.
    EXPECT_TRUE(ShipListDelegate::allowedCharacters(ShipListModel::ReturnDate, german)
                    .contains(QLatin1Char('.')));
    EXPECT_FALSE(ShipListDelegate::allowedCharacters(ShipListModel::ReturnDate, us)
                     .contains(QLatin1Char('.')));
}

TEST(ItemExclusion, QuotesEveryKeyAndFindsListedAssetsWhole) {
    ShippingSql::ItemExclusion none;
    // An exclusion with no mtags still yields one quoted empty value rather than nothing.
    EXPECT_EQ(none.openMtagList(), QStringLiteral("''"));
    ShippingSql::ItemExclusion ex;
    ex.openMtags = {QStringLiteral("{A}"), QStringLiteral("B'C")};
    ex.listedAssets = {QStringLiteral("O'NEIL-01"), QStringLiteral("A123")};
    // Each mtag is single-quoted with inner quotes doubled, and they are joined by ", ".
    EXPECT_EQ(ex.openMtagList(), QStringLiteral("'{A}', 'B''C'"));
    EXPECT_EQ(ShippingSql::cmd_Enter_OutQuery(QStringLiteral("LAB1"), QStringLiteral("O'N")),
              QStringLiteral("Select I4201 from LAB1.inventory, QV.ODQ_WorkOrders where I4201 = "
                             "'O''N' and ODQ_WorkOrders.mTag = inventory.mtag and "
                             "WorkOrderStatus = 'open'"));
    // isListed ignores case but matches whole asset numbers, so "A12" and "O" do not match "A123"
    // or "O'NEIL-01".
    EXPECT_TRUE(ex.isListed(QStringLiteral("O'NEIL-01")));
    EXPECT_TRUE(ex.isListed(QStringLiteral("o'neil-01")));
    EXPECT_TRUE(ex.isListed(QStringLiteral("a123")));
    EXPECT_FALSE(ex.isListed(QStringLiteral("A12")));
    EXPECT_FALSE(ex.isListed(QStringLiteral("O")));
}
