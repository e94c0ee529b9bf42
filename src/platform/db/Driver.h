#pragma once

#include "Parameter.h"
#include "ResultData.h"

#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>

namespace db {

// What a connection text and the data-source file say about one connection.
struct ConnectionInfo {
    QString dsn;
    QString uid;
    QString pwd;
    // Keys of the data source's section in the data-source file, lower-cased.
    QMap<QString, QString> source;
};

struct ExecOutcome {
    // Rows changed by the last statement of the batch that changed rows; -1 when
    // no statement changed rows (a plain select, DDL).
    long rowsAffected = -1;
    // Sum over all statements of the batch.
    long totalRowsAffected = 0;
    // Rows changed by each insert, update and delete of the batch, in the order
    // they ran (a statement that found no row counts 0), so that a caller can
    // check "one row per statement".
    QList<long> statementRowsAffected;
    // Rows of the batch's last select; null when it had none.
    ResultPtr rows;
};

// How many rows each step of a read in steps carries: a screenful first, so
// that something shows at once, then larger steps that cost less per row.
struct StepSizes {
    int first = 100;
    int later = 10000;
};

// Takes one step of rows (its fields set, the same on every step); false
// stops the read.
using RowSink = std::function<bool(ResultPtr rows)>;

// One database engine behind the data layer. Every call throws DbError on
// failure; the numbers mean what db::err says.
class Driver {
public:
    virtual ~Driver() = default;

    virtual void open(const ConnectionInfo& info) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // True when the database can only be read (a file on read-only media, or
    // one the user may not write): every write is refused.
    virtual bool isReadOnly() const { return false; }

    // Runs host-dialect SQL: one statement or a batch. Positional "?" markers take
    // params in order.
    virtual ExecOutcome execute(const QString& sql, const QVariantList& params) = 0;

    // As execute, handing the rows of the batch's last select to sink in steps
    // of the given sizes; the last step may be empty, so that a result without
    // rows still tells its fields. An engine that cannot read in steps hands
    // the whole result as one step.
    virtual void executeInSteps(const QString& sql, const QVariantList& params, StepSizes sizes,
                                const RowSink& sink) {
        Q_UNUSED(sizes);
        ExecOutcome outcome = execute(sql, params);
        sink(outcome.rows ? outcome.rows : std::make_shared<ResultData>());
    }

    // As execute, for text that may only read (a report's query): the engine
    // refuses any write it would make, a write hidden in a function or a
    // trigger too, and nothing of the run stays. Not inside a transaction.
    virtual ExecOutcome executeReadOnly(const QString& sql, const QVariantList& params) = 0;

    // Makes the statement running on this connection stop soon with an error.
    // The only call that may come from another thread while one runs.
    virtual void interrupt() {}

    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;
    virtual bool inTransaction() const = 0;

    // Calls a stored procedure; output parameters receive their values.
    virtual void callProcedure(const QString& name, QVector<Parameter>& params) = 0;

    // The SQL the engine would run for a host-dialect text (for --explain and
    // debugging).
    virtual QString explain(const QString& sql) = 0;
};

} // namespace db
