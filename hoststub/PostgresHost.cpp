/*
 * Builds a host on a PostgreSQL server by copying a host file from the embedded SQLite engine.
 * build first reads the stored accounts and the segregates from the file. It then replaces any
 * existing host and runs the bundled type and function scripts. Next it creates roles and schemas,
 * makes the tables through the builder connection and hands everything in schema qv to the
 * manager. After that it copies the rows in one transaction, adds the segregate views, the asset
 * list and the indexes, and sets the rights and passwords last. installHostOnServer drops a partly
 * built host when any step fails. createPostgresHost builds the host file in a temporary folder
 * first and writes the ODBC and program configuration for the server.
 */
#include "PostgresHost.h"

#include "HostSchema.h"
#include "PostgresRights.h"
#include "PostgresRoles.h"
#include "PostgresServer.h"
#include "PostgresText.h"
#include "SqliteDb.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/sqlite/EngineAccounts.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace hoststub {
namespace {

using pg::literal;
using pg::quoted;
using pg::role;

// Each INSERT carries at most this many row tuples. For example, 450 rows go out as 200, 200 and
// then 50 in the final flush.
constexpr int kRowsPerInsert = 200;
// The progress sink hears from copyTable on every 5000th row of a table, because copyTables resets
// the count per table.
constexpr qint64 kRowsPerProgress = 5000;

// The path is a Qt resource bundled with the builder, so a missing file means the builder was
// built without it.
QString resourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HostError(QStringLiteral("The builder lacks %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

using HostFile = detail::ReadOnlyDatabase;

// The segregates the file has views for ("LAB1.inventory").
QStringList segregatesOf(const HostFile& file) {
    QStringList out;
    for (const QString& view :
         file.column(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'view' AND name "
                                    "LIKE '%.inventory' ORDER BY name")))
        out << view.section(QLatin1Char('.'), 0, 0).toUpper();
    return out;
}

// The schemas of a host already in the database: qv and every one QV owns.
void dropHost(db::Connection& admin) {
    QStringList schemas;
    for (db::Recordset rs = admin.openRecordset(QStringLiteral(
             "SELECT nspname FROM pg_namespace WHERE nspname = 'qv' OR nspowner = (SELECT oid "
             "FROM pg_roles WHERE rolname = 'qv')"));
         !rs.eof(); rs.moveNext())
        schemas << quoted(rs.value(0).toString());
    // With no matching schema nothing is executed. CASCADE removes the tables, views and functions
    // inside the schemas, but it leaves the login roles in place.
    if (!schemas.isEmpty())
        admin.execute(
            QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schemas.join(QStringLiteral(", "))));
}

void createSchemas(db::Connection& admin, const QStringList& segregates, bool withQv = true) {
    QStringList schemas;
    // withQv is false only when a segregate is added to a host that already has schema qv.
    if (withQv)
        schemas << QStringLiteral("qv");
    for (const QString& s : segregates)
        schemas << s.toLower();
    const QString qv = role(QString::fromLatin1(kSystemManagerUid));
    for (const QString& s : schemas)
        admin.execute(QStringLiteral("CREATE SCHEMA %1 AUTHORIZATION %2").arg(quoted(s), qv));
}

// One value of the embedded host as a literal the server converts to its
// column's type.
QString valueLiteral(sqlite3_stmt* st, int column) {
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_NULL:
        return QStringLiteral("NULL");
    // Integers go out bare. Floats go out with 17 significant digits, enough for the double to
    // read back unchanged, and quoted so the server casts them to the column's type.
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(st, column));
    case SQLITE_FLOAT:
        return literal(QString::number(sqlite3_column_double(st, column), 'g', 17));
    // Every other storage class is read as UTF-8 text of the reported byte length and quoted.
    default:
        return literal(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                              sqlite3_column_bytes(st, column)));
    }
}

