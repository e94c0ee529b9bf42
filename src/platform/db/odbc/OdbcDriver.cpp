/*
 * Runs SQL over an ODBC connection. A PostgreSQL source set to the host dialect goes through
 * executePlan, and any other source runs as server SQL split by splitBatch. open builds the
 * environment and connection handles, connects, and applies session settings for the host dialect;
 * close undoes all of it. Each native statement gets its own statement handle and BoundParameters,
 * which hold its values until it has run. The column catalogue is cleared on close and after any
 * statement that neither returns nor changes rows.
 */
#include "OdbcDriver.h"

#include "BatchText.h"
#include "BoundParameters.h"
#include "OdbcResult.h"

#include <QRegularExpression>

namespace db::odbc {

namespace {

// A value as a connection string holds it: braced when it has a character that
// would end it early or start a key of its own, plain otherwise (some drivers
// keep the braces of a plain value as part of it).
QString braced(const QString& value) {
    // Braces are needed for ";", "{", "}" and "=", and for leading or trailing white space. A "}"
    // inside is doubled, so "a;b}" becomes "{a;b}}}".
    static const QRegularExpression special(QStringLiteral("[;{}=]|^\\s|\\s$"));
    if (!value.contains(special))
        return value;
    QString v = value;
    v.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

} // namespace

QString odbcConnectionString(const ConnectionInfo& info) {
    return QStringLiteral("DSN=%1;UID=%2;PWD=%3;")
        .arg(braced(info.dsn), braced(info.uid), braced(info.pwd));
}

bool isPostgresHost(const QMap<QString, QString>& source) {
    // A postgres driver counts as the host dialect unless its dialect is "native". A missing
    // dialect also counts as host.
    return source.value(QStringLiteral("driver"))
               .contains(QLatin1String("postgres"), Qt::CaseInsensitive) &&
           source.value(QStringLiteral("dialect"))
                   .compare(QLatin1String("native"), Qt::CaseInsensitive) != 0;
}

OdbcDriver::OdbcDriver() = default;

OdbcDriver::~OdbcDriver() {
    close();
}

void OdbcDriver::open(const ConnectionInfo& info) {
    // Closing first lets open be called again on a driver that is already open.
    close();
    mEnv = Handle(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    mEnv.check(SQLSetEnvAttr(mEnv.get(), SQL_ATTR_ODBC_VERSION,
                             reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
               QStringLiteral("Starting ODBC"));
    // The ODBC version is set on the environment before a connection handle is allocated from it.
    mDbc = Handle(SQL_HANDLE_DBC, mEnv.get());
    // A timeout that is missing, unparsable or not positive becomes 5 seconds. A failure to set it
    // is ignored.
    const int timeout = info.source.value(QStringLiteral("timeout"), QStringLiteral("5")).toInt();
    SQLSetConnectAttr(mDbc.get(), SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(SQLULEN(timeout > 0 ? timeout : 5)), 0);
    mHostDialect = isPostgresHost(info.source);
    ConnectionInfo login = info;
    // Host user ids compare without regard to case; the server's roles are
    // named in lower case.
    if (mHostDialect)
        login.uid = login.uid.toLower();
    const QString text = odbcConnectionString(login);
    const SQLRETURN rc =
        SQLDriverConnectW(mDbc.get(), nullptr, wide(text), SQLSMALLINT(text.size()), nullptr, 0,
                          nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // The connection handle is moved out of mDbc first, so the driver does not keep a handle
        // that never connected.
        Handle failed = std::move(mDbc);
        raiseConnectFailure(failed.get(), QStringLiteral("Connecting to '%1'").arg(info.dsn));
    }
    mConnected = true;
    if (mHostDialect) {
        try {
            // A failure here closes the connection before rethrowing, so no half-configured
            // session stays open.
            applySessionSettings(info);
        } catch (...) {
            close();
            throw;
        }
    }
}

void OdbcDriver::close() {
    if (mConnected) {
        // A transaction still running is rolled back before the disconnect, never committed.
        if (mInTransaction)
            SQLEndTran(SQL_HANDLE_DBC, mDbc.get(), SQL_ROLLBACK);
        SQLDisconnect(mDbc.get());
    }
    mConnected = false;
    mInTransaction = false;
    mCatalog.forget();
    // The connection handle is freed before the environment it was allocated from.
    mDbc.reset();
    mEnv.reset();
}

ExecOutcome OdbcDriver::execute(const QString& sql, const QVariantList& params) {
    if (!mConnected)
        throw DbError(err::NotAllowed, QStringLiteral("The connection is closed"));
    return mHostDialect ? executePlan(sql, params) : executeNative(sql, params);
}

// The server refuses every write of a read-only transaction, a write hidden
// in a function too; the transaction is rolled back whatever happened.
ExecOutcome OdbcDriver::executeReadOnly(const QString& sql, const QVariantList& params) {
    // This throws if a transaction is already running, before anything has changed.
    beginTransaction();
    try {
        executeNative(QStringLiteral("SET TRANSACTION READ ONLY"), {});
        ExecOutcome outcome = execute(sql, params);
        rollbackTransaction();
        return outcome;
    } catch (...) {
        // Only a DbError from the rollback is swallowed, and the original exception is rethrown.
        try {
            rollbackTransaction();
        } catch (const DbError&) {
            // The run's own error is the one to report.
        }
        throw;
    }
}

ExecOutcome OdbcDriver::executeNative(const QString& sql, const QVariantList& params) {
    const QVector<BatchStatement> statements = splitBatch(sql);
    ExecOutcome outcome;
    // Values are consumed in order across statements. With "insert .. (?, ?); update .. ?" and
    // values 1, 2, 3, the insert gets 1 and 2 and the update gets 3. Missing values are bound as
    // null.
    qsizetype nextParam = 0;
    for (const BatchStatement& statement : statements) {
        Handle stmt(SQL_HANDLE_STMT, mDbc.get());
        BoundParameters bound;
        for (int p = 0; p < statement.parameterCount; ++p, ++nextParam)
            bound.bindInput(stmt, SQLUSMALLINT(p + 1),
                            nextParam < params.size() ? params[nextParam] : QVariant());
        const SQLRETURN rc =
            SQLExecDirectW(stmt.get(), wide(statement.sql), SQLINTEGER(statement.sql.size()));
        stmt.check(rc, QStringLiteral("Running a statement"));
        SQLSMALLINT columns = 0;
        stmt.check(SQLNumResultCols(stmt.get(), &columns), QStringLiteral("Running a statement"));
        if (columns > 0) {
            // A later query's rows replace an earlier one's, so the outcome holds the last query's
            // rows.
            outcome.rows = readResult(stmt, mDbc.get(), mCatalog);
            continue;
        }
        if (!statement.changesRows) {
            mCatalog.forget(); // DDL may have changed a table
            continue;
        }
        SQLLEN changed = 0;
        // SQL_NO_DATA, as for a change that matched no row, leaves the count at 0 without asking
        // the driver.
        if (rc != SQL_NO_DATA)
            stmt.check(SQLRowCount(stmt.get(), &changed), QStringLiteral("Counting rows"));
        outcome.statementRowsAffected.append(long(changed));
        // rowsAffected keeps the last change's count, and totalRowsAffected keeps the sum over the
        // batch.
        outcome.rowsAffected = long(changed);
        outcome.totalRowsAffected += long(changed);
    }
    return outcome;
}

void OdbcDriver::setAutocommit(bool on) {
    mDbc.check(SQLSetConnectAttr(
                   mDbc.get(), SQL_ATTR_AUTOCOMMIT,
                   reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0),
               QStringLiteral("Changing the transaction mode"));
}

void OdbcDriver::beginTransaction() {
    if (mInTransaction)
        throw DbError(err::StatementRejected,
                      QStringLiteral("A transaction is already running on this connection"));
    // Turning autocommit off starts the transaction, and a commit or rollback ends it.
    setAutocommit(false);
    mInTransaction = true;
}

void OdbcDriver::endTransaction(SQLSMALLINT completion, const QString& context) {
    if (!mInTransaction)
        throw DbError(err::StatementRejected,
                      QStringLiteral("No transaction is running on this connection"));
    // The flag is cleared before the end is attempted, so a failed end still leaves the driver
    // outside the transaction.
    mInTransaction = false;
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, mDbc.get(), completion);
    // Back to one transaction per statement even when the end failed, so that
    // nothing later waits for a commit that will not come.
    setAutocommit(true);
    mDbc.check(rc, context);
}

void OdbcDriver::commitTransaction() {
    endTransaction(SQL_COMMIT, QStringLiteral("Committing"));
}

void OdbcDriver::rollbackTransaction() {
    endTransaction(SQL_ROLLBACK, QStringLiteral("Rolling back"));
}

void OdbcDriver::callProcedure(const QString& name, QVector<Parameter>& params) {
    QStringList markers;
    for (qsizetype i = 0; i < params.size(); ++i)
        markers << QStringLiteral("?");
    // This is the ODBC call escape with one "?" per parameter: two parameters give "{call
    // name(?,?)}".
    const QString call = QStringLiteral("{call %1(%2)}").arg(name, markers.join(QLatin1Char(',')));
    Handle stmt(SQL_HANDLE_STMT, mDbc.get());
    BoundParameters bound;
    for (qsizetype i = 0; i < params.size(); ++i)
        bound.bind(stmt, SQLUSMALLINT(i + 1), params[i]);
    stmt.check(SQLExecDirectW(stmt.get(), wide(call), SQLINTEGER(call.size())),
               QStringLiteral("Calling %1").arg(name));
    // Some drivers hand the output values over only once every result is read.
    while (SQL_SUCCEEDED(SQLMoreResults(stmt.get()))) {
    }
    // Output and input-output parameters receive the values the driver wrote back. Any result sets
    // were discarded by the loop above.
    for (qsizetype i = 0; i < params.size(); ++i)
        if (params[i].direction != ParamDirection::Input)
            params[i].value = bound.output(SQLUSMALLINT(i + 1));
}

QString OdbcDriver::explain(const QString& sql) {
    // For the host dialect the translated plan is shown. The driver offers itself as the catalogue
    // only while connected, so column types are looked up only then.
    if (mHostDialect)
        return dialect::describe(
            dialect::translate(sql, mConnected ? this : nullptr, dialect::Engine::Postgres));
    // Server SQL is shown as splitBatch cuts it, one statement per line with its ";" added back.
    QStringList lines;
    for (const BatchStatement& statement : splitBatch(sql))
        lines << statement.sql + QLatin1Char(';');
    return lines.join(QLatin1Char('\n'));
}

} // namespace db::odbc
