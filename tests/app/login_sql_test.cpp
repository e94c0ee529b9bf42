/*
 * Checks that LoginSql::UserRow puts the user id in single quotes and doubles any quote inside it,
 * so o'neil becomes 'o''neil'.
 */
#include "app/LoginSql.h"

#include <gtest/gtest.h>

TEST(LoginSql, TheUserRowQuotesTheUserId) {
    EXPECT_EQ(LoginSql::UserRow(QStringLiteral("demo")),
              QStringLiteral("Select * from qv.userlist where qvuser = 'demo'"));
    EXPECT_EQ(LoginSql::UserRow(QStringLiteral("o'neil")),
              QStringLiteral("Select * from qv.userlist where qvuser = 'o''neil'"));
}
