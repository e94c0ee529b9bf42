// The grid report catalogue and the report templates' calibration lookup, run
// as the program sends them.

#include "StatementFixture.h"
#include "reports/ReportCatalogue.h"
#include "reports/TemplateSql.h"

using namespace stmt;

namespace {

// Checks the grid report catalogue and the calibration-key batch, first as built SQL text and then
// by running that SQL on a seeded host as particular users. Every catalogue call goes through the
// catalogue helper, so all reports share kTitles, kLabels and a reference date of 2024-03-15,
// which keeps date literals and overdue cutoffs in the expected text stable. The SeededHost tests
// pick the segregate from the user's record, open each report's SQL on that user's connection, and
// compare column names and one key column with listed values. The TemplateSql tests check the
// batch's rows against a query run directly on the host tables.
const ReportCatalogue::ReportTitles kTitles = {
    QStringLiteral("Asset Number"), QStringLiteral("Manufacturer"), QStringLiteral("Model"),
    QStringLiteral("Description"), QStringLiteral("Serial Number")};

// Labels 1, 3 and 8 set; 8 with an apostrophe.
const QStringList kLabels = {QStringLiteral("Just Calibrate"),
                             QString(),
                             QStringLiteral("Provide As-Found data"),
                             QString(),
                             QString(),
                             QString(),
                             QString(),
                             QStringLiteral("O'Clean")};

// Builds all twenty grid reports for one segregate with the shared titles and labels and the fixed
// date 2024-03-15. The separator defaults to '/', which puts that date into report 3's SQL as
// '2024/03/15', as the first test pins.
QVector<ReportCatalogue::GridReport> catalogue(const QString& segregate, QChar separator = u'/') {
    return ReportCatalogue::gridReports(segregate, kTitles, kLabels, QDate(2024, 3, 15), separator);
}

} // namespace

// Each group's key and caption are compared joined, so one string checks both; for example "OpenW"
// plus "What's Out" gives "OpenWWhat's Out".
TEST(ReportCatalogue, TreeOfTwentyReportsInThreeGroups) {
    const auto& groups = ReportCatalogue::reportGroups();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].key + groups[0].caption, QStringLiteral("OpenWWhat's Out"));
    EXPECT_EQ(groups[1].key + groups[1].caption, QStringLiteral("ClosedWReturned item History"));
    EXPECT_EQ(groups[2].key + groups[2].caption, QStringLiteral("VVendors"));

    const auto reports = catalogue(QStringLiteral("LAB2"));
    QStringList captions;
    // Each report is rendered as group key, number and title, so the expected list fixes the order
    // of all twenty reports and shows their numbering restarting at 1 in each group.
    for (const auto& r : reports)
        captions << QStringLiteral("%1 %2. %3").arg(r.groupKey).arg(r.number).arg(r.title);
    EXPECT_EQ(captions,
              list("OpenW 1. Items out by ship date|OpenW 2. Items out by cost center|OpenW 3. "
                   "Items out by vendor|OpenW 4. Items overdue|OpenW 5. Requested services|OpenW "
                   "6. Shipping notes|OpenW 7. Update notes|ClosedW 1. All external service "
                   "records|ClosedW 2. Services by cost center|ClosedW 3. Services by calibration "
                   "type|ClosedW 4. Service requests|ClosedW 5. Services paid by credit "
                   "card|ClosedW 6. Shipping notes|ClosedW 7. Update notes|V 1. Vendor list|V 2. "
                   "Vendors by status|V 3. Accredited vendors|V 4. Active, approved vendors|V 5. "
                   "Names and numbers|V 6. Vendor contracts"));
    // The segregate owns the inventory joined.
    for (int i = 0; i < 14; ++i)
        EXPECT_TRUE(reports[i].sql.contains(QLatin1String("join LAB2.inventory"))) << i;
    // Index 3 is "Items overdue". Its whole SQL is pinned: the LAB2 inventory join, the 2024-03-15
    // cutoff written with '/', and only the first four titles used as column aliases.
    EXPECT_EQ(reports[3].sql,
              QStringLiteral(
                  "Select  name 'Vendor Name',  ExpRtnDate, WorkOrderNumber 'Workorder', PONumber "
                  "'PO Number', I4201 'Asset Number', I4202'Manufacturer', I4203'Model', "
                  "i4204'Description' From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on "
                  "ODQ_WorkOrders.vTag = ODQ_vendors.vTag, qv.ODQ_WorkOrders left outer join "
                  "LAB2.inventory on ODQ_WorkOrders.mTag = inventory.mtag, where workorderstatus = "
                  "'open' and I4201 <> '' and ExpRtnDate < '2024/03/15' order by name, i4201"));
}