void copyTable(sqlite3* from, db::Connection& admin, const QString& table, CopyProgress& progress,
               const ProgressSink& sink) {
    // Rows already there (a preset row of a table just made) give way.
    admin.execute(QStringLiteral("DELETE FROM qv.%1").arg(quoted(table.toLower())));
    sqlite3_stmt* st = nullptr;
    const QByteArray select = QStringLiteral("SELECT * FROM %1").arg(quoted(table)).toUtf8();
    if (sqlite3_prepare_v2(from, select.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw HostError(QStringLiteral("Cannot read %1 of the host file: %2")
                            .arg(table, QString::fromUtf8(sqlite3_errmsg(from))));
    // Column names come from the SELECT itself and are lower-cased to match the server's folded
    // names. Every file column must therefore exist in the server table.
    QStringList columns;
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        columns << quoted(QString::fromUtf8(sqlite3_column_name(st, c)).toLower());
    const QString head = QStringLiteral("INSERT INTO qv.%1 (%2) VALUES ")
                             .arg(quoted(table.toLower()), columns.join(QStringLiteral(", ")));
    QStringList rows;
    // Sends the pending tuples as one multi-row INSERT. It does nothing when no tuples are
    // pending.
    const auto flush = [&] {
        if (!rows.isEmpty())
            admin.execute(head + rows.join(QStringLiteral(", ")));
        rows.clear();
    };
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList values;
        for (int c = 0; c < columns.size(); ++c)
            values << valueLiteral(st, c);
        rows << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (rows.size() == kRowsPerInsert)
            flush();
        // progress.rows counts the rows of the current table, so the sink fires at 5000, 10000 and
        // so on.
        if (++progress.rows % kRowsPerProgress == 0 && sink)
            sink(progress);
    }
    // The engine's message is read before finalizing releases the statement. It is used only when
    // stepping stopped with an error rather than SQLITE_DONE.
    const QString error = QString::fromUtf8(sqlite3_errmsg(from));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw HostError(QStringLiteral("Cannot read %1 of the host file: %2").arg(table, error));
    // The rest of the tuples, fewer than kRowsPerInsert, are sent only after a clean read.
    flush();
}

// The segregates' views: their own items and the shared standards, and the
// rows that belong to those items. The check option refuses a row the view
// would not show; the rights make them run as their caller.
void createSegregateViews(db::Connection& admin, const QStringList& segregates) {
    const QString shared = QString::fromLatin1(schema::kSharedSegregate);
    const QString qv = role(QString::fromLatin1(kSystemManagerUid));
    for (const QString& segregate : segregates) {
        const QString s = quoted(segregate.toLower());
        // The shared segregate sees only itself; any other segregate also sees it. For example,
        // LAB1 gives 'LAB1', 'STD'.
        const QString visible = segregate == shared
                                    ? literal(segregate)
                                    : literal(segregate) + QStringLiteral(", ") + literal(shared);
        const QString items =
            QStringLiteral("SELECT mtag FROM qv.inventory WHERE i4240 IN (%1)").arg(visible);
        const QStringList views{
            QStringLiteral("CREATE VIEW %1.inventory AS SELECT * FROM qv.inventory WHERE i4240 "
                           "IN (%2) WITH CHECK OPTION")
                .arg(s, visible),
            QStringLiteral("ALTER VIEW %1.inventory ALTER COLUMN i4240 SET DEFAULT %2")
                .arg(s, literal(segregate)),
            QStringLiteral("CREATE VIEW %1.calibration AS SELECT * FROM qv.calibration WHERE mtag "
                           "IN (%2) WITH CHECK OPTION")
                .arg(s, items),
            QStringLiteral("CREATE VIEW %1.\"location\" AS SELECT * FROM qv.\"location\" WHERE "
                           "mtag IN (%2) WITH CHECK OPTION")
                .arg(s, items),
            QStringLiteral("CREATE VIEW %1.customers AS SELECT * FROM qv.customers WHERE ktag IN "
                           "(SELECT ktag FROM qv.inventory WHERE i4240 IN (%2))")
                .arg(s, visible),
        };
        for (const QString& sql : views)
            admin.execute(sql);
        // Each view is handed to the manager's role once it exists.
        for (const char* view : {"inventory", "calibration", "location", "customers"})
            admin.execute(QStringLiteral("ALTER VIEW %1.%2 OWNER TO %3")
                              .arg(s, quoted(QString::fromLatin1(view)), qv));
    }
}

// The host's list of all assets, whatever their segregate, for every user.
void createAssetList(db::Connection& admin) {
    admin.execute(QStringLiteral("CREATE VIEW qv.assetlist AS SELECT mtag, i4201, i4240 FROM "
                                 "qv.inventory"));
    admin.execute(QStringLiteral("ALTER VIEW qv.assetlist OWNER TO %1")
                      .arg(role(QString::fromLatin1(kSystemManagerUid))));
}

// Only the system manager, the owner, may change what is in schema qv.
void giveToManager(db::Connection& admin) {
    admin.execute(QStringLiteral(
        "DO $owner$ DECLARE r record; BEGIN "
        "FOR r IN SELECT c.oid::regclass AS name FROM pg_class c JOIN pg_namespace n ON n.oid = "
        "c.relnamespace WHERE n.nspname = 'qv' AND c.relkind IN ('r', 'p', 'v', 'm') LOOP "
        "EXECUTE format('ALTER TABLE %s OWNER TO qv', r.name); END LOOP; "
        "FOR r IN SELECT p.oid::regprocedure AS name FROM pg_proc p JOIN pg_namespace n ON n.oid "
        "= p.pronamespace WHERE n.nspname = 'qv' LOOP "
        "EXECUTE format('ALTER FUNCTION %s OWNER TO qv', r.name); END LOOP; END $owner$"));
}

QStringList serverTables(db::Connection& admin) {
    QStringList out;
    // pg_tables lists base tables only, so views are never returned here.
    for (db::Recordset rs = admin.openRecordset(QStringLiteral(
             "SELECT tablename FROM pg_tables WHERE schemaname = 'qv' ORDER BY tablename"));
         !rs.eof(); rs.moveNext())
        out << rs.value(0).toString();
    return out;
}

void build(const QString& hostFile, ServerSession& server, const ServerBuild& steps,
           bool& started) {
    db::Connection& admin = server.admin();
    QVector<db::sqlite::StoredAccount> accounts;
    QStringList segregates;
    QStringList fileTables;
    {
        const HostFile file(hostFile);
        accounts = db::sqlite::storedAccounts(file.handle());
        segregates = segregatesOf(file);
    }
    fileTables = hostFileTables(hostFile);
    const QString manager = QString::fromLatin1(kSystemManagerUid);
    bool hasManager = false;
    for (const auto& a : accounts)
        hasManager = hasManager || a.user.compare(manager, Qt::CaseInsensitive) == 0;
    // The check runs before anything on the server changes, so a file without the manager leaves
    // the server as it was.
    if (!hasManager)
        throw HostError(QStringLiteral("The host file has no system manager (%1)").arg(manager));

    // Without replace, an existing host stops the build before any change is made.
    if (holdsHost(admin)) {
        if (!steps.replace)
            throw HostError(QStringLiteral("Database %1 already holds a host; nothing was changed")
                                .arg(server.database()));
        dropHost(admin);
    }
    // From here on the server is being changed, so installHostOnServer's undo drops schemas if a
    // later step throws.
    started = true;
    admin.execute(resourceText(QStringLiteral(":/hoststub/postgres/host_types.sql")));
    admin.execute(resourceText(QStringLiteral(":/hoststub/postgres/host_functions.sql")));
    // Passwords come last, when the host is complete: a role that exists
    // already (another host on the server) is not disturbed meanwhile.
    for (const auto& a : accounts)
        pg::ensureLoginRole(admin, a.user);
    createSchemas(admin, segregates);
    admin.execute(resourceText(QStringLiteral(":/hoststub/postgres/due_date.sql")));
    {
        // The host's tables in the host dialect, as the program makes its own.
        const auto builder = server.asBuilder();
        // Statements that create views are skipped. The views are made later by
        // createSegregateViews and createAssetList, once the rows are in.
        for (const QString& sql : schema::tableStatements())
            if (!sql.startsWith(QLatin1String("CREATE VIEW")))
                builder->execute(sql);
        if (steps.tableSteps)
            steps.tableSteps(*builder);
    }
    giveToManager(admin);
    const QStringList onServer = serverTables(admin);
    QStringList copied;
    // Only file tables that also exist on the server are copied; the others are skipped and
    // reported through the notice callback when one is set.
    for (const QString& t : fileTables) {
        if (onServer.contains(t.toLower()))
            copied << t;
        else if (steps.notice)
            steps.notice(QStringLiteral("Table %1 of the host file is not copied: the server's "
                                        "host has no such table")
                             .arg(t));
    }
    copyTables(hostFile, admin, copied, steps.progress);
    createSegregateViews(admin, segregates);
    createAssetList(admin);
    {
        const auto builder = server.asBuilder();
        // Indexes are built once over the filled tables rather than kept up row by row during the
        // copy.
        for (const QString& sql : schema::indexStatements())
            builder->execute(sql);
    }
    // ANALYZE refreshes the planner's statistics after the bulk load.
    admin.execute(QStringLiteral("ANALYZE"));
    pg::applyRights(admin, server.database());
    for (const auto& a : accounts) {
        // The stored hash is hex-decoded and joined with its salt and iteration count into a SCRAM
        // verifier, so each user keeps the password from the host file.
        pg::setLoginRole(admin, a.user,
                         pg::scramVerifier(a.salt, a.iterations, QByteArray::fromHex(a.hash)));
        // The manager owns schema qv and gets no per-user grants.
        if (a.user.compare(manager, Qt::CaseInsensitive) != 0)
            pg::grantUserRights(admin, server.database(), a.user);
    }
}

} // namespace

