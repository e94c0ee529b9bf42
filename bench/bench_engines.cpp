// The embedded host against a PostgreSQL host holding the same large history
// (100,000 items, 200,000 work orders or as many as --workorders= asks for,
// 10 % open), on the same statements:
//   start-up  the main window from its creation to usable (log-in, reference
//             data, own tables checked, options, menus) and to its figures
//   metrics   the main window's status batch for the unrestricted user
//   report    "All external service records" of every segregate, read in
//             steps as the report screen reads it: first rows and whole read
//   open list the open work-order list (check-in) read in steps the same way
//   shipment  one shipment of 500 items with their status updates, rolled back
// Argument 0 is the embedded engine, 1 the server.
// Goals at 1,000,000 work orders: first rows under 0.3 s, usable under 1 s.
//
// The server's host is made once in the database SENDAWAY_BENCH_PG names (a
// libpq connection text whose user may create roles, e.g. "host=/tmp/sock
// port=5433 dbname=benchhost user=sendaway password=sendaway"); later runs
// with the same number of work orders find it there (give each number a
// database of its own). Without it the server's half is skipped.
//
// Run: build/bench/bench_engines [--benchmark_filter=...] [--workorders=N]

#include "app/MetricsSql.h"
#include "app/TaskScreens.h"
#include "app/frm_Main.h"
#include "core/AppState.h"
#include "data/BigData.h"
#include "data/ScreenBenchMain.h"
#include "data/SteppedProbe.h"
#include "hoststub/PostgresHost.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/SteppedRead.h"
#include "receiving/ReceivingSql.h"
#include "reports/ReportCatalogue.h"
#include "schema/OwnTables.h"
#include "shipping/ShippingSql.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kShipmentItems = 500;
const QString kEmbeddedDsn = QStringLiteral("SendawayBench");
const QString kServerDsn = QStringLiteral("SendawayBenchPg");
int gWorkOrders = 200000;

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
            bigdata::layOutForReading(dir.path(), bigdata::history(gWorkOrders, 10));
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
        writeWindowsDir(kEmbeddedDsn);
        writeWindowsDir(kServerDsn);
        embedded.open(login(kEmbeddedDsn, hoststub::kDemoUid));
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
                    .toInt() == gWorkOrders)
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

    // A Windows directory whose trelmo.ini logs the demo user in on dsn, as
    // the demo's does.
    void writeWindowsDir(const QString& dsn) {
        QDir(dir.path()).mkpath(dsn);
        const hoststub::DemoUser& u = hoststub::demoUser(QString::fromLatin1(hoststub::kDemoUid));
        QFile f(QDir(dir.filePath(dsn)).filePath(QStringLiteral("trelmo.ini")));
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("[database]\nDB_login=dsn=%1;uid=%2;pwd=%3\n")
                    .arg(dsn, u.uid, u.password)
                    .toUtf8());
    }
    QString windowsDir(benchmark::State& state) const {
        return dir.filePath(state.range(0) == 0 ? kEmbeddedDsn : kServerDsn);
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

// Reads sql in steps as the screens do (off the window's thread, on a
// connection of its own), from the start until the first rows and the last.
bigdata::SteppedFigures readInSteps(db::Connection& c, const QString& sql) {
    ui::SteppedRead read;
    int rows = 0;
    QObject::connect(&read, &ui::SteppedRead::rowsArrived,
                     [&](const db::ResultPtr& step) { rows += step->rowCount; });
    return bigdata::measureSteppedRead(
        [&] {
            read.start(c, sql);
            return &read;
        },
        [&] { return rows; });
}

void countSteppedReads(benchmark::State& state, db::Connection& c, const QString& sql) {
    std::vector<bigdata::SteppedFigures> runs;
    for (auto _ : state)
        runs.push_back(readInSteps(c, sql));
    std::sort(runs.begin(), runs.end(),
              [](const auto& a, const auto& b) { return a.completeMs < b.completeMs; });
    const bigdata::SteppedFigures& median = runs[runs.size() / 2];
    state.counters["first_rows_ms"] = median.firstRowsMs;
    state.counters["complete_ms"] = median.completeMs;
    state.counters["longest_stall_ms"] = median.longestStallMs;
    state.counters["rows"] = median.rows;
    state.SetLabel(engineName(state));
}

QString allExternalServiceRecords() {
    for (const auto& r : ReportCatalogue::gridReports(
             QStringLiteral("QV"),
             {"Asset Number", "Manufacturer", "Model", "Description", "Serial"}, QStringList(8),
             QDate(2024, 3, 15), u'/'))
        if (r.title == QLatin1String("All external service records"))
            return r.sql;
    return QString();
}

void BM_AllExternalServiceRecordsInSteps(benchmark::State& state) {
    db::Connection* c = engines().on(state);
    if (!c)
        return;
    countSteppedReads(state, *c, allExternalServiceRecords());
}
BENCHMARK(BM_AllExternalServiceRecordsInSteps)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_OpenWorkOrderListInSteps(benchmark::State& state) {
    db::Connection* c = engines().on(state);
    if (!c)
        return;
    const ReceivingSql::ListTitles titles{
        QStringLiteral("Customer"), QStringLiteral("Asset Number"), QStringLiteral("Manufacturer"),
        QStringLiteral("Model"), QStringLiteral("Description")};
    countSteppedReads(state, *c, ReceivingSql::Open_Disp_RS_CheckIn(QStringLiteral("QV"), titles));
}
BENCHMARK(BM_OpenWorkOrderListInSteps)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The program's start as main() runs it with the demo user's trelmo.ini on
// the engine: usable once the load handler has returned and the window has
// painted; figures once the status figures are on their labels.
void BM_StartUp(benchmark::State& state) {
    if (!engines().on(state))
        return;
    qputenv("WINDIR", QFile::encodeName(engines().windowsDir(state)));
    double usableMs = 0, figuresMs = 0;
    for (auto _ : state) {
        ui::ScriptedUi script; // no prompt may wait for a user
        script.letBackgroundWorkRun(true);
        QElapsedTimer clock;
        clock.start();
        auto main = std::make_unique<frm_Main>(CommandLine::fromArguments({}));
        main->MDIForm_Load();
        main->repaint();
        usableMs += clock.elapsed();
        if (main->metricsCounting()) {
            QEventLoop loop;
            QObject::connect(main.get(), &frm_Main::metricsShown, &loop, &QEventLoop::quit);
            QTimer::singleShot(120000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        figuresMs += clock.elapsed();
        if (main->metricsCounting() || !appState().gLoggedIn || !script.prompts().isEmpty()) {
            state.SkipWithError("the start-up did not finish without a prompt");
            break;
        }
        main->Log_out();
        main.reset();
        resetAppState();
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["usable_ms"] = usableMs / n;
    state.counters["figures_ms"] = figuresMs / n;
    state.SetLabel(engineName(state));
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--workorders=", 13) == 0)
            gWorkOrders = QByteArray(argv[i] + 13).toInt();
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
    return bigdata::runScreenBenchmarks(
        argc, argv,
        [] {
            TaskScreens::registerProgramScreens();
            engines();
        },
        [] {
            engines().embedded.close();
            engines().server.close();
        });
}
