#pragma once

#include "core/AppState.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "schema/Options.h"
#include "schema/OptionsRecord.h"
#include "schema/frm_Options.h"
#include "support/HostFixture.h"
#include "support/Keyboard.h"
#include "support/OwnTablesSeed.h"
#include "support/SharedLogin.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// A test host with the program's tables and their preset options row, the
// demo user logged in on gConn with the host's field titles and the options
// loaded as start-up loads them, and a script answering the UI.
class OptionsDialogTest : public HostTest {
protected:
    void SetUp() override {
        resetAppState();
        ownseed::createOwnTables(*this);
        logIn(1033);
    }
    void TearDown() override {
        mDialog.reset();
        ui::setBusy(false);
        resetAppState();
    }

    void logIn(int lcid) {
        ownseed::logInShared(hoststub::kDemoUid, lcid);
        AppState& s = appState();
        s.gDesktop = QStringLiteral("default");
        s.gUserLevel = QStringLiteral("5");
        ASSERT_TRUE(General::Open_Me2Customiz_And_DbConfig());
        General::Get_Options();
    }

    // Opens the dialog as the main window does and makes it the active window.
    frm_Options& openDialog() {
        mDialog = std::make_unique<frm_Options>(nullptr, [this](QWidget*) { ++mEditorOpenings; });
        EXPECT_TRUE(mDialog->isLoaded());
        mDialog->show();
        mDialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(mDialog.get()));
        return *mDialog;
    }
    // What the next start would see: the mirror emptied, the row loaded again,
    // the dialog opened afresh.
    frm_Options& reopenFromTable() {
        mDialog.reset();
        OptionsRecord{}.toMirror(appState());
        General::Get_Options();
        return openDialog();
    }
    frm_Options& dialog() { return *mDialog; }
    bool isOpen() const { return mDialog && mDialog->isVisible(); }

    void showTab(QWidget* page) {
        QTabWidget* tabs = mDialog->TabStrip1;
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
    }

    // One column of the options row, as stored.
    QVariant stored(const char* column) {
        return scalar(QStringLiteral("select %1 from ODQ_Options").arg(QLatin1String(column)));
    }
    // The whole row as text, to tell whether anything changed.
    QString storedRow() {
        QStringList cells;
        for (const QVariant& v : rows(QStringLiteral("select * from ODQ_Options")).value(0))
            cells << v.toString();
        return cells.join(QLatin1Char('|'));
    }

    ui::ScriptedUi script;
    int mEditorOpenings = 0;

private:
    std::unique_ptr<frm_Options> mDialog;
};
