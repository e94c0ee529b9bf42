#pragma once

// The work-order correction screen on a seeded test host, driven as a user
// drives it: cells typed into through the focused editor, saved by a click,
// Enter or the Alt key, closed through the close box.

#include "core/AppState.h"
#include "maintenance/FixWorkordersModel.h"
#include "maintenance/FixWorkordersSql.h"
#include "maintenance/frm_FixWorkorders.h"
#include "platform/Locale.h"
#include "platform/ui/ScriptedUi.h"
#include "reports/CellButtonDelegate.h"
#include "schema/Options.h"
#include "support/ErrorLocations.h"
#include "support/HostFixture.h"
#include "support/OwnTablesSeed.h"
#include "support/QtPrinters.h"
#include "support/SaveWay.h"
#include "support/SharedLogin.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class FixWorkordersTest : public HostTest {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        resetAppState();
        Locale::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        ownseed::seed(*this);
        logIn(hoststub::kDemoUid);
    }
    void logIn(const char* uid) {
        AppState& s = appState();
        ownseed::logInShared(uid, 1033);
        s.gUID = QString::fromLatin1(uid);
        s.gSegregate = hoststub::demoUser(s.gUID).segregate;
        s.gUserLevel = hoststub::demoUser(s.gUID).level;
        s.gTitleSet = 1;
        s.gDateFormat = QStringLiteral("m/d/yyyy");
        General::Open_Me2Customiz_And_DbConfig();
        General::Get_Options();
    }
    void TearDown() override {
        mScreen.reset();
        ui::setBusy(false);
        resetAppState();
        Locale::resetUserLocale();
    }

    // Makes and shows the screen without letting events run.
    frm_FixWorkorders& make() {
        mScreen = std::make_unique<frm_FixWorkorders>();
        mScreen->show();
        QApplication::setActiveWindow(mScreen.get());
        return *mScreen;
    }
    frm_FixWorkorders& open() {
        make();
        QCoreApplication::processEvents();
        return *mScreen;
    }
    frm_FixWorkorders& screen() { return *mScreen; }
    QTableView* grid() { return mScreen->Grid; }
    int col(const char* field) { return screen().model()->columnOf(QString::fromLatin1(field)); }

    int rowOf(const char* workOrderNumber) {
        const db::Recordset& rs = screen().rows();
        const int c = col("WorkOrderNumber");
        for (int r = 0; r < rs.recordCount(); ++r)
            if (rs.valueAt(r, c).toString() == QLatin1String(workOrderNumber))
                return r;
        return -1;
    }
    QModelIndex cell(const char* workOrderNumber, const char* field) {
        return grid()->model()->index(rowOf(workOrderNumber), col(field));
    }
    // Makes the cell current as a click does and gives the grid the focus.
    void goTo(const QModelIndex& index) {
        grid()->scrollTo(index);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid()->visualRect(index).center());
        grid()->setFocus();
        QCoreApplication::processEvents();
    }
    // Types into the cell as a user does: F2 opens its editor, the typing
    // replaces what it holds; the editor stays open.
    void typeWithoutLeaving(const QModelIndex& index, const QString& text) {
        goTo(index);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                QString(c), Qt::NoModifier);
    }
    // The same, then Enter ends the edit.
    void typeInto(const QModelIndex& index, const QString& text) {
        typeWithoutLeaving(index, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        letEventsRun();
    }
    // What the keys and clicks set going has happened (a refused cell has
    // opened again, after the editor that refused it has gone).
    static void letEventsRun() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The editor open in the grid, if any.
    QLineEdit* openEditor() {
        for (QLineEdit* e : grid()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // The editor a refused cell opens again with the typed text, once the one
    // that refused it has gone.
    QLineEdit* reopenedEditor() {
        return QTest::qWaitFor([this] { return openEditor() != nullptr; }, 2000) ? openEditor()
                                                                                 : nullptr;
    }
    // Saves what is typed, the editor still open: a click on "&Save"; Enter,
    // which ends the edit, then Enter on "&Save" reached by the keyboard; or
    // Alt+S where the typing is.
    void saveBy(SaveWay way) {
        switch (way) {
        case SaveWay::Click:
            QTest::mouseClick(screen().cmd_OK, Qt::LeftButton);
            break;
        case SaveWay::Enter:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            letEventsRun();
            screen().cmd_OK->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case SaveWay::AltKey: {
            // A mnemonic presses its button as a click would, a moment later.
            QSignalSpy clicked(screen().cmd_OK, &QAbstractButton::clicked);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            if (clicked.isEmpty())
                clicked.wait(2000);
            break;
        }
        }
        QCoreApplication::processEvents();
    }
    // Another workstation's write, straight into the host file.
    void elsewhere(const QString& sql, const QVariantList& params = {}) { exec(sql, params); }
    void clickButtonOf(const QModelIndex& index) {
        grid()->scrollTo(index);
        const QPoint at = CellButtonDelegate::buttonRect(grid()->visualRect(index)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }
    void save() { QTest::mouseClick(screen().cmd_OK, Qt::LeftButton); }
    bool closeBox() {
        screen().close();
        QCoreApplication::processEvents();
        return !screen().isVisible();
    }

    QString wTag(const char* workOrderNumber) {
        return QString::fromLatin1(ownseed::workOrder(QString::fromLatin1(workOrderNumber)).wTag);
    }
    QVariant stored(const char* workOrderNumber, const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM ODQ_WorkOrders WHERE wTag = ?")
                          .arg(QLatin1String(column)),
                      {wTag(workOrderNumber)});
    }
    int workOrders() {
        return scalar(QStringLiteral("SELECT count(*) FROM ODQ_WorkOrders")).toInt();
    }

    QStringList errorLocations() const { return errorLocationsOf(script); }

    ui::ScriptedUi script;

private:
    std::unique_ptr<frm_FixWorkorders> mScreen;
};
