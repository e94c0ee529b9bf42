/*
 * Checks the translator that rewrites host-dialect SQL into engine SQL. It covers whole
 * statements, year and month tests on date columns turned into date ranges, refusals that name
 * what failed, and date-literal normalisation. engineSql runs translate with a FakeCatalog and
 * renders the result with describe. The catalog's column types decide which literals are treated
 * as dates and which year or month tests become ranges. PinnedToday fixes the clock, so today(*)
 * becomes the literal '2024-03-05' in expected output.
 */
#include "platform/Clock.h"
#include "platform/db/DbError.h"
#include "platform/db/dialect/Translator.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace db::dialect;

namespace {

// A catalog of a few tables, enough to tell date columns from text columns.
class FakeCatalog : public Catalog {
public:
    // Both names are lowercased before matching. shipdate and exprtndate of odq_workorders, and
    // c2301 of calibration with or without the lab1 owner, are DATE. c2350, name and mtag are
    // CHAR(64) in any table, and anything else gets an empty string.
    QString columnType(const QString& table, const QString& column) override {
        const QString t = table.toLower(), c = column.toLower();
        if ((t == QLatin1String("odq_workorders") &&
             (c == QLatin1String("shipdate") || c == QLatin1String("exprtndate"))) ||
            ((t == QLatin1String("calibration") || t == QLatin1String("lab1.calibration")) &&
             c == QLatin1String("c2301")))
            return QStringLiteral("DATE");
        if (c == QLatin1String("c2350") || c == QLatin1String("name") || c == QLatin1String("mtag"))
            return QStringLiteral("CHAR(64)");
        return QString();
    }
};

// today(*) is read from the clock once per command; tests pin it.
struct PinnedToday {
    // The constructor pins 2024-03-05 09:00, and the destructor releases the clock even when an
    // expectation in the test fails.
    PinnedToday() { Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0))); }
    ~PinnedToday() { Clock::release(); }
};

// Each call builds a new catalog, so no state carries over between cases.
QString engineSql(const QString& host) {
    FakeCatalog catalog;
    return describe(translate(host, &catalog));
}

// what labels the case in failure output, host is the input, and engine is the expected rendering.
// A null engine means the case is not compared.
struct Case {
    const char* what;
    const char* host;
    const char* engine;
};

} // namespace

