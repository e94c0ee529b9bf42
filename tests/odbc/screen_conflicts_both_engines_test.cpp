// The vendor screen on either engine while another workstation changes the
// vendor being edited: the save is refused and told, nothing is overwritten,
// and a reload shows what the other workstation stored.

#include "PgHost.h"
#include "core/AppState.h"
#include "core/ChangedElsewhere.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "support/DbTestUtil.h"
#include "support/OwnTablesSeed.h"
#include "vendors/InternetCheck.h"
#include "vendors/VendorListCombo.h"
#include "vendors/frm_Vendors.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each test runs once per engine named in the instantiation below. SetUp signs the screen in as
// the demo user, at user level "5", with the English (United States) locale and LCID 1033, and
// with an internet probe that answers true on every call.
class VendorScreenOnEachEngine : public OnEachEngineTest {
protected:
    void SetUp() override {
        BothEngines::SetUp();
        resetAppState();
        Locale::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        vendors::setInternetProbe([] { return true; });
        AppState& s = appState();
        s.gConn = as(hoststub::kDemoUid);
        s.gUserLevel = QStringLiteral("5");
        s.gLCID = 1033;
        // The three factors place one value per byte, from low to high: 255, 255 and 192. That
        // gives 255 + 65280 + 12582912 = 12648447, or 0xC0FFFF.
        s.gRequiredColor = 255 + 255 * 256 + 192 * 65536;
    }
    // The screen is destroyed first, while the app state and its connection still exist. Only then
    // are the probe, the busy flag, the app state and the locale put back.
    void TearDown() override {
        mScreen.reset();
        vendors::setInternetProbe({});
        ui::setBusy(false);
        resetAppState();
        Locale::resetUserLocale();
        BothEngines::TearDown();
    }
    // The EXPECT waits until the window is active, so the key clicks that follow reach it. A
    // failure there is reported, but the screen is still returned.
    frm_Vendors& openScreen() {
        mScreen = std::make_unique<frm_Vendors>();
        mScreen->show();
        mScreen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(mScreen.get()));
        return *mScreen;
    }
    // Reads the stored City through whichever connection is passed. The tests pass the other
    // workstation's connection, so the screen's own state cannot colour the answer.
    QString storedCity(db::Connection& c) {
        return testutil::scalar(c, QStringLiteral("select City from ODQ_Vendors where vTag = '%1'")
                                       .arg(QString::fromLatin1(ownseed::kAcme)))
            .toString();
    }

    // Records each prompt the screen raises in prompts() and answers it with what answer() queued.
    ui::ScriptedUi script;
    std::unique_ptr<frm_Vendors> mScreen;
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, VendorScreenOnEachEngine,
                         ::testing::Values("embedded", "server"));

TEST_P(VendorScreenOnEachEngine, AVendorChangedElsewhereIsToldAndNotOverwritten) {
    frm_Vendors& f = openScreen();
    ASSERT_EQ(f.cbo_Vendors->currentText(), QStringLiteral("Acme Calibration Labs"));
    f.cmdEdit->click();
    ASSERT_TRUE(f.isEditing());
    f.txt_City->setFocus(Qt::MouseFocusReason);
    // Ctrl+A selects the old city first, so the typed text replaces it rather than being appended.
    QTest::keyClick(f.txt_City, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.txt_City, QStringLiteral("Round Rock"));

    // A second workstation changes the row after the edit began. The screen's copy no longer
    // matches what is stored.
    const auto other = as(hoststub::kLab1Uid);
    other->execute(QStringLiteral("update ODQ_Vendors set City = 'Dallas' where vTag = '%1'")
                       .arg(QString::fromLatin1(ownseed::kAcme)));

    // Answering No keeps the edit open. The typed city stays in the field, and the other
    // workstation's Dallas stays stored.
    script.answer(ui::Answer::No);
    f.cmdUpdate->click();
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(script.prompts().first().text,
              ChangedElsewhere::message(QStringLiteral("The vendor Acme Calibration Labs")));
    EXPECT_EQ(storedCity(*other), QStringLiteral("Dallas"));
    EXPECT_TRUE(f.isEditing());
    EXPECT_EQ(f.txt_City->text(), QStringLiteral("Round Rock"));

    // Answering Yes takes the reload. The screen leaves editing, shows the stored Dallas, and
    // drops the typed Round Rock without writing it.
    script.answer(ui::Answer::Yes);
    f.cmdUpdate->click();
    EXPECT_FALSE(f.isEditing());
    EXPECT_EQ(f.cbo_Vendors->currentText(), QStringLiteral("Acme Calibration Labs"));
    EXPECT_EQ(f.txt_City->text(), QStringLiteral("Dallas"));
    EXPECT_EQ(storedCity(*other), QStringLiteral("Dallas"));
}
