/*
 * Hands out gConn as a reference and throws the closed-connection error when gConn is unset, so
 * callers need no null check.
 */
#include "SharedConnection.h"

#include "core/AppState.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace hostdb {

db::Connection& sharedConnection() {
    db::Connection* conn = appState().gConn.get();
    if (!conn)
        throw db::DbError(db::err::NotAllowed,
                          QStringLiteral("Operation is not allowed when the object is closed."));
    return *conn;
}

} // namespace hostdb
