/*
 * Checks that General::SQLSafe doubles every apostrophe and changes nothing else, so "''" becomes
 * four apostrophes and "'x' or 1=1 --" keeps its text with only the quotes doubled.
 */
#include "hostdb/SqlText.h"

#include <gtest/gtest.h>

namespace {

TEST(SQLSafe, DoublesEveryApostrophe) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"Pat O'Leary", "Pat O''Leary"},
                          {"", ""},
                          {"plain", "plain"},
                          {"''", "''''"},
                          {"'x' or 1=1 --", "''x'' or 1=1 --"}};
    for (const Case& c : cases)
        EXPECT_EQ(General::SQLSafe(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

} // namespace
