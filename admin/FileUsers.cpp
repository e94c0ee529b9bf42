// The host's users in a host file: the engine's account and the user list row.

#include "Users.h"
#include "hoststub/Host.h"
#include "hoststub/HostSchema.h"
#include "hoststub/SqliteDb.h"
#include "platform/db/DbError.h"
#include "platform/db/sqlite/EngineAccounts.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace admin::file {
namespace {

using hoststub::HostError;

// The host file, opened for writing only when it is there: a mistyped path
// must not leave an empty file behind.
class HostFile {
public:
    // The check runs in the member initializer, so a missing path throws HostError before mDb is
    // constructed at all; the path itself is passed through unchanged.
    explicit HostFile(const QString& path) : mDb(existing(path)) {}

    // BEGIN IMMEDIATE takes SQLite's write lock at the start, so a competing writer makes the
    // change fail at begin rather than partway through the body.
    void begin() { mDb.exec(QStringLiteral("BEGIN IMMEDIATE")); }
    void commit() { mDb.exec(QStringLiteral("COMMIT")); }
    // The call goes straight to sqlite3_exec and its result code is discarded, so rolling back
    // inside change's catch blocks raises nothing new over the exception being handled.
    void rollback() { sqlite3_exec(mDb.handle(), "ROLLBACK", nullptr, nullptr, nullptr); }
    sqlite3* handle() const { return mDb.handle(); }

    // Prepares sql, binds value to its single placeholder and steps once. SQLITE_ROW means at
    // least one match and SQLITE_DONE means none. A failed prepare or any other step result throws
    // HostError carrying SQLite's message.
    bool exists(const QString& sql, const QString& value) const {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(handle(), text.constData(), -1, &st, nullptr) != SQLITE_OK)
            throw HostError(QStringLiteral("Cannot read the host file: %1")
                                .arg(QString::fromUtf8(sqlite3_errmsg(handle()))));
        const QByteArray v = value.toUtf8();
        // SQLITE_TRANSIENT has SQLite take its own copy of the text; the length passed is the
        // UTF-8 byte count, not the QString length.
        sqlite3_bind_text(st, 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        // The statement is finalized before rc is checked, so the throwing path below does not
        // leave it open.
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw HostError(QStringLiteral("Cannot read the host file: %1")
                                .arg(QString::fromUtf8(sqlite3_errmsg(handle()))));
        return rc == SQLITE_ROW;
    }

    // values[0] goes to placeholder 1 and so on, because SQLite's parameters count from 1. An
    // empty list runs the statement as written, which is how makeSegregate uses it.
    void run(const QString& sql, const QVariantList& values) {
        hoststub::detail::Statement st(handle(), sql);
        for (int i = 0; i < values.size(); ++i)
            st.bind(i + 1, values[i]);
        st.run();
    }

    // Only the user name is bound; the table name comes from kAccountTable and is spliced into the
    // text.
    bool hasAccount(const QString& uid) const {
        return exists(QStringLiteral("SELECT 1 FROM %1 WHERE user_name = ?")
                          .arg(QLatin1String(db::sqlite::kAccountTable)),
                      uid);
    }
    bool hasUserRow(const QString& uid) const {
        return exists(QStringLiteral("SELECT 1 FROM userlist WHERE qvuser = ?"), uid);
    }

    // Changes in one transaction; a failure leaves the file as it was.
    template <typename F> void change(F&& body) {
        begin();
        try {
            body();
            // Because commit sits inside the try, a failing COMMIT is also rolled back and
            // reported.
            commit();
        } catch (const db::DbError& e) {
            // A DbError from the body or the commit becomes HostError with its description. Any
            // other exception, including a HostError the body throws itself, is rethrown unchanged
            // after the rollback.
            rollback();
            throw HostError(e.description());
        } catch (...) {
            rollback();
            throw;
        }
    }

private:
    // isFile is false both for a missing path and for a directory, so either one is refused.
    static const QString& existing(const QString& path) {
        if (!QFileInfo(path).isFile())
            throw HostError(QStringLiteral("There is no host file %1").arg(path));
        return path;
    }

