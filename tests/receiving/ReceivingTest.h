#pragma once

#include "core/AppState.h"
#include "hostdb/CalibrationData.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "receiving/CheckInWrites.h"
#include "receiving/DateInput.h"
#include "receiving/NumberInput.h"
#include "receiving/RowMarker.h"
#include "receiving/frm_Save_Cal.h"
#include "receiving/frm_Stuffs_Back.h"
#include "schema/Options.h"
#include "support/ErrorLocations.h"
#include "support/HostFixture.h"
#include "support/OwnTablesSeed.h"
#include "support/QtPrinters.h"
#include "support/SaveWay.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Moves the focus into a control as a click would, then types into whatever
// has the focus, key by key.
inline void typeIntoFocused(QWidget* box, const QString& text) {
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    for (QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
}

// Replaces a box's text as a user does: into the box, everything selected,
// deleted, then typed key by key.
inline void retypeInto(QWidget* box, const QString& text) {
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    for (QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
}

// Saves from the focused box: a click on the button; Enter in the box (which
// moves on as Tab) and then Enter on the button; or the button's Alt key
// while the box keeps the focus.
inline void saveFromFocusedBox(QPushButton* save, SaveWay way) {
    switch (way) {
    case SaveWay::Click:
        QTest::mouseClick(save, Qt::LeftButton);
        break;
    case SaveWay::Enter: {
        QWidget* box = QApplication::focusWidget();
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        // A refused text keeps the focus: the user cannot get to the button.
        if (QApplication::focusWidget() == box)
            break;
        save->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (QApplication::focusWidget() == save)
            QTest::keyClick(save, Qt::Key_Return);
        break;
    }
    case SaveWay::AltKey: {
        const int letter =
            save->text().at(save->text().indexOf(QLatin1Char('&')) + 1).toUpper().unicode();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(letter), Qt::AltModifier);
        // The button shows itself pressed for a moment, then clicks.
        EXPECT_TRUE(QTest::qWaitFor([save] { return !save->isDown(); }, 5000));
        break;
    }
    }
    QCoreApplication::processEvents();
}

inline void pressKey(QWidget* box, Qt::Key key) {
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), key);
}

inline void connectAsDemo() {
    appState().gConn = std::make_unique<db::Connection>();
    appState().gConn->open(ownseed::login(hoststub::kDemoUid));
}

// The unrestricted demo user logged in on the host that ODBCINI names, as
// start-up leaves the application state.
inline void logInAsDemo() {
    AppState& s = appState();
    connectAsDemo();
    s.gLoggedIn = true;
    s.gUID = QString::fromLatin1(hoststub::kDemoUid);
    s.gUserName = QStringLiteral("Dana Demo");
    s.gSegregate = hoststub::demoUser(s.gUID).segregate;
    s.gUserLevel = hoststub::demoUser(s.gUID).level;
    s.gDesktop = QStringLiteral("Default");
    s.gTitleSet = 1;
    s.gLCID = 1033;
    s.gDateFormat = QStringLiteral("m/d/yyyy");
    s.gDefaultColor = 0xC0FFFF;
    s.gRequiredColor = 0xC0C0FF;
    General::Open_Me2Customiz_And_DbConfig();
    General::Open_grs_CalFields();
    General::Get_Options();
}