// Reads libpq-style "key=value" text. Keys are trimmed and lower-cased, and a later duplicate
// replaces an earlier one. For example, "host=db dbname='my db'" gives host "db" and dbname "my
// db".
QMap<QString, QString> parseConnInfo(const QString& conninfo) {
    QMap<QString, QString> out;
    qsizetype i = 0;
    const QString& s = conninfo;
    const auto skipBlanks = [&] {
        while (i < s.size() && s[i].isSpace())
            ++i;
    };
    for (skipBlanks(); i < s.size(); skipBlanks()) {
        const qsizetype eq = s.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            throw HostError(QStringLiteral("'%1' in the connection text has no '='").arg(s.mid(i)));
        const QString key = s.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        skipBlanks();
        QString value;
        // Inside quotes a backslash makes the next character literal, so \' keeps a quote inside
        // the value.
        if (i < s.size() && s[i] == QLatin1Char('\'')) {
            for (++i; i < s.size() && s[i] != QLatin1Char('\''); ++i) {
                if (s[i] == QLatin1Char('\\') && i + 1 < s.size())
                    ++i;
                value += s[i];
            }
            if (i >= s.size())
                throw HostError(QStringLiteral("A quoted value of '%1' is never closed").arg(key));
            ++i;
        } else {
            // An unquoted value runs to the next blank.
            while (i < s.size() && !s[i].isSpace())
                value += s[i++];
        }
        // A key with an inner space, such as in "a b=c", is refused along with an empty key.
        if (key.isEmpty() || key.contains(QLatin1Char(' ')))
            throw HostError(QStringLiteral("The connection text names an empty key"));
        out.insert(key, value);
    }
    // dbname is the only required key.
    if (out.value(QStringLiteral("dbname")).isEmpty())
        throw HostError(QStringLiteral("The connection text names no database (dbname=...)"));
    return out;
}

