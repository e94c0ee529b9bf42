#include "PostgresHost.h"

#include "HostSchema.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace hoststub {
namespace {

constexpr const char* kAdminDsn = "SendawayHostBuilder";
constexpr int kRowsPerInsert = 200;

QString literal(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Host user ids compare without regard to case; the server's roles are lower case.
QString role(const QString& uid) {
    return quoted(uid.toLower());
}

QString resourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HostError(QStringLiteral("The builder lacks %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

void writeText(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text.toUtf8()) < 0 ||
        !file.commit())
        throw HostError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

// Points ODBCINI at a data-source file while it lives.
class DataSources {
public:
    explicit DataSources(const QString& file)
        : mOld(qgetenv("ODBCINI")), mHad(qEnvironmentVariableIsSet("ODBCINI")) {
        qputenv("ODBCINI", file.toLocal8Bit());
    }
    ~DataSources() {
        if (mHad)
            qputenv("ODBCINI", mOld);
        else
            qunsetenv("ODBCINI");
    }

private:
    QByteArray mOld;
    bool mHad;
};

QString connectionText(const QString& dsn, const QString& uid, const QString& pwd) {
    return QStringLiteral("PROVIDER=MSDASQL;dsn=%1;uid=%2;pwd=%3;").arg(dsn, uid, pwd);
}

// Every user's log-in role, made anew or given its demo password again.
void createRoles(db::Connection& admin) {
    for (const DemoUser& u : demoUsers()) {
        admin.execute(QStringLiteral("DO $roles$ BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN "
                                     "duplicate_object THEN NULL; END $roles$")
                          .arg(role(u.uid)));
        admin.execute(QStringLiteral("ALTER ROLE %1 LOGIN PASSWORD %2")
                          .arg(role(u.uid), literal(u.password)));
    }
}

QStringList segregateSchemas() {
    QStringList out;
    for (const QString& s : segregatesWithViews())
        out << s.toLower();
    return out;
}

QString everyUserButQv() {
    QStringList roles;
    for (const DemoUser& u : demoUsers())
        if (u.uid.compare(QLatin1String(kSystemManagerUid), Qt::CaseInsensitive) != 0)
            roles << role(u.uid);
    return roles.join(QStringLiteral(", "));
}

// Schema qv belongs to the system manager: only QV may make or change tables.
// The others read and write the rows of every table QV makes there.
void createSchemas(db::Connection& admin) {
    QStringList schemas{QStringLiteral("qv")};
    schemas += segregateSchemas();
    QStringList names;
    for (const QString& s : schemas)
        names << quoted(s);
    admin.execute(
        QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(names.join(QStringLiteral(", "))));
    const QString qv = role(QString::fromLatin1(kSystemManagerUid));
    const QString users = everyUserButQv();
    for (const QString& s : schemas) {
        admin.execute(QStringLiteral("CREATE SCHEMA %1 AUTHORIZATION %2").arg(quoted(s), qv));
        admin.execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(quoted(s), users));
        admin.execute(QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA %2 GRANT "
                                     "SELECT, INSERT, UPDATE, DELETE ON TABLES TO %3")
                          .arg(qv, quoted(s), users));
    }
}

// One value of the embedded host as a literal the server converts to its
// column's type.
QString valueLiteral(sqlite3_stmt* st, int column) {
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_NULL:
        return QStringLiteral("NULL");
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(st, column));
    case SQLITE_FLOAT:
        return literal(QString::number(sqlite3_column_double(st, column), 'g', 17));
    default:
        return literal(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                              sqlite3_column_bytes(st, column)));
    }
}

struct SqliteFile {
    sqlite3* db = nullptr;
    ~SqliteFile() { sqlite3_close(db); }
};

void copyTable(sqlite3* from, db::Connection& admin, const QString& table) {
    // Rows already there (a preset row of a table just made) give way.
    admin.execute(QStringLiteral("DELETE FROM qv.%1").arg(quoted(table.toLower())));
    sqlite3_stmt* st = nullptr;
    const QByteArray select = QStringLiteral("SELECT * FROM %1").arg(quoted(table)).toUtf8();
    if (sqlite3_prepare_v2(from, select.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw HostError(QStringLiteral("Cannot read %1 of the built host: %2")
                            .arg(table, QString::fromUtf8(sqlite3_errmsg(from))));
    QStringList columns;
    for (int c = 0; c < sqlite3_column_count(st); ++c)
        columns << quoted(QString::fromUtf8(sqlite3_column_name(st, c)).toLower());
    const QString head = QStringLiteral("INSERT INTO qv.%1 (%2) VALUES ")
                             .arg(quoted(table.toLower()), columns.join(QStringLiteral(", ")));
    QStringList rows;
    const auto flush = [&] {
        if (!rows.isEmpty())
            admin.execute(head + rows.join(QStringLiteral(", ")));
        rows.clear();
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList values;
        for (int c = 0; c < columns.size(); ++c)
            values << valueLiteral(st, c);
        rows << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (rows.size() == kRowsPerInsert)
            flush();
    }
    sqlite3_finalize(st);
    flush();
}

// The segregates' views: their own items and the shared standards, and the
// rows that belong to those items. The server writes through such views
// itself; the check option refuses a row the view would not show.
void createSegregateViews(db::Connection& admin) {
    const QString shared = QString::fromLatin1(schema::kSharedSegregate);
    const QString qv = role(QString::fromLatin1(kSystemManagerUid));
    const QString users = everyUserButQv();
    for (const QString& segregate : segregatesWithViews()) {
        const QString s = quoted(segregate.toLower());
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
        for (const char* view : {"inventory", "calibration", "location", "customers"}) {
            const QString name = s + QLatin1Char('.') + quoted(QString::fromLatin1(view));
            admin.execute(QStringLiteral("ALTER VIEW %1 OWNER TO %2").arg(name, qv));
            admin.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2")
                              .arg(name, users));
        }
    }
    admin.execute(QStringLiteral("CREATE VIEW qv.assetlist AS SELECT mtag, i4201, i4240 FROM "
                                 "qv.inventory"));
    admin.execute(QStringLiteral("ALTER VIEW qv.assetlist OWNER TO %1").arg(qv));
    admin.execute(QStringLiteral("GRANT SELECT ON qv.assetlist TO %1").arg(users));
}

} // namespace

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
            while (i < s.size() && !s[i].isSpace())
                value += s[i++];
        }
        if (key.isEmpty() || key.contains(QLatin1Char(' ')))
            throw HostError(QStringLiteral("The connection text names an empty key"));
        out.insert(key, value);
    }
    if (out.value(QStringLiteral("dbname")).isEmpty())
        throw HostError(QStringLiteral("The connection text names no database (dbname=...)"));
    return out;
}

