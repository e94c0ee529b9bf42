#pragma once

#include "OwnTablesSeed.h"
#include "core/AppState.h"
#include "platform/db/Connection.h"

#include <memory>

namespace ownseed {

// Opens gConn as a demo user, as the log-in leaves it, with the user's locale id.
inline void logInShared(const char* uid, int lcid) {
    AppState& s = appState();
    s.gConn = std::make_unique<db::Connection>();
    s.gConn->open(login(uid));
    s.gLCID = lcid;
}

} // namespace ownseed
