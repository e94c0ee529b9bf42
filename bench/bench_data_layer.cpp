// Data-layer figures: translating host-dialect statements, reading a large
// result into a row set (beside stepping the same query with the plain SQLite
// API), sorting and filtering that row set, and joining a result read in parts.
//
// Run: build/bench/bench_data_layer [--benchmark_filter=...]

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/dialect/Translator.h"
#include "platform/db/sqlite/EngineAccounts.h"
#include "platform/db/sqlite/Functions.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100000;

// A 17-column table like the grid reports read: text, dates, money, numbers.
const char* kQuery =
    "select ShipDate, CalDate, ExpRtnDate, ReceiveDate, FinalCost, QuotedCost, Name, "
    "WorkOrderNumber, PONumber, I4201, I4202, I4203, I4204, I4206, CostCenter, Days, Notes "
    "from qv.bigresult";

// Builds a temporary SQLite file holding an account table and kRows rows of bigresult, writes an
// odbc.ini that names that file as the data source Big, and opens conn through it. The file lives
// in dir, so it exists only as long as this object does.
struct BigHost {
    QTemporaryDir dir;
    QString dbPath;
    db::Connection conn;

    BigHost() {
        // The plain-SQLite benchmarks open dbPath directly, while conn reaches the same file
        // through the data source below.
        dbPath = dir.filePath(QStringLiteral("big.db"));
        sqlite3* db = nullptr;
        sqlite3_open(dbPath.toUtf8().constData(), &db);
        // Creates the account table and the QV account, which the connection text at the end of
        // the constructor logs in as.
        db::sqlite::createAccountTable(db);
        db::sqlite::addAccount(db, QStringLiteral("QV"), QStringLiteral("secret"));
        sqlite3_exec(db,
                     "CREATE TABLE bigresult (ShipDate DATE, CalDate DATE, ExpRtnDate DATE, "
                     "ReceiveDate DATE, FinalCost MONEY, QuotedCost MONEY, Name CHAR(64) COLLATE "
                     "NOCASE, WorkOrderNumber CHAR(64) COLLATE NOCASE, PONumber CHAR(64) COLLATE "
                     "NOCASE, I4201 CHAR(30) COLLATE NOCASE, I4202 CHAR(60) COLLATE NOCASE, I4203 "
                     "CHAR(40) COLLATE NOCASE, I4204 CHAR(40) COLLATE NOCASE, I4206 CHAR(40) "
                     "COLLATE NOCASE, CostCenter CHAR(64) COLLATE NOCASE, Days INTEGER, Notes LONG "
                     "VARCHAR COLLATE NOCASE)",
                     nullptr, nullptr, nullptr);
        // One transaction around all 100,000 inserts, so they are committed once instead of each
        // insert committing on its own.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO bigresult VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &st, nullptr);
        // A fixed seed makes every run build the same table, so figures from different runs
        // compare like with like.
        std::mt19937 rng(42);
        const char* vendors[] = {"Northwind Metrology", "Acme Calibration", "Precision Labs",
                                 "Tri-State Instruments", "Delta Standards"};
        const QDate base(2020, 1, 1);
        for (int i = 0; i < kRows; ++i) {
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the std::string
            // passed in is often a temporary that dies right after the call.
            auto text = [&](int col, const std::string& s) {
                sqlite3_bind_text(st, col, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
            };
            auto date = [&](int col, int offset) {
                text(col,
                     base.addDays(offset).toString(QStringLiteral("yyyy-MM-dd")).toStdString());
            };
            // d runs from 0 to 1799 days after 2020-01-01. For example, d = 100 gives a ShipDate
            // of 2020-04-10, a CalDate of 2020-04-20 and an ExpRtnDate of 2020-04-30, and the
            // ReceiveDate falls 0 to 39 days after the ShipDate.
            const int d = int(rng() % 1800);
            date(1, d);
            date(2, d + 10);
            date(3, d + 20);
            date(4, d + int(rng() % 40));
            // Money values run from 0.00 to 999.99 in steps of one cent.
            sqlite3_bind_double(st, 5, double(rng() % 100000) / 100.0);
            sqlite3_bind_double(st, 6, double(rng() % 100000) / 100.0);
            text(7, vendors[rng() % 5]);
            // Work-order numbers are unique, running from WO-10000 to WO-109999.
            text(8, "WO-" + std::to_string(10000 + i));
            text(9, "PO-" + std::to_string(rng() % 50000));
            text(10, "A" + std::to_string(100000 + rng() % 900000));
            text(11, "Digital multimeter model " + std::to_string(rng() % 90));
            text(12, "Maker " + std::to_string(rng() % 40));
            text(13, "M-" + std::to_string(rng() % 900));
            text(14, "SN" + std::to_string(rng()));
            text(15, "CC-" + std::to_string(rng() % 60));
            sqlite3_bind_int(st, 16, int(rng() % 60));
            // About one row in four gets Notes; the rest stay NULL.
            if (rng() % 4 == 0)
                text(17, "Returned with a new certificate; adjust the range switch before use.");
            else
                sqlite3_bind_null(st, 17);
            // Resetting after each step lets the same prepared statement take the next row's
            // bindings, and each bind overwrites the one before it.
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // The ini is written and ODBCINI is pointed at it before conn.open, so the DSN Big in the
        // connection text can be found.
        QFile ini(dir.filePath(QStringLiteral("odbc.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Big]\nDriver=SQLite3\nDatabase=%1\n").arg(dbPath).toUtf8());
        ini.close();
        qputenv("ODBCINI", ini.fileName().toUtf8());
        conn.open(QStringLiteral("PROVIDER=MSDASQL;dsn=Big;uid=QV;pwd=secret;"));
    }
};

// Function-local static, so the table is built on the first call only (main makes that call before
// timing starts) and all benchmarks share it.
BigHost& host() {
    static BigHost h;
    return h;
}

// Statements of the kinds the program sends: report joins with aliases, a
// begin batch, inserts, updates with dates.
const char* kStatements[] = {
    "Select  ShipDate, ExpRtnDate, RMA, QuotedCost, name 'Vendor',  WorkOrderNumber 'Workorder', "
    "PONumber 'PO Number',  I4201 'Asset', I4202'Description', I4203'Maker', i4204'Model' From "
    "qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag,  "
    "qv.ODQ_WorkOrders left outer join LAB1.inventory  on ODQ_WorkOrders.mTag = inventory.mtag  "
    "where workorderstatus = 'open' and I4201 <> '' order by ShipDate DESC, name, i4201",
    "begin \r\ndeclare t_Count int; \r\ndeclare o_Count int; \r\ndeclare Late int; \r\ndeclare "
    "t_Cost double; \r\n select count(*) into o_count from LAB1.inventory left outer join "
    "qv.odq_Workorders on LAB1.inventory.mtag = qv.odq_Workorders.mtag where workorderstatus = "
    "'open';\r\n select count(*) into Late from LAB1.inventory left outer join qv.odq_Workorders "
    "on LAB1.inventory.mtag = qv.odq_Workorders.mtag where workorderstatus = 'open' and "
    "ExpRtnDate < '2024-03-15';\r\n select count(*) into t_count from LAB1.inventory left outer "
    "join qv.odq_Workorders on LAB1.inventory.mtag = qv.odq_Workorders.mtag where datepart(yy, "
    "qv.odq_Workorders.shipdate) = year(today(*));\r\nSelect o_count, Late, t_count, t_Cost from "
    "dummy\r\nend",
    "Insert into qv.ODQ_WorkOrders (wTag, WorkOrderNumber, ShipDate, vTag, mTag, CostCenter, "
    "QuotedCost, ExpRtnDate, PONumber, Blanket, CreditCard, CalType, ServiceRequest_1, "
    "PowerCord, Manual,  ) Values ('{0A1B}', '1001', '2024/03/15', '{V}', 'M1', 'CC-1', '120.00', "
    "'2024-04-15', 'PO-77', 0, 0, 'ISO STD 17025', '1', 'No', 'No',  );",
    "Select Name 'Vendor Name ', companyPhone 'Phone', ContactName + ' ' + ContactTitle 'Contact', "
    "ContactName_2 + ' ' + ContactTitle_2 'Contact 2' FROM qv.ODQ_Vendors order by name",
    "Update qv.ODQ_Workorders set workorderstatus = 'Closed', ReceiveDate = '2024-03-05' , "
    "FinalCost = '120.00' , Notes = 'back ok' WHERE wTag = '{ABC}'",
};

// Times translating the statement at the range index and labels the run with that statement's
// first 40 characters.
void BM_TranslateStatement(benchmark::State& state) {
    const QString sql = QString::fromUtf8(kStatements[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(db::dialect::translate(sql));
    state.SetLabel(sql.left(40).toStdString());
}
// One run per entry of kStatements, from index 0 to 4.
BENCHMARK(BM_TranslateStatement)
    ->DenseRange(0, int(std::size(kStatements)) - 1)
    ->Unit(benchmark::kMicrosecond);

// The baseline: the same query stepped with the plain SQLite API into memory.
void BM_PlainSqliteRead(benchmark::State& state) {
    sqlite3* db = nullptr;
    // Reads the same file read-only, with no data source and no translation in the way.
    sqlite3_open_v2(host().dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const char* sql = "SELECT ShipDate, CalDate, ExpRtnDate, ReceiveDate, FinalCost, QuotedCost, "
                      "Name, WorkOrderNumber, PONumber, I4201, I4202, I4203, I4204, I4206, "
                      "CostCenter, Days, Notes FROM bigresult";
    // The prepare is inside the loop, so its cost is timed just as opening a recordset is.
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        std::vector<std::string> cells;
        // Reserves 17 cells per row, 1,700,000 strings, so vector growth does not distort the
        // figure.
        cells.reserve(size_t(kRows) * 17);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 17; ++c) {
                // sqlite3_column_text gives dates and numbers as text, and a NULL Notes cell comes
                // back as a null pointer, which is stored as an empty string.
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                cells.emplace_back(p ? p : "");
            }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(cells.data());
    }
    sqlite3_close(db);
}
BENCHMARK(BM_PlainSqliteRead)->Unit(benchmark::kMillisecond);

// The engine ordering and matching text case-blind: with its own NOCASE and
// LIKE, which fold ASCII letters only (range 0), and with the program's, which
// fold Unicode (range 1), on the same 100,000 rows.
void BM_EngineCaseBlindText(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(host().dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Kept static so the address handed to registerFunctions stays valid for the whole life of the
    // connection.
    static const QString user = QStringLiteral("QV");
    // Range 1 puts the program's functions on this connection, while range 0 leaves SQLite's
    // built-in ones in place.
    if (state.range(0) == 1)
        db::sqlite::registerFunctions(db, &user);
    // Wrapping the query in count(*) means a single step does all the LIKE matching and the NOCASE
    // ordering, yet only one row comes back.
    const char* sql = "SELECT count(*) FROM (SELECT Name, I4202, I4203 FROM bigresult "
                      "WHERE I4203 LIKE 'maker 1%' OR Name LIKE '%STANDARDS' "
                      "ORDER BY I4202, Name DESC, I4203)";
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    state.SetLabel(state.range(0) == 1 ? "Unicode folding" : "engine's own, ASCII only");
}
BENCHMARK(BM_EngineCaseBlindText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RecordsetOpen(benchmark::State& state) {
    const QString sql = QString::fromLatin1(kQuery);
    for (auto _ : state) {
        // Each iteration opens a new recordset over all 100,000 rows through conn, so translation
        // and reading are both timed.
        db::Recordset rs = host().conn.openRecordset(sql);
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(BM_RecordsetOpen)->Unit(benchmark::kMillisecond);

void BM_RecordsetSort(benchmark::State& state) {
    // The recordset is opened once, outside the timed loop, so only the re-sorting is measured.
    db::Recordset rs = host().conn.openRecordset(QString::fromLatin1(kQuery));
    const char* sorts[] = {"[Name] DESC, ShipDate", "FinalCost", "I4202 ASC, I4201 DESC"};
    int i = 0;
    for (auto _ : state) {
        // i++ % 3 cycles through the sorts 0, 1, 2, so no iteration reapplies the sort already in
        // place.
        rs.setSort(QString::fromLatin1(sorts[i++ % 3]));
        benchmark::DoNotOptimize(rs.absolutePosition());
    }
}
BENCHMARK(BM_RecordsetSort)->Unit(benchmark::kMillisecond);

void BM_RecordsetFilter(benchmark::State& state) {
    db::Recordset rs = host().conn.openRecordset(QString::fromLatin1(kQuery));
    // These filters use * as the LIKE wildcard, not %.
    const char* filters[] = {"[Name] LIKE 'acme*'", "I4201 LIKE 'A12*' and CostCenter = 'CC-7'",
                             "WorkOrderNumber LIKE 'WO-1*'"};
    int i = 0;
    for (auto _ : state) {
        rs.setFilter(QString::fromLatin1(filters[i++ % 3]));
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(BM_RecordsetFilter)->Unit(benchmark::kMillisecond);

// Joining a result read in steps: ten parts of about 10,000 rows (by Days,
// which runs from 0 to 59) appended into one (texts handed over, pooled texts
// looked up); compare with BM_RecordsetOpen for reading them.
void BM_ResultAppend(benchmark::State& state) {
    // For i from 0 to 9 the bounds are [0,6), [6,12) up to [54,60), which together cover all Days
    // values 0 to 59 once each.
    const QString part =
        QString::fromLatin1(kQuery) + QStringLiteral(" where Days >= %1 and Days < %2");
    for (auto _ : state) {
        // Reading the ten parts is paused, so only the appending counts toward the figure.
        state.PauseTiming();
        std::vector<db::ResultPtr> parts;
        for (int i = 0; i < 10; ++i)
            parts.push_back(host().conn.run(part.arg(i * 6).arg(i * 6 + 6)).rows);
        state.ResumeTiming();
        db::ResultData all;
        for (const db::ResultPtr& p : parts)
            all.append(std::move(*p));
        benchmark::DoNotOptimize(all.rowCount);
    }
}
BENCHMARK(BM_ResultAppend)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    host(); // build the large table before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