    hoststub::detail::Database mDb;
};

// Only the engine account is checked here. setUser checks the userlist row separately, and
// removeUser needs no row.
void requireKnown(const HostFile& file, const QString& uid) {
    if (!file.hasAccount(uid))
        throw HostError(QStringLiteral("The host has no user '%1'").arg(uid));
}

// A restricted user needs the segregate's views; they are made when missing.
void makeSegregate(HostFile& file, const QString& segregate) {
    // The system manager's segregate, compared without case, never gets views. Otherwise the check
    // looks for an object named "<segregate>.inventory" in any case: for "lab" it also finds
    // "LAB.inventory" and then returns without making anything.
    if (segregate.compare(QLatin1String(hoststub::kSystemManagerUid), Qt::CaseInsensitive) == 0 ||
        file.exists(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE name = ? COLLATE NOCASE"),
                    segregate + QStringLiteral(".inventory")))
        return;
    // Each statement runs inside the caller's transaction with no bound values, so if one fails,
    // the views made before it are undone with everything else.
    for (const QString& sql : hoststub::schema::segregateStatements(segregate))
        file.run(sql, {});
}

} // namespace

// The user is refused when either the account or the userlist row already exists, so a leftover
// half of an earlier user is not taken over. Views, account and row are made in that order in one
// transaction. An empty name is stored as NULL, and the segregate is upper-cased into I4240, so
// "lab" becomes "LAB".
void addUser(const QString& hostFile, const NewUser& user, const QString& password) {
    HostFile file(hostFile);
    file.change([&] {
        if (file.hasAccount(user.uid) || file.hasUserRow(user.uid))
            throw HostError(QStringLiteral("The host has a user '%1' already").arg(user.uid));
        makeSegregate(file, user.segregate);
        db::sqlite::addAccount(file.handle(), user.uid, password);
        file.run(QStringLiteral("INSERT INTO userlist (qvuser, name, I4240, qvlevel) VALUES (?, "
                                "?, ?, ?)"),
                 {user.uid, user.name.isEmpty() ? QVariant() : QVariant(user.name),
                  user.segregate.toUpper(), user.level});
    });
}

// The system manager is refused before the file is opened. The DELETEs succeed even when they
// match no rows, so a known account without a userlist row is still removed.
void removeUser(const QString& hostFile, const QString& uid) {
    if (isSystemManager(uid))
        throw HostError(QStringLiteral("The system manager cannot be removed"));
    HostFile file(hostFile);
    file.change([&] {
        requireKnown(file, uid);
        file.run(QStringLiteral("DELETE FROM desktoplast WHERE duser = ?"), {uid});
        file.run(QStringLiteral("DELETE FROM userlist WHERE qvuser = ?"), {uid});
        db::sqlite::removeAccount(file.handle(), uid);
    });
}

// A known account is required; the userlist row is neither checked nor touched.
void setPassword(const QString& hostFile, const QString& uid, const QString& password) {
    HostFile file(hostFile);
    file.change([&] {
        requireKnown(file, uid);
        db::sqlite::addAccount(file.handle(), uid, password);
    });
}

// Only the fields set in change are written. The segregate's views are made before the row points
// at it. A change with neither field still checks the user and commits an empty transaction.
void setUser(const QString& hostFile, const QString& uid, const UserChange& change) {
    if (isSystemManager(uid))
        throw HostError(QStringLiteral("The system manager keeps segregate QV and their level"));
    HostFile file(hostFile);
    file.change([&] {
        requireKnown(file, uid);
        if (!file.hasUserRow(uid))
            throw HostError(QStringLiteral("User '%1' has no row in the user list").arg(uid));
        if (change.segregate) {
            makeSegregate(file, *change.segregate);
            file.run(QStringLiteral("UPDATE userlist SET I4240 = ? WHERE qvuser = ?"),
                     {change.segregate->toUpper(), uid});
        }
        if (change.level)
            file.run(QStringLiteral("UPDATE userlist SET qvlevel = ? WHERE qvuser = ?"),
                     {*change.level, uid});
    });
}

} // namespace admin::file
