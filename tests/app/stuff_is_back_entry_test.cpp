// The program's check-in screen behind "Stuff is back": F4, the menu entry and
// the toolbar button open it modally with the task menus locked.

#include "StartedMainFixture.h"
#include "receiving/frm_Stuffs_Back.h"

#include <QAction>
#include <QMenu>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture for the check-in entry tests. Standard paths are switched to Qt's test locations for
// each test and switched back afterwards.
class StuffIsBackEntry : public StartedMain {
protected:
    void SetUp() override {
        StartedMain::SetUp();
        QStandardPaths::setTestModeEnabled(true);
        ownseed::seed(*this);
        TaskScreens::registerProgramScreens();
    }
    // Test mode is turned off before the base TearDown runs, in the reverse order of SetUp.
    void TearDown() override {
        QStandardPaths::setTestModeEnabled(false);
        StartedMain::TearDown();
    }
};

TEST_F(StuffIsBackEntry, KeyMenuAndButtonOpenTheCheckInScreen) {
    auto main = start();
    bool lockedWhileOpen = true;
    int rows = 0;
    // The handler runs once for each of the three openings. lockedWhileOpen is ANDed across them,
    // so one opening with an enabled control fails the test.
    script.onEveryModal<frm_Stuffs_Back>([&](frm_Stuffs_Back& s) {
        lockedWhileOpen =
            lockedWhileOpen && !main->mnuTasks->isEnabled() && !main->cmdCheck_in->isEnabled();
        rows = s.listRows().recordCount();
        s.close();
    });
    // The three ways into the screen are tried in turn on the same window; each must open one
    // modal, so three dialogs are expected in all.
    QTest::keyClick(main.get(), Qt::Key_F4);
    main->mnuUpdate->trigger();
    main->cmdCheck_in->click();
    EXPECT_EQ(script.dialogsOf(QStringLiteral("frm_Stuffs_Back")).size(), 3);
    EXPECT_EQ(script.dialogsOf(QStringLiteral("frm_Stuffs_Back")).at(0).title,
              QStringLiteral("Stuff's back..."));
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(lockedWhileOpen);
    EXPECT_TRUE(main->cmdCheck_in->isEnabled());
    EXPECT_TRUE(errorLocations().isEmpty());
}

} // namespace
