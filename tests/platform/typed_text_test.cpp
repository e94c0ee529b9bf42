/*
 * Checks the TypedText readers for numbers, amounts and whole numbers against tables of a locale,
 * the typed text, the expected kind and the expected value. It also checks sqlNumber, which writes
 * a decimal point whatever the default locale, and notANumber, which words the refusal message.
 */
#include "platform/TypedText.h"

#include <gtest/gtest.h>

namespace {

// One case in a table. Its value is compared only when the kind is Value.
struct Case {
    const char* locale;
    const char* text;
    TypedText::Number::Kind kind;
    double value;
};

using Kind = TypedText::Number::Kind;

// SCOPED_TRACE names the locale and text in any failure. Kinds are compared as ints so that a
// mismatch prints as plain numbers.
void check(const Case& c, TypedText::Number (*read)(const QString&, const QLocale&)) {
    SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
    const TypedText::Number n = read(QString::fromUtf8(c.text), QLocale(QLatin1String(c.locale)));
    EXPECT_EQ(int(n.kind), int(c.kind));
    if (c.kind == Kind::Value) {
        EXPECT_DOUBLE_EQ(n.value, c.value);
    }
}

} // namespace

// Grouping must sit where the locale puts it: "1,30" has a group of two digits and is refused.
// Exponents, inf and nan are refused too, and text of only spaces reads as Blank.
TEST(TypedText, NumbersAreReadInTheUsersLocaleOrRefused) {
    const Case cases[] = {
        {"en_US", "1,300.50", Kind::Value, 1300.5},
        {"en_US", "1300.5", Kind::Value, 1300.5},
        {"en_US", "-12", Kind::Value, -12},
        {"en_US", " .5 ", Kind::Value, 0.5},
        {"en_US", "1,234,567.25", Kind::Value, 1234567.25},
        {"en_US", "1.300,50", Kind::Refused, 0},
        {"en_US", "12,5", Kind::Refused, 0},
        {"en_US", "1.2.3", Kind::Refused, 0},
        {"en_US", "1,30", Kind::Refused, 0},
        {"en_US", ",300", Kind::Refused, 0},
        {"en_US", "inf", Kind::Refused, 0},
        {"en_US", "nan", Kind::Refused, 0},
        {"en_US", "1e999", Kind::Refused, 0},
        {"en_US", "1e3", Kind::Refused, 0},
        {"en_US", "12abc", Kind::Refused, 0},
        {"en_US", "-", Kind::Refused, 0},
        {"en_US", ".", Kind::Refused, 0},
        {"en_US", "", Kind::Blank, 0},
        {"en_US", "   ", Kind::Blank, 0},
        {"de_DE", "12,5", Kind::Value, 12.5},
        {"de_DE", "1.300,50", Kind::Value, 1300.5},
        {"de_DE", "1.300", Kind::Value, 1300},
        {"de_DE", "12.5", Kind::Refused, 0},
        {"de_DE", "1,300.50", Kind::Refused, 0},
        {"de_DE", "1.2.3", Kind::Refused, 0},
        {"fr_FR", "1 300,50", Kind::Value, 1300.5},
        {"fr_FR", "1\u202f300,50", Kind::Value, 1300.5},
        // Digits enough to overflow a double are no number, not infinity.
        {"en_US",
         "9999999999999999999999999999999999999999999999999999999999999999999999999999"
         "9999999999999999999999999999999999999999999999999999999999999999999999999999"
         "9999999999999999999999999999999999999999999999999999999999999999999999999999"
         "9999999999999999999999999999999999999999999999999999999999999999999999999999"
         "9999999999999999999999999999999999999999999999999999999999999999999999999999",
         Kind::Refused, 0},
    };
    for (const Case& c : cases)
        check(c, TypedText::readNumber);
}

// Parentheses and a leading minus both make the amount negative, while "(-5)" is refused. The
// locale's own symbol or an ISO code is taken, but de_DE refuses "$".
TEST(TypedText, AmountsTakeTheCurrencyAsTheCellShowsIt) {
    const Case cases[] = {
        {"en_US", "$1,300.50", Kind::Value, 1300.5},
        {"en_US", "($5.00)", Kind::Value, -5},
        {"en_US", "-$5.00", Kind::Value, -5},
        {"en_US", "USD 7", Kind::Value, 7},
        {"en_US", "12.3456", Kind::Value, 12.3456},
        {"en_US", "$", Kind::Refused, 0},
        {"en_US", "$inf", Kind::Refused, 0},
        {"en_US", "(-5)", Kind::Refused, 0},
        {"en_US", "", Kind::Blank, 0},
        {"de_DE", "1.300,50\u00a0€", Kind::Value, 1300.5},
        {"de_DE", "1.300,50 €", Kind::Value, 1300.5},
        {"de_DE", "$5", Kind::Refused, 0},
    };
    for (const Case& c : cases)
        check(c, TypedText::readAmount);
}

TEST(TypedText, WholeNumbersRefuseDecimals) {
    const Case cases[] = {
        {"de_DE", "12", Kind::Value, 12},          {"de_DE", "12,0", Kind::Value, 12},
        {"de_DE", "12,5", Kind::Refused, 0},       {"de_DE", "1.300,50", Kind::Refused, 0},
        {"en_US", "3000000000", Kind::Refused, 0},
    };
    for (const Case& c : cases)
        check(c, TypedText::readWholeNumber);
}

TEST(TypedText, SqlNumbersHaveADecimalPointWhateverTheLocale) {
    const QLocale before;
    // The default locale is put back with EXPECT rather than ASSERT checks in between, so a
    // failure here cannot leave de_DE in place for later tests.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(TypedText::sqlNumber(1300.5, 2), QStringLiteral("1300.50"));
    EXPECT_EQ(TypedText::sqlNumber(22.5, 1), QStringLiteral("22.5"));
    QLocale::setDefault(before);
    // The typed text is trimmed before it is quoted in the message.
    EXPECT_EQ(TypedText::notANumber(QStringLiteral("Final Cost"), QStringLiteral(" 1.2.3 ")),
              QStringLiteral("Final Cost: \"1.2.3\" is not a number."));
}
