#pragma once

#include "DbError.h"
#include "Driver.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace db {

class Recordset;

// The program's connection to the host database, opened by an ODBC-style
// connection text ("PROVIDER=MSDASQL;dsn=...;uid=...;pwd=...;"). Failures throw
// DbError and are also kept in the error list until it is cleared, so a caller
// that runs a statement "with errors ignored" can look at them afterwards.
class Connection {
public:
    enum class State { Closed, Open, Executing };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void open(const QString& connectionText);
    // Opens a connection of its own with the data source, user and password
    // another one logged in with (its info()).
    void openBeside(const ConnectionInfo& login);
    void close();
    State state() const;
    bool isOpen() const { return state() != State::Closed; }

    // Runs one statement or a batch; returns the rows changed by its last
    // statement that changed rows (-1 when none did).
    long execute(const QString& sql, const QVariantList& params = {});
    // As execute, also returning the rows of the batch's last select.
    ExecOutcome run(const QString& sql, const QVariantList& params = {});
    // As run, for text that may only read: the engine refuses every write of
    // it (Driver::executeReadOnly).
    ExecOutcome runReadOnly(const QString& sql, const QVariantList& params = {});
    // As run, handing the rows of the batch's last select to sink in steps
    // (Driver::executeInSteps).
    void runInSteps(const QString& sql, StepSizes sizes, const RowSink& sink);
    // Makes the statement running on this connection stop soon with an error;
    // safe to call from another thread while the connection stays open.
    void interrupt();
    // Opens a fully read, client-side row set.
    Recordset openRecordset(const QString& sql);

    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const;
    // Open on a database that can only be read (Driver::isReadOnly).
    bool isReadOnly() const;

    void callProcedure(const QString& name, QVector<Parameter>& params);

    const QList<DbError>& errors() const { return mErrors; }
    void clearErrors() { mErrors.clear(); }

    QString explain(const QString& sql);

    const ConnectionInfo& info() const { return mInfo; }

    // Sees every statement sent, for debugging.
    void setStatementLogger(std::function<void(const QString& sql)> logger) {
        mLogger = std::move(logger);
    }

private:
    template <typename F> auto guarded(F&& body) -> decltype(body());
    template <typename F> auto sending(const QString& sql, F&& body) -> decltype(body());
    Driver& driver();

    std::unique_ptr<Driver> mDriver;
    ConnectionInfo mInfo;
    QList<DbError> mErrors;
    bool mExecuting = false;
    std::function<void(const QString&)> mLogger;
};

} // namespace db
