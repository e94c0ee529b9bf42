#pragma once

#include "core/AppState.h"
#include "hostdb/CalibrationData.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "schema/Options.h"
#include "shipping/ShipListModel.h"
#include "shipping/frm_Ship_Stuff.h"
#include "support/ErrorDialogs.h"
#include "support/HostFixture.h"
#include "support/OwnTablesSeed.h"
#include "support/QtPrinters.h"
#include "support/SharedLogin.h"
#include "vendors/VendorListCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

// Gives a control the focus as a click would, then types into whatever has
// the focus, key by key; "\n" is the Return key.
inline void typeKeys(QWidget* control, const QString& text) {
    control->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    for (QChar c : text) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : control;
        if (c == QLatin1Char('\n'))
            QTest::keyClick(target, Qt::Key_Return);
        else
            QTest::keyClick(target, char(c.unicode()));
        // A cell editor commits Return on the next round of the event loop.
        QCoreApplication::processEvents();
    }
}

// A seeded test host (own tables, four vendors, work orders around the host's
// landmark items; today 2024-03-15), a user logged in as start-up leaves it
// (field titles, non-work days Saturday and Sunday, the options row), US
// English and a script answering the UI. The shipping screen opens on demand.
class ShipScreenTest : public HostTest {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        QSettings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway")).clear();
        resetAppState();
        Locale::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        arrangeTables();
        logIn(hoststub::kLab1Uid);
    }
    void TearDown() override {
        mScreen.reset();
        ui::setBusy(false);
        resetAppState();
        Locale::resetUserLocale();
    }

    virtual void arrangeTables() { ownseed::seed(*this); }

    void logIn(const char* uid) {
        ownseed::logInAs(uid);
        AppState& s = appState();
        s.gRequiredColor = 0x00C0FFFF;
        s.gReportDir = reportDir();
        General::Get_NonWorkDays();
        General::Get_Options();
    }

    frm_Ship_Stuff& screen() {
        if (!mScreen) {
            frm_Ship_Stuff::MainWindow main;
            main.lockMenu = [this](bool enabled) { lockCalls << enabled; };
            main.showMetrics = [this] { ++metricsShown; };
            main.openShippingReports = reportsOpener;
            mScreen = std::make_unique<frm_Ship_Stuff>(nullptr, main);
            QObject::connect(mScreen.get(), &frm_Ship_Stuff::warningShown,
                             [this](const QString& text, int ms) {
                                 warnings << text + QStringLiteral(" (%1)").arg(ms);
                             });
            mScreen->show();
            QApplication::setActiveWindow(mScreen.get());
            QCoreApplication::processEvents();
        }
        return *mScreen;
    }
    void closeScreen() { mScreen.reset(); }

    // Types asset numbers into the asset box and presses Enter there.
    void enter(const QString& assets) { typeKeys(screen().tb_AssetNumber, assets + "\n"); }

    // Chooses a vendor by name in the vendor list (the filter off).
    void chooseVendor(const QString& name) {
        frm_Ship_Stuff& s = screen();
        if (s.chkFilter->isChecked())
            s.chkFilter->click();
        const int row = s.lb_Vendor->findText(name);
        ASSERT_GE(row, 0) << name.toStdString();
        s.lb_Vendor->setCurrentIndex(row);
    }

    QStringList listedAssets() const {
        QStringList out;
        for (const ShipListRow& row : appState().gShipList)
            out << row.value(ShipListModel::Asset).toString();
        return out;
    }

    // Runs SQL as the system manager (the own tables' triggers run as for the program).
    void asManager(const QString& sql, const QVariantList& params = {}) {
        db::Connection qv;
        qv.open(ownseed::login(hoststub::kSystemManagerUid));
        qv.execute(sql, params);
    }

    QStringList errorLocations() const { return testutil::errorLocations(script); }

    ui::ScriptedUi script;
    // What the screen gets as the report template screen (none by default).
    std::function<bool(const QString&)> reportsOpener;
    QStringList warnings;
    QList<bool> lockCalls;
    int metricsShown = 0;
    std::unique_ptr<frm_Ship_Stuff> mScreen;
};
