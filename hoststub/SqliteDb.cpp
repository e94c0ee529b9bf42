/*
 * Wraps the SQLite C interface for the host builder: Database opens or creates a read-write file,
 * ReadOnlyDatabase opens an existing file for reading, and Statement prepares one SQL text on a
 * handle it borrows, for repeated binding and running. Every engine failure becomes a HostError
 * that carries the engine's message and, where there is one, the first 120 characters of the SQL.
 * Both database kinds set a five-second busy timeout, so a lock held by another process is waited
 * for instead of failing at once. A Statement only borrows its handle, so it must be destroyed
 * before the Database it was prepared on.
 */
#include "SqliteDb.h"

#include "Host.h"
#include "platform/db/sqlite/Functions.h"

#include <sqlite3.h>

namespace hoststub::detail {
namespace {

// Reads the handle's most recent error, so it must run before any other call on db replaces that
// message; it never returns.
[[noreturn]] void fail(sqlite3* db, const QString& what) {
    throw HostError(what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace

// The SQL text is kept only so that run() can quote it in its error; passing the byte length
// spares SQLite a scan for a terminator.
Statement::Statement(sqlite3* db, const QString& sql) : mDb(db), mSql(sql) {
    const QByteArray text = sql.toUtf8();
    // Only the first 120 characters of the SQL go into the message, so a long create batch does
    // not flood the error text.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &mStmt, nullptr) != SQLITE_OK)
        fail(db, QStringLiteral("Preparing \"%1\"").arg(sql.left(120)));
}

Statement::~Statement() {
    sqlite3_finalize(mStmt);
}

// A null QString binds SQL NULL, but an empty non-null one binds empty text; SQLITE_TRANSIENT
// makes SQLite copy the bytes, because text is destroyed when this call ends.
void Statement::bind(int index, const QString& value) {
    if (value.isNull()) {
        bindNull(index);
        return;
    }
    const QByteArray text = value.toUtf8();
    sqlite3_bind_text(mStmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void Statement::bind(int index, int value) {
    sqlite3_bind_int(mStmt, index, value);
}

void Statement::bind(int index, double value) {
    sqlite3_bind_double(mStmt, index, value);
}

// Dispatches on the variant's exact type: only Int and Double keep a numeric binding, and every
// other type, bool and dates included, is bound as the text QVariant::toString() gives.
void Statement::bind(int index, const QVariant& value) {
    if (value.isNull())
        bindNull(index);
    else if (value.typeId() == QMetaType::Int)
        bind(index, value.toInt());
    else if (value.typeId() == QMetaType::Double)
        bind(index, value.toDouble());
    else
        bind(index, value.toString());
}

void Statement::bindNull(int index) {
    sqlite3_bind_null(mStmt, index);
}

// Steps once, and SQLITE_ROW counts as success, so for a query only the first row is reached. The
// error text is captured before the reset, which can change it. Reset and clear_bindings run even
// on failure, so the statement can be reused and any parameter not bound next time is NULL.
void Statement::run() {
    const int rc = sqlite3_step(mStmt);
    const bool failed = rc != SQLITE_DONE && rc != SQLITE_ROW;
    const QString error = failed ? QString::fromUtf8(sqlite3_errmsg(mDb)) : QString();
    sqlite3_reset(mStmt);
    sqlite3_clear_bindings(mStmt);
    if (failed)
        throw HostError(QStringLiteral("Running \"%1\": %2").arg(mSql.left(120), error));
}

// sqlite3_open_v2 can hand back a handle even when it fails, so that handle is closed before
// throwing, because no destructor runs for a constructor that throws.
Database::Database(const QString& path) {
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const QString message = QStringLiteral("Cannot create the host database %1: %2")
                                    .arg(path, QString::fromUtf8(sqlite3_errmsg(mDb)));
        sqlite3_close(mDb);
        mDb = nullptr;
        throw HostError(message);
    }
    // A workstation's write is waited for, as the program waits.
    sqlite3_busy_timeout(mDb, 5000);
    // Text keys are ordered by the engine's own case-blind comparison.
    static const QString builder = QStringLiteral("QV");
    // Being static, builder outlives this constructor, so the pointer stays valid for as long as
    // the registered functions may use it.
    db::sqlite::registerFunctions(mDb, &builder);
}

Database::~Database() {
    sqlite3_close(mDb);
}

// Runs every semicolon-separated statement in sql with no row callback, so result rows are
// discarded; SQLite allocates the error text, which must be freed with sqlite3_free.
void Database::exec(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    char* message = nullptr;
    if (sqlite3_exec(mDb, text.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString error = QString::fromUtf8(message);
        sqlite3_free(message);
        throw HostError(QStringLiteral("Running \"%1\": %2").arg(sql.left(120), error));
    }
}

// Without SQLITE_OPEN_CREATE, a missing file is an error instead of a new empty database.
ReadOnlyDatabase::ReadOnlyDatabase(const QString& path) {
    if (sqlite3_open_v2(path.toUtf8().constData(), &mDb, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        const QString message = QStringLiteral("Cannot read the host file %1: %2")
                                    .arg(path, QString::fromUtf8(sqlite3_errmsg(mDb)));
        sqlite3_close(mDb);
        mDb = nullptr;
        throw HostError(message);
    }
    sqlite3_busy_timeout(mDb, 5000);
}

ReadOnlyDatabase::~ReadOnlyDatabase() {
    sqlite3_close(mDb);
}

// The statement is finalized before the final result code is checked, so it is not leaked when a
// step fails; a NULL value comes back as an empty entry, since its text pointer is null and its
// length zero.
QStringList ReadOnlyDatabase::column(const QString& sql) const {
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(mDb, text.constData(), -1, &st, nullptr) != SQLITE_OK)
        fail(mDb, QStringLiteral("Cannot read the host file"));
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                 sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        fail(mDb, QStringLiteral("Cannot read the host file"));
    return out;
}

} // namespace hoststub::detail
