#pragma once

#include <QString>

namespace db {
class Connection;
}

// The program's rights, enforced by the PostgreSQL server that holds a host:
// - every host user reads; look-only users (level 0) only read;
// - a user restricted to a segregate reads and writes only the items of that
//   segregate and of the shared one, and the calibrations, locations and
//   customers of those items, whichever table or view the statement names;
// - only the system manager, who owns the host's schemas, makes or changes
//   tables.
// Users get their rights through two group roles of the database's own.
namespace hoststub::pg {

QString readersRole(const QString& database);
QString writersRole(const QString& database);

// Makes the database's host enforce those rights: idempotent, and to be run
// again after a table was added (the program opens its tables to everyone;
// this hands the writing on to the writers' group alone). Throws db::DbError.
void applyRights(db::Connection& admin, const QString& database);

// Puts the user into the groups of their level in qv.userlist (readers alone
// without a row there). Throws db::DbError.
void grantUserRights(db::Connection& admin, const QString& database, const QString& uid);

// Whether a host level lets a user write: its leading number is above 0.
bool levelWrites(const QString& level);

} // namespace hoststub::pg