QString postgresSourceText(const QString& dsn, const QMap<QString, QString>& conninfo) {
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

void copyTables(const QString& hostFile, db::Connection& admin, const QStringList& tables) {
    SqliteFile file;
    if (sqlite3_open_v2(hostFile.toUtf8().constData(), &file.db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        throw HostError(QStringLiteral("Cannot read the host file %1").arg(hostFile));
    admin.beginTrans();
    try {
        for (const QString& table : tables)
            copyTable(file.db, admin, table);
        admin.commitTrans();
    } catch (...) {
        admin.rollbackTrans();
        throw;
    }
}

void installHostOnServer(const QString& hostFile, const QString& conninfo) {
    const QMap<QString, QString> server = parseConnInfo(conninfo);
    QTemporaryDir work;
    if (!work.isValid())
        throw HostError(
            QStringLiteral("Cannot make a temporary folder: %1").arg(work.errorString()));
    const QString dsn = QStringLiteral("SendawayHostBuilderHost");
    const QString builderIni = work.filePath(QStringLiteral("odbc.ini"));
    writeText(builderIni, postgresSourceText(QString::fromLatin1(kAdminDsn), server) +
                              QStringLiteral("Dialect=native\n\n") +
                              postgresSourceText(dsn, server));
    try {
        const DataSources sources(builderIni);
        db::Connection admin;
        admin.open(connectionText(QString::fromLatin1(kAdminDsn),
                                  server.value(QStringLiteral("user")),
                                  server.value(QStringLiteral("password"))));
        admin.execute(resourceText(QStringLiteral(":/hoststub/postgres/host_types.sql")));
        admin.execute(resourceText(QStringLiteral(":/hoststub/postgres/host_functions.sql")));
        createRoles(admin);
        createSchemas(admin);
        admin.execute(resourceText(QStringLiteral(":/hoststub/postgres/due_date.sql")));
        admin.execute(QStringLiteral("ALTER FUNCTION qv.qv_calc_due_date OWNER TO %1")
                          .arg(role(QString::fromLatin1(kSystemManagerUid))));

        // The system manager makes the host's tables in the host dialect, as
        // the program makes its own.
        const DemoUser& manager = demoUser(QString::fromLatin1(kSystemManagerUid));
        db::Connection qv;
        qv.open(connectionText(dsn, manager.uid, manager.password));
        for (const QString& sql : schema::tableStatements())
            if (!sql.startsWith(QLatin1String("CREATE VIEW")))
                qv.execute(sql);
        copyTables(hostFile, admin, schema::tableNames());
        createSegregateViews(admin);
        for (const QString& sql : schema::indexStatements())
            qv.execute(sql);
        admin.execute(QStringLiteral("ANALYZE"));
    } catch (const db::DbError& e) {
        throw HostError(QStringLiteral("Cannot build the host on the server: ") + e.description());
    }
}

HostSummary createPostgresHost(const QString& conninfo, const Installation& inst,
                               const HostOptions& options) {
    QTemporaryDir work;
    if (!work.isValid())
        throw HostError(
            QStringLiteral("Cannot make a temporary folder: %1").arg(work.errorString()));
    // The host is laid out on the embedded engine first and copied over, so
    // that both hosts hold the same rows.
    const QString built = work.filePath(QStringLiteral("host.db"));
    const HostSummary summary = createHostDatabase(built, options);
    installHostOnServer(built, conninfo);
    const QString dsn = QString::fromLatin1(kDemoDsn);
    writeInstallationFiles(
        inst, dsn, demoUser(QString::fromLatin1(kDemoUid)),
        QStringLiteral("[ODBC Data Sources]\n%1=PostgreSQL Unicode\n\n").arg(dsn) +
            postgresSourceText(dsn, parseConnInfo(conninfo)));
    return summary;
}

} // namespace hoststub