// With owner qv the table becomes a bare quoted name. Another owner such as LAB1 becomes a quoted
// "LAB1.inventory" aliased by its bare name. A quoted alias keeps its blanks. A text + joins with
// || and coalesces nulls to ''. Date literals are rewritten only against DATE columns from the
// catalog.
TEST(Dialect, TranslatesHostStatements) {
    PinnedToday pinned;
    const Case cases[] = {
        {"owner qv names the main schema", "Select * from qv.userlist where qvuser = 'x'",
         "SELECT * FROM \"userlist\" WHERE qvuser = 'x';"},
        {"segregate owner names its view, known by the bare table name",
         "select I4201 from LAB1.inventory where LAB1.inventory.mtag = 'm'",
         "SELECT I4201 FROM \"LAB1.inventory\" AS \"inventory\" WHERE inventory.mtag = 'm';"},
        {"string literal after an expression is its alias, blanks kept",
         "Select name 'Vendor ', I4202'Desc', count(*) 'N' from qv.ODQ_Vendors",
         "SELECT name AS \"Vendor \", I4202 AS \"Desc\", count(*) AS \"N\" FROM \"ODQ_Vendors\";"},
        {"case without else, aliased after end",
         "Select (case VendorActive when 0 then '' else 'Y' end) 'Active  ', ( case S when 1 then "
         "'Y'  end ) 'L  ' from qv.v",
         "SELECT (case VendorActive when 0 then '' else 'Y' end) AS \"Active  \", (case S when 1 "
         "then 'Y' end) AS \"L  \" FROM \"v\";"},
        {"+ with text joins text, null as empty",
         "Select Name, City +', ' + State \"Location\" from qv.ODQ_Vendors",
         "SELECT Name, (coalesce(City, '') || ', ' || coalesce(State, '')) \"Location\" FROM "
         "\"ODQ_Vendors\";"},
        {"+ between numbers stays addition", "select Qty + 1 from qv.t",
         "SELECT Qty + 1 FROM \"t\";"},
        {"today, year, datepart, datediff, isnull",
         "select datediff(day, shipdate ,Receivedate ) 'Days', sum(isnull(finalcost, quotedcost)) "
         "from qv.w where datepart(yy, \"shipDate\") = year(today(*))",
         "SELECT qv_datediff('day', shipdate, Receivedate) AS \"Days\", sum(coalesce(finalcost, "
         "quotedcost)) FROM \"w\" WHERE qv_datepart('year', \"shipDate\") = "
         "qv_year('2024-03-05');"},
        {"a table named twice in one FROM list counts once; trailing comma before where",
         "Select name From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on "
         "ODQ_WorkOrders.vTag = ODQ_vendors.vTag, qv.ODQ_WorkOrders left outer join "
         "LAB1.inventory on ODQ_WorkOrders.mTag = inventory.mtag, where workorderstatus = 'open'",
         "SELECT name FROM \"ODQ_WorkOrders\" LEFT OUTER JOIN \"ODQ_Vendors\" ON ODQ_WorkOrders."
         "vTag = ODQ_vendors.vTag LEFT OUTER JOIN \"LAB1.inventory\" AS \"inventory\" ON "
         "ODQ_WorkOrders.mTag = inventory.mtag WHERE workorderstatus = 'open';"},
        {"dummy and variables of a begin batch",
         "begin\r\ndeclare n int;\r\n select count(*) into n from qv.t;\r\nSelect n from "
         "dummy\r\nend",
         "-- declare n\nSELECT count(*) FROM \"t\";  -- into n\nSELECT :n AS \"n\" FROM (SELECT 0 "
         "AS dummy_col) AS dummy;"},
        {"date literal compared with a date column is normalised; text is kept",
         "select * from qv.ODQ_WorkOrders where ExpRtnDate < '2024/03/05' and Name = '2024/03/05'",
         "SELECT * FROM \"ODQ_WorkOrders\" WHERE ExpRtnDate < '2024-03-05' and Name = "
         "'2024/03/05';"},
        {"dates stored into date columns are normalised, text columns keep their text",
         "Insert into qv.calibration (Mtag, C2350, C2301, ) Values ( 'm', '2024-Mar-05', "
         "'2024.03.05', );",
         "INSERT INTO \"calibration\" (\"Mtag\", \"C2350\", \"C2301\") VALUES ('m', "
         "'2024-Mar-05', '2024-03-05');"},
        {"update of a segregate's view; qualified set target",
         "Update LAB1.inventory set inventory.I4225 = 'Out' where mtag = 'm';",
         "UPDATE \"LAB1.inventory\" AS \"inventory\" SET \"I4225\" = 'Out' WHERE mtag = 'm';"},
        {"several statements split by line breaks",
         "Update qv.w set a = 1 WHERE wTag = 'x'\r\nUpdate qv.w set a = 2 WHERE wTag = 'y'",
         "UPDATE \"w\" SET \"a\" = 1 WHERE wTag = 'x';\nUPDATE \"w\" SET \"a\" = 2 WHERE wTag = "
         "'y';"},
        {"text literal ending right before order by", "select a 'A'order by a",
         "SELECT a AS \"A\" ORDER BY a;"},
        {"the host catalog of columns", "Select * from sys.syscolumns where tname = 'ODQ_Vendors'",
         nullptr},
        {"DDL of the host flavour",
         "Create table T (\r\n\"a\" char (38) primary key,\r\n\"b\" Long varchar,\r\n\"c\" bit "
         "default 0,\r\n\"d\" money,\r\n\"e\" char (128) default Last user,\r\n\"f\" timestamp "
         "default timestamp,\r\n\"g\" char (38) not null references qv.ODQ_vendors(vTag),\r\n\r\n);"
         "\r\ncomment on table T is \"Sendaway\"",
         "CREATE TABLE \"T\" (\"a\" CHAR(38) COLLATE NOCASE PRIMARY KEY, \"b\" LONG VARCHAR "
         "COLLATE NOCASE, \"c\" BIT DEFAULT 0, \"d\" MONEY, \"e\" CHAR(128) COLLATE NOCASE "
         "DEFAULT (qv_current_user()), \"f\" TIMESTAMP DEFAULT (qv_now()), \"g\" CHAR(38) "
         "COLLATE NOCASE NOT NULL REFERENCES \"ODQ_vendors\" (vTag));\nCREATE TRIGGER "
         "\"T_maintain\" AFTER UPDATE ON \"T\" FOR EACH ROW BEGIN UPDATE \"T\" SET \"e\" = "
         "qv_current_user(), \"f\" = qv_now() WHERE rowid = NEW.rowid; END;\n-- comment on T: "
         "Sendaway"},
        {"an index, the owner dropped",
         "create index ODQ_WorkOrders_Open on qv.ODQ_WorkOrders (WorkOrderStatus, mTag desc)",
         "CREATE INDEX \"ODQ_WorkOrders_Open\" ON \"ODQ_WorkOrders\" (\"WorkOrderStatus\", "
         "\"mTag\" DESC);"},
        {"a partial unique index, its condition as the engine reads it",
         "create unique index if not exists ODQ_WorkOrders_OpenItem on qv.ODQ_WorkOrders (mTag) "
         "where lower(WorkOrderStatus) = 'open'",
         "CREATE UNIQUE INDEX IF NOT EXISTS \"ODQ_WorkOrders_OpenItem\" ON \"ODQ_WorkOrders\" "
         "(\"mTag\") WHERE lower(WorkOrderStatus) = 'open';"},
        {"grant", "GRANT update, insert, select, delete on ODQ_Vendors to public",
         "-- grant update, insert, select, delete on ODQ_Vendors to public"},
    };
    for (const Case& c : cases) {
        // The syscolumns case has no engine text and is skipped, so it only lists that input.
        if (!c.engine)
            continue;
        EXPECT_EQ(engineSql(QString::fromUtf8(c.host)), QString::fromUtf8(c.engine)) << c.what;
    }
}

