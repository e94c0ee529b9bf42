// Host-dialect SQL written for a PostgreSQL host: what the server is sent.

#include "platform/Clock.h"
#include "platform/db/DbError.h"
#include "platform/db/dialect/Translator.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace db::dialect;

namespace {

// Enough of a catalogue to tell date columns from others.
class DateColumns : public Catalog {
public:
    // Both names are lowered before matching, so any spelling of the names matches. Column c2301
    // reports "date" only in calibration or lab1.calibration, and mtag reports "citext" in any
    // table. Every other column gets an empty QString. Hence '2024/3/1' becomes '2024-03-01' only
    // where it meets C2301.
    QString columnType(const QString& table, const QString& column) override {
        const QString t = table.toLower(), c = column.toLower();
        // Listing both the bare and the lab1-qualified table name lets the date case work whether
        // the host statement writes LAB1.calibration or plain calibration.
        if ((t == QLatin1String("calibration") || t == QLatin1String("lab1.calibration")) &&
            c == QLatin1String("c2301"))
            return QStringLiteral("date");
        return c == QLatin1String("mtag") ? QStringLiteral("citext") : QString();
    }
};

// Fixes the program clock at 2024-03-05 09:00 for its scope and releases it in the destructor, so
// later tests read the real clock again. This is why today(*) in the expected text becomes
// '2024-03-05'.
struct PinnedToday {
    PinnedToday() { Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0))); }
    ~PinnedToday() { Clock::release(); }
};

// Translates with a fresh catalogue for the PostgreSQL engine and gives back the text describe()
// renders. The catalogue lives only for this one call.
QString serverSql(const QString& host) {
    DateColumns catalog;
    return describe(translate(host, &catalog, Engine::Postgres));
}

// One row of the table below: a label printed when the row fails, the host statement, and the
// exact server text expected.
struct Case {
    const char* what;
    const char* host;
    const char* server;
};

} // namespace

// Each expected string is compared whole, so any change in quoting, letter case, spacing or
// statement separators fails the matching case.
TEST(PostgresDialect, TranslatesHostStatements) {
    // Must stay alive across the loop, because the fourth case's today(*) is read during
    // translation. Worked example from that case: each operand of + that is not a literal is
    // wrapped in coalesce(..., ''), so a null C2350 or I4201 gives text rather than a null result.
    // The fifth case shows year(C2301) = 2023 becoming the half-open range from '2023-01-01' to
    // before '2024-01-01'.
    PinnedToday pinned;
    const Case cases[] = {
        {"owner qv is the schema qv; a bare column keeps the name it was written with",
         "select I4201 from qv.inventory where I4240 = 'LAB1'",
         "SELECT I4201 AS \"I4201\" FROM \"qv\".\"inventory\" WHERE I4240 = 'LAB1';"},
        {"a segregate's table is its schema's view, known by the bare table name",
         "select LAB1.inventory.I4201 from LAB1.inventory",
         "SELECT inventory.I4201 AS \"I4201\" FROM \"lab1\".\"inventory\";"},
        {"quoted names fold to the server's lower case; aliases keep theirs",
         "select \"I4202\" 'Maker' from inventory i",
         "SELECT \"i4202\" AS \"Maker\" FROM \"qv\".\"inventory\" AS \"i\";"},
        {"functions, today(*) from the program's clock, text joined with +",
         "select datediff(day, C2301, today(*)) as d, isnull(C2350, '') + '/' + I4201 as x, "
         "year(C2301) as y from calibration",
         "SELECT qv_datediff('day', C2301, '2024-03-05') AS \"d\", (coalesce(coalesce(C2350, ''), "
         "'') || '/' || coalesce(I4201, '')) AS \"x\", qv_year(C2301) AS \"y\" FROM "
         "\"qv\".\"calibration\";"},
        {"a date literal compared with a date column, and a year as a range of dates",
         "select mtag from LAB1.calibration where C2301 > '2024/3/1' and year(C2301) = 2023",
         "SELECT mtag AS \"mtag\" FROM \"lab1\".\"calibration\" WHERE C2301 > '2024-03-01' and "
         "(C2301 >= '2023-01-01' and C2301 < '2024-01-01');"},
        {"a table named twice in one FROM list is one table",
         "select i.mtag from inventory i, inventory i join calibration c on c.mtag = i.mtag",
         "SELECT i.mtag AS \"mtag\" FROM \"qv\".\"inventory\" AS \"i\" JOIN "
         "\"qv\".\"calibration\" AS \"c\" ON c.mtag = i.mtag;"},
        {"top n is a limit; nulls come first, as on the host",
         "select top 3 mtag from inventory order by mtag",
         "SELECT mtag AS \"mtag\" FROM \"qv\".\"inventory\" ORDER BY \"mtag\" NULLS FIRST LIMIT "
         "3;"},
        {"insert and update name the columns as the server knows them",
         "insert into LAB1.inventory (mtag, \"I4201\") values ('m', ?)",
         "INSERT INTO \"lab1\".\"inventory\" (\"mtag\", \"i4201\") VALUES ('m', ?);"},
        {"update", "update qv.inventory set I4201 = 'A' where mtag = ?",
         "UPDATE \"qv\".\"inventory\" SET \"i4201\" = 'A' WHERE mtag = ?;"},
        {"a batch: declarations, select into, and the variables as markers",
         "begin declare n integer; select count(*) into n from inventory; "
         "select n from dummy; end",
         "-- declare n\nSELECT count(*) AS \"count(*)\" FROM \"qv\".\"inventory\";  -- into n\n"
         "SELECT :n AS \"n\" FROM (SELECT 0 AS dummy_col) AS dummy;"},
        {"comments and grants are the server's own",
         "comment on table qv.ODQ_Vendors is 'Vendors'; grant select, insert on ODQ_Vendors to "
         "lab1tech; grant select on ODQ_Vendors to public",
         "COMMENT ON TABLE \"qv\".\"odq_vendors\" IS 'Vendors';\nGRANT SELECT, INSERT ON "
         "\"qv\".\"odq_vendors\" TO \"lab1tech\";\nGRANT SELECT ON \"qv\".\"odq_vendors\" TO "
         "PUBLIC;"},
        {"an expression is named by its text; an alias in ORDER BY keeps its case",
         "select max(PONumber), WorkOrderNumber 'Workorder' from ODQ_WorkOrders order by "
         "workorder desc",
         "SELECT max(PONumber) AS \"max(PONumber)\", WorkOrderNumber AS \"Workorder\" FROM "
         "\"qv\".\"odq_workorders\" ORDER BY \"Workorder\" desc NULLS LAST;"},
        {"index and drop",
         "create index ODQ_W1 on qv.ODQ_WorkOrders (WorkOrderNumber desc); "
         "drop table if exists ODQ_Old",
         "CREATE INDEX \"odq_w1\" ON \"qv\".\"odq_workorders\" (\"workordernumber\" DESC NULLS "
         "LAST);\n"
         "DROP TABLE IF EXISTS \"qv\".\"odq_old\";"},
        {"a partial unique index over the folded status",
         "create unique index if not exists ODQ_WorkOrders_OpenItem on qv.ODQ_WorkOrders (mTag) "
         "where lower(WorkOrderStatus) = 'open'",
         "CREATE UNIQUE INDEX IF NOT EXISTS \"odq_workorders_openitem\" ON "
         "\"qv\".\"odq_workorders\" (\"mtag\" NULLS FIRST) WHERE lower(WorkOrderStatus) = 'open';"},
    };
    // EXPECT rather than ASSERT, so every case runs and each failing one reports its own label.
    for (const Case& c : cases)
        EXPECT_EQ(serverSql(QString::fromUtf8(c.host)).toStdString(), std::string(c.server))
            << c.what;
}

