#pragma once

#include "app/frm_Main.h"
#include "app/frm_ODBCLogon.h"
#include "core/AppState.h"
#include "platform/Locale.h"
#include "platform/ui/ScriptedUi.h"
#include "support/HostFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

// A fresh test host, an empty application state, US English as the user's
// locale and a script answering the UI, for every log-in test.
class LoginTest : public HostTest {
protected:
    void SetUp() override {
        resetAppState();
        Locale::setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        ui::setBusy(false);
        resetAppState();
        Locale::resetUserLocale();
    }

    static QString password(const char* uid) { return user(QString::fromLatin1(uid)).password; }
    // "dsn=SendawayTest;uid=UID;pwd=PWD" with the demo user's password.
    static QString fullText(const char* uid) {
        return QStringLiteral("dsn=%1;uid=%2;pwd=%3")
            .arg(dsn(), QString::fromLatin1(uid), password(uid));
    }

    // trelmo.ini with this DB_login value and any further lines.
    void writeLogin(const QString& dbLogin, const QString& more = {}) const {
        writeTrelmoIni(QStringLiteral("[database]\nDB_login=") + dbLogin + QStringLiteral("\n") +
                       more);
    }

    std::unique_ptr<frm_Main> makeMain(const QString& commandLine = {}) const {
        return std::make_unique<frm_Main>(CommandLine::parse(commandLine));
    }

    // The next log-on dialog: remembers what it showed, types uid and pwd, OK.
    struct Seen {
        QString title, uid, pwd;
    };
    void logOnAs(const QString& uid, const QString& pwd, Seen* seen = nullptr) {
        script.onModal<frm_ODBCLogon>([=](frm_ODBCLogon& d) {
            if (seen)
                *seen = {d.windowTitle(), d.txtUID->text(), d.txtPWD->text()};
            d.txtUID->setText(uid);
            d.txtPWD->setText(pwd);
            d.cmdOK->click();
        });
    }
    void cancelLogOn(Seen* seen = nullptr) {
        script.onModal<frm_ODBCLogon>([=](frm_ODBCLogon& d) {
            if (seen)
                *seen = {d.windowTitle(), d.txtUID->text(), d.txtPWD->text()};
            d.cmdCancel->click();
        });
    }

    int logOnDialogs() const {
        return int(script.dialogsOf(QStringLiteral("frm_ODBCLogon")).size());
    }
    QStringList errorLocations() const {
        QStringList out;
        for (const ui::DialogRecord& d : script.dialogsOf(QStringLiteral("frm_ErrMessage")))
            out << d.labels.value(1).section(QLatin1Char('\n'), 1);
        return out;
    }

    ui::ScriptedUi script;
};
