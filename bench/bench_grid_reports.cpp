// Grid report figures over a large history: 200,000 work orders (a tenth
// open) on 100,000 items, or as many as --workorders= asks for. The three
// steps a user waits for on "All external service records", each through the
// real report screen and its grid (the window is repainted before a step
// counts as done):
//   open    RunQuery: the statement, reading the rows, the title, fitting widths
//   sort    a header click (the direction alternates, the column changes), and
//           the vendor name's header alone
//   filter  typing a prefix into the vendor name's filter cell
// and, for comparison, the statement alone read into a row set (with the
// memory the rows hold and the peak growth of the process while reading)
// beside the same translated statement stepped with the plain SQLite API; and
// the page layout of printing every row (rows measured, long texts wrapped).
// Every report read in steps as the program reads it (SteppedRead/...): the
// first rows shown, the whole read, the longest stall of the window's thread
// (goal under 100 ms) and the raw figure, the plain SQLite API stepping the
// same engine statement; five runs of each in turns, the medians reported.
// Goals: the read within 1.15 times the plain stepping, a header click under
// half a second at a million work orders, under 350 MB for reading them.
//
// Run: build/bench/bench_grid_reports [--benchmark_filter=...] [--workorders=N]

#include "core/AppState.h"
#include "data/BigData.h"
#include "data/ScreenBenchMain.h"
#include "data/SteppedProbe.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/MappedMemory.h"
#include "platform/db/sqlite/Functions.h"
#include "platform/ui/ScriptedUi.h"
#include "receiving/ReceivingSql.h"
#include "reports/FilterHeader.h"
#include "reports/GridPrinter.h"
#include "reports/ReportTableModel.h"
#include "reports/frm_Reports_Canned.h"
#include "schema/Options.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <sqlite3.h>

namespace {

int gWorkOrders = 200000;

struct BigReports {
    QTemporaryDir dir;
    ui::ScriptedUi script; // no prompt may wait for a user
    std::unique_ptr<frm_Reports_Canned> screen;
    QString databasePath;

    BigReports() {
        const bigdata::Options options = bigdata::history(gWorkOrders, 10);
        databasePath = bigdata::layOutForReading(dir.path(), options).databasePath;

        bigdata::logInAsDemo();
        AppState& s = appState();
        s.gOpt_ServiceTypeLabel_1 = QStringLiteral("Just Calibrate");

        screen = std::make_unique<frm_Reports_Canned>();
        screen->show();
        QApplication::processEvents();
        screen->TreeView1->setCurrentItem(screen->TreeView1->topLevelItem(1)->child(0));
    }

    void open() {
        screen->RunQuery();
        QApplication::processEvents();
    }
    int column(const char* caption) const {
        return screen->model().columnOf(QString::fromLatin1(caption));
    }
};

BigReports& reports() {
    static BigReports big;
    return big;
}

void BM_OpenAllExternalServiceRecords(benchmark::State& state) {
    BigReports& r = reports();
    for (auto _ : state) {
        r.open();
        benchmark::DoNotOptimize(r.screen->model().rowCount());
    }
    state.counters["rows"] = r.screen->model().rowCount();
    state.SetLabel(r.screen->lbl_Title->text().toStdString());
}
BENCHMARK(BM_OpenAllExternalServiceRecords)->Unit(benchmark::kMillisecond)->Iterations(5);

QString reportStatement() {
    return reports()
        .screen->TreeView1->topLevelItem(1)
        ->child(0)
        ->data(0, frm_Reports_Canned::StatementRole)
        .toString();
}

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
double statusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

// What the heap holds, and the large buffers of rows taken beside it.
double heapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd + db::mapped::bytesMapped());
}

// The part of opening that is the data layer's: the same statement read into a
// row set, without the screen. The memory counters are of the last read: what
// the rows hold once read, and how far the process grew at most while reading
// (the peak is reset before each read; the engine's memory map of the file is
// already in place from the first read).
void BM_StatementAlone(benchmark::State& state) {
    const QString sql = reportStatement();
    double held = 0, peak = 0;
    int rowCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        reset.close();
        const double rssBefore = statusKb("VmRSS:");
        const double heapBefore = heapBytes();
        state.ResumeTiming();
        db::Recordset rows = appState().gConn->openRecordset(sql);
        state.PauseTiming();
        held = heapBytes() - heapBefore;
        peak = (statusKb("VmHWM:") - rssBefore) * 1024.0;
        rowCount = rows.recordCount();
        state.ResumeTiming();
    }
    state.counters["rows"] = rowCount;
    state.counters["held MB"] = held / 1e6;
    state.counters["bytes per row"] = rowCount > 0 ? held / rowCount : 0;
    state.counters["peak growth MB"] = peak / 1e6;
}
BENCHMARK(BM_StatementAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

// The raw figure beside it: the translated statement (as the data layer
// explains it) stepped with the plain SQLite API on a connection set up as the
// program's, every value of every row read as the engine holds it.
void BM_StatementRaw(benchmark::State& state) {
    BigReports& r = reports();
    QString plan = appState().gConn->explain(reportStatement()).trimmed();
    if (plan.endsWith(QLatin1Char(';')))
        plan.chop(1);
    const QByteArray sql = plan.toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(r.databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The engine as the program's connection sets it up: its page cache (which
    // also bounds the sorter's memory), temporary data and memory map.
    sqlite3_exec(db,
                 "PRAGMA cache_size = -65536; PRAGMA temp_store = MEMORY; "
                 "PRAGMA mmap_size = 1073741824",
                 nullptr, nullptr, nullptr);
    const QString user = QStringLiteral("demo");
    db::sqlite::registerFunctions(db, &user);
    qint64 rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        const int columns = sqlite3_column_count(st);
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(st, c));
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                    benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                }
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_StatementRaw)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortByHeaderClick(benchmark::State& state) {
    BigReports& r = reports();
    r.open();
    const int columns[] = {r.column("Vendor Name"), r.column("ShipDate"), r.column("FinalCost"),
                           r.column("Asset Number")};
    int i = 0;
    for (auto _ : state) {
        r.screen->Grid_HeadClick(columns[i++ % 4]);
        QApplication::processEvents();
        benchmark::DoNotOptimize(r.screen->rows().sort());
    }
}
BENCHMARK(BM_SortByHeaderClick)->Unit(benchmark::kMillisecond)->Iterations(8);

