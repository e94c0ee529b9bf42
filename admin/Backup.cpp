/*
 * Makes and restores checked backups of a host in two forms: an embedded-engine file copied page
 * by page with SQLite's online backup, and a PostgreSQL database dumped and restored by running
 * pg_dump and pg_restore. A backup is first written to a ".partial" file beside the target. It
 * counts only after it is read back: integrity and row counts for a file, a full table-of-contents
 * listing for a dump. Only then is it renamed over the target, and a failure before that point
 * removes the partial file. Every refusal and failure is thrown as HostError, and apart from
 * restoreServer each entry point first refuses an existing target unless replace is set.
 */
#include "Backup.h"

#include "hoststub/Host.h"
#include "hoststub/PostgresHost.h"
#include "hoststub/PostgresServer.h"
#include "hoststub/PostgresText.h"
#include "hoststub/SqliteDb.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <sqlite3.h>

namespace admin {
namespace {

using hoststub::HostError;

// The longest runTool waits for a server tool to finish: six hours, which is 21,600,000 ms and
// still fits in an int.
constexpr int kToolTimeoutMs = 6 * 60 * 60 * 1000;
// A lock held longer than half a minute (50 ms a wait) ends the copy.
constexpr int kLockWaits = 600;

// Removes the file along with its rollback journal, WAL and shared-memory companions, so that
// leftovers of an earlier file with the same name cannot be paired with a new one. A companion
// that is missing is simply not removed.
void removeFile(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

QString errorOf(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The whole file in one step: a reader of a write-ahead-logged file never
// holds a writer up, and one step sees one moment of it.
void copyDatabase(sqlite3* from, sqlite3* to, const QString& what) {
    // When init fails, the engine keeps the error on the destination handle, so it is read from
    // `to`.
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw HostError(QStringLiteral("Cannot %1: %2").arg(what, errorOf(to)));
    int rc;
    int waits = 0;
    // A page count of -1 copies everything in one step. SQLITE_OK means pages remain. BUSY or
    // LOCKED sleeps and retries until waits reaches kLockWaits. Any other code, DONE included,
    // ends the loop. For example, 600 busy results in a row leave rc at BUSY, and the copy throws.
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
    } while (rc == SQLITE_OK ||
             ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++waits < kLockWaits));
    // Finish is called on every path so that the backup object is released. Success is judged only
    // by the last step's code.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw HostError(QStringLiteral("Cannot %1: %2").arg(what, errorOf(to)));
}

// Runs one statement and throws with the statement text and the engine's message. The message
// buffer is engine-allocated, so it is freed with sqlite3_free once it has been copied.
void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString error = QString::fromUtf8(message);
        sqlite3_free(message);
        throw HostError(QStringLiteral("%1: %2").arg(QLatin1String(sql), error));
    }
}

// A file that is not there is not made by opening it.
struct ReadOnly : hoststub::detail::ReadOnlyDatabase {
    // existing() runs while the base class's argument is built, so a missing path throws before
    // anything is opened.
    explicit ReadOnly(const QString& path) : ReadOnlyDatabase(existing(path)) {}
    static const QString& existing(const QString& path) {
        if (!QFileInfo(path).isFile())
            throw HostError(QStringLiteral("There is no file %1").arg(path));
        return path;
    }
    sqlite3* db() const { return handle(); }
};

// Any entry at the path counts, whether a file or a directory, unless replace is set.
void refuseExisting(const QString& path, bool replace) {
    if (QFileInfo::exists(path) && !replace)
        throw HostError(QStringLiteral("%1 exists already; nothing was written").arg(path));
}

// A server tool (pg_dump, pg_restore) with the connection's password in its
// environment, never on its command line.
struct ToolRun {
    // Stays -1 when the tool crashed or did not exit normally, so callers that test for 0 treat
    // that as a failure.
    int exitCode = -1;
    QString out;
    QString err;
};

