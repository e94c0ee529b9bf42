#pragma once

#include "core/AppState.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUi.h"
#include "support/HostFixture.h"
#include "support/QtPrinters.h"

#include <QStringList>
#include <memory>

// A fresh stand-in host with a demo user logged in on gConn, and a script that
// answers message boxes and records every error report. The application state
// starts and ends empty.
class HelperTest : public HostTest {
protected:
    void SetUp() override { resetAppState(); }
    void TearDown() override { resetAppState(); }

    void logIn(const QString& uid = QString::fromLatin1(hoststub::kDemoUid)) {
        AppState& s = appState();
        s.gConn = std::make_unique<db::Connection>();
        s.gConn->open(connectionText(uid));
        s.gLoggedIn = true;
        s.gUID = uid;
        s.gSegregate = user(uid).segregate;
        s.gDesktop = QStringLiteral("Default");
        s.gTitleSet = 1;
    }

    // Every statement sent on gConn from now on.
    QStringList& logStatements() {
        appState().gConn->setStatementLogger([this](const QString& sql) { mStatements << sql; });
        return mStatements;
    }

    // The locations of the error reports shown so far, in order.
    QStringList reportedLocations() const {
        const QString head = QStringLiteral("An error has occured in module:\n");
        QStringList locations;
        for (const ui::DialogRecord& d : script.dialogsOf(QStringLiteral("frm_ErrMessage")))
            for (const QString& label : d.labels)
                if (label.startsWith(head))
                    locations << label.mid(head.size());
        return locations;
    }

    ui::ScriptedUi script;

private:
    QStringList mStatements;
};
