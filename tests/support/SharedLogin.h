#pragma once

#include "OwnTablesSeed.h"
#include "core/AppState.h"
#include "hoststub/Host.h"
#include "platform/db/Connection.h"
#include "schema/Options.h"

#include <memory>

namespace ownseed {

// Opens gConn as a demo user, as the log-in leaves it, with the user's locale id.
inline void logInShared(const char* uid, int lcid) {
    AppState& s = appState();
    s.gConn = std::make_unique<db::Connection>();
    s.gConn->open(login(uid));
    s.gLCID = lcid;
}

// Logs uid in on gConn as the start-up leaves the application state: who the
// user is, the default desktop's titles, the separator and US dates. Screens'
// own extras (colours, options, report folder) are set by the caller.
inline void logInAs(const char* uid) {
    AppState& s = appState();
    s.gConn = std::make_unique<db::Connection>();
    s.gConn->open(login(uid));
    s.gLoggedIn = true;
    s.gUID = QString::fromLatin1(uid);
    s.gSegregate = hoststub::demoUser(s.gUID).segregate;
    s.gUserLevel = hoststub::demoUser(s.gUID).level;
    s.gDesktop = QStringLiteral("Default");
    s.gTitleSet = 1;
    s.gFieldSep = QString(QChar(31));
    s.gDateFormat = QStringLiteral("m/d/yyyy");
    General::Open_Me2Customiz_And_DbConfig();
}

} // namespace ownseed
