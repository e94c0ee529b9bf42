/*
 * Puts a host on a PostgreSQL server through hoststub::installHostOnServer and then checks the
 * result. copyHostToServer turns ServerHostOptions into a ServerBuild: replace passes through, the
 * builder makes the program's own tables, and notices and per-table progress go to the optional
 * say callback. After the install it opens a new session and checks the file's tables that exist
 * in schema qv with verifyCopy. createHostOnServer makes an empty host file in a temporary folder
 * and copies it the same way.
 */
#include "ServerHost.h"

#include "hoststub/Host.h"
#include "hoststub/PostgresHost.h"
#include "hoststub/PostgresServer.h"
#include "hoststub/PostgresText.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "schema/OwnTables.h"

#include <QTemporaryDir>

namespace admin {
namespace {

using hoststub::HostError;

// Without a callback, every message is dropped.
void say(const ServerHostOptions& options, const QString& line) {
    if (options.say)
        options.say(line);
}

} // namespace

Verification copyHostToServer(const QString& hostFile, const QString& conninfo,
                              const ServerHostOptions& options) {
    // The table list is read from the file before the install and is later the list to verify.
    const QStringList fileTables = hoststub::hostFileTables(hostFile);
    hoststub::ServerBuild build;
    build.replace = options.replace;
    // The program's own tables as the program makes them, so that their rows
    // have a place whether or not the file has them yet.
    build.tableSteps = [](db::Connection& builder) {
        for (const QString& sql : OwnTables::freshInstallation())
            builder.execute(sql);
    };
    build.notice = [&](const QString& line) { say(options, line); };
    build.progress = [&](const hoststub::CopyProgress& p) {
        // Gives lines like "table 3 of 12 orders: 500 rows copied", with " copied" only once the
        // table is done.
        say(options, QStringLiteral("table %1 of %2 %3: %4 rows%5")
                         .arg(p.n)
                         .arg(p.count)
                         .arg(p.table)
                         .arg(p.rows)
                         .arg(p.tableDone ? QStringLiteral(" copied") : QString()));
    };
    hoststub::installHostOnServer(hostFile, conninfo, build);

    say(options, QStringLiteral("Checking the copy ..."));
    hoststub::ServerSession server(conninfo);
    Verification v;
    try {
        QStringList tables;
        // A file table is compared only if pg_tables lists it in schema qv under its lower-cased
        // name.
        for (const QString& t : fileTables)
            if (!server.admin()
                     .openRecordset(QStringLiteral("SELECT 1 FROM pg_tables WHERE schemaname = "
                                                   "'qv' AND tablename = %1")
                                        .arg(hoststub::pg::literal(t.toLower())))
                     .eof())
                tables << t;
        // A DbError during the check becomes HostError prefixed with "Cannot check the copy: ".
        v = verifyCopy(hostFile, server.admin(), tables);
    } catch (const db::DbError& e) {
        throw HostError(QStringLiteral("Cannot check the copy: ") + e.description());
    }
    // QList::value gives a default entry when the server list is shorter, so a missing entry shows
    // DIFFERS instead of indexing out of range. A line says equal only when both rows and checksum
    // match. The table name is left-aligned in 24 characters and the row count right-aligned in 8.
    for (int i = 0; i < v.file.size(); ++i)
        say(options,
            QStringLiteral("  %1: %2 rows, checksum %3 %4")
                .arg(v.file[i].table, -24)
                .arg(v.file[i].rows, 8)
                .arg(v.file[i].checksum, v.file[i].checksum == v.server.value(i).checksum &&
                                                 v.file[i].rows == v.server.value(i).rows
                                             ? QStringLiteral("equal")
                                             : QStringLiteral("DIFFERS")));
    // Every table line is printed before this throw, so the caller sees the per-table lines as
    // well as the summary.
    if (!v.differences.isEmpty())
        throw HostError(QStringLiteral("The copy differs from the host file:\n  ") +
                        v.differences.join(QStringLiteral("\n  ")));
    return v;
}

Verification createHostOnServer(const QString& conninfo, const QString& managerPassword,
                                const ServerHostOptions& options) {
    // The folder and host.db in it are removed when work goes out of scope, after the copy has
    // finished.
    QTemporaryDir work;
    if (!work.isValid())
        throw HostError(
            QStringLiteral("Cannot make a temporary folder: %1").arg(work.errorString()));
    const QString file = work.filePath(QStringLiteral("host.db"));
    hoststub::createHostDatabase(file, hoststub::HostOptions::empty(managerPassword));
    return copyHostToServer(file, conninfo, options);
}

} // namespace admin
