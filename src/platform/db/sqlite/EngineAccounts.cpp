/*
 * Keeps the embedded engine's account list in one table and checks logins against it. Each
 * password is stored as a hex PBKDF2-HMAC-SHA256 key, derived with a random salt and an iteration
 * count kept in the same row, so authenticate re-derives with the count that row was written with.
 * createAccountTable must have run before addAccount, removeAccount or storedAccounts, which throw
 * DbError on any engine failure. authenticate instead reports failures as AuthResult values, so
 * the caller can tell a locked file from a missing account list.
 */
#include "EngineAccounts.h"

#include "platform/db/DbError.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <sqlite3.h>

namespace db::sqlite {
namespace {

// The iteration count written into each new row. Changing it affects only accounts added
// afterwards, because authenticate reads each row's own count.
constexpr int kIterations = 4096;

// Derives a 32-byte key and returns it as 64 hex characters, the form stored in pwd_hash. The same
// password, salt and count always give the same text, and the comparison in authenticate relies on
// that.
QByteArray digest(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, 32)
        .toHex();
}

// SQLITE_DONE and SQLITE_ROW count as success, so step results can be passed straight in. Any
// other code throws, with the given label followed by the engine's current message.
void check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw DbError(err::StatementRejected, QString::fromLatin1(what) + QStringLiteral(": ") +
                                                  QString::fromUtf8(sqlite3_errmsg(db)));
}

// Finalizes the prepared statement when it leaves scope, including when check throws. Finalizing a
// null statement does nothing.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

} // namespace

void createAccountTable(sqlite3* db) {
    // COLLATE NOCASE makes the primary key case-blind. On a connection where registerFunctions has
    // run, NOCASE is the Unicode-folding collation installed there.
    const QByteArray sql = QByteArrayLiteral("CREATE TABLE IF NOT EXISTS ") + kAccountTable +
                           " (user_name TEXT PRIMARY KEY COLLATE NOCASE, salt TEXT NOT NULL,"
                           " pwd_hash TEXT NOT NULL, iterations INTEGER NOT NULL)";
    check(db, sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr),
          "Creating the account table");
}

void addAccount(sqlite3* db, const QString& user, const QString& password) {
    // The 16 random bytes become a 32-character hex salt. That hex text, not the raw bytes, is
    // what both digest and the salt column receive.
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray hexSalt = salt.toHex();
    const QByteArray hash = digest(password, hexSalt, kIterations);
    Stmt st;
    // INSERT OR REPLACE on the case-blind key replaces any row whose name differs only in case, so
    // the stored name takes the spelling given here.
    const QByteArray sql = QByteArrayLiteral("INSERT OR REPLACE INTO ") + kAccountTable +
                           " (user_name, salt, pwd_hash, iterations) VALUES (?, ?, ?, ?)";
    check(db, sqlite3_prepare_v2(db, sql.constData(), -1, &st.s, nullptr), "Adding an account");
    const QByteArray name = user.toUtf8();
    sqlite3_bind_text(st.s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st.s, 2, hexSalt.constData(), int(hexSalt.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st.s, 3, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st.s, 4, kIterations);
    check(db, sqlite3_step(st.s), "Adding an account");
}

bool removeAccount(sqlite3* db, const QString& user) {
    Stmt st;
    const QByteArray sql =
        QByteArrayLiteral("DELETE FROM ") + kAccountTable + " WHERE user_name = ?";
    check(db, sqlite3_prepare_v2(db, sql.constData(), -1, &st.s, nullptr), "Removing an account");
    // The name is trimmed before matching, as authenticate does.
    const QByteArray name = user.trimmed().toUtf8();
    sqlite3_bind_text(st.s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    check(db, sqlite3_step(st.s), "Removing an account");
    // sqlite3_changes counts the rows this DELETE removed, so it is 0 when no name matched.
    return sqlite3_changes(db) > 0;
}

QVector<StoredAccount> storedAccounts(sqlite3* db) {
    Stmt st;
    const QByteArray sql = QByteArrayLiteral("SELECT user_name, salt, iterations, pwd_hash FROM ") +
                           kAccountTable + " ORDER BY user_name";
    check(db, sqlite3_prepare_v2(db, sql.constData(), -1, &st.s, nullptr), "Reading the accounts");
    // Copies each column by its byte count, so the text is kept whole without relying on a
    // terminator.
    const auto text = [&](int col) {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st.s, col)),
                          sqlite3_column_bytes(st.s, col));
    };
    QVector<StoredAccount> out;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW)
        out.push_back({QString::fromUtf8(text(0)), text(1), sqlite3_column_int(st.s, 2), text(3)});
    // The loop stops at the first non-ROW code. DONE passes check; an error throws, and the rows
    // already read are discarded.
    check(db, rc, "Reading the accounts");
    return out;
}

AuthResult authenticate(sqlite3* db, const QString& user, const QString& password,
                        QString* canonicalName) {
    // Masking with 0xff turns an extended result code into its primary code before the busy or
    // locked test.
    const auto locked = [](int rc) {
        return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    };
    Stmt st;
    const QByteArray sql = QByteArrayLiteral("SELECT user_name, salt, pwd_hash, iterations FROM ") +
                           kAccountTable + " WHERE user_name = ?";
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &st.s, nullptr);
    // A prepare failure, such as a missing account table, gives NoAccounts. It gives Locked
    // instead when either the returned code or the connection's extended code shows a lock.
    if (rc != SQLITE_OK)
        return locked(rc) || locked(sqlite3_extended_errcode(db)) ? AuthResult::Locked
                                                                  : AuthResult::NoAccounts;
    const QByteArray name = user.trimmed().toUtf8();
    sqlite3_bind_text(st.s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(st.s);
    if (locked(rc))
        return AuthResult::Locked;
    // An unknown user (no row) and any other step error both give Rejected.
    if (rc != SQLITE_ROW)
        return AuthResult::Rejected;
    const auto text = [&](int col) {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st.s, col)),
                          sqlite3_column_bytes(st.s, col));
    };
    const QByteArray expected = text(2);
    // Re-derives the key with the row's own salt text and iteration count. A wrong password gives
    // different hex and so Rejected.
    if (digest(password, text(1), sqlite3_column_int(st.s, 3)) != expected)
        return AuthResult::Rejected;
    // The stored spelling is written back only on success, and only when a pointer was passed.
    if (canonicalName)
        *canonicalName = QString::fromUtf8(text(0));
    return AuthResult::Accepted;
}

bool isSystemManager(const QString& user) {
    // A trimmed comparison that ignores case, done by Qt rather than by the engine's collation.
    return user.trimmed().compare(QLatin1String(kSystemManager), Qt::CaseInsensitive) == 0;
}

} // namespace db::sqlite
