/*
 * Tests the vb conversion helpers, which signal failure by throwing AppError with a number.
 */
#include "core/AppError.h"
#include "core/VbConvert.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {

// Returns 0 when the call completes, so a case that should throw but does not fails its
// comparison; exceptions other than AppError propagate.
qint32 errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const AppError& e) {
        return e.number();
    }
    return 0;
}

TEST(VbConvert, ValReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    // Val skips leading spaces and stops at the first character that cannot continue the number,
    // such as a second dot or a space; text with no number gives 0.
    const Case cases[] = {{"8", 8},   {"  7.5x", 7.5}, {"", 0},       {"abc", 0},
                          {"-3", -3}, {"6.1.2", 6.1},  {"12 34", 12}, {"+9", 9}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(vb::Val(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(VbConvert, CLngRoundsHalvesToEvenAndRefusesText) {
    EXPECT_EQ(vb::CLng(QStringLiteral("12648447")), 12648447);
    EXPECT_EQ(vb::CLng(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(vb::CLng(2.5), 2);
    EXPECT_EQ(vb::CLng(3.5), 4);
    EXPECT_EQ(vb::CLng(qint64(8421376)), 8421376);
    EXPECT_EQ(errorOf([] { vb::CLng(QString()); }), vberr::TypeMismatch);
    EXPECT_EQ(errorOf([] { vb::CLng(QStringLiteral("red")); }), vberr::TypeMismatch);
    EXPECT_EQ(errorOf([] { vb::CLng(QVariant()); }), vberr::InvalidUseOfNull);
    // 1e12 lies outside the 32-bit range and throws number 6 rather than a type mismatch.
    EXPECT_EQ(errorOf([] { vb::CLng(1e12); }), 6);
}

TEST(VbConvert, CBoolTakesTrueFalseOrANumber) {
    EXPECT_TRUE(vb::CBool(QStringLiteral("True")));
    EXPECT_TRUE(vb::CBool(QStringLiteral(" true ")));
    EXPECT_FALSE(vb::CBool(QStringLiteral("FALSE")));
    EXPECT_TRUE(vb::CBool(QStringLiteral("-1")));
    EXPECT_FALSE(vb::CBool(QStringLiteral("0")));
    EXPECT_EQ(errorOf([] { vb::CBool(QStringLiteral("yes")); }), vberr::TypeMismatch);
    EXPECT_EQ(errorOf([] { vb::CBool(QString()); }), vberr::TypeMismatch);
}

TEST(VbConvert, CStrRefusesNull) {
    EXPECT_EQ(vb::CStr(5), QStringLiteral("5"));
    EXPECT_EQ(vb::CStr(QStringLiteral("")), QString());
    EXPECT_EQ(errorOf([] { vb::CStr(QVariant()); }), vberr::InvalidUseOfNull);
}

} // namespace
