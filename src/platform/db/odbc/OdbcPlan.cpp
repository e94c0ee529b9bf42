// Host-dialect SQL on a PostgreSQL host: the translator's plan, run one step
// at a time, with the batch's variables kept here between steps.

#include "BatchText.h"
#include "BoundParameters.h"
#include "OdbcDriver.h"
#include "OdbcResult.h"

namespace db::odbc {

namespace {

constexpr int kDefaultLockTimeoutSeconds = 5;

// How long a statement waits for another workstation's lock before it gives
// up with the lock error: the data source's "LockTimeout" in seconds.
int lockTimeoutSeconds(const ConnectionInfo& info) {
    bool ok = false;
    const int s = info.source.value(QStringLiteral("locktimeout")).trimmed().toInt(&ok);
    // A value that is missing, not a number, zero or negative gives the default: "12" gives 12
    // seconds, while "0" or "abc" gives 5.
    return ok && s > 0 ? s : kDefaultLockTimeoutSeconds;
}

} // namespace

// State shared by the steps of one plan. Caller values are taken in order through nextParam across
// all steps, variables hold declared and selected-into values by name, and outcome collects the
// counts and the rows of the last query read whole.
struct OdbcDriver::PlanRun {
    const QVariantList& params;
    qsizetype nextParam = 0;
    QHash<QString, QVariant> variables;
    ExecOutcome outcome;
    // The step whose rows go to sink in steps, when reading in steps.
    const dialect::Step* stepped = nullptr;
    StepSizes sizes = {};
    const RowSink* sink = nullptr;
};

// lock_timeout is set in milliseconds, so a LockTimeout of 12 becomes 12000.
void OdbcDriver::applySessionSettings(const ConnectionInfo& info) {
    // Dates travel as ISO text and messages are read for the refused log-in.
    const QString settings = QStringLiteral("SET lock_timeout = %1; SET DateStyle = 'ISO, YMD'; "
                                            "SET search_path = public; SET lc_messages = 'C'")
                                 .arg(lockTimeoutSeconds(info) * 1000);
    for (const BatchStatement& s : splitBatch(settings)) {
        // Each setting runs as its own statement on a fresh handle, which is freed at the end of
        // the iteration.
        Handle stmt(SQL_HANDLE_STMT, mDbc.get());
        const SQLRETURN rc = SQLExecDirectW(stmt.get(), wide(s.sql), SQLINTEGER(s.sql.size()));
        // lc_messages is the server owner's to set; a plain user keeps the server's.
        if (s.sql.contains(QLatin1String("lc_messages")) && !SQL_SUCCEEDED(rc))
            continue;
        stmt.check(rc, QStringLiteral("Preparing the connection"));
    }
}

ExecOutcome OdbcDriver::executePlan(const QString& sql, const QVariantList& params) {
    const dialect::Plan plan = dialect::translate(sql, this, dialect::Engine::Postgres);
    // The plan is translated on every call; run.outcome.rows ends up holding the last query step's
    // result, with earlier ones replaced.
    PlanRun run{params, 0, {}, {}};
    for (const dialect::Step& step : plan.steps)
        runStep(step, run);
    return run.outcome;
}

void OdbcDriver::executeInSteps(const QString& sql, const QVariantList& params, StepSizes sizes,
                                const RowSink& sink) {
    if (!mConnected || !mHostDialect)
        return Driver::executeInSteps(sql, params, sizes, sink);
    const dialect::Plan plan = dialect::translate(sql, this, dialect::Engine::Postgres);
    PlanRun run{params, 0, {}, {}};
    // The loop leaves stepped at the plan's last query statement. With two SELECTs, the first is
    // read whole into run.outcome, which is dropped here, and only the second reaches sink.
    for (const dialect::Step& step : plan.steps)
        if (step.kind == dialect::Step::Kind::Statement && step.isQuery)
            run.stepped = &step;
    run.sizes = sizes;
    run.sink = &sink;
    for (const dialect::Step& step : plan.steps)
        runStep(step, run);
    // A plan with no query still gives sink one empty result.
    if (!run.stepped)
        sink(std::make_shared<ResultData>());
}

void OdbcDriver::runStep(const dialect::Step& step, PlanRun& run) {
    if (step.kind == dialect::Step::Kind::Declare) {
        // A declared variable starts as null; declaring it again resets it.
        run.variables.insert(step.variable, QVariant());
        return;
    }
    if (step.kind != dialect::Step::Kind::Statement && step.kind != dialect::Step::Kind::SelectInto)
        throw DbError(err::StatementRejected,
                      QStringLiteral("The server cannot run this step: %1")
                          .arg(dialect::describe(dialect::Plan{{step}, false})));
    QStringList markers;
    // An empty marker takes the next caller value; a named one is looked up among the variables,
    // and an unknown name binds null.
    const QString text = positionalMarkers(step.sql, &markers);
    Handle stmt(SQL_HANDLE_STMT, mDbc.get());
    BoundParameters bound;
    for (qsizetype i = 0; i < markers.size(); ++i) {
        QVariant value;
        if (!markers[i].isEmpty()) {
            value = run.variables.value(markers[i]);
        } else if (run.nextParam < run.params.size()) {
            value = run.params[run.nextParam++];
        } else {
            throw DbError(err::StatementRejected,
                          QStringLiteral("The statement has more parameter markers than values "
                                         "were given"));
        }
        bound.bindInput(stmt, SQLUSMALLINT(i + 1), value);
    }
    const SQLRETURN rc = SQLExecDirectW(stmt.get(), wide(text), SQLINTEGER(text.size()));
    stmt.check(rc, QStringLiteral("Running a statement"));
    // After DDL the catalogue's remembered column types and keys may no longer hold, so it is
    // cleared.
    if (step.isDdl)
        mCatalog.forget();
    if (step.kind == dialect::Step::Kind::SelectInto) {
        const ResultPtr rows = readResult(stmt, mDbc.get(), mCatalog);
        // Each into variable takes the first row's value of the same column; with no row or too
        // few columns it gets null. So selecting into a, b, c from one row of two columns sets c
        // to null.
        for (int i = 0; i < step.into.size(); ++i)
            run.variables.insert(step.into[i], rows->rowCount > 0 && i < int(rows->fields.size())
                                                   ? rows->value(0, i)
                                                   : QVariant());
        return;
    }
    if (step.isQuery && &step == run.stepped) {
        readResultInSteps(stmt, mDbc.get(), mCatalog, run.sizes, *run.sink);
        return;
    }
    if (step.isQuery) {
        run.outcome.rows = readResult(stmt, mDbc.get(), mCatalog);
        return;
    }
    if (!step.changesRows)
        return;
    SQLLEN changed = 0;
    // When the statement returns SQL_NO_DATA, as an update touching no row may, SQLRowCount is not
    // called and the count is 0.
    if (rc != SQL_NO_DATA)
        stmt.check(SQLRowCount(stmt.get(), &changed), QStringLiteral("Counting rows"));
    // rowsAffected is the last statement's count, while the total and the list accumulate: updates
    // of 3 then 0 rows give 0, 3 and [3, 0].
    run.outcome.rowsAffected = long(changed);
    run.outcome.totalRowsAffected += long(changed);
    run.outcome.statementRowsAffected.append(long(changed));
}

QString OdbcDriver::columnType(const QString& table, const QString& column) {
    // Engine names are "table" (owner qv) or "segregate.table".
    const qsizetype dot = table.indexOf(QLatin1Char('.'));
    const QString owner = dot >= 0 ? table.left(dot).toLower() : QStringLiteral("qv");
    const QString name = (dot >= 0 ? table.mid(dot + 1) : table).toLower();
    return mCatalog.declaredType(mDbc.get(), owner, name, column.toLower());
}

} // namespace db::odbc