// One case column appears per non-empty label, numbered by the label's 1-based position (1, 3 and
// 8 here). The apostrophe in O'Clean is doubled inside the alias, and every alias ends with two
// spaces.
TEST(ReportCatalogue, ServiceColumnsFollowTheLabels) {
    EXPECT_EQ(
        ReportCatalogue::serviceColumns(kLabels),
        QStringLiteral("( case ServiceRequest_1 when 1 then 'Y'  end ) 'Just Calibrate  ', "
                       "( case ServiceRequest_3 when 1 then 'Y'  end ) 'Provide As-Found "
                       "data  ', ( case ServiceRequest_8 when 1 then 'Y'  end ) 'O''Clean  ', "));
    // With eight empty labels no service columns are built, so reports 4 (Requested services) and
    // 10 (Service requests) must begin directly with CalType.
    const auto reports = ReportCatalogue::gridReports(QStringLiteral("QV"), kTitles, QStringList(8),
                                                      QDate(2024, 3, 15), u'/');
    for (const int i : {4, 10})
        EXPECT_TRUE(reports[i].sql.startsWith(QStringLiteral(
            "Select  CalType, WorkOrderNumber 'Workorder', PONumber, name 'Vendor Name', I4201 '")))
            << i;
}

namespace {

// One run of a catalogue report: the catalogue index, the user whose segregate builds the SQL, the
// expected column names, the column whose values are compared, and those values joined with '|'.
// When ordered is false, both value lists are sorted before comparing.
struct ReportCase {
    int index;
    const char* uid;
    const char* columns; // nullptr: not checked again
    const char* keyColumn;
    const char* keys; // the key column of every row
    bool ordered;
};

// Expected column lists of the seven What's Out reports, indexed like the catalogue. Entries 2 and
// 3 are identical, and entry 5 is reused for the Returned item History shipping-notes report at
// index 12.
const char* const kWhatsOutColumns[] = {
    "ShipDate|ExpRtnDate|RMA|QuotedCost|Vendor|Workorder|PO Number|Asset Number|Manufacturer|Model|"
    "Description",
    "CostCenter|QuotedCost|ShipDate|Vendor|Workorder|PO Number|Asset Number|Manufacturer|Model|"
    "Description",
    "Vendor Name|ExpRtnDate|Workorder|PO Number|Asset Number|Manufacturer|Model|Description",
    "Vendor Name|ExpRtnDate|Workorder|PO Number|Asset Number|Manufacturer|Model|Description",
    "CalType|Just Calibrate  |Provide As-Found data  |O'Clean  |Workorder|PONumber|Vendor "
    "Name|Asset Number|Manufacturer|Model|Description",
    "Vendor Name|ShippingNotes|Workorder|PO Number|Asset "
    "Number|Manufacturer|Model|Description|Serial "
    "Number",
    "Vendor |Notes|Workorder|PO Number|Asset Number|Manufacturer|Model|Description|Serial Number",
};

} // namespace

