// sendaway-bigdata: lays out a large installation for benchmarks and for trying
// the program on a big history.

#include "data/BigData.h"
#include "hoststub/Procedures.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <functional>

namespace {

// Printed on stderr for --help, which exits 0, and for any argument error, which exits 2.
const char* kUsage = "usage: sendaway-bigdata DIR [--items N] [--workorders N] [--vendors N]\n"
                     "       sendaway-bigdata --for-benchmarks N [N ...]\n"
                     "Lays out a demo installation in DIR (which must not exist yet) with many\n"
                     "items, the program's own tables, vendors and work orders.\n"
                     "--for-benchmarks lays out the benchmarks' shared history of N work orders\n"
                     "(10 % open, 100,000 items) in the folder SENDAWAY_BENCH_CACHE names, where\n"
                     "benchmarks that only read take it instead of making their own.\n";

// Runs a lay-out, telling its failure on err; 1 when it failed.
int tellingFailures(QTextStream& err, const std::function<int()>& layOut) {
    // The lay-out's own return value passes through unchanged. Only HostError and DbError are
    // caught and reported; any other exception leaves this function.
    try {
        return layOut();
    } catch (const hoststub::HostError& e) {
        err << e.message() << "\n";
    } catch (const db::DbError& e) {
        err << db::hexNumber(e.number()) << ": " << e.description() << "\n";
    }
    return 1;
}

// Counts are handled in order, and the first bad one stops the loop with 2. Histories for the
// counts before it stay laid out.
int layOutForBenchmarks(const QStringList& counts, QTextStream& err) {
    // Checked before any count is read, so nothing is laid out when the variable is unset or
    // empty.
    if (qEnvironmentVariableIsEmpty("SENDAWAY_BENCH_CACHE")) {
        err << "Set SENDAWAY_BENCH_CACHE to the folder that keeps the installations.\n";
        return 2;
    }
    for (const QString& count : counts) {
        bool ok = false;
        const int workOrders = count.toInt(&ok);
        // Accepts whole numbers from 0 to 10,000,000. Text such as "-5", "1e3" or an empty string
        // is refused.
        if (!ok || workOrders < 0 || workOrders > 10000000) {
            err << "Not a number of work orders: " << count << "\n" << kUsage;
            return 2;
        }
        const hoststub::Installation inst =
            bigdata::layOutForReading(QString(), bigdata::history(workOrders, 10));
        QTextStream(stdout) << workOrders << " work orders: " << inst.dir << "\n";
    }
    return 0;
}

// An absent flag leaves *value at its Options default and succeeds. Only the first occurrence of a
// flag is read. A flag with nothing after it reads an empty string, which fails toInt.
bool readCount(const QStringList& args, const QString& name, int* value) {
    const int i = args.indexOf(name);
    if (i < 0)
        return true;
    bool ok = false;
    *value = args.value(i + 1).toInt(&ok);
    return ok && *value >= 0 && *value <= 10000000;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    hoststub::registerProcedures();
    // Drops the program name so that args.first() is DIR or the first option.
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    // DIR must come first, so a leading option other than --for-benchmarks is a usage error, as
    // are no arguments and --help anywhere.
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) ||
        (args.first().startsWith(QLatin1Char('-')) &&
         args.first() != QLatin1String("--for-benchmarks"))) {
        err << kUsage;
        return args.contains(QStringLiteral("--help")) ? 0 : 2;
    }
    if (args.first() == QLatin1String("--for-benchmarks"))
        return tellingFailures(err, [&] { return layOutForBenchmarks(args.mid(1), err); });
    bigdata::Options o;
    // Work orders may be 0, but items and vendors must be at least 1.
    if (!readCount(args, QStringLiteral("--items"), &o.items) ||
        !readCount(args, QStringLiteral("--workorders"), &o.workOrders) ||
        !readCount(args, QStringLiteral("--vendors"), &o.vendors) || o.items < 1 || o.vendors < 1) {
        err << "Counts must be whole numbers (items and vendors at least 1).\n" << kUsage;
        return 2;
    }
    const QString dir = QDir(args.first()).absolutePath();
    // An existing folder exits with 1, not the usage code 2, and nothing is written.
    if (QFileInfo::exists(dir)) {
        err << "The folder " << dir << " exists already; name a new one.\n";
        return 1;
    }
    return tellingFailures(err, [&] {
        const hoststub::Installation inst = bigdata::layOut(dir, o);
        // The export lines can be pasted into a shell so that the program finds this
        // installation's WINDIR and ODBCINI.
        QTextStream(stdout) << "Laid out " << o.items << " items, " << o.vendors << " vendors and "
                            << o.workOrders << " work orders in " << dir << "\n"
                            << "export WINDIR=" << inst.windowsDir << "\n"
                            << "export ODBCINI=" << inst.odbcIniPath << "\n";
        return 0;
    });
}