// The child gets the whole system environment, plus PGPASSWORD when the connection carries a
// password. It throws only when the program cannot be started; a non-zero exit is left to the
// caller.
ToolRun runTool(const QString& program, const QStringList& args,
                const QMap<QString, QString>& info = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (info.contains(QStringLiteral("password")))
        env.insert(QStringLiteral("PGPASSWORD"), info.value(QStringLiteral("password")));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted())
        throw HostError(QStringLiteral("Cannot run %1 (package postgresql-client): %2")
                            .arg(program, p.errorString()));
    p.waitForFinished(kToolTimeoutMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

// The connection text without its password.
QString dbnameArgument(const QMap<QString, QString>& info) {
    // Builds a libpq keyword/value string. Each value is put in single quotes, with backslashes
    // doubled and quotes escaped, so O'Brien becomes 'O\'Brien'. QMap iterates in key order, so
    // the keywords come out alphabetically.
    QStringList parts;
    for (auto it = info.begin(); it != info.end(); ++it)
        if (it.key() != QLatin1String("password"))
            parts << it.key() + QStringLiteral("='") +
                         QString(it.value())
                             .replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                             .replace(QLatin1Char('\''), QStringLiteral("\\'")) +
                         QLatin1Char('\'');
    return QStringLiteral("--dbname=") + parts.join(QLatin1Char(' '));
}

// A dump counts when pg_restore reads its whole table of contents and it
// holds the host's tables with their rows.
QStringList checkDump(const QString& dumpFile) {
    // --list reads only the archive's table of contents and connects to no database.
    const ToolRun list =
        runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), dumpFile});
    if (list.exitCode != 0)
        throw HostError(
            QStringLiteral("The dump %1 cannot be read: %2").arg(dumpFile, list.err.trimmed()));
    // Lines starting with ';' are the listing's comments. They are dropped along with blank lines,
    // and the remaining entries are returned for display.
    QStringList contents;
    for (const QString& line : list.out.split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1Char(';')) && !line.trimmed().isEmpty())
            contents << line;
    // Only the entry for the rows of qv.userlist is required; the test is a substring match on the
    // raw listing.
    if (!list.out.contains(QLatin1String("TABLE DATA qv userlist")))
        throw HostError(
            QStringLiteral("The dump %1 holds no host (no rows of qv.userlist)").arg(dumpFile));
    return contents;
}

} // namespace

// The file's existence is checked first, so that opening it cannot create an empty host. Each
// table listed by hostFileTables is then counted, after integrity_check has passed.
QVector<TableCount> checkHostFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw HostError(QStringLiteral("There is no file %1").arg(path));
    hoststub::detail::Database db(path);
    sqlite3* h = db.handle();
    // The host's own case-blind order is registered, so that the check reads
    // the text indexes as the engine wrote them.
    sqlite3_stmt* st = nullptr;
    // integrity_check returns a single row "ok" for a sound file and otherwise one row per problem
    // found.
    if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK)
        throw HostError(QStringLiteral("Cannot check %1: %2").arg(path, errorOf(h)));
    QStringList problems;
    while (sqlite3_step(st) == SQLITE_ROW)
        problems << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    // Anything other than exactly ["ok"], an empty result included, is reported as damage, with
    // all the rows joined.
    if (problems != QStringList{QStringLiteral("ok")})
        throw HostError(
            QStringLiteral("%1 is damaged: %2").arg(path, problems.join(QStringLiteral("; "))));
    QVector<TableCount> counts;
    for (const QString& table : hoststub::hostFileTables(path)) {
        const QByteArray sql =
            QStringLiteral("SELECT count(*) FROM %1").arg(hoststub::pg::quoted(table)).toUtf8();
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) != SQLITE_OK ||
            sqlite3_step(st) != SQLITE_ROW) {
            const QString error = errorOf(h);
            sqlite3_finalize(st);
            throw HostError(QStringLiteral("Cannot read %1 of %2: %3").arg(table, path, error));
        }
        // Counts keep the order in which hostFileTables lists the tables.
        counts.push_back({table, sqlite3_column_int64(st, 0)});
        sqlite3_finalize(st);
    }
    // A file with none of the host's tables is refused even when it is sound.
    if (counts.isEmpty())
        throw HostError(QStringLiteral("%1 holds no host").arg(path));
    return counts;
}

