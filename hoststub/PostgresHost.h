#pragma once

#include "Host.h"

#include <QMap>
#include <QString>
#include <functional>

// The host on a PostgreSQL server: the same tables, users, rights and content
// as an embedded host file, for laboratories that share one host between
// workstations.
namespace db {
class Connection;
}

namespace hoststub {

// A libpq connection text, "host=/run/postgresql port=5432 dbname=lab user=admin
// password=secret": keys and values, a value in single quotes when it holds
// blanks. Throws HostError on a text it cannot read.
QMap<QString, QString> parseConnInfo(const QString& conninfo);

// The section of odbc.ini for a data source on that server (psqlODBC), which
// fetches long results in blocks.
QString postgresSourceText(const QString& dsn, const QMap<QString, QString>& conninfo);

// How far a copy has come: table n of count, rows of it copied so far.
struct CopyProgress {
    QString table;
    int n = 0;
    int count = 0;
    qint64 rows = 0;
    bool tableDone = false;
};
using ProgressSink = std::function<void(const CopyProgress&)>;

struct ServerBuild {
    // Replace the host a database already holds (its schemas; roles stay).
    // Without it such a database is refused and nothing is touched.
    bool replace = false;
    // Run in the host dialect once the host's tables are made and before the
    // rows are copied: the program's own tables. What it makes in schema qv
    // then belongs to the system manager.
    std::function<void(db::Connection& hostDialect)> tableSteps;
    ProgressSink progress;
    // Told what is left out (tables of the file the server has no place for).
    std::function<void(const QString& message)> notice;
};

// Builds the host of an embedded host file in the database conninfo names, as
// its user (a superuser): the host's types and functions, a login role for
// every account of the file keeping its password, schema qv owned by the system manager QV (the
// only one who may change tables), the segregates' schemas with their views, every table of the
// file that the server then has, with its rows, and the rights the server enforces
// (PostgresRights.h). Throws HostError.
void installHostOnServer(const QString& hostFile, const QString& conninfo,
                         const ServerBuild& build = {});

// The demo host on a server: built on the embedded engine, installed as
// above (replacing a host already there), and the installation's odbc.ini
// (data source SendawayDemo on the server) and trelmo.ini. Throws HostError.
HostSummary createPostgresHost(const QString& conninfo, const Installation& inst,
                               const HostOptions& options);

// Replaces the rows of tables (of owner qv) on the server by those of the
// embedded host file, in one transaction of admin, a connection that speaks
// the server's own SQL. Throws HostError or db::DbError.
void copyTables(const QString& hostFile, db::Connection& admin, const QStringList& tables,
                const ProgressSink& progress = {});

// The rights of the host conninfo's database made again (pg::applyRights):
// after the program added a table. Throws HostError.
void applyRightsOnServer(const QString& conninfo);

// Makes the schema and views of a segregate the server's host lacks, through
// admin (the server's own SQL); the rights come with pg::applyRights. Throws
// db::DbError.
void addSegregateOnServer(db::Connection& admin, const QString& segregate);

// The tables of an embedded host file that hold the host's rows: every table
// but the engine's own, in the order they were made.
QStringList hostFileTables(const QString& hostFile);

} // namespace hoststub