QString postgresSourceText(const QString& dsn, const QMap<QString, QString>& conninfo) {
    // Only host, port and dbname reach the data source; a missing host or port falls back to
    // localhost and 5432.
    return QStringLiteral("[%1]\n"
                          "Driver=PostgreSQL Unicode\n"
                          "Servername=%2\n"
                          "Port=%3\n"
                          "Database=%4\n"
                          "Description=Sendaway host calibration database on PostgreSQL\n"
                          // The server sends a long result in blocks through a
                          // cursor, so that its first rows show at once.
                          "UseDeclareFetch=1\n"
                          "Fetch=1000\n")
        .arg(dsn, conninfo.value(QStringLiteral("host"), QStringLiteral("localhost")),
             conninfo.value(QStringLiteral("port"), QStringLiteral("5432")),
             conninfo.value(QStringLiteral("dbname")));
}

void applyRightsOnServer(const QString& conninfo) {
    ServerSession server(conninfo);
    if (!holdsHost(server.admin()))
        throw HostError(QStringLiteral("Database %1 holds no host").arg(server.database()));
    try {
        pg::applyRights(server.admin(), server.database());
    } catch (const db::DbError& e) {
        // Server errors are rewrapped so that callers handle a single error type.
        throw HostError(QStringLiteral("Cannot set the rights: ") + e.description());
    }
}

