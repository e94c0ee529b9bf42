#pragma once

#include "platform/db/Connection.h"
#include "platform/db/sqlite/Functions.h"
#include "platform/ui/SteppedRead.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace bigdata {

// What a user meets while a screen reads in steps: the first rows on screen,
// the whole read, and the longest the window's thread went without running a
// 10 ms timer meanwhile.
struct SteppedFigures {
    double firstRowsMs = -1;
    double completeMs = 0;
    double longestStallMs = 0;
    int rows = 0;
};

// Starts a read through start (which returns the screen's SteppedRead), and
// runs the window's event loop until the read has ended; shown tells how many
// rows the screen shows.
inline SteppedFigures measureSteppedRead(const std::function<ui::SteppedRead*()>& start,
                                         const std::function<int()>& shown) {
    SteppedFigures f;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    const auto tick = [&] {
        const qint64 now = clock.nsecsElapsed();
        f.longestStallMs = std::max(f.longestStallMs, (now - lastTick) / 1e6);
        lastTick = now;
    };
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, tick);
    QEventLoop loop;
    clock.start();
    ticker.start();
    ui::SteppedRead* read = start();
    if (read->isRunning()) {
        QObject::connect(read, &ui::SteppedRead::rowsArrived, &loop, [&] {
            if (f.firstRowsMs < 0 && shown() > 0)
                f.firstRowsMs = clock.nsecsElapsed() / 1e6;
        });
        QObject::connect(read, &ui::SteppedRead::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    tick();
    f.completeMs = clock.nsecsElapsed() / 1e6;
    if (f.firstRowsMs < 0)
        f.firstRowsMs = f.completeMs;
    f.rows = shown();
    return f;
}

// The program's read and the raw one taken in turns after one unmeasured run
// of each, runs of each, and the median of each kept (the longest stall is the
// worst of all runs): a single run of either may catch the machine busy or the
// other's first touch of the database file (runs of the same read were seen
// to differ by half on this shared machine).
struct PairedFigures {
    SteppedFigures program;
    double rawMs = 0;
    // The fastest run of each, the figures least disturbed by the machine.
    double programBestMs = 0;
    double rawBestMs = 0;
};

inline PairedFigures measurePaired(const std::function<SteppedFigures()>& program,
                                   const std::function<double()>& raw, int runs = 5) {
    program();
    raw();
    std::vector<SteppedFigures> programs;
    std::vector<double> raws;
    double worstStall = 0;
    for (int i = 0; i < runs; ++i) {
        programs.push_back(program());
        worstStall = std::max(worstStall, programs.back().longestStallMs);
        raws.push_back(raw());
    }
    std::sort(programs.begin(), programs.end(),
              [](const SteppedFigures& a, const SteppedFigures& b) {
                  return a.completeMs < b.completeMs;
              });
    std::sort(raws.begin(), raws.end());
    PairedFigures p{programs[programs.size() / 2], raws[raws.size() / 2],
                    programs.front().completeMs, raws.front()};
    p.program.longestStallMs = worstStall;
    return p;
}

inline void count(benchmark::State& state, const SteppedFigures& f, double rawMs) {
    state.counters["first_rows_ms"] = f.firstRowsMs;
    state.counters["complete_ms"] = f.completeMs;
    state.counters["longest_stall_ms"] = f.longestStallMs;
    state.counters["raw_ms"] = rawMs;
    state.counters["ratio_to_raw"] = rawMs > 0 ? f.completeMs / rawMs : 0;
    state.counters["rows"] = f.rows;
}

inline void count(benchmark::State& state, const PairedFigures& p) {
    count(state, p.program, p.rawMs);
    state.counters["best_ratio_to_raw"] = p.rawBestMs > 0 ? p.programBestMs / p.rawBestMs : 0;
}

// The plain SQLite API stepping an engine statement (the translation of the
// screen's SQL, Connection::explain) and reading every column as text: what
// the data layer is measured against.
inline double rawStepMs(const QString& databasePath, const QString& engineSql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QString user = QStringLiteral("demo");
    db::sqlite::registerFunctions(db, &user);
    sqlite3_exec(db, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr);
    QElapsedTimer clock;
    clock.start();
    sqlite3_stmt* st = nullptr;
    double ms = -1;
    if (sqlite3_prepare_v2(db, engineSql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        const int columns = sqlite3_column_count(st);
        qint64 bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c) {
                sqlite3_column_text(st, c);
                bytes += sqlite3_column_bytes(st, c);
            }
        ms = clock.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ms;
}

// The engine statement the data layer runs for a one-statement select.
inline QString engineStatement(db::Connection& conn, const QString& sql) {
    QString text = conn.explain(sql).trimmed();
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    return text;
}

} // namespace bigdata