// A seeded test host (own tables, vendors, the seeded work orders) with the
// unrestricted demo user logged in as start-up leaves it: field titles and
// calibration field definitions loaded, the preset options, US English, and a
// script answering the UI. Open work orders it lists, by vendor: Acme
// (WO-1001 L1-0001, WO-2001 L2-0001), O'Brien (WO-0500 STD-0001), Orvik
// (WO-0998 L1-0002, WO-3001 QV-0001).
class ReceivingTest : public HostTest {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        resetAppState();
        Locale::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        ownseed::seed(*this);
        logInAsDemo();
    }
    void connect() { connectAsDemo(); }
    // A fresh copy of the seeded host for the next case of a table, with the
    // preset options.
    void reseed() {
        mScreen.reset();
        appState().gConn.reset();
        ownseed::seed(*this);
        connect();
        General::Get_Options();
    }
    void TearDown() override {
        mScreen.reset();
        CheckIn::setAfterStatementHook({});
        ui::setBusy(false);
        resetAppState();
        Locale::resetUserLocale();
    }

    frm_Stuffs_Back& openScreen() {
        mScreen = std::make_unique<frm_Stuffs_Back>(nullptr, std::function<void(bool)>(),
                                                    [this] { ++metricsShown; });
        EXPECT_TRUE(mScreen->isLoaded());
        mScreen->show();
        QApplication::setActiveWindow(mScreen.get());
        QCoreApplication::processEvents();
        return *mScreen;
    }
    frm_Stuffs_Back& screen() { return *mScreen; }

    // The list row showing a work order, -1 when it is not listed.
    int rowOf(const char* workOrderNumber) {
        const db::Recordset& rs = screen().listRows();
        for (int r = 0; r < rs.recordCount(); ++r)
            if (rs.valueAt(r, 4).toString() == QLatin1String(workOrderNumber))
                return r;
        return -1;
    }
    void clickRow(const char* workOrderNumber, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTableView* grid = screen().Grid;
        const int row = rowOf(workOrderNumber);
        ASSERT_GE(row, 0) << workOrderNumber;
        grid->scrollTo(grid->model()->index(row, 0));
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, cell.center());
    }

    QString wTag(const char* workOrderNumber) {
        return QString::fromLatin1(ownseed::workOrder(QString::fromLatin1(workOrderNumber)).wTag);
    }
    QString statusOf(const char* workOrderNumber) {
        return scalar(QStringLiteral("SELECT WorkOrderStatus FROM ODQ_WorkOrders WHERE wTag = ?"),
                      {wTag(workOrderNumber)})
            .toString();
    }
    QVariant columnOf(const char* workOrderNumber, const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM ODQ_WorkOrders WHERE wTag = ?")
                          .arg(QLatin1String(column)),
                      {wTag(workOrderNumber)});
    }
    QVariant itemStatus(const char* asset) {
        return scalar(QStringLiteral("SELECT I4225 FROM inventory WHERE I4201 = ?"),
                      {QString::fromLatin1(asset)});
    }
    int calibrationRows() {
        return scalar(QStringLiteral("SELECT count(*) FROM calibration WHERE Cdsrc = 'ODQ'"))
            .toInt();
    }

    // Changes the own tables as the system manager does, so that their
    // triggers run as they do for the program.
    void asManager(const QString& sql, const QVariantList& params = {}) {
        db::Connection qv;
        qv.open(ownseed::login(hoststub::kSystemManagerUid));
        qv.execute(sql, params);
    }

    void markOut();

    QStringList errorLocations() const { return errorLocationsOf(script); }

    // Every statement the program sends from now on.
    QStringList& logStatements() {
        mSent.clear();
        appState().gConn->setStatementLogger([this](const QString& sql) { mSent << sql; });
        return mSent;
    }

    ui::ScriptedUi script;
    int metricsShown = 0;

private:
    std::unique_ptr<frm_Stuffs_Back> mScreen;
    QStringList mSent;
};

// The calibration save form alone, opened as "Close && Cal" opens it for an
// item with a monthly interval of twelve.
class SaveFormTest : public ReceivingTest {
protected:
    void SetUp() override {
        ReceivingTest::SetUp();
        AppState& s = appState();
        s.gCalIntType = QStringLiteral("M");
        s.gCalInterval = QStringLiteral("12");
        s.gCalIntervalFlag = QStringLiteral("N");
        s.gCalIntervalOverride = 0;
    }
    void TearDown() override {
        mForm.reset();
        ReceivingTest::TearDown();
    }
    frm_Save_Cal& openForm(const QString& fields = {}) {
        appState().gOpt_SaveForm_Fields = fields;
        mForm = std::make_unique<frm_Save_Cal>();
        mForm->show();
        QApplication::setActiveWindow(mForm.get());
        QCoreApplication::processEvents();
        return *mForm;
    }
    frm_Save_Cal& form() { return *mForm; }
    // The value Save hands back for a column, "absent" when it is not listed.
    static QString savedValue(const QString& column) {
        const QStringList columns = appState().gSaveCalColumns.split(QLatin1Char(','));
        const QStringList values = appState().gSaveCalValues.split(QStringLiteral(", "));
        const qsizetype at = columns.indexOf(column);
        if (at < 0 || at >= values.size())
            return QStringLiteral("absent");
        return values.at(at);
    }
    QWidget* input(int builtIndex) { return mForm->builtFields().at(builtIndex).input; }

    const QColor defaultColour = QColor(0xFF, 0xFF, 0xC0);
    const QColor requiredColour = QColor(0xFF, 0xC0, 0xC0);

private:
    std::unique_ptr<frm_Save_Cal> mForm;
};