// Each fragment is appended to the same WHERE prefix. With today pinned, year(today(*)) on
// shipdate becomes [2024-01-01, 2025-01-01). Adding an equal month test on the same column narrows
// this to [2024-03-01, 2024-04-01), and the month test is kept. An OR, a negated month, a non-date
// column, a larger expression, or >= all limit or block the rewrite.
TEST(Dialect, AskingForTheYearOrMonthOfADateColumnBecomesADateRange) {
    PinnedToday pinned;
    const QString from = QStringLiteral("select count(*) from qv.ODQ_WorkOrders where ");
    const QString engine = QStringLiteral("SELECT count(*) FROM \"ODQ_WorkOrders\" WHERE ");
    const Case cases[] = {
        {"datepart of a qualified column against this year",
         "datepart(yy, qv.odq_Workorders.shipdate) = year(today(*))",
         "(odq_Workorders.shipdate >= '2024-01-01' and odq_Workorders.shipdate < '2025-01-01')"},
        {"quoted column after another condition",
         "I4201 <> '' and datepart(yy, \"shipDate\") = year(today(*)) ",
         "I4201 <> '' and (\"shipDate\" >= '2024-01-01' and \"shipDate\" < '2025-01-01')"},
        {"year() against a number, the constant first", "2023 = year(ShipDate) and a = 1",
         "(ShipDate >= '2023-01-01' and ShipDate < '2024-01-01') and a = 1"},
        {"year and month of the same column narrow to the month; the month test stays",
         "datepart(yy, ExpRtnDate) = year(today(*)) and datepart(mm, ExpRtnDate) = month(today(*))",
         "(ExpRtnDate >= '2024-03-01' and ExpRtnDate < '2024-04-01') and qv_datepart('month', "
         "ExpRtnDate) = qv_month('2024-03-05')"},
        {"with an OR the year alone becomes a range",
         "year(ShipDate) = 2024 and month(ShipDate) = 3 or a = 1",
         "(ShipDate >= '2024-01-01' and ShipDate < '2025-01-01') and qv_month(ShipDate) = 3 or "
         "a = 1"},
        {"a negated month leaves the year range whole",
         "year(ShipDate) = 2024 and not month(ShipDate) = 3",
         "(ShipDate >= '2024-01-01' and ShipDate < '2025-01-01') and not qv_month(ShipDate) = 3"},
        {"a column that is not a date is left alone", "year(mtag) = 2024", "qv_year(mtag) = 2024"},
        {"part of a larger expression is left alone", "a + year(ShipDate) = 2024",
         "a + qv_year(ShipDate) = 2024"},
        {"other comparisons are left alone", "year(ShipDate) >= 2024", "qv_year(ShipDate) >= 2024"},
        {"a month alone is no range", "month(ShipDate) = 3", "qv_month(ShipDate) = 3"},
        {"current date is today's literal", "ShipDate < current date", "ShipDate < '2024-03-05'"},
    };
    // Each expected line is the engine prefix, then the fragment, then a closing semicolon.
    for (const Case& c : cases)
        EXPECT_EQ(engineSql(from + QString::fromUtf8(c.host)),
                  engine + QString::fromUtf8(c.engine) + QLatin1Char(';'))
            << c.what;
}