// Worked through the expected text, char(38) and varchar(40) become citext with a char_length
// check, and defaults of current user, last user and timestamp become calls to qv_current_user()
// and qv_now(). Only the last-user and timestamp columns, who and changed, are set again in the
// BEFORE UPDATE trigger function that follows the table.
TEST(PostgresDialect, OwnTablesAreCaseBlindTextAndDomains) {
    EXPECT_EQ(serverSql("create table ODQ_T (Tag char(38) not null primary key, Name varchar(40) "
                        "default current user, Active bit default 1, Cost money, Small tinyint, "
                        "Ratio double, Due date, Notes long varchar, Changed timestamp default "
                        "timestamp, Who char(30) default last user, "
                        "foreign key (Name) references ODQ_Vendors (VName))"),
              QStringLiteral(
                  "CREATE TABLE \"qv\".\"odq_t\" (\"tag\" citext CHECK (char_length(\"tag\") <= "
                  "38) NOT NULL PRIMARY KEY, \"name\" citext CHECK (char_length(\"name\") <= 40) "
                  "DEFAULT (qv_current_user()), \"active\" qv_bit DEFAULT 1, \"cost\" currency, "
                  "\"small\" tinyint, \"ratio\" double precision, \"due\" DATE, \"notes\" citext, "
                  "\"changed\" TIMESTAMP DEFAULT (qv_now()), \"who\" citext CHECK "
                  "(char_length(\"who\") <= 30) DEFAULT (qv_current_user()), foreign key "
                  "(\"name\") REFERENCES \"qv\".\"odq_vendors\" (\"vname\"));\n"
                  "CREATE OR REPLACE FUNCTION \"qv\".\"odq_t_maintain\"() RETURNS trigger "
                  "LANGUAGE plpgsql AS $maintain$ BEGIN NEW.\"changed\" := qv_now(); NEW.\"who\" "
                  ":= qv_current_user(); RETURN NEW; END $maintain$;\n"
                  "CREATE TRIGGER \"odq_t_maintain\" BEFORE UPDATE ON \"qv\".\"odq_t\" FOR EACH "
                  "ROW EXECUTE FUNCTION \"qv\".\"odq_t_maintain\"();"));
}

// Only checks that the server catalogue pg_attribute is read and that no sqlite name leaks
// through. The exact text is not pinned.
TEST(PostgresDialect, SystemCataloguesReadTheServersCatalogue) {
    const QString sql = serverSql("select cname from sys.syscolumns where tname = 'ODQ_Vendors'");
    EXPECT_TRUE(sql.contains(QLatin1String("pg_attribute"))) << sql.toStdString();
    EXPECT_FALSE(sql.contains(QLatin1String("sqlite"))) << sql.toStdString();
}

// Every statement listed must throw a DbError numbered StatementRejected whose description names
// the construct it could not translate. A call that returns normally is recorded as a failure.
TEST(PostgresDialect, RefusesWhatItCannotTranslateNamingIt) {
    const struct {
        const char* host;
        const char* named;
    } refused[] = {
        {"create view v as select 1", "CREATE view"},
        {"select * from sys.sysprocedure", "sys.sysprocedure"},
        {"select a from t key join u", "KEY JOIN"},
        {"update t set a = 1 from u", "UPDATE .. FROM"},
        {"create table t (a blob)", "blob"},
    };
    for (const auto& r : refused) {
        try {
            serverSql(QString::fromUtf8(r.host));
            // Reached only if translation did not throw.
            ADD_FAILURE() << r.host << " was translated";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.number(), db::err::StatementRejected) << r.host;
            // Matching is case-sensitive, so "CREATE view" must appear exactly as written in the
            // named field.
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(r.named)))
                << e.description().toStdString();
        }
    }
}
