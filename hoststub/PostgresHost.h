#pragma once

#include "Host.h"

#include <QMap>
#include <QString>

// The stand-in host on a PostgreSQL server: the same tables, users, rights and
// demo content as the embedded host file, for laboratories that share one host
// between workstations.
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

// Builds the host in the database conninfo names, as its user (who may create
// roles): the host's types and functions, a login role with password for every
// demo user, schema qv owned by the system manager QV (the only one who may
// change tables), the segregates' schemas with their views, and the demo data.
// Schemas of an earlier host in that database are replaced. Writes the
// installation's odbc.ini (data source SendawayDemo on the server) and
// trelmo.ini. Throws HostError.
HostSummary createPostgresHost(const QString& conninfo, const Installation& inst,
                               const HostOptions& options);

// The host's part of createPostgresHost: the server made ready as described
// there, holding the rows of the host tables of an embedded host file. Throws
// HostError.
void installHostOnServer(const QString& hostFile, const QString& conninfo);

// Replaces the rows of tables (of owner qv) on the server by those of the
// embedded host file, in one transaction of admin, a connection that speaks
// the server's own SQL. Throws HostError or db::DbError.
void copyTables(const QString& hostFile, db::Connection& admin, const QStringList& tables);

} // namespace hoststub