void addSegregateOnServer(db::Connection& admin, const QString& segregate) {
    const QString s = segregate.trimmed().toUpper();
    // A segregate named like the system manager's uid returns without any change.
    if (s == QLatin1String(kSystemManagerUid))
        return;
    // An existing schema of that name also leaves everything as it is, so adding the same
    // segregate twice is harmless.
    if (!admin
             .openRecordset(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = %1")
                                .arg(literal(s.toLower())))
             .eof())
        return;
    createSchemas(admin, {s}, false);
    createSegregateViews(admin, {s});
}

QStringList hostFileTables(const QString& hostFile) {
    const HostFile file(hostFile);
    // Internal sqlite_ tables and sys_ tables are excluded; the ESCAPE makes the underscore
    // literal rather than a wildcard. The names come in the order the schema table holds them.
    return file.column(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                                      "name NOT LIKE 'sqlite%' AND name NOT LIKE 'sys\\_%' ESCAPE "
                                      "'\\' ORDER BY rowid"));
}

void copyTables(const QString& hostFile, db::Connection& admin, const QStringList& tables,
                const ProgressSink& progress) {
    const HostFile file(hostFile);
    // The whole copy is one transaction: a failure in any table rolls back every table copied
    // before it.
    admin.beginTrans();
    try {
        CopyProgress p;
        p.count = int(tables.size());
        for (const QString& table : tables) {
            p.table = table;
            // p.n counts tables from 1 up to p.count, and the sink is called once more per table
            // with tableDone set.
            ++p.n;
            p.rows = 0;
            p.tableDone = false;
            copyTable(file.handle(), admin, table, p, progress);
            p.tableDone = true;
            if (progress)
                progress(p);
        }
        admin.commitTrans();
    } catch (...) {
        admin.rollbackTrans();
        throw;
    }
}

void installHostOnServer(const QString& hostFile, const QString& conninfo,
                         const ServerBuild& steps) {
    ServerSession server(conninfo);
    bool started = false;
    // A host left half built would be taken for one: what the build made goes again.
    const auto undo = [&] {
        if (!started)
            return;
        // A failure while undoing is ignored so that the error from the build is the one reported.
        try {
            dropHost(server.admin());
        } catch (const db::DbError&) {
        }
    };
    try {
        build(hostFile, server, steps, started);
    } catch (const db::DbError& e) {
        undo();
        throw HostError(QStringLiteral("Cannot build the host on the server: ") + e.description());
    } catch (...) {
        undo();
        throw;
    }
}

HostSummary createPostgresHost(const QString& conninfo, const Installation& inst,
                               const HostOptions& options) {
    // The temporary folder and the host file built in it go away when this function returns.
    QTemporaryDir work;
    if (!work.isValid())
        throw HostError(
            QStringLiteral("Cannot make a temporary folder: %1").arg(work.errorString()));
    // The host is laid out on the embedded engine first and copied over, so
    // that both hosts hold the same rows.
    const QString built = work.filePath(QStringLiteral("host.db"));
    const HostSummary summary = createHostDatabase(built, options);
    ServerBuild steps;
    // replace lets the build drop any host already in the target database.
    steps.replace = true;
    installHostOnServer(built, conninfo, steps);
    const QString dsn = QString::fromLatin1(kDemoDsn);
    writeInstallationFiles(
        inst, dsn, demoUser(QString::fromLatin1(kDemoUid)),
        QStringLiteral("[ODBC Data Sources]\n%1=PostgreSQL Unicode\n\n").arg(dsn) +
            postgresSourceText(dsn, parseConnInfo(conninfo)));
    return summary;
}

} // namespace hoststub
