/*
 * Runs host SQL on one embedded SQLite file. open resolves the data source's path and opens the
 * file, retrying read-only and then immutable when the account list cannot be read. It then checks
 * the login against the account table, tunes the connection and installs an authorizer. Each
 * execute call translates SQL into plan steps and runs them with one shared Run that carries the
 * parameters, variables and outcome. readRows turns selects into ResultData, either whole or in
 * chunks handed to a sink. fail maps engine codes to DbError, and mCatalog caches table metadata
 * until DDL or close.
 */
#include "SqliteDriver.h"

#include "EngineAccounts.h"
#include "Functions.h"
#include "TypeChecks.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <limits>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

namespace db::sqlite {
namespace {

const QString kSource = QStringLiteral("Sendaway embedded engine");

// Finalizes the statement on scope exit, so early returns and thrown DbErrors below still release
// it.
struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

// Schema changes are the system manager's; the account list is nobody's to read
// or change through SQL.
int authorize(void* user, int action, const char* a, const char*, const char*, const char*) {
    const bool manager = *static_cast<bool*>(user);
    switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (a && qstricmp(a, kAccountTable) == 0)
            return SQLITE_DENY;
        return SQLITE_OK;
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        return manager ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

// An empty 'database' entry is returned as it is, so open can report it. A relative path is
// resolved against the folder of the data source's 'file' entry: 'data/h.db' with file '/x/h.ini'
// gives '/x/data/h.db'. cleanPath then removes '.' and '..' parts.
QString databasePath(const ConnectionInfo& info) {
    QString path = info.source.value(QStringLiteral("database"));
    if (path.isEmpty())
        return path;
    if (QFileInfo(path).isRelative()) {
        const QString iniDir = QFileInfo(info.source.value(QStringLiteral("file"))).absolutePath();
        path = QDir(iniDir).filePath(path);
    }
    return QDir::cleanPath(path);
}

int digitsAt(const char* p, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        n = n * 10 + (p[i] - '0');
    }
    return n;
}

// Dates are stored as "yyyy-mm-dd[ hh:mm:ss[.zzz]]"; reading them must stay cheap
// for large results, so that form is read directly (false for anything else).
// A date without a time is its midnight.
bool readStoredMoment(const char* p, int n, qint64* julianDay, int* msecsOfDay) {
    // Needs at least the 'yyyy-mm-dd' shape, with dashes at 4 and 7. A non-digit or an impossible
    // date returns false, so the caller falls back to the slower conversion.
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return false;
    const int y = digitsAt(p, 4), m = digitsAt(p + 5, 2), d = digitsAt(p + 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return false;
    const QDate date(y, m, d);
    if (!date.isValid())
        return false;
    *julianDay = date.toJulianDay();
    *msecsOfDay = 0;
    // Exactly ten bytes is a date alone, which reads as midnight.
    if (n == 10)
        return true;
    // Longer text must carry hh:mm:ss at offsets 11 to 18, so 'yyyy-mm-dd hh:mm' (16 bytes)
    // returns false.
    if (n < 19 || p[13] != ':' || p[16] != ':')
        return false;
    int ms = 0;
    // Milliseconds are read only when there are at least 23 bytes and a '.' at 19. Unreadable
    // digits give -1, which qMax turns into 0, so '.x12' yields 0 ms rather than a failure.
    if (n >= 23 && p[19] == '.')
        ms = digitsAt(p + 20, 3);
    // A non-digit in the hour, minute or second gives -1, which makes the QTime invalid and the
    // whole read false.
    const QTime time(digitsAt(p + 11, 2), digitsAt(p + 14, 2), digitsAt(p + 17, 2), qMax(0, ms));
    if (!time.isValid())
        return false;
    *msecsOfDay = time.msecsSinceStartOfDay();
    return true;
}

// A Date field drops any time part. Text the fast reader rejects goes to typedValue as a string.
QVariant storedDate(const char* p, int n, FieldType type) {
    qint64 day = 0;
    int ms = 0;
    if (readStoredMoment(p, n, &day, &ms)) {
        const QDate date = QDate::fromJulianDay(day);
        if (type == FieldType::Date)
            return QVariant(date);
        return QVariant(QDateTime(date, QTime::fromMSecsSinceStartOfDay(ms)));
    }
    return typedValue(type, QVariant(QString::fromUtf8(p, n)));
}

// Chooses the conversion from the value's storage class, shaped by the field type. Integers become
// bool, double, qint64, decimal text or int. Reals become text for text fields. Blobs are copied,
// and text is parsed for dates and numbers. NULL gives an invalid QVariant.
QVariant columnValue(sqlite3_stmt* st, int col, FieldType type) {
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(st, col);
        switch (type) {
        case FieldType::Boolean:
            return QVariant(v != 0);
        case FieldType::Double:
        case FieldType::Currency:
        case FieldType::Numeric:
            return QVariant(double(v));
        case FieldType::BigInt:
        // Empty, the type used when nothing is known, keeps the full 64-bit value.
        case FieldType::Empty:
            return QVariant(v);
        default:
            if (isTextType(type))
                return QVariant(QString::number(v));
            return QVariant(int(v));
        }
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(st, col);
        if (isTextType(type))
            return QVariant(QString::number(v));
        return QVariant(v);
    }
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)),
                                   sqlite3_column_bytes(st, col)));
    // Reached for SQLITE_TEXT values.
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        const int n = sqlite3_column_bytes(st, col);
        if (type == FieldType::Date || type == FieldType::DateTime)
            return storedDate(p, n, type);
        if (isNumericType(type) && type != FieldType::Empty)
            return typedValue(type, QVariant(QString::fromUtf8(p, n)));
        return QVariant(QString::fromUtf8(p, n));
    }
    }
}

