/*
 * Checks that appState() returns one shared object and that resetAppState() brings it back to
 * empty, dropping any open connection and clearing login, text options and the ship list.
 */
#include "core/AppState.h"
#include "support/ScratchHost.h"

#include <gtest/gtest.h>

namespace {

TEST(AppState, OneInstanceThatStartsEmpty) {
    // The object is shared by every test in the process, so it is reset first rather than assuming
    // its defaults.
    resetAppState();
    EXPECT_EQ(&appState(), &appState());
    const AppState& s = appState();
    EXPECT_EQ(s.gConn, nullptr);
    EXPECT_FALSE(s.gLoggedIn);
    EXPECT_TRUE(s.gUID.isEmpty());
    EXPECT_EQ(s.gTitleSet, 0);
    EXPECT_EQ(s.gRequiredColor, 0);
    EXPECT_FALSE(s.grs_Customiz.isOpen());
    EXPECT_TRUE(s.gShipList.isEmpty());
    EXPECT_FALSE(s.gOpt_CostCenterEdit);
    EXPECT_EQ(s.gOpt_ServiceTypedefault, 0);
}

TEST(AppState, ResetClosesTheConnectionAndEmptiesEveryField) {
    ScratchHost host;
    AppState& s = appState();
    s.gConn = std::make_unique<db::Connection>();
    // A live connection on the scratch host gives reset a connection that is actually open to
    // close.
    s.gConn->open(host.userText());
    ASSERT_TRUE(s.gConn->isOpen());
    s.gLoggedIn = true;
    s.gSegregate = QStringLiteral("LAB1");
    s.gOpt_Phrase_Out = QStringLiteral("Out for calibration");
    s.gShipList.append(ShipListRow{QStringLiteral("A-100")});
    s.gListKey = QStringLiteral("A-100");

    // The reference s still points at the same object, so the checks below read the values after
    // the reset.
    resetAppState();

    EXPECT_EQ(s.gConn, nullptr);
    EXPECT_FALSE(s.gLoggedIn);
    EXPECT_TRUE(s.gSegregate.isEmpty());
    EXPECT_TRUE(s.gOpt_Phrase_Out.isEmpty());
    EXPECT_TRUE(s.gShipList.isEmpty());
    EXPECT_TRUE(s.gListKey.isEmpty());
}

} // namespace
