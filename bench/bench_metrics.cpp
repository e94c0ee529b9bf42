// The main window's status figures on a large installation: 100,000 items and
// 200,000 work orders (10 % open), for the unrestricted demo user:
//   metrics  the whole batch through the data layer, as start-up, a shipment
//            and a close run it
//   raw      the same translated statements stepped with the plain SQLite API
// Goal: the figures shown within a few hundred milliseconds.
//
// Run: build/bench/bench_metrics [--benchmark_filter=...] [--workorders=N]

#include "app/Metrics.h"
#include "app/MetricsSql.h"
#include "core/AppState.h"
#include "data/BenchMain.h"
#include "data/BigData.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/sqlite/Functions.h"
#include "schema/OwnTables.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

int gWorkOrders = 200000;

struct BigMetrics {
    QTemporaryDir dir;
    QString databasePath;

    BigMetrics() {
        bigdata::Options options = bigdata::history(gWorkOrders, 10);
        options.indexes = false; // added later, to show what they bring
        databasePath = bigdata::layOut(dir.path(), options).databasePath;
        bigdata::logInAsDemo();
    }
};

BigMetrics& big() {
    static BigMetrics data;
    return data;
}

void BM_MetricsBatch(benchmark::State& state) {
    big();
    Metrics::Figures f;
    for (auto _ : state)
        f = Metrics::Read(*appState().gConn, appState().gSegregate);
    state.counters["out"] = f.itemsOut;
    state.counters["overdue"] = f.overdue;
    state.counters["this year"] = f.shippedThisYear;
    state.counters["cost"] = f.cost.value_or(-1);
}
BENCHMARK(BM_MetricsBatch)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine statements of the batch (as the data layer explains them), each
// stepped to its one row; the closing select of the variables costs nothing.
QList<QByteArray> engineStatements() {
    const QString plan =
        appState().gConn->explain(MetricsSql::ShowMetrics(appState().gSegregate, Clock::today()));
    QList<QByteArray> out;
    for (const QString& line : plan.split(QLatin1Char('\n'))) {
        const int into = line.indexOf(QLatin1String(";  -- into"));
        if (into > 0)
            out << line.left(into).toUtf8();
    }
    return out;
}

void BM_MetricsRaw(benchmark::State& state) {
    big();
    const QList<QByteArray> statements = engineStatements();
    sqlite3* db = nullptr;
    sqlite3_open_v2(big().databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QString user = QStringLiteral("demo");
    db::sqlite::registerFunctions(db, &user);
    for (auto _ : state)
        for (const QByteArray& sql : statements) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            while (sqlite3_step(st) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
        }
    sqlite3_close(db);
    state.counters["statements"] = statements.size();
}
BENCHMARK(BM_MetricsRaw)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same once the work orders have the program's indexes.
void addIndexes() {
    static bool done = false;
    if (done)
        return;
    done = true;
    const hoststub::DemoUser& qv =
        hoststub::demoUser(QString::fromLatin1(hoststub::kSystemManagerUid));
    db::Connection manager;
    manager.open(QStringLiteral("dsn=%1;uid=%2;pwd=%3;")
                     .arg(QString::fromLatin1(hoststub::kDemoDsn), qv.uid, qv.password));
    for (const QString& sql : OwnTables::workOrdersIndexes())
        manager.execute(sql);
}

void BM_MetricsBatch_WithIndexes(benchmark::State& state) {
    big();
    addIndexes();
    BM_MetricsBatch(state);
}
BENCHMARK(BM_MetricsBatch_WithIndexes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MetricsRaw_WithIndexes(benchmark::State& state) {
    big();
    addIndexes();
    BM_MetricsRaw(state);
}
BENCHMARK(BM_MetricsRaw_WithIndexes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--workorders=", 13) == 0)
            gWorkOrders = QByteArray(argv[i] + 13).toInt();
    return bigdata::runBenchmarks(argc, argv, [] { big(); });
}
