// The embedded host against a PostgreSQL host holding the same large history
// (100,000 items, 200,000 work orders, 10 % open), on the same statements:
//   metrics   the main window's status batch for the unrestricted user
//   report    "All external service records" of every segregate
//   shipment  one shipment of 500 items with their status updates, rolled back
// Argument 0 is the embedded engine, 1 the server.
//
// The server's host is made once in the database SENDAWAY_BENCH_PG names (a
// libpq connection text whose user may create roles, e.g. "host=/tmp/sock
// port=5433 dbname=benchhost user=sendaway password=sendaway"); later runs
// find it there. Without it the server's half is skipped.
//
// Run: build/bench/bench_engines [--benchmark_filter=...]

#include "app/MetricsSql.h"
#include "data/BenchMain.h"
#include "data/BigData.h"
#include "hoststub/PostgresHost.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "reports/ReportCatalogue.h"
#include "schema/OwnTables.h"
#include "shipping/ShippingSql.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kShipmentItems = 500;
const QString kServerDsn = QStringLiteral("SendawayBenchPg");

QString login(const QString& dsn, const char* uid) {
    const hoststub::DemoUser& u = hoststub::demoUser(QString::fromLatin1(uid));
    return QStringLiteral("PROVIDER=MSDASQL;dsn=%1;uid=%2;pwd=%3;").arg(dsn, u.uid, u.password);
}

struct Engines {
    QTemporaryDir dir;
    QString conninfo = qEnvironmentVariable("SENDAWAY_BENCH_PG");
    db::Connection embedded;
    db::Connection server;
    bool hasServer = false;

    Engines() {
        const hoststub::Installation inst =
            bigdata::layOutForReading(dir.path(), bigdata::history(200000, 10));
        // The shipment writes (and rolls back): it gets a copy of the host file.
        const QString copy = dir.filePath(QStringLiteral("writable.db"));
        QFile::copy(inst.databasePath, copy);
        QString sources =
            QStringLiteral("[SendawayBench]\nDriver=SQLite3\nDatabase=%1\n\n").arg(copy);
        if (!conninfo.isEmpty())
            sources += hoststub::postgresSourceText(kServerDsn, hoststub::parseConnInfo(conninfo)) +
                       QStringLiteral("\n") +
                       hoststub::postgresSourceText(QStringLiteral("SendawayBenchAdmin"),
                                                    hoststub::parseConnInfo(conninfo)) +
                       QStringLiteral("Dialect=native\n");
        const QString ini = dir.filePath(QStringLiteral("bench-odbc.ini"));
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        f.write(sources.toUtf8());
        f.close();
        qputenv("ODBCINI", ini.toLocal8Bit());
        embedded.open(login(QStringLiteral("SendawayBench"), hoststub::kDemoUid));
        if (conninfo.isEmpty())
            return;
        prepareServer(copy);
        server.open(login(kServerDsn, hoststub::kDemoUid));
        hasServer = true;
    }

    // The same host on the server, made on the first run only.
    void prepareServer(const QString& hostFile) {
        try {
            db::Connection probe;
            probe.open(login(kServerDsn, hoststub::kDemoUid));
            if (probe.openRecordset(QStringLiteral("select count(*) from ODQ_WorkOrders"))
                    .value(0)
                    .toInt() == 200000)
                return;
        } catch (const db::DbError&) {
        }
        std::fprintf(stderr, "Copying the large history to the server (once)...\n");
        hoststub::installHostOnServer(hostFile, conninfo);
        db::Connection qv;
        qv.open(login(kServerDsn, hoststub::kSystemManagerUid));
        for (const QString& sql : OwnTables::freshInstallation())
            qv.execute(sql);
        const auto info = hoststub::parseConnInfo(conninfo);
        db::Connection admin;
        admin.open(
            QStringLiteral("PROVIDER=MSDASQL;dsn=SendawayBenchAdmin;uid=%1;pwd=%2;")
                .arg(info.value(QStringLiteral("user")), info.value(QStringLiteral("password"))));
        hoststub::copyTables(hostFile, admin,
                             {QStringLiteral("ODQ_Vendors"), QStringLiteral("ODQ_WorkOrders"),
                              QStringLiteral("ODQ_Options")});
        admin.execute(QStringLiteral("ANALYZE"));
    }

    db::Connection* on(benchmark::State& state) {
        if (state.range(0) == 0)
            return &embedded;
        if (!hasServer) {
            state.SkipWithError("SENDAWAY_BENCH_PG names no server");
            return nullptr;
        }
        return &server;
    }
};

Engines& engines() {
    static Engines e;
    return e;
}

const char* engineName(benchmark::State& state) {
    return state.range(0) == 0 ? "embedded" : "server";
}

void BM_MetricsBatch(benchmark::State& state) {
    db::Connection* c = engines().on(state);
    if (!c)
        return;
    const QString sql = MetricsSql::ShowMetrics(QStringLiteral("QV"), QDate(2024, 3, 15));
    long rows = 0;
    for (auto _ : state) {
        const db::ExecOutcome out = c->run(sql);
        rows = out.rows ? out.rows->rowCount : 0;
    }
    state.SetLabel(engineName(state));
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MetricsBatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AllExternalServiceRecords(benchmark::State& state) {
    db::Connection* c = engines().on(state);
    if (!c)
        return;
    QString sql;
    for (const auto& r : ReportCatalogue::gridReports(
             QStringLiteral("QV"),
             {"Asset Number", "Manufacturer", "Model", "Description", "Serial"}, QStringList(8),
             QDate(2024, 3, 15), u'/'))
        if (r.title == QLatin1String("All external service records"))
            sql = r.sql;
    int rows = 0;
    for (auto _ : state) {
        db::Recordset rs = c->openRecordset(sql);
        rows = rs.recordCount();
    }
    state.SetLabel(engineName(state));
    state.counters["rows"] = rows;
}
BENCHMARK(BM_AllExternalServiceRecords)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_Shipment500(benchmark::State& state) {
    db::Connection* c = engines().on(state);
    if (!c)
        return;
    ShippingSql::Shipment s;
    s.workOrderNumber = QStringLiteral("BENCH-500");
    s.shipDate = QDate(2024, 3, 15);
    s.vTag =
        c->openRecordset(QStringLiteral("select min(vTag) from ODQ_Vendors")).value(0).toString();
    s.calTypeCaption = QStringLiteral("Calibration");
    s.updateStatusOnOut = true;
    s.statusField = QStringLiteral("I4225");
    s.phraseOut = QStringLiteral("At vendor");
    s.segregate = QStringLiteral("QV");
    db::Recordset items = c->openRecordset(
        QStringLiteral("select top %1 mtag from inventory where mtag not in (select mTag from "
                       "ODQ_WorkOrders where WorkOrderStatus = 'open') order by mtag")
            .arg(kShipmentItems));
    for (items.moveFirst(); !items.eof(); items.moveNext()) {
        ShippingSql::ShipmentItem item;
        item.wTag = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        item.mTag = items.value(0).toString();
        s.items << item;
    }
    const QString batch = ShippingSql::cmd_SaveRecord_Batch(s);
    for (auto _ : state) {
        c->beginTrans();
        c->execute(batch);
        state.PauseTiming();
        c->rollbackTrans();
        state.ResumeTiming();
    }
    state.SetLabel(engineName(state));
    state.counters["items"] = double(s.items.size());
}
BENCHMARK(BM_Shipment500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
    return bigdata::runBenchmarks(
        argc, argv, [] { engines(); },
        [] {
            engines().embedded.close();
            engines().server.close();
        });
}