// The header click the goal names: the vendor name, ascending and descending.
void BM_SortByVendorName(benchmark::State& state) {
    BigReports& r = reports();
    r.open();
    const int column = r.column("Vendor Name");
    for (auto _ : state) {
        r.screen->Grid_HeadClick(column);
        QApplication::processEvents();
        benchmark::DoNotOptimize(r.screen->rows().sort());
    }
}
BENCHMARK(BM_SortByVendorName)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_FilterByTypedPrefix(benchmark::State& state) {
    BigReports& r = reports();
    r.open();
    r.screen->cmd_Filter->setChecked(true);
    QLineEdit* cell = r.screen->GridHeader->filterCell(r.column("Vendor Name"));
    const char* prefixes[] = {"n", "no", "s", "su"};
    int i = 0;
    int shown = 0;
    for (auto _ : state) {
        cell->setText(QString::fromLatin1(prefixes[i++ % 4]));
        QApplication::processEvents();
        shown = r.screen->model().rowCount();
    }
    state.counters["rows shown"] = shown;
}
BENCHMARK(BM_FilterByTypedPrefix)->Unit(benchmark::kMillisecond)->Iterations(8);

// Laying out the pages of a print of every row: what the printer waits for
// before the first page.
void BM_PrintPageLayout(benchmark::State& state) {
    BigReports& r = reports();
    r.open();
    QPdfWriter pdf(r.dir.filePath(QStringLiteral("layout.pdf")));
    pdf.setPageOrientation(QPageLayout::Landscape);
    const GridPrinter::Page page = r.screen->printPage();
    int pages = 0;
    for (auto _ : state)
        pages = GridPrinter::pageCount(pdf, r.screen->model(), page);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintPageLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

void steppedRead(benchmark::State& state, int group, int number) {
    BigReports& r = reports();
    QTreeWidgetItem* node = r.screen->TreeView1->topLevelItem(group)->child(number);
    const QString sql = node->data(0, frm_Reports_Canned::StatementRole).toString();
    const QString engineSql = bigdata::engineStatement(*appState().gConn, sql);
    r.script.letBackgroundWorkRun(true);
    bigdata::PairedFigures f;
    for (auto _ : state) {
        r.screen->TreeView1->setCurrentItem(node);
        f = bigdata::measurePaired(
            [&] {
                return bigdata::measureSteppedRead(
                    [&] {
                        r.screen->RunQuery();
                        return r.screen->findChild<ui::SteppedRead*>();
                    },
                    [&] { return r.screen->model().rowCount(); });
            },
            [&] { return bigdata::rawStepMs(r.databasePath, engineSql); });
    }
    r.script.letBackgroundWorkRun(false);
    bigdata::count(state, f);
    state.SetLabel(r.screen->lbl_Title->text().toStdString());
}

// The check-in list's statement read in steps by the data layer, off the
// window's thread, beside the raw figure (the check-in screen itself still
// reads it whole).
void BM_CheckInListInSteps(benchmark::State& state) {
    BigReports& r = reports();
    const AppState& s = appState();
    const ReceivingSql::ListTitles titles{
        QStringLiteral("Customer"), QStringLiteral("Asset Number"), QStringLiteral("Manufacturer"),
        QStringLiteral("Model"), QStringLiteral("Description")};
    const QString sql = ReceivingSql::Open_Disp_RS_CheckIn(s.gSegregate, titles);
    const QString engineSql = bigdata::engineStatement(*s.gConn, sql);
    r.script.letBackgroundWorkRun(true);
    bigdata::PairedFigures f;
    for (auto _ : state) {
        f = bigdata::measurePaired(
            [&] {
                ui::SteppedRead read;
                int rows = 0;
                QObject::connect(&read, &ui::SteppedRead::rowsArrived,
                                 [&](const db::ResultPtr& step) { rows += step->rowCount; });
                return bigdata::measureSteppedRead(
                    [&] {
                        read.start(*s.gConn, sql);
                        return &read;
                    },
                    [&] { return rows; });
            },
            [&] { return bigdata::rawStepMs(r.databasePath, engineSql); });
    }
    r.script.letBackgroundWorkRun(false);
    bigdata::count(state, f);
}
BENCHMARK(BM_CheckInListInSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

// One benchmark per report of the tree.
void registerSteppedReads() {
    QTreeWidget* tree = reports().screen->TreeView1;
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        for (int n = 0; n < tree->topLevelItem(g)->childCount(); ++n) {
            const std::string name = "SteppedRead/" + std::to_string(g) + "." +
                                     tree->topLevelItem(g)->child(n)->text(0).toStdString();
            benchmark::RegisterBenchmark(name.c_str(), steppedRead, g, n)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (qstrncmp(argv[i], "--workorders=", 13) == 0)
            gWorkOrders = QByteArray(argv[i] + 13).toInt();
    return bigdata::runScreenBenchmarks(
        argc, argv,
        [] {
            reports();
            registerSteppedReads();
        },
        [] { reports().screen.reset(); });
}
