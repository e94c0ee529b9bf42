#pragma once

#include "core/AppState.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "support/HostFixture.h"
#include "support/OwnTablesSeed.h"
#include "support/SaveWay.h"
#include "vendors/InternetCheck.h"
#include "vendors/VendorListCombo.h"
#include "vendors/frm_Vendors.h"

#include <QApplication>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Moves the focus into a box as a click would (or as Tab would: then a box
// selects its text).
inline void focusOn(QWidget* box, Qt::FocusReason reason = Qt::MouseFocusReason) {
    box->setFocus(reason);
    QCoreApplication::processEvents();
}

// A key as the keyboard delivers it: to the widget that has the focus.
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
}

// Types text where the keyboard sends it, key by key; a line break is the
// Return key, a character beyond ASCII a key that only carries its text.
inline void typeText(const QString& text) {
    for (QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        if (c == QLatin1Char('\n'))
            QTest::keyClick(target, Qt::Key_Return);
        else if (c.unicode() < 128)
            QTest::keyClick(target, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Gives a box the focus and types into it.
inline void typeInto(QWidget* box, const QString& text) {
    focusOn(box);
    typeText(text);
}

// A fresh test host with the program's (empty) tables, the demo user (level
// 5) logged in on gConn, US English, an internet connection and a script
// answering the UI.
class VendorScreenTest : public HostTest {
protected:
    void SetUp() override {
        QStandardPaths::setTestModeEnabled(true);
        resetAppState();
        Locale::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        vendors::setInternetProbe([] { return true; });
        arrangeTables();
        logIn(hoststub::kDemoUid, 1033);
    }
    void TearDown() override {
        mScreen.reset();
        vendors::setInternetProbe({});
        ui::setBusy(false);
        resetAppState();
        Locale::resetUserLocale();
    }

    virtual void arrangeTables() { ownseed::createOwnTables(*this); }

    void logIn(const char* uid, int lcid) {
        AppState& s = appState();
        s.gConn = std::make_unique<db::Connection>();
        s.gConn->open(ownseed::login(uid));
        s.gUserLevel = user(QString::fromLatin1(uid)).level;
        s.gSegregate = user(QString::fromLatin1(uid)).segregate;
        s.gLCID = lcid;
        s.gRequiredColor = 255 + 255 * 256 + 192 * 65536;
    }

    // A vendor with every required field, straight into the table.
    void insertVendor(const QString& tag, const QString& name, const QString& city = "Austin",
                      const QString& state = "TX") {
        appState().gConn->execute(
            QStringLiteral("insert into qv.ODQ_Vendors (vTag, Name, Address, City, State, "
                           "PostalCode) values (?, ?, '1 Main St', ?, ?, '78701')"),
            {tag, name, city, state});
    }

    // Opens the screen as the main window would, and makes it the active
    // window so that focus moves as the user's would.
    frm_Vendors& openScreen() {
        mScreen = std::make_unique<frm_Vendors>();
        mScreen->show();
        mScreen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(mScreen.get()));
        return *mScreen;
    }
    frm_Vendors& screen() { return *mScreen; }

    // Closes the screen the way its close box does; true when it closed.
    bool closeScreen() {
        mScreen->close();
        return !mScreen->isVisible();
    }

    // The box of a column, as the screen binds it.
    template <typename W = QLineEdit> W* box(const char* column) {
        return qobject_cast<W*>(mScreen->control(QString::fromLatin1(column)));
    }

    QStringList errorLocations() const {
        QStringList out;
        for (const ui::DialogRecord& d : script.dialogsOf(QStringLiteral("frm_ErrMessage")))
            out << d.labels.value(1).section(QLatin1Char('\n'), 1);
        return out;
    }

    ui::ScriptedUi script;

private:
    std::unique_ptr<frm_Vendors> mScreen;
};

// The same with the seeded vendors and work orders: Acme Calibration Labs
// (Austin TX), O'Brien Instruments (Dayton OH), Orvik Service Center (New York
// NY) and Zenith Metrology (Boise ID), in that order; every one is on some work
// order, Zenith only on a closed one.
class SeededVendorScreenTest : public VendorScreenTest {
protected:
    void arrangeTables() override { ownseed::seed(*this); }

    // The seeded first vendor.
    static constexpr const char* kAcmeName = "Acme Calibration Labs";

    // A column of the seeded first vendor, as stored.
    QVariant storedOfAcme(const QString& column) {
        return scalar(QStringLiteral("select %1 from ODQ_Vendors where Name = ?").arg(column),
                      {QString::fromLatin1(kAcmeName)});
    }
    // Opens the screen on Acme in the Edit state.
    frm_Vendors& editAcme() {
        frm_Vendors& f = openScreen();
        EXPECT_EQ(f.cbo_Vendors->currentText(), QString::fromLatin1(kAcmeName));
        f.cmdEdit->click();
        EXPECT_TRUE(f.isEditing());
        return f;
    }
    // Replaces a box's text as a user does: everything selected, then typed.
    void retype(QWidget* box, const QString& text) {
        focusOn(box);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        pressKey(Qt::Key_Delete);
        typeText(text);
    }
    // Starts the save with a click on it, or with Enter once it has the focus.
    void saveBy(SaveWay way) {
        QPushButton* save = screen().cmdUpdate;
        if (way == SaveWay::Click) {
            QTest::mouseClick(save, Qt::LeftButton);
        } else {
            save->setFocus(Qt::TabFocusReason);
            pressKey(Qt::Key_Return);
        }
        QCoreApplication::processEvents();
    }
};
