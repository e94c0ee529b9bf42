// The options dialog's update batch and the rules behind its values.

#include "schema/OptionsRecord.h"
#include "schema/OptionsSql.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Fixes the exact text of the options update batch, and the two value rules behind it: the service
// checkboxes stored as an eight-bit number, and the certificate folder stored without trailing
// backslashes. The batch test fills every field of an OptionsRecord and compares the whole batch
// string at once. It then flips the three flags to check how booleans are written. The rule tests
// are tables of cases, and each failure names its input.
TEST(OptionsUpdateBatch, EveryStatementInItsOrderEndingInCrLf) {
    OptionsRecord o;
    o.UpdateStatusOn_Out = true;
    o.StatusField = QStringLiteral("I4225");
    o.Phrase_Out = QStringLiteral("Gone to O'Brien");
    o.UpdateStatusOn_In = false;
    o.Phrase_In = QStringLiteral("In");
    o.CostCenterEdit = true;
    o.CostCenterSource = QStringLiteral("L2830");
    o.CostCenterDefault = QStringLiteral("1100");
    o.VendorNameField = QStringLiteral("C2341");
    o.CertFileNameField = QStringLiteral("C2384");
    o.CertNumberField = QStringLiteral("C2395");
    o.CalCertDirectory = QStringLiteral("C:\\Certs");
    o.CalRMAField = QStringLiteral("C2396");
    o.CalPOField = QStringLiteral("C2356");
    o.CalWOField = QStringLiteral("C2357");
    o.ShipDateField = QStringLiteral("C2371");
    o.ReceiveDateField = QStringLiteral("C2372");
    o.CostField = QStringLiteral("C2378");
    o.CalCostCtrField = QStringLiteral("C2379");
    o.CreditCardNumber = QStringLiteral("4111");
    o.CalTypedefault = 2;
    o.CalTypeLabel = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                      QStringLiteral("D")};
    o.ServiceTypeLabel = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"),
                          QStringLiteral("S4"), QStringLiteral("S5"), QStringLiteral("S6"),
                          QStringLiteral("S7"), QStringLiteral("S8")};
    o.UserCompany = QStringLiteral("Lab");
    o.UserAddress = QStringLiteral("1 Main");
    o.UserAddress_2 = QString();
    o.UserCity = QStringLiteral("Austin");
    o.UserState = QStringLiteral("TX");
    o.UserPostalCode = QStringLiteral("78701");
    o.UserCountry = QStringLiteral("USA");
    o.UserPhone = QStringLiteral("555");
    o.UserFAX = QStringLiteral("556");
    o.ServiceTypedefault = 129;

    // The formatting is uneven, and the test requires it exactly as shown. Some column names are
    // lower-case, and the first statement has a space before its semicolon. Booleans are quoted as
    // '1' or '0', and single quotes are doubled, so O'Brien becomes O''Brien. A null QString is
    // written as ''. CalTypedefault is quoted while the last statement, ServiceTypedefault, has no
    // quotes and no semicolon.
    const QStringList expected = {
        "update qv.ODQ_options set UpdateStatusOn_Out = '1' ;",
        "update qv.ODQ_options set statusfield = 'I4225';",
        "update qv.ODQ_options set Phrase_Out = 'Gone to O''Brien';",
        "update qv.ODQ_options set UpdateStatusOn_In = '0';",
        "update qv.ODQ_options set Phrase_In = 'In';",
        "update qv.ODQ_options set CostCenterEdit = '1';",
        "update qv.ODQ_options set CostCenterSource = 'L2830';",
        "update qv.ODQ_options set CostCenterDefault = '1100';",
        "update qv.ODQ_options set VendorNameField = 'C2341';",
        "update qv.ODQ_options set CertFileNameField = 'C2384';",
        "update qv.ODQ_options set CertNumberField = 'C2395';",
        "update qv.ODQ_options set CalCertDirectory = 'C:\\Certs';",
        "update qv.ODQ_options set calRMAfield = 'C2396';",
        "update qv.ODQ_options set calPOfield = 'C2356';",
        "update qv.ODQ_options set calWOfield = 'C2357';",
        "update qv.ODQ_options set shipdatefield = 'C2371';",
        "update qv.ODQ_options set ReceiveDateField = 'C2372';",
        "update qv.ODQ_options set CostField = 'C2378';",
        "update qv.ODQ_options set CalCostCtrField = 'C2379';",
        "update qv.ODQ_options set CreditCardNumber = '4111';",
        "update qv.ODQ_options set CalTypedefault = '2';",
        "update qv.ODQ_options set CalTypeLabel_1 = 'A';",
        "update qv.ODQ_options set CalTypeLabel_2 = 'B';",
        "update qv.ODQ_options set CalTypeLabel_3 = 'C';",
        "update qv.ODQ_options set CalTypeLabel_4 = 'D';",
        "update qv.ODQ_options set ServiceTypeLabel_1 = 'S1';",
        "update qv.ODQ_options set ServiceTypeLabel_2 = 'S2';",
        "update qv.ODQ_options set ServiceTypeLabel_3 = 'S3';",
        "update qv.ODQ_options set ServiceTypeLabel_4 = 'S4';",
        "update qv.ODQ_options set ServiceTypeLabel_5 = 'S5';",
        "update qv.ODQ_options set ServiceTypeLabel_6 = 'S6';",
        "update qv.ODQ_options set ServiceTypeLabel_7 = 'S7';",
        "update qv.ODQ_options set ServiceTypeLabel_8 = 'S8';",
        "update qv.ODQ_options set usercompany = 'Lab';",
        "update qv.ODQ_options set useraddress = '1 Main';",
        "update qv.ODQ_options set useraddress_2 = '';",
        "update qv.ODQ_options set UserCity = 'Austin';",
        "update qv.ODQ_options set UserState = 'TX';",
        "update qv.ODQ_options set UserPostalCode = '78701';",
        "update qv.ODQ_options set UserCountry = 'USA';",
        "update qv.ODQ_options set UserPhone = '555';",
        "update qv.ODQ_options set UserFAX = '556';",
        "update qv.ODQ_options set ServiceTypedefault = 129",
    };
    // Every statement is followed by CRLF, including the last one.
    EXPECT_EQ(OptionsSql::OptionsUpdateBatch(o), expected.join("\r\n") + "\r\n");

    o.UpdateStatusOn_Out = false;
    o.UpdateStatusOn_In = true;
    o.CostCenterEdit = false;
    // Splitting on CRLF gives the statements by position, plus an empty last element from the
    // final CRLF. Indexes 0, 3 and 5 are the three flags.
    const QStringList flags = OptionsSql::OptionsUpdateBatch(o).split("\r\n");
    EXPECT_EQ(flags.at(0), "update qv.ODQ_options set UpdateStatusOn_Out = '0' ;");
    EXPECT_EQ(flags.at(3), "update qv.ODQ_options set UpdateStatusOn_In = '1';");
    EXPECT_EQ(flags.at(5), "update qv.ODQ_options set CostCenterEdit = '0';");
}

