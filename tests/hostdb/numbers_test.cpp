/*
 * Tests the number helpers Bin2Num, Num2Bin and Sequence. Bin2Num and Sequence take their argument
 * by non-const reference, so each case copies its text first and checks what is left in it
 * afterwards. reportedLocations collects the module named after the heading line of each error
 * dialog the ScriptedUi caught. Only Num2Bin's rejected inputs are checked for reports.
 */
#include "hostdb/Numbers.h"
#include "platform/ui/ScriptedUi.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Scans every label, not a fixed one, and keeps the text after the first newline of labels
// starting with the error heading.
QStringList reportedLocations(const ui::ScriptedUi& script) {
    QStringList locations;
    for (const ui::DialogRecord& d : script.dialogsOf(QStringLiteral("frm_ErrMessage")))
        for (const QString& label : d.labels)
            if (label.startsWith(QStringLiteral("An error has occured in module:\n")))
                locations << label.section(QLatin1Char('\n'), 1);
    return locations;
}

// Each '1' adds two to the power of its place from the right: "10000000" gives 128 and "101" gives
// 4 + 1 = 5. Any other character counts as a zero, so "2101" also gives 5. Blanks are trimmed from
// the argument in place; empty or blank text gives "0".
TEST(Bin2Num, AddsThePowersOfTwoOfItsOnes) {
    const struct {
        QString digits;
        QString trimmed;
        QString number;
    } cases[] = {
        {QStringLiteral("10000000"), QStringLiteral("10000000"), QStringLiteral("128")},
        {QStringLiteral("00000001"), QStringLiteral("00000001"), QStringLiteral("1")},
        {QStringLiteral("11111111"), QStringLiteral("11111111"), QStringLiteral("255")},
        {QStringLiteral("  101 "), QStringLiteral("101"), QStringLiteral("5")},
        {QStringLiteral("2101"), QStringLiteral("2101"), QStringLiteral("5")},
        {QString(), QString(), QStringLiteral("0")},
        {QStringLiteral("   "), QString(), QStringLiteral("0")},
    };
    for (const auto& c : cases) {
        QString digits = c.digits;
        EXPECT_EQ(General::Bin2Num(digits), c.number) << c.digits.toStdString();
        EXPECT_EQ(digits, c.trimmed);
    }
}

// The width is only a minimum: 200 needs 8 digits, so width 7 still gives "11001000". With width
// 0, "0" gives empty text but 128 still gives its 8 digits. Blanks around the number are ignored:
// " 3 " at width 2 gives "11".
TEST(Num2Bin, WritesBaseTwoPaddedToTheWidth) {
    const struct {
        QString number;
        int width;
        QString digits;
    } cases[] = {
        {QStringLiteral("5"), 8, QStringLiteral("00000101")},
        {QStringLiteral("200"), 7, QStringLiteral("11001000")},
        {QStringLiteral("0"), 7, QStringLiteral("0000000")},
        {QStringLiteral("0"), 0, QString()},
        {QStringLiteral("128"), 0, QStringLiteral("10000000")},
        {QStringLiteral(" 3 "), 2, QStringLiteral("11")},
        {QString(), 8, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(General::Num2Bin(c.number, c.width), c.digits)
            << c.number.toStdString() << " width " << c.width;
}

// Round trip over all 256 eight-bit values.
TEST(Num2Bin, Bin2NumReadsBackEveryServiceMask) {
    for (int mask = 0; mask < 256; ++mask)
        EXPECT_EQ(General::Bin2Num(General::Num2Bin(QString::number(mask), 8)),
                  QString::number(mask));
}

// The last digit or letter goes up by one; 9 wraps to 0, Z to A and z to a, carrying left. A carry
// past the first digit or letter adds a new leading one of the same kind: "999" to "1000", "ZZ" to
// "AAA", "-99" to "-100". Other characters are stepped over: "PO-0099" to "PO-0100", "1-9" to
// "2-0", and the trailing slash in "WO 12/" stays. Text with no digit or letter, like "#", gets a
// "1" appended.
TEST(Sequence, CountsOnLikeAnOdometer) {
    const struct {
        QString text;
        QString next;
    } cases[] = {
        {QStringLiteral("1009"), QStringLiteral("1010")},
        {QStringLiteral("999"), QStringLiteral("1000")},
        {QStringLiteral("PO-0099"), QStringLiteral("PO-0100")},
        {QStringLiteral("AZ"), QStringLiteral("BA")},
        {QStringLiteral("ZZ"), QStringLiteral("AAA")},
        {QStringLiteral("zz"), QStringLiteral("aaa")},
        {QStringLiteral("-99"), QStringLiteral("-100")},
        {QStringLiteral("A99"), QStringLiteral("B00")},
        {QStringLiteral("Az9"), QStringLiteral("Ba0")},
        {QStringLiteral("7"), QStringLiteral("8")},
        {QStringLiteral("C"), QStringLiteral("D")},
        {QStringLiteral("q"), QStringLiteral("r")},
        {QStringLiteral("1-9"), QStringLiteral("2-0")},
        {QStringLiteral("WO 12/"), QStringLiteral("WO 13/")},
        {QStringLiteral("#"), QStringLiteral("#1")},
        {QStringLiteral("1000"), QStringLiteral("1001")},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        EXPECT_EQ(General::Sequence(text), c.next) << c.text.toStdString();
        // The successor is also written back into the argument.
        EXPECT_EQ(text, c.next);
    }
}

TEST(Sequence, ABlankTextHasNoSuccessor) {
    // Empty and blank text give empty text and leave the argument untouched.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        QString text = blank;
        EXPECT_EQ(General::Sequence(text), QString());
        EXPECT_EQ(text, blank);
    }
}

// Neither a word nor a negative number is accepted; each gives empty text and its own report.
TEST(Num2Bin, TextThatIsNoWholeNumberIsReported) {
    ui::ScriptedUi script;
    EXPECT_EQ(General::Num2Bin(QStringLiteral("five"), 8), QString());
    EXPECT_EQ(General::Num2Bin(QStringLiteral("-3"), 8), QString());
    EXPECT_EQ(reportedLocations(script),
              (QStringList{QStringLiteral("General.Num2Bin"), QStringLiteral("General.Num2Bin")}));
}

} // namespace
