#include "PostgresRights.h"

#include "Host.h"
#include "HostSchema.h"
#include "PostgresText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QSet>

namespace hoststub::pg {
namespace {

// Role names are at most 63 bytes; the database's name keeps hosts apart.
QString groupRole(const QString& database, const char* what) {
    return QStringLiteral("sendaway_%1_%2").arg(database.toLower().left(40), QLatin1String(what));
}

QString manager() {
    return role(QString::fromLatin1(kSystemManagerUid));
}

QStringList column(db::Connection& admin, const QString& sql, int index = 0) {
    QStringList out;
    for (db::Recordset rs = admin.openRecordset(sql); !rs.eof(); rs.moveNext())
        out << rs.value(index).toString();
    return out;
}

QStringList hostSchemas(db::Connection& admin) {
    return column(admin, QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspowner = (SELECT "
                                        "oid FROM pg_roles WHERE rolname = 'qv') OR nspname = "
                                        "'qv' ORDER BY nspname"));
}

void makeGroup(db::Connection& admin, const QString& name) {
    admin.execute(QStringLiteral("DO $groups$ BEGIN CREATE ROLE %1 NOLOGIN; EXCEPTION WHEN "
                                 "duplicate_object THEN NULL; END $groups$")
                      .arg(quoted(name)));
}

// Host tables the program and the host's users write; the user list and the
// host's configuration are the system manager's alone.
QSet<QString> writableHostTables() {
    QSet<QString> out;
    for (const QString& t : schema::tableNames())
        out.insert(t.toLower());
    out.remove(QStringLiteral("userlist"));
    out.remove(QStringLiteral("dbconfig"));
    return out;
}

// Which user sees every segregate, and which segregates the others see,
// decided by qv.userlist for the user who logged in. Both run as the system
// manager, so that they read the user list whatever the caller may.
void createSegregateFunctions(db::Connection& admin) {
    const QString shared = literal(QString::fromLatin1(schema::kSharedSegregate));
    admin.execute(QStringLiteral(
        "CREATE OR REPLACE FUNCTION qv.qv_sees_every_segregate() RETURNS boolean LANGUAGE sql "
        "STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $f$ SELECT session_user "
        "= 'qv' OR coalesce((SELECT upper(btrim(u.i4240::text)) = 'QV' FROM qv.userlist u WHERE "
        "u.qvuser = session_user::text::citext), false) $f$"));
    admin.execute(
        QStringLiteral("CREATE OR REPLACE FUNCTION qv.qv_user_segregates() RETURNS citext[] "
                       "LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public "
                       "AS $f$ SELECT ARRAY[btrim(u.i4240::text), %1]::citext[] FROM qv.userlist "
                       "u WHERE u.qvuser = session_user::text::citext $f$")
            .arg(shared));
    for (const char* f : {"qv_sees_every_segregate", "qv_user_segregates"})
        admin.execute(
            QStringLiteral("ALTER FUNCTION qv.%1() OWNER TO %2").arg(QLatin1String(f), manager()));
}

// Row-level security on the tables the segregates' views cover: the views
// run as their caller, so the same rows are kept whichever way a user goes.
void createSegregatePolicies(db::Connection& admin) {
    const QString all = QStringLiteral("(SELECT qv.qv_sees_every_segregate())");
    // The cast keeps the array one value (not a subquery's rows) for ANY.
    const QString mine = QStringLiteral("(SELECT qv.qv_user_segregates())::citext[]");
    const auto ofMyItems = [&](const char* column) {
        return QStringLiteral("%1 IN (SELECT i.%1 FROM qv.inventory i WHERE i.i4240 = ANY (%2))")
            .arg(QLatin1String(column), mine);
    };
    const struct {
        const char* table;
        QString condition;
    } policies[] = {
        {"inventory", QStringLiteral("i4240 = ANY (%1)").arg(mine)},
        {"calibration", ofMyItems("mtag")},
        {"location", ofMyItems("mtag")},
        {"customers", ofMyItems("ktag")},
    };
    for (const auto& p : policies) {
        const QString table = QStringLiteral("qv.") + quoted(QString::fromLatin1(p.table));
        admin.execute(QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(table));
        admin.execute(QStringLiteral("DROP POLICY IF EXISTS segregate ON %1").arg(table));
        admin.execute(QStringLiteral("CREATE POLICY segregate ON %1 USING (%2 OR %3)")
                          .arg(table, all, p.condition));
    }
}

struct Relation {
    QString schema;
    QString name;
    char kind;
    QStringList granted; // privileges of PUBLIC and of the writers
    QString others;      // roles but the owner and the groups that hold rights on it
};

QVector<Relation> relations(db::Connection& admin, const QStringList& schemas,
                            const QString& readers, const QString& writers) {
    QStringList names;
    for (const QString& s : schemas)
        names << literal(s);
    db::Recordset rs = admin.openRecordset(
        QStringLiteral(
            "SELECT n.nspname, c.relname, c.relkind::text, coalesce(string_agg(DISTINCT "
            "a.privilege_type, ',') FILTER (WHERE a.grantee = 0 OR a.grantee = (SELECT oid FROM "
            "pg_roles WHERE rolname = %1)), ''), coalesce(string_agg(DISTINCT "
            "quote_ident(g.rolname), ', ') FILTER (WHERE a.grantee <> c.relowner AND g.rolname "
            "NOT IN (%1, %3)), '') FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "LEFT JOIN LATERAL aclexplode(c.relacl) a ON true LEFT JOIN pg_roles g ON g.oid = "
            "a.grantee WHERE n.nspname IN (%2) AND c.relkind IN ('r', 'v', 'p', 'm') GROUP BY 1, "
            "2, 3 ORDER BY 1, 2")
            .arg(literal(writers), names.join(QStringLiteral(", ")), literal(readers)));
    QVector<Relation> out;
    for (; !rs.eof(); rs.moveNext())
        out.push_back({rs.value(0).toString(), rs.value(1).toString(),
                       rs.value(2).toString().at(0).toLatin1(),
                       rs.value(3).toString().split(QLatin1Char(','), Qt::SkipEmptyParts),
                       rs.value(4).toString()});
    return out;
}

// The writes a relation allows its writers: the host's tables and the
// segregates' views all; the program's own tables what the program granted
// everyone (held by the writers once this ran); the asset list none.
QStringList writesOf(const Relation& r, const QSet<QString>& hostTables) {
    static const QStringList kWrites{QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                     QStringLiteral("DELETE")};
    if (r.schema != QLatin1String("qv"))
        return kWrites;
    if (r.kind == 'r' && hostTables.contains(r.name))
        return kWrites;
    if (r.kind != 'r' || schema::tableNames().contains(r.name, Qt::CaseInsensitive))
        return {};
    QStringList out;
    for (const QString& w : kWrites)
        if (r.granted.contains(w))
            out << w;
    return out;
}

} // namespace

QString readersRole(const QString& database) {
    return groupRole(database, "read");
}

QString writersRole(const QString& database) {
    return groupRole(database, "write");
}

bool levelWrites(const QString& level) {
    const QString t = level.trimmed();
    qsizetype digits = 0;
    while (digits < t.size() && t[digits].isDigit())
        ++digits;
    return digits > 0 && t.left(digits).toInt() > 0;
}

void applyRights(db::Connection& admin, const QString& database) {
    const QString readers = readersRole(database);
    const QString writers = writersRole(database);
    makeGroup(admin, readers);
    makeGroup(admin, writers);
    const QString r = quoted(readers);
    const QString w = quoted(writers);
    admin.execute(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
    const QStringList schemas = hostSchemas(admin);
    for (const QString& s : schemas) {
        admin.execute(QStringLiteral("REVOKE ALL ON SCHEMA %1 FROM PUBLIC").arg(quoted(s)));
        admin.execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2, %3").arg(quoted(s), r, w));
        admin.execute(QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA %2 GRANT "
                                     "SELECT ON TABLES TO %3")
                          .arg(manager(), quoted(s), r));
    }
    createSegregateFunctions(admin);
    createSegregatePolicies(admin);
    const QSet<QString> hostTables = writableHostTables();
    for (const Relation& rel : relations(admin, schemas, readers, writers)) {
        const QString name = quoted(rel.schema) + QLatin1Char('.') + quoted(rel.name);
        const QStringList writes = writesOf(rel, hostTables);
        // Rights held by name (an earlier builder's, or another database's
        // groups in a restored dump) would outlast a user's change of level.
        if (!rel.others.isEmpty())
            admin.execute(QStringLiteral("REVOKE ALL ON %1 FROM %2").arg(name, rel.others));
        admin.execute(QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC, %2").arg(name, w));
        admin.execute(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(name, r));
        if (!writes.isEmpty())
            admin.execute(QStringLiteral("GRANT %1 ON %2 TO %3")
                              .arg(writes.join(QStringLiteral(", ")), name, w));
        if (rel.kind == 'v' && rel.schema != QLatin1String("qv"))
            admin.execute(QStringLiteral("ALTER VIEW %1 SET (security_invoker = true)").arg(name));
    }
    for (const QString& uid :
         column(admin, QStringLiteral("SELECT u.qvuser::text FROM qv.userlist u JOIN pg_roles r "
                                      "ON r.rolname = lower(u.qvuser::text) WHERE r.rolname <> "
                                      "'qv'")))
        grantUserRights(admin, database, uid);
}

void grantUserRights(db::Connection& admin, const QString& database, const QString& uid) {
    const QString user = role(uid);
    const QStringList level =
        column(admin, QStringLiteral("SELECT coalesce(qvlevel::text, '') FROM qv.userlist WHERE "
                                     "qvuser = %1::citext")
                          .arg(literal(uid.trimmed())));
    // Rights given to the user by name (by an earlier host builder) would
    // outlast a change of level.
    for (const QString& s : hostSchemas(admin))
        admin.execute(
            QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM %2").arg(quoted(s), user));
    admin.execute(QStringLiteral("GRANT %1 TO %2").arg(quoted(readersRole(database)), user));
    if (!level.isEmpty() && levelWrites(level.first()))
        admin.execute(QStringLiteral("GRANT %1 TO %2").arg(quoted(writersRole(database)), user));
    else
        admin.execute(QStringLiteral("REVOKE %1 FROM %2").arg(quoted(writersRole(database)), user));
}

} // namespace hoststub::pg