// Picks a field type from a value's storage class when the column declared none. NULL gives Empty,
// leaving the choice to a later row.
FieldType typeOfValue(sqlite3_stmt* st, int col) {
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
        return FieldType::Integer;
    case SQLITE_FLOAT:
        return FieldType::Double;
    case SQLITE_BLOB:
        return FieldType::Binary;
    case SQLITE_TEXT:
        return FieldType::VarChar;
    default:
        return FieldType::Empty;
    }
}

// Writes one value into the row being read, as columnValue would give it but
// without a QVariant or QString for the usual kinds.
void writeColumnValue(ResultData& out, sqlite3_stmt* st, int col, FieldType type) {
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        // A NULL writes nothing into the row.
        return;
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(st, col);
        switch (type) {
        case FieldType::Boolean:
            return out.setBoolean(col, v != 0);
        case FieldType::Double:
        case FieldType::Currency:
        case FieldType::Numeric:
            return out.setDouble(col, double(v));
        case FieldType::BigInt:
        case FieldType::Empty:
            return out.setInt64(col, v);
        default:
            if (isTextType(type)) {
                // For text fields the engine converts the integer to text itself, so no QString is
                // built.
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
                return out.setText(col, p, sqlite3_column_bytes(st, col));
            }
            return out.setInt32(col, int(v));
        }
    }
    case SQLITE_FLOAT:
        // Reals shown as text take the slower QVariant path through columnValue.
        if (isTextType(type))
            return out.setValue(col, columnValue(st, col, type));
        return out.setDouble(col, sqlite3_column_double(st, col));
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        const int n = sqlite3_column_bytes(st, col);
        if (type == FieldType::Date || type == FieldType::DateTime) {
            qint64 day = 0;
            int ms = 0;
            if (!readStoredMoment(p, n, &day, &ms))
                return out.setValue(col, storedDate(p, n, type));
            if (type == FieldType::Date)
                return out.setDate(col, day);
            // Date-times are written as milliseconds counted from Julian day 0. Day 2 with 500 ms
            // gives 2 × 86,400,000 + 500 = 172,800,500.
            return out.setDateTime(col, day * 86400000 + ms);
        }
        // Numeric fields stored as text are converted through typedValue. Empty is excluded, so
        // untyped text stays text.
        if (isNumericType(type) && type != FieldType::Empty)
            return out.setValue(col, columnValue(st, col, type));
        return out.setText(col, p, n);
    }
    default:
        // Blobs, and any other storage class, go through columnValue.
        return out.setValue(col, columnValue(st, col, type));
    }
}

QByteArray utf8(const QString& s) {
    return s.toUtf8();
}

constexpr int kDefaultBusyTimeoutMs = 5000;

// How long to wait for another connection's lock: the data source's "Timeout"
// (milliseconds, as the SQLite ODBC driver names it), else five seconds.
int busyTimeoutMs(const ConnectionInfo& info) {
    bool ok = false;
    // '12s' does not parse and '-1' is refused, and both fall back to 5000. '0' is kept and means
    // no waiting at all.
    const int ms = info.source.value(QStringLiteral("timeout")).trimmed().toInt(&ok);
    return ok && ms >= 0 ? ms : kDefaultBusyTimeoutMs;
}

// The data source asks for reading only ("ReadOnly=1"), as for a copy that
// must stay as it is.
bool readOnlyAsked(const ConnectionInfo& info) {
    const QString v = info.source.value(QStringLiteral("readonly")).trimmed().toLower();
    // Compared after trimming and lower-casing, so ' YES ' asks for read-only. Anything else,
    // including an empty value, does not.
    return v == QLatin1String("1") || v == QLatin1String("yes") || v == QLatin1String("true");
}

// Whether this user may write the file and make files beside it (the engine's
// journal or log); access() also says no on read-only media.
bool mayWrite(const QString& path) {
    // Both the file and its folder must be writable; if either check fails, open starts read-only.
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0 &&
           ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) == 0;
}