TEST(OptionsRules, ServiceBoxesAsEightBits) {
    // Box 1 is the high bit, worth 128, and box 8 is worth 1. So boxes 1 and 8 give 128 + 1 = 129,
    // box 2 alone gives 64, all eight give 255 and none give 0.
    const struct {
        std::array<bool, 8> boxes;
        int mask;
    } cases[] = {
        {{true, false, false, false, false, false, false, true}, 129},
        {{false, true, false, false, false, false, false, false}, 64},
        {{true, false, false, false, false, false, false, false}, 128},
        {{false, false, false, false, false, false, false, true}, 1},
        {{true, true, true, true, true, true, true, true}, 255},
        {{}, 0},
    };
    for (const auto& c : cases) {
        // Both directions are checked: the mask built from the boxes, and each box read back from
        // the mask. Box numbers run from 1 to 8, which is why the array index is box - 1.
        EXPECT_EQ(OptionsRules::serviceMask(c.boxes), c.mask);
        for (int box = 1; box <= 8; ++box)
            EXPECT_EQ(OptionsRules::serviceBoxChecked(c.mask, box), c.boxes[box - 1])
                << "mask " << c.mask << " box " << box;
    }
}

// Every trailing backslash is removed, not just the last one. A string of backslashes only becomes
// empty, and the leading backslashes of a network path are kept.
TEST(OptionsRules, FolderLosesEveryTrailingBackslash) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"C:\\Certs\\\\", "C:\\Certs"},
        {"C:\\Certs\\", "C:\\Certs"},
        {"C:\\Certs", "C:\\Certs"},
        {"\\\\", ""},
        {"", ""},
        {"\\\\server\\share\\", "\\\\server\\share"},
    };
    // The typed value is streamed on failure, so the failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(OptionsRules::withoutTrailingBackslashes(QString::fromLatin1(c.typed)),
                  QString::fromLatin1(c.stored))
            << c.typed;
}

} // namespace
