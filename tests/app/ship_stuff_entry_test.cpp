/*
 * Checks that the shipping menu entry opens the shipping screen modally. While it is open, the
 * main window's check-out button and task menu are disabled, and both come back when it closes.
 */
#include "StartedMainFixture.h"
#include "shipping/frm_Ship_Stuff.h"

#include <QAction>
#include <QMenu>
#include <QStandardPaths>
#include <QToolButton>

class ShipStuffEntry : public StartedMain {
protected:
    void SetUp() override {
        StartedMain::SetUp();
        ownseed::seed(*this);
    }
};

TEST_F(ShipStuffEntry, F2OpensTheShippingScreenWithTheMainWindowLocked) {
    QStandardPaths::setTestModeEnabled(true);
    TaskScreens::registerProgramScreens();
    auto main = start();
    bool lockedWhileOpen = false;
    QString title;
    // The handler runs while the modal screen is open, so the check of the disabled controls sees
    // the locked state; closing the screen returns control to trigger().
    script.onModal<frm_Ship_Stuff>([&](frm_Ship_Stuff& s) {
        lockedWhileOpen = !main->cmd_Check_Out->isEnabled() && !main->mnuTasks->isEnabled();
        title = s.windowTitle();
        s.close();
    });
    main->mnuShip->trigger();
    EXPECT_EQ(script.dialogsOf(QStringLiteral("frm_Ship_Stuff")).size(), 1);
    EXPECT_EQ(title, QStringLiteral("Ship Stuff..."));
    EXPECT_TRUE(lockedWhileOpen);
    EXPECT_TRUE(main->cmd_Check_Out->isEnabled());
    EXPECT_FALSE(appState().gFromShipping);
    EXPECT_TRUE(errorLocations().isEmpty());
    QStandardPaths::setTestModeEnabled(false);
}
