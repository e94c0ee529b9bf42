// The status metrics batch, the shared lookups' queries and the sample vendor
// insert, run on a seeded test host as the program sends them.

#include "StatementFixture.h"
#include "app/MetricsSql.h"
#include "hostdb/GeneralSql.h"
#include "schema/SampleVendorSql.h"
#include "support/SampleWrites.h"

using namespace stmt;

// ShowMetrics builds a begin/end batch whose lines are joined by CRLF. The segregate LAB1
// qualifies every inventory reference. The reference date 2024-03-05 becomes the overdue cutoff in
// ExpRtnDate < '2024-03-05'. The four declared variables are returned through a final select from
// dummy.
TEST(MetricsSql, BatchTextIsTheProgramsOwn) {
    const QString expected = QStringLiteral(
        "begin \r\n"
        "declare t_Count int; \r\n"
        "declare o_Count int; \r\n"
        "declare Late int; \r\n"
        "declare t_Cost double; \r\n"
        " select count(*) into o_count from LAB1.inventory left outer join qv.odq_Workorders on "
        "LAB1.inventory.mtag = qv.odq_Workorders.mtag where workorderstatus = 'open';\r\n"
        " select count(*) into Late from LAB1.inventory left outer join qv.odq_Workorders on "
        "LAB1.inventory.mtag = qv.odq_Workorders.mtag where workorderstatus = 'open' and "
        "ExpRtnDate < '2024-03-05';\r\n"
        " select count(*) into t_count from LAB1.inventory left outer join qv.odq_Workorders on "
        "LAB1.inventory.mtag = qv.odq_Workorders.mtag where datepart(yy, "
        "qv.odq_Workorders.shipdate) = year(today(*));\r\n"
        " select sum(isnull(finalcost, quotedcost)) into t_Cost from LAB1.inventory left outer "
        "join qv.odq_Workorders on LAB1.inventory.mtag = qv.odq_Workorders.mtag where I4201 <> '' "
        "and datepart(yy, \"shipDate\") = year(today(*)) ;\r\n"
        "Select o_count, Late, t_count, t_Cost from dummy\r\n"
        "end");
    EXPECT_EQ(MetricsSql::ShowMetrics(QStringLiteral("LAB1"), QDate(2024, 3, 5)), expected);
}

// Each case lists the counts of items out, late and shipped this year, plus the cost total. A cost
// below zero stands for a null total.
TEST_F(SeededHost, MetricsBatchCountsOnlyTheSegregatesItems) {
    const struct {
        const char* uid;
        int out, late, shippedThisYear;
        double cost; // < 0: null
    } cases[] = {
        // Unrestricted: every item; the item without an asset number is counted as
        // out and overdue but not in the cost.
        {hoststub::kDemoUid, 6, 3, 7, 995},
        {hoststub::kLowerSegUid, 6, 3, 7, 995},
        // LAB1 sees its own items and the shared standards, never LAB2's or QV's.
        {hoststub::kLab1Uid, 4, 2, 4, 530},
        {hoststub::kLab2Uid, 2, 1, 2, 165},
        // Nothing shipped this year: no cost at all.
        {hoststub::kStdUid, 1, 0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        const QString seg = user(QString::fromLatin1(c.uid)).segregate;
        // referenceDate() supplies the overdue cutoff, so the late counts depend on the seeded
        // return dates compared with it.
        db::Recordset rs = as(c.uid)->openRecordset(MetricsSql::ShowMetrics(seg, referenceDate()));
        // The batch yields exactly one row, the final select of the four variables.
        ASSERT_EQ(rs.recordCount(), 1);
        // Column names come from the final select as written there, so it is o_count even though
        // the variable was declared as o_Count.
        EXPECT_EQ(columnNames(rs), list("o_count|Late|t_count|t_Cost"));
        EXPECT_EQ(rs.value(0).toInt(), c.out);
        EXPECT_EQ(rs.value(1).toInt(), c.late);
        EXPECT_EQ(rs.value(2).toInt(), c.shippedThisYear);
        // A sum over no rows is null rather than 0, which is how the segregate with nothing
        // shipped this year reports its cost.
        if (c.cost < 0) {
            EXPECT_TRUE(rs.value(3).isNull());
        } else {
            // The cost is the final cost, or the quoted cost where the final cost is null, summed
            // over items with a non-empty asset number shipped this year.
            EXPECT_DOUBLE_EQ(rs.value(3).toDouble(), c.cost);
        }
    }
}

// Only the own tables are created, with no work orders. The three counts come back 0, and the cost
// sum over no rows comes back null.
TEST_F(HostTest, MetricsBatchWithoutWorkOrders) {
    ownseed::createOwnTables(*this);
    db::Connection lab1;
    lab1.open(ownseed::login(hoststub::kLab1Uid));
    db::Recordset rs =
        lab1.openRecordset(MetricsSql::ShowMetrics(QStringLiteral("LAB1"), referenceDate()));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toInt(), 0);
    EXPECT_EQ(rs.value(1).toInt(), 0);
    EXPECT_EQ(rs.value(2).toInt(), 0);
    EXPECT_TRUE(rs.value(3).isNull());
}

