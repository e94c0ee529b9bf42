#pragma once

#include "hoststub/Host.h"

#include <QDate>

// Large installations for benchmarks: a stand-in host with many items, the
// program's own tables created as the system manager creates them, and many
// vendors and work orders.
namespace bigdata {

struct Options {
    int items = 100000;
    int vendors = 200;
    int workOrders = 100000;
    int openPercent = 10; // the rest are closed
    QDate referenceDate;  // invalid: the program's today
    quint32 seed = 7;
    bool indexes = true; // the work orders' indexes, as the program makes them
    // Rows of the work-order history per work order (shipped, then for a
    // closed one its receive date and status), each with its first promise;
    // 0: the history tables stay empty.
    int historyRowsPerOrder = 0;
};

// The large history the benchmarks share: 100,000 items, the given work
// orders and share of open ones, dated around 2024-03-15, which the clock is
// pinned to.
Options history(int workOrders, int openPercent);

// Lays the installation out in dir (replacing what is there) and returns its
// paths; ODBCINI and WINDIR are left pointing at it. Throws hoststub::HostError.
hoststub::Installation layOut(const QString& dir, const Options& options);

// As layOut, for benchmarks that only read: when SENDAWAY_BENCH_CACHE names a
// folder, the installation is laid out there once per set of options and taken
// as it is on later runs (a large history takes minutes to make); otherwise it
// is laid out in dir.
hoststub::Installation layOutForReading(const QString& dir, const Options& options);

// Logs the unrestricted demo user in on gConn as start-up leaves it: field
// titles and non-work days loaded, the options row in the mirror, US dates.
void logInAsDemo();

} // namespace bigdata