// Twenty-five cases run in one loop: every report for LAB1 with its full column list, then a few
// reports for the demo user and LAB2 that only check the key column.
TEST_F(SeededHost, GridReportsReturnTheRowsOfTheSegregate) {
    const ReportCase cases[] = {
        // What's Out, as a LAB1 user: never LAB2's or QV's items, nor the item
        // without an asset number; each work order once.
        {0, hoststub::kLab1Uid, kWhatsOutColumns[0], "Workorder", "WO-0998|WO-1001|WO-0500", true},
        // "WorkOrder" orders by the alias "Workorder".
        {1, hoststub::kLab1Uid, kWhatsOutColumns[1], "Workorder", "WO-0500|WO-0998|WO-1001", true},
        {2, hoststub::kLab1Uid, kWhatsOutColumns[2], "Workorder", "WO-1001|WO-0500|WO-0998", true},
        // Due yesterday is overdue, due today is not.
        {3, hoststub::kLab1Uid, kWhatsOutColumns[3], "Workorder", "WO-1001", true},
        {4, hoststub::kLab1Uid, kWhatsOutColumns[4], "Workorder", "WO-1001|WO-0500|WO-0998", true},
        {5, hoststub::kLab1Uid, kWhatsOutColumns[5], "Workorder", "WO-1001", true},
        {6, hoststub::kLab1Uid, kWhatsOutColumns[6], "Workorder", "WO-1001", true},
        // Returned item History ('closed' matches 'Closed').
        {7, hoststub::kLab1Uid,
         "ShipDate|CalDate|ExpRtnDate|ReceiveDate|Days out of service |FinalCost|Vendor "
         "Name|Workorder|PO Number|Asset Number|Manufacturer|Model|Description|Serial Number",
         "Workorder", "WO-0900|WO-0400", true},
        {8, hoststub::kLab1Uid,
         "CostCenter|QuotedCost|FinalCost|ReceiveDate|Vendor Name|Workorder|PO Number|Asset "
         "Number|Manufacturer|Model|Description|Serial Number",
         "Workorder", "WO-0400|WO-0900", true},
        {9, hoststub::kLab1Uid,
         "CalType|Workorder|PONumber|Vendor Name|Asset "
         "Number|Manufacturer|Model|Description|Serial "
         "Number",
         "Workorder", "WO-0400|WO-0900", false},
        {10, hoststub::kLab1Uid,
         "CalType|Just Calibrate  |Provide As-Found data  |O'Clean  |Workorder|PONumber|Vendor "
         "Name|Asset Number|Manufacturer|Model|Description",
         "Workorder", "WO-0900|WO-0400", true},
        {11, hoststub::kLab1Uid,
         "PONumber|QuotedCost|FinalCost|ReceiveDate|Vendor|Workorder|Asset "
         "Number|Manufacturer|Model|Description|Serial Number",
         "Workorder", "WO-0900", true},
        {12, hoststub::kLab1Uid, kWhatsOutColumns[5], "Workorder", "WO-0900", true},
        {13, hoststub::kLab1Uid, "Asset Number|Manufacturer|Model|Description|Serial Number|Notes",
         "Asset Number", "L1-0003", true},
        // Vendors.
        {14, hoststub::kLab1Uid, "Name|Address|City|State|Zip|Phone|ContactName|ContactPhone",
         "Name", "Acme Calibration Labs|O'Brien Instruments|Orvik Service Center|Zenith Metrology",
         true},
        {15, hoststub::kLab1Uid,
         "Name|Active  |Accredited |Approved  |OEM  |RMA required  |Address|City|State|Zip", "Name",
         "Acme Calibration Labs|O'Brien Instruments|Orvik Service Center|Zenith Metrology", true},
        {16, hoststub::kLab1Uid,
         "Name|Active  |Approved  |Accredited  |OEM  |Address|City|State|Zip|Phone", "Name",
         "Acme Calibration Labs|Orvik Service Center|Zenith Metrology", true},
        {17, hoststub::kLab1Uid,
         "Name|Active  |Approved  |Accredited  |OEM  |Address|City|State|Zip|Phone", "Name",
         "Acme Calibration Labs|Orvik Service Center", true},
        {18, hoststub::kLab1Uid, "Vendor Name |Phone|Contact|Contact 2|Contact 3|Contact 4",
         "Vendor Name ",
         "Acme Calibration Labs|O'Brien Instruments|Orvik Service Center|Zenith Metrology", true},
        {19, hoststub::kLab1Uid,
         "Vendor Name |City|State|Phone|ContractNumber|ContractStart|ContractStop|ContractContact|"
         "ContractPhone",
         "Vendor Name ", "Acme Calibration Labs", true},
        // Other segregates see their own items.
        {0, hoststub::kDemoUid, nullptr, "Workorder", "WO-0998|WO-1001|WO-2001|WO-3001|WO-0500",
         true},
        {3, hoststub::kDemoUid, nullptr, "Workorder", "WO-1001|WO-2001", true},
        {11, hoststub::kDemoUid, nullptr, "Workorder", "WO-0900|WO-2002", false},
        {0, hoststub::kLab2Uid, nullptr, "Workorder", "WO-2001|WO-0500", true},
        {7, hoststub::kLab2Uid, nullptr, "Workorder", "WO-2002", true},
    };
    for (const ReportCase& c : cases) {
        // The segregate comes from the user's record, so the same index builds different SQL per
        // user; for example, report 0 lists three work orders for LAB1, five for the demo user and
        // two for LAB2.
        const QString seg = user(QString::fromLatin1(c.uid)).segregate;
        const auto reports = catalogue(seg);
        // Each failure in this iteration is labelled with the uid and report title, since one loop
        // covers all twenty-five cases.
        SCOPED_TRACE(testing::Message() << c.uid << ": " << reports[c.index].title.toStdString());
        db::Recordset rs = as(c.uid)->openRecordset(reports[c.index].sql);
        if (c.columns) {
            EXPECT_EQ(columnNames(rs), list(c.columns));
        }
        QStringList keys = column(rs, QString::fromUtf8(c.keyColumn));
        QStringList expected = list(c.keys);
        // Cases 9 for LAB1 and 11 for the demo user have no row order worth checking, so sorting
        // both lists compares only which keys appear.
        if (!c.ordered) {
            keys.sort();
            expected.sort();
        }
        EXPECT_EQ(keys, expected);
    }
}