// Steps in order: refuse an existing target, open the source read-only (which throws if it is
// missing), clear old partial files, copy, make the copy self-contained, close it, check it, and
// only then replace the target.
BackupResult backupFile(const QString& hostFile, const QString& target, bool replace) {
    refuseExisting(target, replace);
    const ReadOnly source(hostFile);
    const QString partial = target + QStringLiteral(".partial");
    // Clears leftovers of an interrupted run, so the copy starts from no file at all.
    removeFile(partial);
    try {
        {
            // The engine can hand back a handle even when opening fails, so the handle is closed
            // on that path too.
            sqlite3* to = nullptr;
            if (sqlite3_open_v2(partial.toUtf8().constData(), &to,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
                const QString error = errorOf(to);
                sqlite3_close(to);
                throw HostError(QStringLiteral("Cannot write %1: %2").arg(partial, error));
            }
            // The inner handler closes the destination on any throw, and the outer one then
            // deletes the partial file.
            try {
                copyDatabase(source.db(), to, QStringLiteral("back up %1").arg(hostFile));
                // A backup is one file of its own.
                exec(to, "PRAGMA journal_mode = DELETE");
            } catch (...) {
                sqlite3_close(to);
                throw;
            }
            // Closed before checkHostFile reopens the file and before the rename.
            sqlite3_close(to);
        }
        // The counts are read from the finished copy, not from the source.
        BackupResult result{checkHostFile(partial), {}};
        // Removes the old target along with its companion files, so that a stale -wal cannot
        // attach to the new backup.
        removeFile(target);
        if (!QFile::rename(partial, target))
            throw HostError(QStringLiteral("Cannot move the backup to %1").arg(target));
        return result;
    } catch (...) {
        removeFile(partial);
        throw;
    }
}

// The backup is checked before the host file is opened, so a damaged backup changes nothing. The
// copy goes through the engine into the live file.
BackupResult restoreFile(const QString& backup, const QString& hostFile, bool replace) {
    refuseExisting(hostFile, replace);
    checkHostFile(backup);
    {
        const ReadOnly source(backup);
        hoststub::detail::Database target(hostFile);
        copyDatabase(source.db(), target.handle(), QStringLiteral("restore %1").arg(hostFile));
        // backupFile leaves its copies in DELETE journal mode, so this puts the host back to
        // write-ahead logging.
        exec(target.handle(), "PRAGMA journal_mode = WAL");
    }
    // Checked again after the scope has closed both handles.
    return {checkHostFile(hostFile), {}};
}

BackupResult backupServer(const QString& conninfo, const QString& dumpFile, bool replace) {
    refuseExisting(dumpFile, replace);
    const QMap<QString, QString> info = hoststub::parseConnInfo(conninfo);
    const QString partial = dumpFile + QStringLiteral(".partial");
    // A dump is a single file, so only the partial itself has to be cleared.
    QFile::remove(partial);
    const ToolRun dump = runTool(QStringLiteral("pg_dump"),
                                 {QStringLiteral("--format=custom"), QStringLiteral("--file"),
                                  partial, dbnameArgument(info)},
                                 info);
    try {
        // On a failed dump, the handler below deletes whatever pg_dump left in the partial file.
        if (dump.exitCode != 0)
            throw HostError(QStringLiteral("pg_dump failed: %1").arg(dump.err.trimmed()));
        BackupResult result;
        // The listing is taken from the partial file before it replaces the old dump.
        result.contents = checkDump(partial);
        QFile::remove(dumpFile);
        if (!QFile::rename(partial, dumpFile))
            throw HostError(QStringLiteral("Cannot move the dump to %1").arg(dumpFile));
        return result;
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

BackupResult restoreServer(const QString& dumpFile, const QString& conninfo, bool replace) {
    BackupResult result;
    // The dump is listed before any connection is made, so an unreadable dump never touches the
    // server.
    result.contents = checkDump(dumpFile);
    const QMap<QString, QString> info = hoststub::parseConnInfo(conninfo);
    {
        // This session only decides whether to refuse. It is closed at the end of the block,
        // before pg_restore connects.
        hoststub::ServerSession server(conninfo);
        if (hoststub::holdsHost(server.admin())) {
            if (!replace)
                throw HostError(
                    QStringLiteral("Database %1 already holds a host; nothing was changed")
                        .arg(server.database()));
        }
    }
    // One transaction: a restore that fails leaves the database as it was.
    const ToolRun restore = runTool(QStringLiteral("pg_restore"),
                                    {QStringLiteral("--single-transaction"),
                                     QStringLiteral("--exit-on-error"), QStringLiteral("--clean"),
                                     QStringLiteral("--if-exists"), dbnameArgument(info), dumpFile},
                                    info);
    // With --single-transaction and --exit-on-error, a non-zero exit means nothing was committed.
    if (restore.exitCode != 0)
        throw HostError(QStringLiteral("pg_restore failed: %1").arg(restore.err.trimmed()));
    // The dump's rights name the groups of the database it came from.
    hoststub::applyRightsOnServer(conninfo);
    return result;
}

} // namespace admin