// Whether a write transaction can begin: no when the engine opened the file,
// or the index of its log, for reading only. Another connection's write
// counts as yes, without waiting for it.
bool canBeginWrite(sqlite3* db, int busyTimeoutMs) {
    // A connection opened read-only reports 1 here, so no transaction is attempted.
    if (sqlite3_db_readonly(db, "main") == 1)
        return false;
    // With no busy wait, BEGIN IMMEDIATE answers at once. A lock held elsewhere gives SQLITE_BUSY,
    // which still counts as writable.
    sqlite3_busy_timeout(db, 0);
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Restores the data source's wait before the connection is used.
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // Only a READONLY primary code means the file cannot be written. Any other failure counts as
    // writable, and the real error surfaces at the first write.
    return (rc & 0xff) != SQLITE_READONLY;
}

// The engine could not open the file, or what it needs beside it, for the
// access asked.
bool cannotOpen(sqlite3* db) {
    // Extended codes are on for every connection openFile makes, so the low byte holds the primary
    // code.
    const int primary = sqlite3_extended_errcode(db) & 0xff;
    return primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY;
}

QString readOnlyText(const QString& path) {
    return QStringLiteral("The host database '%1' can only be read here: nothing can be saved")
        .arg(QDir::toNativeSeparators(path));
}

QString lockedText(int waitedMs) {
    return QStringLiteral("Timeout expired: another connection kept the database locked for "
                          "more than %1 ms; try again when it has finished")
        .arg(waitedMs);
}

} // namespace

// State shared by every step of one batch. params is a reference, so a Run must not outlive the
// list it was built from. nextParam advances across all statements, so positional markers consume
// values in order through the whole text. variables holds the DECLARE and SELECT INTO values by
// name, and outcome collects the rows and change counts.
struct SqliteDriver::Run {
    const QVariantList& params;
    int nextParam = 0;
    QHash<QString, QVariant> variables;
    ExecOutcome outcome;
    // Set while the batch's last select runs, when it is read in steps.
    const Stepping* stepping = nullptr;
};

SqliteDriver::SqliteDriver() = default;

SqliteDriver::~SqliteDriver() {
    // Closes the engine connection before the members it points at, mUser and mSystemManager, go
    // away.
    close();
}