TEST_F(SeededHost, GridReportValuesAsTheHostGivesThem) {
    auto lab1 = as(hoststub::kLab1Uid);
    const auto reports = catalogue(QStringLiteral("LAB1"));
    auto open = [&](int index) { return lab1->openRecordset(reports[index].sql); };

    // Report 4 returns three LAB1 work orders. Service 8 was never requested on any of them, so
    // its column is null in every row.
    db::Recordset services = open(4);
    // A case without else is null where the service was not asked for.
    EXPECT_EQ(column(services, QStringLiteral("Just Calibrate  ")), list("Y|<null>|<null>"));
    EXPECT_EQ(column(services, QStringLiteral("Provide As-Found data  ")), list("Y|<null>|<null>"));
    EXPECT_EQ(column(services, QStringLiteral("O'Clean  ")), list("<null>|<null>|<null>"));

    db::Recordset history = open(7);
    EXPECT_EQ(column(history, QStringLiteral("Days out of service ")), list("22|30"));
    // Field 0 is ShipDate (see case 7's columns), and it must arrive typed as a date, not as text.
    EXPECT_EQ(history.field(0).type, db::FieldType::Date);

    // The Update notes report aliases its vendor column "Vendor " with a trailing space, so the
    // lookup must use that exact name.
    db::Recordset notes = open(6);
    EXPECT_EQ(column(notes, QStringLiteral("Vendor ")), list("Acme Calibration Labs"));
    EXPECT_EQ(column(notes, QStringLiteral("Notes")), list("Called vendor"));

    // In the vendor status report the flags come back as 'Y' or empty text, whereas the service
    // columns above are null.
    db::Recordset status = open(15);
    EXPECT_EQ(column(status, QStringLiteral("Active  ")), list("Y||Y|Y"));
    EXPECT_EQ(column(status, QStringLiteral("OEM  ")), list("||Y|"));

    // Text joined with "+": a null side joins as empty text.
    db::Recordset names = open(18);
    // Only the first vendor has contact text; the other three rows hold a single space rather than
    // null.
    EXPECT_EQ(column(names, QStringLiteral("Contact")), list("Jo Smith Manager| | | "));

    // "Items overdue" reads the date whatever the locale's separator.
    for (const QChar sep : {u'.', u'-', u' '}) {
        // Each pass rebuilds the catalogue with another separator, so the cutoff becomes
        // 2024.03.15, 2024-03-15 or 2024 03 15. Each form must still select only WO-1001, whose
        // return date 2024-03-14 falls before the cutoff.
        db::Recordset overdue = lab1->openRecordset(catalogue(QStringLiteral("LAB1"), sep)[3].sql);
        EXPECT_EQ(column(overdue, QStringLiteral("Workorder")), list("WO-1001"))
            << int(sep.unicode());
        EXPECT_EQ(column(overdue, QStringLiteral("ExpRtnDate")), list("2024-03-14"));
    }
}

