/*
 * Connection owns one Driver, chosen when it opens: open parses the connection text and resolves
 * its data source, then openBeside picks an SQLite driver for embedded sources and an ODBC driver
 * otherwise. Every driver call goes through guarded, which appends any DbError to the error list
 * and rethrows it. Statement calls also pass through sending, which logs the text and raises the
 * executing flag that state() reports. Statement, transaction, procedure and explain calls reach
 * the driver only through driver(), which throws err::NotAllowed when nothing is open.
 */
#include "Connection.h"

#include "DataSource.h"
#include "Recordset.h"
#include "odbc/OdbcDriver.h"
#include "sqlite/SqliteDriver.h"

#include <QScopeGuard>

namespace db {

Connection::Connection() = default;

Connection::~Connection() {
    close();
}

// Runs a driver call, keeping every failure in the error list before it leaves.
template <typename F> auto Connection::guarded(F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const DbError& e) {
        mErrors.append(e);
        throw;
    }
}

void Connection::open(const QString& connectionText) {
    // Closing before parsing means a text that fails to parse or resolve leaves the connection
    // closed rather than still on its previous source.
    close();
    const ConnectionInfo info = guarded([&] {
        ConnectionInfo parsed = parseConnectionText(connectionText);
        resolveDataSource(parsed);
        return parsed;
    });
    openBeside(info);
}

void Connection::openBeside(const ConnectionInfo& info) {
    close();
    guarded([&] {
        std::unique_ptr<Driver> driver;
        if (isEmbeddedSource(info))
            driver = std::make_unique<sqlite::SqliteDriver>();
        else
            driver = std::make_unique<odbc::OdbcDriver>();
        // The new driver is stored only after its open succeeds, so a failing open leaves mDriver
        // empty and mInfo unchanged.
        driver->open(info);
        mDriver = std::move(driver);
        mInfo = info;
    });
}

Driver& Connection::driver() {
    if (!mDriver || !mDriver->isOpen())
        throw DbError(err::NotAllowed,
                      QStringLiteral("Operation is not allowed when the object is closed."));
    return *mDriver;
}

void Connection::close() {
    if (mDriver) {
        mDriver->close();
        mDriver.reset();
    }
}

Connection::State Connection::state() const {
    if (!mDriver || !mDriver->isOpen())
        return State::Closed;
    // Executing is reported only while a body inside sending is running.
    return mExecuting ? State::Executing : State::Open;
}

// Sends sql to the engine through body, marked as executing meanwhile.
template <typename F> auto Connection::sending(const QString& sql, F&& body) -> decltype(body()) {
    return guarded([&] {
        if (mLogger)
            mLogger(sql);
        mExecuting = true;
        // The guard clears the flag on return and on throw alike, so a failed statement does not
        // leave the state stuck at Executing.
        const auto reset = qScopeGuard([this] { mExecuting = false; });
        return body();
    });
}

ExecOutcome Connection::run(const QString& sql, const QVariantList& params) {
    return sending(sql, [&] { return driver().execute(sql, params); });
}

ExecOutcome Connection::runReadOnly(const QString& sql, const QVariantList& params) {
    return sending(sql, [&] { return driver().executeReadOnly(sql, params); });
}

void Connection::runInSteps(const QString& sql, StepSizes sizes, const RowSink& sink) {
    // This path passes no statement parameters.
    sending(sql, [&] { driver().executeInSteps(sql, {}, sizes, sink); });
}

void Connection::interrupt() {
    // This call does not go through driver(), so it does nothing when closed instead of throwing,
    // and it does not touch mExecuting.
    if (mDriver)
        mDriver->interrupt();
}

long Connection::execute(const QString& sql, const QVariantList& params) {
    return run(sql, params).rowsAffected;
}

Recordset Connection::openRecordset(const QString& sql) {
    ExecOutcome outcome = run(sql);
    // A batch without a select still yields an empty row set, so the Recordset always has a data
    // object.
    if (!outcome.rows)
        outcome.rows = std::make_shared<ResultData>();
    return Recordset(outcome.rows, this);
}

void Connection::beginTrans() {
    guarded([&] { driver().beginTransaction(); });
}

void Connection::commitTrans() {
    guarded([&] { driver().commitTransaction(); });
}

void Connection::rollbackTrans() {
    guarded([&] { driver().rollbackTransaction(); });
}

bool Connection::inTransaction() const {
    // Only asks the driver, without checking that it is open.
    return mDriver && mDriver->inTransaction();
}

bool Connection::isReadOnly() const {
    return mDriver && mDriver->isOpen() && mDriver->isReadOnly();
}

void Connection::callProcedure(const QString& name, QVector<Parameter>& params) {
    guarded([&] {
        // The logger receives "call" and the procedure name rather than SQL text; procedure calls
        // do not set the executing flag.
        if (mLogger)
            mLogger(QStringLiteral("call %1").arg(name));
        driver().callProcedure(name, params);
    });
}

QString Connection::explain(const QString& sql) {
    return guarded([&] { return driver().explain(sql); });
}

} // namespace db