// Pins the lookup texts. Get_Columns with distinct true adds "distinct" and double-quotes the
// column, and an empty condition drops the where. TableHasRecords adds the "qv." prefix to a bare
// table name. TableRowCount trims the blanks around the name. ValidAsset doubles the apostrophe
// and ends with a blank.
TEST(GeneralSql, TextsAsTheLookupsSendThem) {
    const struct {
        QString built;
        const char* expected;
    } cases[] = {
        {GeneralSql::Get_Column(QStringLiteral("Qv.dbconfig"), QStringLiteral("version")),
         "Select version from Qv.dbconfig"},
        {GeneralSql::Get_Column(QStringLiteral("qv.desktoplast"), QStringLiteral("lastDesktop"),
                                QStringLiteral("duser = 'demo'")),
         "Select lastDesktop from qv.desktoplast where duser = 'demo'"},
        {GeneralSql::Get_Columns(QStringLiteral("QV.ODQ_WorkOrders"), QStringLiteral("mTag"),
                                 QStringLiteral("WorkOrderStatus = 'open'"), true),
         "Select distinct \"mTag\" from QV.ODQ_WorkOrders where WorkOrderStatus = 'open'"},
        {GeneralSql::Get_Columns(QStringLiteral("qv.t"), QStringLiteral("c"), {}, false),
         "Select \"c\" from qv.t"},
        {GeneralSql::TableExists(QStringLiteral("ODQ_Vendors")),
         "Select * from sys.syscolumns where tname = 'ODQ_Vendors'"},
        {GeneralSql::TableHasRecords(QStringLiteral("qv.odq_workorders"), QStringLiteral("x = 1")),
         "Select * from qv.odq_workorders WHERE x = 1"},
        {GeneralSql::TableHasRecords(QStringLiteral("ODQ_Options")),
         "Select * from qv.ODQ_Options"},
        {GeneralSql::TableRowCount(QStringLiteral(" ODQ_Vendors ")),
         "Select name from qv.ODQ_Vendors"},
        {GeneralSql::Get_NonWorkDays(), "Select * from  qv.nonworkdays"},
        {GeneralSql::ValidAsset(QStringLiteral("O'NEIL-01")),
         "Select I4201, I4240 from qv.assetlist where I4201 = 'O''NEIL-01' "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, QString::fromUtf8(c.expected));
}

// Every lookup runs as a LAB1 user against the seeded host. Each case checks the row count and,
// when given, the first column of every row in order.
TEST_F(SeededHost, LookupQueriesReturnTheHostsRows) {
    const struct {
        const char* what;
        QString sql;
        int rows;
        const char*
            firstColumn; // "a|b": the first column of every row, in order; nullptr: unchecked
    } cases[] = {
        {"version",
         GeneralSql::Get_Column(QStringLiteral("Qv.dbconfig"), QStringLiteral("version")), 1, "8"},
        {"last desktop",
         GeneralSql::Get_Column(QStringLiteral("qv.desktoplast"), QStringLiteral("lastDesktop"),
                                QStringLiteral("duser = 'demo'")),
         1, "default"},
        {"items out, each once",
         GeneralSql::Get_Columns(QStringLiteral("QV.ODQ_WorkOrders"), QStringLiteral("mTag"),
                                 QStringLiteral("WorkOrderStatus = 'open'"), true),
         6, nullptr},
        {"an own table exists", GeneralSql::TableExists(QStringLiteral("ODQ_Vendors")), 55,
         nullptr},
        {"the table name ignores case", GeneralSql::TableExists(QStringLiteral("odq_workorders")),
         38, nullptr},
        {"a missing table has no columns", GeneralSql::TableExists(QStringLiteral("ODQ_Nothing")),
         0, nullptr},
        {"records under a condition",
         GeneralSql::TableHasRecords(QStringLiteral("qv.odq_workorders"),
                                     QStringLiteral("WorkOrderStatus = 'closed'")),
         3, nullptr},
        {"records of a bare own table", GeneralSql::TableHasRecords(QStringLiteral("ODQ_Options")),
         1, nullptr},
        {"vendor count", GeneralSql::TableRowCount(QStringLiteral("ODQ_Vendors ")), 4, nullptr},
        {"non-work days in table order", GeneralSql::Get_NonWorkDays(), 2, "saturday|Sunday"},
        {"asset with an apostrophe", GeneralSql::ValidAsset(QStringLiteral("O'NEIL-01")), 1,
         "O'NEIL-01"},
        {"asset numbers ignore case", GeneralSql::ValidAsset(QStringLiteral("l2-0001")), 1,
         "L2-0001"},
        {"unknown asset", GeneralSql::ValidAsset(QStringLiteral("NOPE-1")), 0, nullptr},
    };
    // One connection is reused for all cases, since each lookup is a read.
    auto lab1 = as(hoststub::kLab1Uid);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::Recordset rs = lab1->openRecordset(c.sql);
        // TableExists returns one row per column of the table: 55 for the vendors and 38 for the
        // work orders. A mixed-case or lower-case name finds the same table.
        EXPECT_EQ(rs.recordCount(), c.rows);
        if (c.firstColumn) {
            EXPECT_EQ(column(rs, 0), list(c.firstColumn));
        }
    }
}