// The batch looks up the asset's mtag in qv.assetlist by asset number, then lists that mtag's
// calibrations from the segregate's calibration table. Lines end in CR LF, and the apostrophe in
// O'NEIL-01 is doubled.
TEST(TemplateSql, CalibrationKeyBatch) {
    EXPECT_EQ(
        TemplateSql::Get_cTag(QStringLiteral("O'NEIL-01"), QStringLiteral("LAB1")),
        QStringLiteral("Begin \r\n Declare m_Tag char(60);\r\n select mtag into m_tag from "
                       "qv.assetlist where I4201 = 'O''NEIL-01';\r\n Select C2301, C2333, ctag "
                       "from LAB1.calibration  where mtag = m_tag  order by C2339 desc, C2301 "
                       "desc, C2333 desc\r\n END"));
    // The prompt list reads asset number, manufacturer and model from the segregate's inventory,
    // ordered by the first column.
    EXPECT_EQ(TemplateSql::AssetPromptList(QStringLiteral("LAB1")),
              QStringLiteral("select I4201, I4202, I4203 from LAB1.inventory order by 1"));
}

TEST_F(SeededHost, CalibrationKeyBatchListsTheAssetsCalibrationsNewestFirst) {
    const struct {
        const char* uid;
        const char* asset;
        bool visible;
    } cases[] = {
        {hoststub::kLab1Uid, "O'NEIL-01", true},
        {hoststub::kLab1Uid, "STD-0001", true},
        // Another segregate's asset is found in the list of all assets, but its
        // calibrations are not the user's to see.
        {hoststub::kLab1Uid, "L2-0001", false},
        {hoststub::kDemoUid, "L2-0001", true},
        {hoststub::kLab1Uid, "NOPE-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uid << " " << c.asset);
        const QString asset = QString::fromUtf8(c.asset);
        const QString seg = user(QString::fromLatin1(c.uid)).segregate;
        // The batch runs as the case's user, built for that user's segregate.
        db::Recordset rs = as(c.uid)->openRecordset(TemplateSql::Get_cTag(asset, seg));
        EXPECT_EQ(columnNames(rs), list("C2301|C2333|ctag"));
        // Expected ctags come from a direct query on the host tables, ordered like the batch.
        // Cases that are not visible expect no rows, and so does NOPE-1, which matches no asset.
        QStringList expected;
        if (c.visible)
            for (const QVariantList& r :
                 rows(QStringLiteral("SELECT ctag FROM calibration WHERE mtag = (SELECT mtag FROM "
                                     "inventory WHERE I4201 = ?) ORDER BY C2339 DESC, C2301 DESC, "
                                     "C2333 DESC"),
                      {asset}))
                expected << r[0].toString();
        EXPECT_EQ(column(rs, QStringLiteral("ctag")), expected);
        if (c.visible) {
            // Each visible asset is seeded with at least two calibrations. Because C2339 sorts
            // descending first, the row flagged 1 must head the list.
            ASSERT_GE(expected.size(), 2);
            EXPECT_EQ(scalar(QStringLiteral("SELECT C2339 FROM calibration WHERE ctag = ?"),
                             {expected.first()})
                          .toInt(),
                      1);
        }
    }
    db::Recordset prompt =
        as(hoststub::kLab1Uid)->openRecordset(TemplateSql::AssetPromptList(QStringLiteral("LAB1")));
    // Although the SQL names only LAB1.inventory, the LAB1 prompt list must hold as many rows as
    // inventory items whose I4240 is LAB1 or STD, compared case-insensitively, so shared standards
    // are listed too.
    EXPECT_EQ(prompt.recordCount(),
              scalar(QStringLiteral("SELECT count(*) FROM inventory WHERE upper(I4240) IN ('LAB1', "
                                    "'STD')"))
                  .toInt());
}
