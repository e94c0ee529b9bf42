// The host's users on a PostgreSQL server: the login role, its groups and the
// user list row.

#include "Users.h"
#include "hoststub/Host.h"
#include "hoststub/PostgresHost.h"
#include "hoststub/PostgresRights.h"
#include "hoststub/PostgresRoles.h"
#include "hoststub/PostgresServer.h"
#include "hoststub/PostgresText.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace admin::server {
namespace {

using hoststub::HostError;
using hoststub::pg::literal;
using hoststub::pg::role;

// The citext cast makes the match ignore case, so "Smith" finds a row for "smith". uid is spliced
// in through literal rather than bound.
bool hasUserRow(db::Connection& admin, const QString& uid) {
    return !admin
                .openRecordset(QStringLiteral("SELECT 1 FROM qv.userlist WHERE qvuser = %1::citext")
                                   .arg(literal(uid)))
                .eof();
}

// Runs body on the server's host; the server's refusals reach the caller as
// HostError, and changes of rows and roles are kept together.
template <typename F> void onHost(const QString& conninfo, F&& body) {
    // Whether the database holds a host is checked before the transaction starts. A DbError from
    // the body rolls back and becomes HostError with the server's description. Any other
    // exception, HostError included, rolls back and passes unchanged.
    hoststub::ServerSession server(conninfo);
    db::Connection& admin = server.admin();
    if (!hoststub::holdsHost(admin))
        throw HostError(QStringLiteral("Database %1 holds no host").arg(server.database()));
    try {
        admin.beginTrans();
        body(server);
        admin.commitTrans();
    } catch (const db::DbError& e) {
        admin.rollbackTrans();
        throw HostError(e.description());
    } catch (...) {
        admin.rollbackTrans();
        throw;
    }
}

// Only the server role is checked, not the userlist row.
void requireRole(db::Connection& admin, const QString& uid) {
    if (!hoststub::pg::roleExists(admin, uid))
        throw HostError(QStringLiteral("The server has no user '%1'").arg(uid));
}

} // namespace

void addUser(const QString& conninfo, const NewUser& user, const QString& password) {
    onHost(conninfo, [&](hoststub::ServerSession& server) {
        db::Connection& admin = server.admin();
        // Both the row and the role are checked before anything is made, so no part of the new
        // user is created on a refusal.
        if (hasUserRow(admin, user.uid))
            throw HostError(QStringLiteral("The host has a user '%1' already").arg(user.uid));
        // Roles belong to the whole server: one of another database keeps its
        // password rather than being changed behind that host's back.
        if (hoststub::pg::roleExists(admin, user.uid))
            throw HostError(QStringLiteral("The server has a login role '%1' already (of another "
                                           "database?); choose another user id")
                                .arg(user.uid.toLower()));
        // newSegregate is false for an empty segregate or for the system manager's, in any case.
        // So "lab" adds a segregate and reapplies rights, while "qv" does neither.
        const bool newSegregate = !user.segregate.isEmpty() &&
                                  user.segregate.compare(QLatin1String(hoststub::kSystemManagerUid),
                                                         Qt::CaseInsensitive) != 0;
        if (newSegregate)
            hoststub::addSegregateOnServer(admin, user.segregate);
        // The role is set from scramVerifier's result, not from the password text.
        hoststub::pg::setLoginRole(admin, user.uid, hoststub::pg::scramVerifier(password));
        // An empty name is written as SQL NULL. All values, the level included, go in as quoted
        // literals. The segregate is upper-cased as in the host file.
        admin.execute(QStringLiteral("INSERT INTO qv.userlist (qvuser, name, i4240, qvlevel) "
                                     "VALUES (%1, %2, %3, %4)")
                          .arg(literal(user.uid),
                               user.name.isEmpty() ? QStringLiteral("NULL") : literal(user.name),
                               literal(user.segregate.toUpper()), literal(user.level)));
        // Rights are reapplied only after the row naming the new segregate exists; the user's own
        // rights are granted last.
        if (newSegregate)
            hoststub::pg::applyRights(admin, server.database());
        hoststub::pg::grantUserRights(admin, server.database(), user.uid);
    });
}

// The rows are deleted first and the readers role is revoked before the drop. A failed DROP would
// abort the whole PostgreSQL transaction. Rolling back to the savepoint keeps the deletes and lets
// NOLOGIN run and commit. The returned note stays empty when the role was dropped.
QString removeUser(const QString& conninfo, const QString& uid) {
    if (isSystemManager(uid))
        throw HostError(QStringLiteral("The system manager cannot be removed"));
    QString note;
    onHost(conninfo, [&](hoststub::ServerSession& server) {
        db::Connection& admin = server.admin();
        // A role without a userlist row can still be removed, because the DELETEs succeed with no
        // rows.
        requireRole(admin, uid);
        admin.execute(QStringLiteral("DELETE FROM qv.desktoplast WHERE duser = %1::citext")
                          .arg(literal(uid)));
        admin.execute(
            QStringLiteral("DELETE FROM qv.userlist WHERE qvuser = %1::citext").arg(literal(uid)));
        hoststub::pg::grantUserRights(admin, server.database(), uid);
        admin.execute(QStringLiteral("REVOKE %1 FROM %2")
                          .arg(hoststub::pg::quoted(hoststub::pg::readersRole(server.database())),
                               role(uid)));
        // A role that still has rights in another database cannot be
        // dropped; it no longer logs in.
        admin.execute(QStringLiteral("SAVEPOINT dropping"));
        try {
            admin.execute(QStringLiteral("DROP ROLE %1").arg(role(uid)));
        } catch (const db::DbError& e) {
            admin.execute(QStringLiteral("ROLLBACK TO SAVEPOINT dropping"));
            admin.execute(QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(role(uid)));
            note = QStringLiteral("The login role '%1' keeps rights elsewhere on the server and "
                                  "was barred from logging in instead of dropped: %2")
                       .arg(uid.toLower(), e.description());
        }
    });
    return note;
}

// Only the login role changes; the userlist row is neither checked nor touched.
void setPassword(const QString& conninfo, const QString& uid, const QString& password) {
    onHost(conninfo, [&](hoststub::ServerSession& server) {
        requireRole(server.admin(), uid);
        hoststub::pg::setLoginRole(server.admin(), uid, hoststub::pg::scramVerifier(password));
    });
}

// Unlike addUser, addSegregateOnServer runs for any given segregate, QV included. grantUserRights
// runs at the end even when change sets neither field.
void setUser(const QString& conninfo, const QString& uid, const UserChange& change) {
    if (isSystemManager(uid))
        throw HostError(QStringLiteral("The system manager keeps segregate QV and their level"));
    onHost(conninfo, [&](hoststub::ServerSession& server) {
        db::Connection& admin = server.admin();
        requireRole(admin, uid);
        if (!hasUserRow(admin, uid))
            throw HostError(QStringLiteral("User '%1' has no row in the user list").arg(uid));
        if (change.segregate) {
            hoststub::addSegregateOnServer(admin, *change.segregate);
            admin.execute(
                QStringLiteral("UPDATE qv.userlist SET i4240 = %1 WHERE qvuser = %2::citext")
                    .arg(literal(change.segregate->toUpper()), literal(uid)));
            hoststub::pg::applyRights(admin, server.database());
        }
        if (change.level)
            admin.execute(
                QStringLiteral("UPDATE qv.userlist SET qvlevel = %1 WHERE qvuser = %2::citext")
                    .arg(literal(*change.level), literal(uid)));
        hoststub::pg::grantUserRights(admin, server.database(), uid);
    });
}

} // namespace admin::server
