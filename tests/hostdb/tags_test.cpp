/*
 * Checks two tag makers: CreateGUID must give distinct 38-character braced strings of upper-case
 * hex groups, and get_Tag must give whole seconds since 1970, read from a clock the test sets.
 */
#include "hostdb/Tags.h"
#include "platform/Clock.h"
#include "support/QtPrinters.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(CreateGUID, GivesFreshBracedUpperCaseTags) {
    const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QString first = General::CreateGUID();
    const QString second = General::CreateGUID();
    // 38 is the 32 hex digits, the four hyphens and the two braces.
    EXPECT_EQ(first.size(), 38);
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(form.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
}

// The 10:30:00.999 case shows that milliseconds are dropped rather than rounded up, and the 2038
// case needs more than a signed 32-bit count.
TEST(GetTag, CountsSecondsFrom1970ToTheProgramClock) {
    const struct {
        QDateTime now;
        QString tag;
    } cases[] = {
        {QDateTime(QDate(1970, 1, 1), QTime(0, 0, 59)), QStringLiteral("59")},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), QStringLiteral("946684800")},
        {QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0, 999)), QStringLiteral("1710498600")},
        // Past the 32-bit limit.
        {QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8)), QStringLiteral("2147483648")},
    };
    for (const auto& c : cases) {
        Clock::setFixed(c.now);
        EXPECT_EQ(General::get_Tag(), c.tag) << c.now.toString(Qt::ISODate).toStdString();
    }
    // EXPECT does not stop the loop, so the clock is released here even when a case fails.
    Clock::release();
}

} // namespace