// Each input must throw StatementRejected with a description containing the given fragment,
// ignoring case. For example, an insert naming two columns with one value must report "2 columns
// but gives 1 value".
TEST(Dialect, RefusesWhatItCannotTranslateAndSaysWhat) {
    const struct {
        const char* host;
        const char* mentions;
    } cases[] = {
        {"select * from qv.t where (a = 1", "parenthes"},
        {"select 'abc from qv.t", "string literal"},
        {"select * from sys.sysprocedure", "sys.sysprocedure"},
        {"select datepart(hh, x) from qv.t", "hh"},
        {"create table t (a geometry)", "geometry"},
        {"create index i on LAB1.inventory (mtag)", "owner qv"},
        {"create index i on qv.t (lower(a))", "plain names"},
        {"create index i on qv.t (a) where", "column list"},
        {"create view v as select 1", "CREATE TABLE"},
        {"call qv.something()", "call qv.something"},
        {"select a into x from qv.t", "INTO"},
        {"begin\r\nselect 1 from dummy", "END"},
        {"insert into qv.t (a, b) values (1)", "2 columns but gives 1 value"},
        {"select * from a.b.c", "a.b.c"},
    };
    for (const auto& c : cases) {
        try {
            // translate is called here with no catalog.
            translate(QString::fromUtf8(c.host));
            // This line is reached only when the input translated without throwing.
            ADD_FAILURE() << "translated: " << c.host;
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.number(), db::err::StatementRejected) << c.host;
            EXPECT_TRUE(
                e.description().contains(QString::fromUtf8(c.mentions), Qt::CaseInsensitive))
                << c.host << " -> " << e.description().toStdString();
        }
    }
}

// Year-first dates with /, - or . separators, or a month abbreviation, become zero-padded
// YYYY-MM-DD, so 2024-3-5 gives 2024-03-05. An impossible date like Feb 30, a day-first form, or
// plain text gives an empty string. A time part gains seconds, so 7:08 gives 07:08:00.
TEST(Dialect, NormalisesDateLiterals) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"2024/03/05", "2024-03-05"},
        {"2024-3-5", "2024-03-05"},
        {"2024.03.05", "2024-03-05"},
        {"2024-Mar-05", "2024-03-05"},
        {"2024-02-30", ""},
        {"05/03/2024", ""},
        {"Out", ""},
        {"2024/03/05 7:08", "2024-03-05 07:08:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normaliseDateLiteral(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
