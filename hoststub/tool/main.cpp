// sendaway-demohost: lays out a demo installation of the stand-in host (host
// database, odbc.ini, trelmo.ini, report folder) and says how to use it.

#include "ReadyToShip.h"
#include "SampleReports.h"
#include "hoststub/Host.h"
#include "hoststub/PostgresHost.h"
#include "platform/Terminal.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

// The program matches "-k" and "-l" anywhere in its command line, so none of
// these options may contain either.
constexpr const char* kUsage =
    "Usage: sendaway-demohost DIR [--items N] [--bare] [--force] [--today YYYY-MM-DD]\n"
    "                         [--postgres CONNINFO]\n"
    "\n"
    "Writes a demo installation of the stand-in host calibration database into DIR:\n"
    "  DIR/host.db              the host database (SQLite)\n"
    "  DIR/odbc.ini             data source SendawayDemo on it\n"
    "  DIR/windows/trelmo.ini   host configuration (logs in as the demo user)\n"
    "  DIR/reports/             report template folder with the sample templates\n"
    "\n"
    "The host database also gets the program's own tables, a laboratory address,\n"
    "the sample vendor list and a few active, approved vendors, as after the\n"
    "first start, so that items can be shipped at once, and about two years of\n"
    "shipments to those vendors and returns from them, some items still out.\n"
    "\n"
    "Options:\n"
    "  --items N   number of inventory items, 1 to 1000000 (default 300)\n"
    "  --bare      the host alone: the program creates its own tables and offers\n"
    "              the sample vendors at its first start, as on a new site\n"
    "  --force     replace existing files without asking\n"
    "  --today YYYY-MM-DD\n"
    "              the day the demo's data leads up to (default: today)\n"
    "  --postgres CONNINFO\n"
    "              put the host on a PostgreSQL server instead of DIR/host.db:\n"
    "              CONNINFO names the database and a user who may create roles,\n"
    "              e.g. \"host=/run/postgresql port=5432 dbname=calib user=postgres\n"
    "              password=secret\" (the host's schemas there are replaced);\n"
    "              DIR/odbc.ini then names the server (driver PostgreSQL Unicode)\n"
    "  --help      show this text\n";

// Upper bound that parse enforces for --items and quotes in its error.
constexpr int kMaxItems = 1000000;

// 2 reports a bad command line, 1 a failure while writing, 0 success.
enum Exit { Ok = 0, Failed = 1, Usage = 2 };

using terminal::err;
using terminal::out;

// Names the problem, points to --help and returns the usage exit code.
int usageError(const QString& message) {
    err() << "sendaway-demohost: " << message << "\n"
          << "Try 'sendaway-demohost --help'.\n";
    return Usage;
}

int failure(const QString& message) {
    err() << "sendaway-demohost: " << message << "\n";
    return Failed;
}

struct Arguments {
    QString dir;
    // Defaults to the demo host's item count, so the tool and the host builder agree when --items
    // is not given.
    int items = hoststub::HostOptions::demo().itemCount;
    bool force = false;
    bool bare = false;
    bool help = false;
    QString postgres; // connection text of a server; empty: the embedded host
    QDate today;      // invalid: today
};

// Returns an empty text on success, else what is wrong.
QString parse(const QStringList& args, Arguments& a) {
    // Starts at 1 to skip the program name; options and the folder may come in any order, and the
    // first argument that is not an option is the folder.
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            a.help = true;
        } else if (arg == QLatin1String("--force")) {
            a.force = true;
        } else if (arg == QLatin1String("--bare")) {
            a.bare = true;
        } else if (arg == QLatin1String("--postgres")) {
            // A missing or blank connection text is rejected here, before anything is written.
            if (i + 1 >= args.size() || args[i + 1].trimmed().isEmpty())
                return QStringLiteral("--postgres needs a connection text");
            a.postgres = args[++i];
        } else if (arg == QLatin1String("--today")) {
            if (i + 1 >= args.size())
                return QStringLiteral("--today needs a date");
            // The date is trimmed before parsing, while the error quotes the argument as given.
            a.today = QDate::fromString(args[++i].trimmed(), Qt::ISODate);
            if (!a.today.isValid())
                return QStringLiteral("--today expects a date as YYYY-MM-DD, not '%1'")
                    .arg(args[i]);
        } else if (arg == QLatin1String("--items") || arg.startsWith(QLatin1String("--items="))) {
            QString value;
            if (arg.contains(QLatin1Char('=')))
                value = arg.section(QLatin1Char('='), 1);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                return QStringLiteral("--items needs a number");
            bool ok = false;
            const int n = value.trimmed().toInt(&ok);
            if (!ok || n < 1 || n > kMaxItems)
                return QStringLiteral("--items expects a whole number from 1 to %1, not '%2'")
                    .arg(kMaxItems)
                    .arg(value);
            a.items = n;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return QStringLiteral("unknown option '%1'").arg(arg);
        } else if (a.dir.isEmpty()) {
            a.dir = arg;
        } else {
            return QStringLiteral("only one folder may be given ('%1' and '%2')").arg(a.dir, arg);
        }
    }
    // --help needs no folder, so "sendaway-demohost --help" parses cleanly.
    if (!a.help && a.dir.isEmpty())
        return QStringLiteral("no folder given");
    return {};
}

