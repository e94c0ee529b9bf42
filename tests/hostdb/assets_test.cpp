/*
 * Checks General::ValidAsset, which answers 0, 1 or 2 for an asset number depending on who is
 * logged in. The table pairs a user with an asset and the expected answer. A second test captures
 * the statement sent to show the number goes out with its apostrophe doubled. A third calls
 * without logging in to show the failure is reported under General.ValidAsset and still gives 0.
 */
#include "HelperTest.h"
#include "hostdb/Assets.h"

#include <gtest/gtest.h>

namespace {

using Assets = HelperTest;

// Worked rows: kLab1Uid gets 2 for L2-0001 and kLab2Uid gets 2 for L1-0001, each being another
// segregate's asset; lower-case "l1-0001" still gives 1, so case is ignored here; an empty asset
// gives 0.
TEST_F(Assets, ValidAssetTellsOwnSharedAndOtherSegregates) {
    const struct {
        const char* uid;
        QString asset;
        int answer;
    } cases[] = {
        {hoststub::kLab1Uid, QStringLiteral("L1-0001"), 1},
        {hoststub::kLab1Uid, QStringLiteral("l1-0001"), 1},
        {hoststub::kLab1Uid, QStringLiteral("STD-0001"), 1},
        {hoststub::kLab1Uid, QStringLiteral("STD-0002"), 1}, // stored as 'std'
        {hoststub::kLab1Uid, QStringLiteral("L2-0001"), 2},
        {hoststub::kLab1Uid, QStringLiteral("NO-SUCH-1"), 0},
        {hoststub::kLab1Uid, QStringLiteral("O'Brien 1"), 0},
        {hoststub::kLab1Uid, QString(), 0},
        {hoststub::kLab2Uid, QStringLiteral("L1-0001"), 2},
        {hoststub::kLab2Uid, QStringLiteral("L2-0001"), 1},
        {hoststub::kLab2Uid, QStringLiteral("STD-0002"), 1},
        {hoststub::kStdUid, QStringLiteral("STD-0002"), 1},
        {hoststub::kStdUid, QStringLiteral("L1-0001"), 2},
        // Only shared assets and those of the user's own segregate count as usable;
        // callers tell found from not found.
        {hoststub::kDemoUid, QStringLiteral("L1-0001"), 2},
        {hoststub::kDemoUid, QStringLiteral("QV-0001"), 1},
        {hoststub::kLowerSegUid, QStringLiteral("L2-0001"), 2},
        {hoststub::kDemoUid, QStringLiteral("NO-SUCH-1"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 asks for %2").arg(QLatin1String(c.uid), c.asset).toStdString());
        // The answer depends on the logged-in user, so each row logs in again before asking.
        logIn(QString::fromLatin1(c.uid));
        EXPECT_EQ(General::ValidAsset(c.asset), c.answer);
    }
    // 0 is an ordinary answer, not an error: no row, including the empty and apostrophe ones,
    // raises a report.
    EXPECT_TRUE(reportedLocations().isEmpty());
}

TEST_F(Assets, ValidAssetSendsTheQuotedNumber) {
    logIn(QString::fromLatin1(hoststub::kLab1Uid));
    // The reference collects only statements sent from here on, so exactly the one Select is
    // expected.
    QStringList& sent = logStatements();
    EXPECT_EQ(General::ValidAsset(QStringLiteral("O'Brien 1")), 0);
    EXPECT_EQ(sent, QStringList{QStringLiteral(
                        "Select I4201, I4240 from qv.assetlist where I4201 = 'O''Brien 1' ")});
}

// No logIn here, so there is no connection; the caller sees the same 0 as not found, and only the
// report tells them apart.
TEST_F(Assets, ValidAssetWithoutConnectionIsReportedAsNotFound) {
    EXPECT_EQ(General::ValidAsset(QStringLiteral("L1-0001")), 0);
    EXPECT_EQ(reportedLocations(), QStringList{QStringLiteral("General.ValidAsset")});
}

} // namespace
