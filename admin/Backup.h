#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Backups of a host while workstations keep working, checked before they
// count: the embedded engine's online backup for a host file, the server's
// own dump for a host on PostgreSQL.
namespace admin {

struct TableCount {
    QString table;
    qint64 rows = 0;
};

struct BackupResult {
    QVector<TableCount> counts; // of the copy, as read back
    QStringList contents;       // a dump's table of contents (server)
};

// A host file to a new file (a consistent copy as of one moment, made beside
// the target and moved in place only when it checks out: integrity and every
// table read). replace: the target may exist (its owner confirmed). Throws
// hoststub::HostError.
BackupResult backupFile(const QString& hostFile, const QString& backupFile, bool replace);
// A backup file checked, then copied into the host file through the engine,
// so that workstations connected to it see the restored host. replace: the
// host file may exist. Throws hoststub::HostError.
BackupResult restoreFile(const QString& backupFile, const QString& hostFile, bool replace);

// pg_dump (custom format) of the database, listed by pg_restore before it
// counts. Throws hoststub::HostError.
BackupResult backupServer(const QString& conninfo, const QString& dumpFile, bool replace);
// pg_restore of a checked dump into the database; replace: a host there is
// dropped first. Throws hoststub::HostError.
BackupResult restoreServer(const QString& dumpFile, const QString& conninfo, bool replace);

// The integrity check and row counts of a host file. Throws hoststub::HostError.
QVector<TableCount> checkHostFile(const QString& path);

} // namespace admin