// Whether files may be replaced: yes with --force; otherwise ask on a terminal
// and refuse elsewhere.
bool mayReplace(const QStringList& existing, bool force) {
    if (existing.isEmpty() || force)
        return true;
    // Without a terminal on stdin it refuses at once instead of waiting for an answer, so a script
    // never hangs here.
    if (!isatty(STDIN_FILENO)) {
        err() << "sendaway-demohost: these files exist already: "
              << existing.join(QStringLiteral(", "))
              << "\nNothing was written. Use --force to replace them.\n";
        return false;
    }
    out() << "Overwrite " << existing.join(QStringLiteral(", ")) << "? [y/N] " << Qt::flush;
    QTextStream in(stdin);
    // Only "y" or "yes", in any case, allows replacing; any other answer, an empty line or end of
    // input refuses.
    const QString answer = in.readLine().trimmed().toLower();
    if (answer == QLatin1String("y") || answer == QLatin1String("yes"))
        return true;
    out() << "Nothing was written.\n";
    return false;
}

// A real probe: permission bits say nothing to root, and nothing about
// read-only file systems.
QString checkWritable(const QString& dir) {
    // The probe file is created in the folder itself and removed again when probe goes out of
    // scope.
    QTemporaryFile probe(dir + QStringLiteral("/.sendaway-demohost-XXXXXX"));
    if (!probe.open())
        return QStringLiteral("cannot write into the folder %1: %2").arg(dir, probe.errorString());
    return {};
}

// With an empty server the host database is shown as its file path.
void printUsage(const hoststub::Installation& inst, const hoststub::HostSummary& summary, bool bare,
                const QString& server) {
    QTextStream& o = out();
    o << "Demo installation written to " << inst.dir << "\n"
      << "  host database  " << (server.isEmpty() ? inst.databasePath : server) << " ("
      << summary.items << " items, " << summary.calibrations << " calibrations, dated around "
      << summary.referenceDate.toString(Qt::ISODate) << ")\n"
      << "  data source    " << hoststub::kDemoDsn << " in " << inst.odbcIniPath << "\n"
      << "  configuration  " << inst.trelmoIniPath << "\n"
      << "  reports        " << inst.reportDir << "\n";
    if (bare)
        o << "  own tables     none: the program creates them at its first start\n";
    else
        o << "  own tables     ready, with " << readytoship::vendorCount() << " vendors\n";
    o << "\n"
      << "Use it with:\n"
      << "  export WINDIR=" << inst.windowsDir << "\n"
      << "  export ODBCINI=" << inst.odbcIniPath << "\n"
      << "\n"
      << "The program logs in as '" << hoststub::kDemoUid
      << "'. Demo users (passwords are lower case):\n";
    // A negative field width pads on the right, so -10 left-aligns a column ten characters wide
    // and the header lines up with the rows.
    o << QStringLiteral("  %1 %2 %3 %4 %5\n")
             .arg(QStringLiteral("user id"), -10)
             .arg(QStringLiteral("password"), -9)
             .arg(QStringLiteral("segregate"), -10)
             .arg(QStringLiteral("level"), -6)
             .arg(QStringLiteral("role"));
    for (const hoststub::DemoUser& u : hoststub::demoUsers()) {
        o << QStringLiteral("  %1 %2 %3 %4 %5\n")
                 .arg(u.uid, -10)
                 .arg(u.password, -9)
                 .arg(u.hasUserRow ? u.segregate : QStringLiteral("-"), -10)
                 .arg(u.hasUserRow ? u.level : QStringLiteral("-"), -6)
                 .arg(u.role);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Arguments args;
    // The parse error is reported with the usage exit code before any file is touched.
    if (const QString problem = parse(QCoreApplication::arguments(), args); !problem.isEmpty())
        return usageError(problem);
    if (args.help) {
        out() << kUsage;
        return Ok;
    }

    const hoststub::Installation inst = hoststub::installationAt(args.dir);
    const QFileInfo dirInfo(inst.dir);
    if (dirInfo.exists() && !dirInfo.isDir())
        return failure(QStringLiteral("%1 exists and is not a folder").arg(inst.dir));
    // Only an existing folder is probed; a missing one is made later while the installation is
    // written.
    if (dirInfo.exists()) {
        if (const QString problem = checkWritable(inst.dir); !problem.isEmpty())
            return failure(problem);
    }

    // With --postgres the host.db file is not written, so an existing one is neither listed nor
    // asked about.
    QStringList existing;
    for (const QString& file : inst.files())
        if (QFileInfo::exists(file) && (args.postgres.isEmpty() || file != inst.databasePath))
            existing << file;
    if (!mayReplace(existing, args.force))
        return Failed;

    try {
        hoststub::HostOptions options = hoststub::HostOptions::demo();
        options.itemCount = args.items;
        // Without --today the demo options keep their own reference date.
        if (args.today.isValid())
            options.referenceDate = args.today;
        hoststub::HostSummary summary;
        QString server;
        if (args.postgres.isEmpty()) {
            hoststub::layOutDemoInstallation(inst.dir, options, &summary);
        } else {
            summary = hoststub::createPostgresHost(args.postgres, inst, options);
            const auto info = hoststub::parseConnInfo(args.postgres);
            // When the connection text names no host, the server is shown as localhost.
            server = QStringLiteral("database %1 on %2")
                         .arg(info.value(QStringLiteral("dbname")),
                              info.value(QStringLiteral("host"), QStringLiteral("localhost")));
        }
        // Report templates are installed even with --bare; files already present are kept.
        hoststub::installSampleReports(inst.reportDir);
        // The history is laid out up to the host's reference date, so the shipments end on the day
        // the host's calibration data is dated around.
        if (!args.bare)
            readytoship::prepare(inst, summary.referenceDate);
        // The program's own tables open themselves to everyone; on a server
        // their writing is handed to the users who may write.
        if (!args.postgres.isEmpty())
            hoststub::applyRightsOnServer(args.postgres);
        printUsage(inst, summary, args.bare, server);
    } catch (const hoststub::HostError& e) {
        return failure(e.message());
    } catch (const std::exception& e) {
        return failure(QString::fromLocal8Bit(e.what()));
    }
    return Ok;
}