// The calibration field definitions must match exactly the rows of ME2_Customiz with form 8 and
// desktop "default". There must be more than 40 of them, and no other form or desktop may appear.
TEST_F(SeededHost, CalibrationFieldDefinitionsAreFormEightOfTheDefaultDesktop) {
    db::Recordset rs = as(hoststub::kLab1Uid)->openRecordset(GeneralSql::Open_grs_CalFields());
    EXPECT_EQ(rs.recordCount(),
              scalar(QStringLiteral("SELECT count(*) FROM ME2_Customiz WHERE fform = 8 AND "
                                    "desktop = 'default'"))
                  .toInt());
    EXPECT_GT(rs.recordCount(), 40);
    // Removing duplicates collapses the column to a single "8" only when every row has form 8.
    QStringList forms = column(rs, QStringLiteral("fform"));
    forms.removeDuplicates();
    EXPECT_EQ(forms, list("8"));
    QStringList desktops = column(rs, QStringLiteral("desktop"));
    desktops.removeDuplicates();
    EXPECT_EQ(desktops, list("default"));
}

// Insert_Sample_Vendor maps each position of a comma-separated row to a vendor column and skips
// empty positions; an empty fourth position sends City straight after Address. VendorApproved and
// AvgTimeGone are always emitted. In the second case the row's own '0' approval and '3' turnaround
// come out as '1' and '10'.
TEST(SampleVendorSql, RowBecomesAnInsertOfItsNonEmptyPositions) {
    const struct {
        const char* row;
        const char* expected;
    } cases[] = {
        // A row that stops early gets the forced approval and turnaround anyway.
        {"'{SV-2}','Precision Cal','2 Rd',,'Dayton','OH','45402'",
         "Insert into qv.ODQ_Vendors (vTag, Name, Address, City, State, PostalCode, "
         "VendorApproved, AvgTimeGone)\r\n Values ('{SV-2}', 'Precision Cal', '2 Rd', 'Dayton', "
         "'OH', '45402', '0', '10')"},
        // A service centre is approved; the list's own flags and turnaround are replaced.
        {"'{SV-1}','Norvane Service','1 "
         "Way',,'Austin','TX','78701','USA',,'555-0100',,,'1','0','1',"
         "'1','0','3','A2LA'",
         "Insert into qv.ODQ_Vendors (vTag, Name, Address, City, State, PostalCode, Country, "
         "CompanyPhone, VendorActive, VendorApproved, VendorAccredited, OEM, RMArequired, "
         "AvgTimeGone, Accreditator)\r\n Values ('{SV-1}', 'Norvane Service', '1 Way', 'Austin', "
         "'TX', '78701', 'USA', '555-0100', '1', '1', '1', '1', '0', '10', 'A2LA')"},
        // The brand name must match exactly.
        {"'{SV-3}','orvik repairs','3 Ave',,'Reno','NV','89501'",
         "Insert into qv.ODQ_Vendors (vTag, Name, Address, City, State, PostalCode, "
         "VendorApproved, AvgTimeGone)\r\n Values ('{SV-3}', 'orvik repairs', '3 Ave', 'Reno', "
         "'NV', '89501', '0', '10')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SampleVendorSql::Insert_Sample_Vendor(QString::fromUtf8(c.row)),
                  QString::fromUtf8(c.expected));
    // The position-to-column table has 51 entries, ending with ContractNotes, so a full row can
    // reach the last column.
    EXPECT_EQ(SampleVendorSql::sampleVendorColumns().size(), 51);
    EXPECT_EQ(SampleVendorSql::sampleVendorColumns().last(), QStringLiteral("ContractNotes"));
}

// Two rows are inserted, each reporting one affected row, and are read back ordered by vTag.
// Running the second insert again must fail with StatementRejected.
TEST_F(HostTest, SampleVendorInsertsStoreTheRowAndRefuseADuplicate) {
    ownseed::createOwnTables(*this);
    const QString rows[] = {
        samples::fullSampleVendorRow(),
        QStringLiteral("'{SV-2}','O''Hara Metrology','2 Rd',,'Dayton','OH','45402'")};
    db::Connection demo;
    demo.open(ownseed::login(hoststub::kDemoUid));
    for (const QString& row : rows)
        EXPECT_EQ(demo.execute(SampleVendorSql::Insert_Sample_Vendor(row)), 1) << row.toStdString();

    // this->rows is needed because the local array named rows hides the fixture's rows() method.
    const auto stored = this->rows(QStringLiteral(
        "SELECT Name, VendorActive, VendorApproved, AvgTimeGone, AuditDate, ContractNotes FROM "
        "ODQ_Vendors ORDER BY vTag"));
    ASSERT_EQ(stored.size(), 2);
    // The short row leaves AuditDate and ContractNotes null and gets the forced '0' approval and
    // '10' turnaround. Its doubled apostrophe is stored as a single one.
    EXPECT_EQ(stored[0],
              (QVariantList{QStringLiteral("O'Hara Metrology"), 0, 0, 10, QVariant(), QVariant()}));
    EXPECT_EQ(stored[1],
              (QVariantList{QStringLiteral("Orvik Field Service"), 1, 1, 10,
                            QStringLiteral("2023-06-30"), QStringLiteral("Call before shipping")}));
    // errorOf catches the failure of the repeated insert and reports its error code.
    EXPECT_EQ(
        testutil::errorOf([&] { demo.execute(SampleVendorSql::Insert_Sample_Vendor(rows[1])); }),
        db::err::StatementRejected);
}