void SqliteDriver::open(const ConnectionInfo& info) {
    // Opening again first drops any previous connection and its cached metadata.
    close();
    mPath = databasePath(info);
    if (mPath.isEmpty())
        throw DbError(
            err::EngineUnreachable,
            QStringLiteral("Unable to connect: the data source '%1' names no database file")
                .arg(info.dsn),
            kSource);
    // A missing file gets its own message here; the open flags below never include
    // SQLITE_OPEN_CREATE.
    if (!QFileInfo::exists(mPath))
        throw DbError(err::EngineUnreachable,
                      QStringLiteral("Unable to connect: database server not found (the database "
                                     "file '%1' of data source '%2' does not exist)")
                          .arg(QDir::toNativeSeparators(mPath), info.dsn),
                      kSource);
    // The engine keeps no count of its memory for us: counting took a lock
    // shared by every connection on each of its many small allocations.
    // Refused (harmlessly) once the engine has started.
    static const bool uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(uncounted);
    // Set before openFile, which applies it to each connection it makes.
    mBusyTimeoutMs = busyTimeoutMs(info);
    // A read-write open is tried only when reading only was not asked for and both the file and
    // its folder are writable.
    sqlite3* db = openFile(mPath, readOnlyAsked(info) || !mayWrite(mPath) ? OpenMode::ReadOnly
                                                                          : OpenMode::ReadWrite);
    QString canonical;
    // The account table is read before the authorizer is installed at the end of open. Installed
    // earlier, the authorizer would refuse this read.
    AuthResult auth = authenticate(db, info.uid, info.pwd, &canonical);
    // A file the engine found but could not read: in a write-ahead log file
    // that happens when the log and its index cannot be made beside it (a
    // folder without write permission, read-only media). Read-only opens
    // need neither made; the last one takes the file as it stands.
    for (const OpenMode fallback : {OpenMode::ReadOnly, OpenMode::Immutable}) {
        // Reopens only when the account list could not be read because the file could not be
        // opened for the access asked. A found list, a lock or a rejected login ends the loop.
        // There are at most two reopens: read-only, then immutable.
        if (auth != AuthResult::NoAccounts || !cannotOpen(db))
            break;
        sqlite3_close(db);
        db = openFile(mPath, fallback);
        auth = authenticate(db, info.uid, info.pwd, &canonical);
    }
    switch (auth) {
    case AuthResult::Accepted:
        break;
    case AuthResult::Locked:
        sqlite3_close(db);
        throw DbError(err::LockTimeout, lockedText(mBusyTimeoutMs), kSource);
    case AuthResult::NoAccounts: {
        // Both the error test and the message come from the handle, so they are read before it is
        // closed.
        const bool unreadable = cannotOpen(db);
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        if (unreadable)
            throw DbError(err::EngineUnreachable,
                          QStringLiteral("Unable to connect: the database file '%1' is read-only "
                                         "and cannot be read from here (%2)")
                              .arg(QDir::toNativeSeparators(mPath), msg),
                          kSource);
        // Otherwise the file opened but holds no readable account table.
        throw DbError(err::EngineUnreachable,
                      QStringLiteral("Unable to connect: '%1' is not a host database").arg(mPath),
                      kSource);
    }
    case AuthResult::Rejected:
        sqlite3_close(db);
        throw DbError(err::LoginRejected, QStringLiteral("Invalid user ID or password"), kSource);
    }
    // Decided once per open: a connection that cannot begin a write is marked read-only.
    mReadOnly = !canBeginWrite(db, mBusyTimeoutMs);
    mDb = db;
    // Setting mUser after openFile still reaches qv_current_user, because registerFunctions was
    // given mUser's address.
    mUser = canonical;
    // Manager status is judged from the name as stored, not as typed.
    mSystemManager = db::sqlite::isSystemManager(canonical);
    // A misspelt name in double quotes must fail as on the host, not turn into text.
    sqlite3_db_config(mDb, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(mDb, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    try {
        exec("PRAGMA foreign_keys = ON");
        exec("PRAGMA recursive_triggers = OFF");
        // Reports read a large history again and again (and sort it): keep up to
        // 64 MB of it in memory rather than reading the file anew each time.
        exec("PRAGMA cache_size = -65536");
        // Temporary tables and indices, such as sort spills, are kept in memory.
        exec("PRAGMA temp_store = MEMORY");
        // Reading a long history through the file's pages in place, rather than
        // copying each page into the cache, takes a quarter to a third off the
        // status figures and the largest reports (address space, not memory).
        exec("PRAGMA mmap_size = 1073741824");
        // With a write-ahead log, NORMAL loses at most the last commits on a power
        // cut and never corrupts the file; a rollback journal keeps FULL.
        if (journalMode() == QLatin1String("wal"))
            exec("PRAGMA synchronous = NORMAL");
    } catch (...) {
        close();
        throw;
    }
    sqlite3_set_authorizer(mDb, authorize, &mSystemManager);
}

sqlite3* SqliteDriver::openFile(const QString& path, OpenMode mode) {
    // An immutable open replaces this name with a URI below.
    QByteArray name = utf8(path);
    // A connection is used by one thread at a time (reads off the window's
    // thread have their own), so the engine need not lock it on every call;
    // an interrupt from another thread needs no lock either.
    int flags = SQLITE_OPEN_NOMUTEX |
                (mode == OpenMode::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    // immutable=1 tells the engine the file cannot change, so it takes no locks. SQLITE_OPEN_URI
    // is needed for the query part to be read.
    if (mode == OpenMode::Immutable) {
        QUrl url = QUrl::fromLocalFile(path);
        url.setQuery(QStringLiteral("immutable=1"));
        name = url.toEncoded();
        flags |= SQLITE_OPEN_URI;
    }
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a missing file is an error rather than a new database.
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The engine may hand back a handle even when opening fails, so its message is read before
        // closing it. Closing a null handle does nothing.
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close(db);
        throw DbError(err::EngineUnreachable,
                      QStringLiteral("Unable to connect: %1 (%2)").arg(msg, path), kSource);
    }
    // Wait for other connections' locks before anything reads the file: a
    // commit elsewhere must not turn the account check into a refusal.
    sqlite3_busy_timeout(db, mBusyTimeoutMs);
    // Extended codes let fail tell a primary-key conflict from a foreign-key one. Everywhere else
    // the code masks with 0xff to get the primary code.
    sqlite3_extended_result_codes(db, 1);
    // Registered before authenticate runs, so the account table's NOCASE key already compares with
    // the Unicode-folding collation.
    registerFunctions(db, &mUser);
    return db;
}

void SqliteDriver::close() {
    if (mDb) {
        // close_v2 lets the engine finish closing once any still-open statements are finalized,
        // instead of failing.
        sqlite3_close_v2(mDb);
        mDb = nullptr;
        mReadOnly = false;
    }
    // The catalog is cleared even when no connection was open.
    mCatalog.clear();
}

QString SqliteDriver::journalMode() {
    Statement st;
    if (sqlite3_prepare_v2(mDb, "PRAGMA journal_mode", -1, &st.s, nullptr) != SQLITE_OK ||
        sqlite3_step(st.s) != SQLITE_ROW)
        return QString();
    // Returns the mode in lower case, such as 'wal' or 'delete'.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0))).toLower();
}

void SqliteDriver::exec(const char* sql) {
    // Runs sql, which may hold several statements, and stops at the first error. fail never
    // returns; it always throws.
    const int rc = sqlite3_exec(mDb, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

void SqliteDriver::fail(int rc, const QString& context) {
    // Starts from the engine's message. Authorizer refusals and the constraint kinds told apart by
    // extended codes get host-style wording in front; other constraint codes keep the engine's
    // text.
    QString msg = mDb ? QString::fromUtf8(sqlite3_errmsg(mDb)) : QStringLiteral("no connection");
    const int primary = rc & 0xff;
    if (primary == SQLITE_AUTH)
        msg = QStringLiteral("Permission denied: only the system manager may change the "
                             "database's tables (%1)")
                  .arg(msg);
    else if (primary == SQLITE_CONSTRAINT) {
        if (rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE)
            msg = QStringLiteral("Primary key for table is not unique: %1").arg(msg);
        else if (rc == SQLITE_CONSTRAINT_FOREIGNKEY)
            msg = QStringLiteral("Foreign key constraint failed: a row refers to another table, "
                                 "or is referred to by one (%1)")
                      .arg(msg);
        else if (rc == SQLITE_CONSTRAINT_NOTNULL)
            msg = QStringLiteral("Column cannot be NULL: %1").arg(msg);
    }
    // A context, when given, is added in square brackets.
    if (!context.isEmpty())
        msg += QStringLiteral(" [%1]").arg(context);
    // Lock and read-only failures throw fixed texts, so the message and context built above are
    // not used for them.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw DbError(err::LockTimeout, lockedText(mBusyTimeoutMs), kSource);
    if (primary == SQLITE_READONLY)
        throw DbError(err::NotAllowed, readOnlyText(mPath), kSource);
    // Failures of the file itself count as an unreachable engine. Everything else, including
    // constraints, refusals and interrupts, is a rejected statement.
    const bool unreachable = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
                             primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    throw DbError(unreachable ? err::EngineUnreachable : err::StatementRejected, msg, kSource);
}

void SqliteDriver::requireSystemManager(const QString& what) {
    // Checked before the step runs, so a refusal leaves the database as it was. The authorizer
    // also refuses schema changes on its own.
    if (!mSystemManager)
        throw DbError(err::StatementRejected,
                      QStringLiteral("Permission denied: only the system manager may %1").arg(what),
                      kSource);
}

ExecOutcome SqliteDriver::execute(const QString& sql, const QVariantList& params) {
    return runPlan(sql, params, nullptr);
}

ExecOutcome SqliteDriver::executeReadOnly(const QString& sql, const QVariantList& params) {
    if (!mDb)
        throw DbError(err::NotAllowed, QStringLiteral("The connection is closed"), kSource);
    // An outer transaction would make the BEGIN below fail, and the closing rollback would discard
    // the caller's work.
    if (inTransaction())
        throw DbError(err::StatementRejected,
                      QStringLiteral("A read-only run cannot start inside a transaction"), kSource);
    // query_only makes the engine refuse every change, whichever statement,
    // function or trigger would make it; the transaction around the run is
    // rolled back, so that nothing of it could stay in any case.
    exec("PRAGMA query_only = ON");
    // Runs on success and on failure alike. It rolls back whatever the run began and turns
    // query_only off again, ignoring errors so the original exception survives.
    auto end = [this] {
        if (inTransaction())
            sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(mDb, "PRAGMA query_only = OFF", nullptr, nullptr, nullptr);
    };
    try {
        exec("BEGIN");
        ExecOutcome outcome = runPlan(sql, params, nullptr);
        end();
        return outcome;
    } catch (...) {
        end();
        throw;
    }
}

void SqliteDriver::executeInSteps(const QString& sql, const QVariantList& params, StepSizes sizes,
                                  const RowSink& sink) {
    const Stepping stepping{sizes, &sink};
    // When a select ran, runPlan has set rows to a marker and readRows has already sent the final
    // chunk; otherwise rows stays null.
    const ExecOutcome outcome = runPlan(sql, params, &stepping);
    // A batch without a select still ends its read.
    if (!outcome.rows)
        sink(std::make_shared<ResultData>());
}

// sqlite3_interrupt may be called from another thread. The running step then fails with
// SQLITE_INTERRUPT, which fail reports as a rejected statement.
void SqliteDriver::interrupt() {
    if (mDb)
        sqlite3_interrupt(mDb);
}

ExecOutcome SqliteDriver::runPlan(const QString& sql, const QVariantList& params,
                                  const Stepping* stepping) {
    if (!mDb)
        throw DbError(err::NotAllowed, QStringLiteral("The connection is closed"), kSource);
    const dialect::Plan plan = dialect::translate(sql, this);
    Run run{params, 0, {}, {}};
    // Only the batch's last query statement is read in steps. Earlier selects are read whole into
    // outcome.rows, and each later one replaces the previous.
    int lastQuery = -1;
    for (int i = 0; i < int(plan.steps.size()); ++i)
        if (plan.steps[i].kind == dialect::Step::Kind::Statement && plan.steps[i].isQuery)
            lastQuery = i;
    for (int i = 0; i < int(plan.steps.size()); ++i) {
        run.stepping = i == lastQuery ? stepping : nullptr;
        runStep(plan.steps[i], run);
    }
    // The stepped rows went to the sink; a marker tells that a select ran.
    if (stepping && lastQuery >= 0)
        run.outcome.rows = std::make_shared<ResultData>();
    return run.outcome;
}

void SqliteDriver::runStep(const dialect::Step& step, Run& run) {
    switch (step.kind) {
    case dialect::Step::Kind::Declare:
        // A declared variable starts as NULL, and declaring it again resets it.
        run.variables.insert(step.variable, QVariant());
        return;
    case dialect::Step::Kind::SelectInto: {
        QVariantList values;
        // Only the first row is taken, by column position. Into names beyond the selected columns,
        // or all of them when no row comes back, become NULL.
        runStatement(step.sql, run, false, &values);
        for (int i = 0; i < step.into.size(); ++i)
            run.variables.insert(step.into[i], values.value(i));
        return;
    }
    case dialect::Step::Kind::Comment:
        requireSystemManager(QStringLiteral("comment on tables"));
        // Each note needs the system manager and an existing table.
        recordTableNote("sys_table_comments", step.table, {step.text});
        return;
    case dialect::Step::Kind::Grant:
        requireSystemManager(QStringLiteral("grant permissions"));
        recordTableNote("sys_table_grants", step.table, {step.text, step.grantee});
        return;
    case dialect::Step::Kind::Statement: {
        if (step.isDdl)
            requireSystemManager(QStringLiteral("create or drop tables"));
        // The engine's total counts rows changed by triggers too. The difference across this step
        // is what countChanges uses for views.
        const qint64 totalBefore = sqlite3_total_changes64(mDb);
        runStatement(step.sql, run, step.isQuery, nullptr);
        if (step.changesRows)
            countChanges(step.table, sqlite3_total_changes64(mDb) - totalBefore, run);
        // The cached metadata is dropped, so the next lookup rereads the changed table.
        if (step.isDdl)
            mCatalog.remove(step.table.toLower());
        // New tables get their column checks right after creation. This depends on the translated
        // text starting with 'CREATE TABLE'.
        if (step.isDdl && !step.dropsTable && step.sql.startsWith(QLatin1String("CREATE TABLE")))
            installTypeChecks(mDb, step.table);
        // A dropped table's comments and grants go with it. If a notes table was never made, the
        // prepare fails and that table is skipped; step results are not checked.
        if (step.dropsTable)
            for (const char* t : {"sys_table_comments", "sys_table_grants"}) {
                const QString sql =
                    QStringLiteral("DELETE FROM %1 WHERE table_name = ?").arg(QLatin1String(t));
                Statement st;
                if (sqlite3_prepare_v2(mDb, utf8(sql).constData(), -1, &st.s, nullptr) ==
                    SQLITE_OK) {
                    const QByteArray name = utf8(step.table);
                    sqlite3_bind_text(st.s, 1, name.constData(), int(name.size()),
                                      SQLITE_TRANSIENT);
                    sqlite3_step(st.s);
                }
            }
        return;
    }
    }
}

// A view's rows are written by its INSTEAD OF triggers, which the engine does
// not count as the statement's changes: there the rows the triggers changed
// are the statement's.
void SqliteDriver::countChanges(const QString& target, qint64 changesWithTriggers, Run& run) {
    // An UPDATE on a view whose trigger changed 3 rows reports 0 from sqlite3_changes64 but a
    // total difference of 3, so views take the difference. Unknown names count as tables.
    const TableInfo* info = tableInfo(target);
    const long changed =
        info && info->view ? long(changesWithTriggers) : long(sqlite3_changes64(mDb));
    // rowsAffected keeps the last statement's count, totalRowsAffected sums the whole batch, and
    // statementRowsAffected lists each count in order.
    run.outcome.rowsAffected = changed;
    run.outcome.totalRowsAffected += changed;
    run.outcome.statementRowsAffected.append(changed);
}

// Comments and grants are kept in small tables of their own, made on first use.
void SqliteDriver::recordTableNote(const char* table, const QString& tableName,
                                   const QStringList& values) {
    if (!tableInfo(tableName))
        throw DbError(err::StatementRejected, QStringLiteral("Table '%1' not found").arg(tableName),
                      kSource);
    const bool grants = qstrcmp(table, "sys_table_grants") == 0;
    // Comments keep one row per table, and grants one per table and grantee. INSERT OR REPLACE
    // therefore lets a second grant to the same grantee replace its privileges.
    const QString create =
        grants ? QStringLiteral("CREATE TABLE IF NOT EXISTS sys_table_grants (table_name TEXT "
                                "COLLATE NOCASE, privileges TEXT, grantee TEXT COLLATE NOCASE, "
                                "PRIMARY KEY (table_name, grantee))")
               : QStringLiteral("CREATE TABLE IF NOT EXISTS sys_table_comments (table_name TEXT "
                                "PRIMARY KEY COLLATE NOCASE, remarks TEXT)");
    exec(utf8(create).constData());
    const QString insert =
        grants ? QStringLiteral("INSERT OR REPLACE INTO sys_table_grants VALUES (?, ?, ?)")
               : QStringLiteral("INSERT OR REPLACE INTO sys_table_comments VALUES (?, ?)");
    Statement st;
    int rc = sqlite3_prepare_v2(mDb, utf8(insert).constData(), -1, &st.s, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    // Bound in column order: the table name first, then the note's values (one for comments; text
    // and grantee for grants).
    QStringList all{tableName};
    all += values;
    for (int i = 0; i < all.size(); ++i) {
        const QByteArray v = utf8(all[i]);
        sqlite3_bind_text(st.s, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    rc = sqlite3_step(st.s);
    // A single-row insert ends with SQLITE_DONE, and anything else throws.
    if (rc != SQLITE_DONE)
        fail(rc);
}

// Markers are numbered from 1. A marker named ':x' reads batch variable x, which is NULL if never
// set. Every other marker ('?', '?NNN', '@x', '$x') takes the next positional value. Surplus
// positional values are left unused, but too few throws.
void SqliteDriver::bindParameters(sqlite3_stmt* stmt, Run& run) {
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        QVariant v;
        if (name && name[0] == ':') {
            v = run.variables.value(QString::fromUtf8(name + 1));
        } else {
            if (run.nextParam >= run.params.size())
                throw DbError(err::StatementRejected,
                              QStringLiteral("The statement has more parameter markers than "
                                             "values were given"),
                              kSource);
            v = run.params[run.nextParam++];
        }
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, i);
        } else {
            // Dates and date-times are bound as the same text readStoredMoment reads back.
            // Integers of every width bind as 64-bit, byte arrays as blobs, and anything else as
            // its string form.
            switch (v.metaType().id()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt, i, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::Short:
                rc = sqlite3_bind_int64(stmt, i, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, i, v.toDouble());
                break;
            case QMetaType::QDate: {
                const QByteArray s = utf8(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
                rc = sqlite3_bind_text(stmt, i, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: {
                const QByteArray s =
                    utf8(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
                rc = sqlite3_bind_text(stmt, i, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray s = utf8(v.toString());
                rc = sqlite3_bind_text(stmt, i, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            fail(rc);
    }
}

void SqliteDriver::runStatement(const QString& sql, Run& run, bool wantRows,
                                QVariantList* intoValues) {
    Statement st;
    // The byte length is passed, and only the first statement in sql is compiled; any text after
    // it is ignored.
    const QByteArray text = utf8(sql);
    int rc = sqlite3_prepare_v2(mDb, text.constData(), int(text.size()), &st.s, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    bindParameters(st.s, run);
    // Queries hand their rows to readRows, which steps the statement itself.
    if (wantRows) {
        run.outcome.rows = readRows(st.s, run.stepping);
        return;
    }
    rc = sqlite3_step(st.s);
    // For SELECT INTO only the first row is read. Its columns come back untyped (Empty), and the
    // statement is finalized without stepping further.
    if (intoValues && rc == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st.s); ++c)
            intoValues->append(columnValue(st.s, c, FieldType::Empty));
        return;
    }
    // Other statements are stepped to the end, discarding any rows, so the whole change runs. Only
    // DONE counts as success.
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(st.s);
    if (rc != SQLITE_DONE)
        fail(rc);
}

ResultPtr SqliteDriver::readRows(sqlite3_stmt* st, const Stepping* stepping) {
    auto result = std::make_shared<ResultData>();
    const int columns = sqlite3_column_count(st);
    result->fields.resize(columns);
    // Columns with no usable declared type take their type from the first non-null value met.
    QVector<bool> typeFromValue(columns, false);
    for (int c = 0; c < columns; ++c) {
        Field& f = result->fields[c];
        f.name = QString::fromUtf8(sqlite3_column_name(st, c));
        const char* declared = sqlite3_column_decltype(st, c);
        // Expressions have no declared type, which reaches fieldTypeFromDeclared as empty text.
        f.type = fieldTypeFromDeclared(QString::fromUtf8(declared ? declared : ""), &f.definedSize);
        typeFromValue[c] = f.type == FieldType::Empty;
        // Only plain table columns have an origin. A dotted name is split into owner and table,
        // and an undotted one gets the owner 'qv'; fillKeyInfo joins them back the same way.
        if (const char* table = sqlite3_column_table_name(st, c)) {
            const QString t = QString::fromUtf8(table);
            const int dot = t.indexOf(QLatin1Char('.'));
            f.baseOwner = dot >= 0 ? t.left(dot) : QStringLiteral("qv");
            f.baseTable = dot >= 0 ? t.mid(dot + 1) : t;
            f.baseColumn = QString::fromUtf8(sqlite3_column_origin_name(st, c));
        }
    }
    fillKeyInfo(result->fields);
    // Without stepping, no chunk limit applies, and sizes below 1 count as 1. With first 100 and
    // later 500, the first chunk goes to the sink when row 101 arrives, then one chunk every 500
    // rows. The rest is sent after the last row.
    int limit = stepping ? qMax(1, stepping->sizes.first) : std::numeric_limits<int>::max();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (result->rowCount >= limit) {
            auto next = std::make_shared<ResultData>();
            next->continueAfter(*result);
            // A sink returning false stops reading, and the empty continuation is returned. The
            // statement is finalized by runStatement.
            if (!(*stepping->sink)(std::exchange(result, next)))
                return result;
            limit = qMax(1, stepping->sizes.later);
        }
        result->beginRow();
        for (int c = 0; c < columns; ++c) {
            Field& f = result->fields[c];
            // Once a value fixes the type, it stays for all later rows; the earlier rows of that
            // column were NULL.
            if (typeFromValue[c] && sqlite3_column_type(st, c) != SQLITE_NULL) {
                f.type = typeOfValue(st, c);
                typeFromValue[c] = false;
            }
            writeColumnValue(*result, st, c, f.type);
        }
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    // The final chunk goes to the sink, and an empty result is returned in its place.
    if (stepping)
        (*stepping->sink)(std::exchange(result, std::make_shared<ResultData>()));
    return result;
}

void SqliteDriver::fillKeyInfo(FieldList& fields) {
    for (Field& f : fields) {
        if (f.baseTable.isEmpty())
            continue;
        // The owner 'qv' means a plain table name; any other owner is put back in front with a
        // dot.
        const QString engine = f.baseOwner.compare(QLatin1String("qv"), Qt::CaseInsensitive) == 0
                                   ? f.baseTable
                                   : f.baseOwner + QLatin1Char('.') + f.baseTable;
        // A column is a key when it belongs to the table's primary key. Its name is lower-cased to
        // match the cache.
        if (const TableInfo* info = tableInfo(engine))
            f.key = info->keys.contains(f.baseColumn.toLower());
    }
}

const SqliteDriver::TableInfo* SqliteDriver::tableInfo(const QString& table) {
    // Cached by lower-cased name, so spellings that differ only in case share one entry. The
    // returned pointer lives in mCatalog and goes with it on DDL or close.
    const QString key = table.toLower();
    auto it = mCatalog.constFind(key);
    if (it != mCatalog.constEnd())
        return &it.value();
    Statement st;
    if (sqlite3_prepare_v2(mDb, "SELECT name, type, pk FROM pragma_table_info(?)", -1, &st.s,
                           nullptr) != SQLITE_OK)
        return nullptr;
    const QByteArray name = utf8(table);
    sqlite3_bind_text(st.s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    TableInfo info;
    // pk is the column's place in the primary key, or 0 when it is not part of the key. Column
    // names are lower-cased, and declared types are kept as written.
    while (sqlite3_step(st.s) == SQLITE_ROW) {
        const QString column =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)))
                .toLower();
        info.types.insert(
            column, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1))));
        if (sqlite3_column_int(st.s, 2) > 0)
            info.keys << column;
    }
    // Unknown tables are not remembered: another connection may create them.
    if (info.types.isEmpty())
        return nullptr;
    Statement kind;
    if (sqlite3_prepare_v2(mDb, "SELECT type FROM sqlite_schema WHERE name = ? COLLATE NOCASE", -1,
                           &kind.s, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(kind.s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        // The name is matched case-blind in sqlite_schema, and only the type 'view' sets the flag.
        info.view =
            sqlite3_step(kind.s) == SQLITE_ROW &&
            qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(kind.s, 0)), "view") == 0;
    }
    return &mCatalog.insert(key, info).value();
}

QString SqliteDriver::columnType(const QString& table, const QString& column) {
    const TableInfo* info = tableInfo(table);
    // Empty text when the table or the column is unknown; the column name matches case-blind.
    return info ? info->types.value(column.toLower()) : QString();
}

void SqliteDriver::beginTransaction() {
    if (inTransaction())
        throw DbError(err::StatementRejected, QStringLiteral("A transaction is already open"),
                      kSource);
    // Take the write lock at once: a deferred transaction that reads first
    // cannot wait for it later and would fail halfway when another writer commits.
    exec("BEGIN IMMEDIATE");
}

void SqliteDriver::commitTransaction() {
    if (!inTransaction())
        throw DbError(err::StatementRejected, QStringLiteral("No transaction is open"), kSource);
    exec("COMMIT");
}

void SqliteDriver::rollbackTransaction() {
    if (!inTransaction())
        throw DbError(err::StatementRejected, QStringLiteral("No transaction is open"), kSource);
    exec("ROLLBACK");
}

bool SqliteDriver::inTransaction() const {
    // The engine leaves autocommit off while any transaction is open, including one begun by SQL
    // inside a batch.
    return mDb && sqlite3_get_autocommit(mDb) == 0;
}

void SqliteDriver::callProcedure(const QString& name, QVector<Parameter>& params) {
    if (!mDb)
        throw DbError(err::NotAllowed, QStringLiteral("The connection is closed"), kSource);
    // Procedures are native functions looked up by name. params is passed by reference so they can
    // write outputs back.
    const NativeProcedure* procedure = findProcedure(name);
    if (!procedure)
        throw DbError(err::StatementRejected, QStringLiteral("Procedure '%1' not found").arg(name),
                      kSource);
    (*procedure)(params);
}

QString SqliteDriver::explain(const QString& sql) {
    // Works without a connection; the translator then gets no driver.
    return dialect::describe(dialect::translate(sql, mDb ? this : nullptr));
}

} // namespace db::sqlite
