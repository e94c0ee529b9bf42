#pragma once

#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace General {

// Runs one statement (or batch) in a transaction of its own. When the database
// refuses it, everything is rolled back and the user is told: `refused`, the
// database's own message, then `unchanged` (what stayed as it was). True when
// the statement ran.
bool RunOrTell(db::Connection& conn, const QString& sql, const QString& refused,
               const QString& unchanged);
// The same for a write of the caller's own (guarded updates, say): what it
// throws as a database error is rolled back and told; a write that found its
// row changed on another workstation (db::isChangedElsewhere) is rolled back
// too, every statement of it, and thrown on for the caller to tell.
bool RunOrTell(db::Connection& conn, const std::function<void()>& write, const QString& refused,
               const QString& unchanged);

} // namespace General
