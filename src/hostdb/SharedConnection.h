#pragma once

namespace db {
class Connection;
}

namespace hostdb {

// The shared connection gConn. Before the first log-in there is none; that
// fails as any use of a closed connection does (err::NotAllowed), so the
// helpers report it like every other database failure.
db::Connection& sharedConnection();

} // namespace hostdb
