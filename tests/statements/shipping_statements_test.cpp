// The shipping screen's statements: the vendor list, the inventory picker, the
// next-number queries and the shipment batch, run as the program sends them.

#include "StatementFixture.h"
#include "hostdb/GeneralSql.h"
#include "shipping/ShippingSql.h"
#include "support/SampleWrites.h"

using namespace stmt;
using ShippingSql::PickerEntry;

// Checks the shipping screen's SQL builders, both as exact text and by running them on a seeded
// host as LAB1, LAB2 and the demo user. Plain tests pin the strings: doubled apostrophes, the
// picker's optional customer column and exclusion clauses, and how the insert's column and value
// lists end. The SeededHost tests run the statements and compare them with the host tables:
// pickerOracle restates the picker's rules as plain SQL, and the shipment test reads back each
// written work order and the inventory status column. The last test starts from empty tables and
// checks that the next PO and work order numbers are the greatest values as text.
TEST_F(SeededHost, VendorListShowsFlagsAsYOrNull) {
    // The vendor list runs as a LAB1 user and returns four vendors in name order, each with
    // nineteen columns.
    db::Recordset rs = as(hoststub::kLab1Uid)->openRecordset(ShippingSql::Populate_Vendors());
    EXPECT_EQ(columnNames(rs),
              list("Name|Location|TurnAround|Accredited|OEM|Approved|Active|RMA Req|vTag|"
                   "ContractNumber|Accreditator|CompanyPhone|VendorDocument|rmaHotLine|Address|"
                   "City|State|PostalCode|VendorNotes"));
    EXPECT_EQ(column(rs, QStringLiteral("Name")),
              list("Acme Calibration Labs|O'Brien Instruments|Orvik Service Center|"
                   "Zenith Metrology"));
    EXPECT_EQ(column(rs, QStringLiteral("Location")),
              list("Austin, TX|Dayton, OH|New York, NY|Boise, ID"));
    // TurnAround is null for vendors without a turnaround, not zero.
    EXPECT_EQ(column(rs, QStringLiteral("TurnAround")), list("10|<null>|14|<null>"));
    // A case without else gives null, not an empty text.
    EXPECT_EQ(column(rs, QStringLiteral("Accredited")), list("Y|<null>|Y|Y"));
    EXPECT_EQ(column(rs, QStringLiteral("OEM")), list("<null>|<null>|Y|<null>"));
    EXPECT_EQ(column(rs, QStringLiteral("Approved")), list("Y|<null>|Y|<null>"));
    EXPECT_EQ(column(rs, QStringLiteral("Active")), list("Y|<null>|Y|Y"));
    EXPECT_EQ(column(rs, QStringLiteral("RMA Req")), list("<null>|<null>|Y|<null>"));
    // The first row is Acme, and its vTag must equal the seeded key, because later statements pass
    // vTag on to work orders.
    EXPECT_EQ(column(rs, QStringLiteral("vTag")).first(), QString::fromLatin1(ownseed::kAcme));
    // The client-side filter of the vendor panel reads these columns.
    rs.setFilter(QStringLiteral("Accredited = 'Y' and OEM = 'Y' "));
    // Only Orvik is both accredited and OEM. The filter compares with 'Y', so rows whose flags are
    // null drop out.
    EXPECT_EQ(column(rs, QStringLiteral("Name")), list("Orvik Service Center"));
}

TEST(ShippingSql, ListAndPickerPieces) {
    // An empty asset list gives an empty string.
    EXPECT_EQ(ShippingSql::UUT_List({}), QString());
    // Each asset is quoted with its apostrophes doubled, and the items are joined by commas
    // without spaces.
    EXPECT_EQ(ShippingSql::UUT_List({QStringLiteral("A1"), QStringLiteral("O'NEIL-01")}),
              QStringLiteral("'A1','O''NEIL-01'"));
    // The item query reads one asset's details and mtag from the segregate's inventory by asset
    // number.
    EXPECT_EQ(ShippingSql::cmd_Enter_ItemQuery(QStringLiteral("LAB1"), QStringLiteral("O'NEIL-01")),
              QStringLiteral("Select I4202, I4203, I4204, I4240, I4206, mtag from LAB1.inventory "
                             "where I4201 = 'O''NEIL-01'"));
    // With current month 3, DueNextMonth compares the due month with 4 in the current year, from
    // today's day of the month on, and skips calibrations whose C2331 is 'u' or 'n'.
    EXPECT_EQ(ShippingSql::mnuSelect_DueFilter(PickerEntry::DueNextMonth, 3),
              QStringLiteral(" AND (c2331 <> 'u' and c2331 <> 'n') and datepart(yy, c2303) = "
                             "year(today(*)) and datepart(mm, c2303) = 4 and datepart(dd, c2303) "
                             ">= day(today(*)) "));

    // Seven titles are given; the seventh names the customer column, which appears only when
    // showCustomerMenu is set.
    ShippingSql::InventoryPick pick;
    pick.segregate = QStringLiteral("S");
    pick.titles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                   QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F"),
                   QStringLiteral("G")};
    // Default pick: no customer column, and an empty exclusion still writes not in ( ''). In this
    // form the description alias carries a trailing space, 'D '.
    EXPECT_EQ(ShippingSql::mnuSelect_ListSQL(pick),
              QStringLiteral(
                  "SELECT I4201 'A', I4202 'B', I4203 'C', I4204 'D ' , I4206 'E', C2301 'F', "
                  "inventory.mtag From S.Inventory LEFT OUTER JOIN S.calibration ON "
                  "S.Inventory.mtag = S.Calibration.mtag,  S.Inventory LEFT OUTER JOIN "
                  "S.customers ON S.Inventory.Ktag = S.Customers.ktag, Where (C2339 = 1 OR C2339 "
                  "IS NULL) AND I4299 = 'A' \r\nAND inventory.mtag not in ( '')    order by "
                  "i4201"));
    // Turning on the customer menu appends K4602 'G' after mtag and drops the space from the
    // description alias.
    pick.showCustomerMenu = true;
    pick.exclusion.openMtags = {QStringLiteral("m1"), QStringLiteral("m2")};
    pick.exclusion.listedAssets = {QStringLiteral("A1")};
    pick.entry = PickerEntry::Overdue;
    // Open mtags fill the first not-in list. Listed assets add a separate not-in on i4201, and
    // Overdue adds the I4228 check and c2303 < today(*).
    EXPECT_EQ(ShippingSql::mnuSelect_ListSQL(pick),
              QStringLiteral(
                  "SELECT I4201 'A', I4202 'B', I4203 'C', I4204 'D', I4206 'E', C2301 'F',  "
                  "inventory.mtag, K4602 'G' From S.Inventory LEFT OUTER JOIN S.calibration ON "
                  "S.Inventory.mtag = S.Calibration.mtag,  S.Inventory LEFT OUTER JOIN "
                  "S.customers ON S.Inventory.Ktag = S.Customers.ktag, Where (C2339 = 1 OR C2339 "
                  "IS NULL) AND I4299 = 'A' \r\nAND inventory.mtag not in ( 'm1', 'm2')  \r\n and "
                  "inventory.i4201 not in ('A1')  AND (i4228 <> 'n' and i4228 <> 'u') and c2303 "
                  "< today(*)  order by i4201"));
}

namespace {

// What the picker must list, worked out on the host tables themselves: active
// items of LAB1 and the shared standards, with their current (or no)
// calibration, that are neither out nor listed, through the entry's due rule.
QString pickerOracle(PickerEntry entry, const QStringList& listed, const QString& segregates) {
    // Builds the extra WHERE clause for the entry; AllItems adds none.
    QString due;
    switch (entry) {
    case PickerEntry::AllItems:
        break;
    case PickerEntry::DueThisMonth:
        // With reference date 2024-03-15, this month's due range runs from today to month end:
        // 2024-03-15 through 2024-03-31.
        due = QStringLiteral(" AND c.C2303 BETWEEN '2024-03-15' AND '2024-03-31'");
        break;
    case PickerEntry::DueNextMonth:
        // Next month's range starts from the same day of the month: 2024-04-15 through 2024-04-30.
        // C2331 is lowered, so 'U' and 'N' are skipped too.
        due = QStringLiteral(" AND lower(c.C2331) NOT IN ('u', 'n') AND c.C2303 BETWEEN "
                             "'2024-04-15' AND '2024-04-30'");
        break;
    case PickerEntry::Overdue:
        // Overdue means due before the reference date, for items whose I4228 is neither 'n' nor
        // 'u' in any case.
        due = QStringLiteral(" AND lower(i.I4228) NOT IN ('n', 'u') AND c.C2303 < '2024-03-15'");
        break;
    }
    // Listed assets are quoted with doubled apostrophes, the same way the builder quotes them.
    QStringList quoted;
    for (const QString& a : listed)
        quoted << QLatin1Char('\'') + QString(a).replace(QLatin1Char('\''), QStringLiteral("''")) +
                      QLatin1Char('\'');
    // The segregates argument is an already quoted list. Open items are left out through a
    // subquery on open work orders, not through the mtag list that the builder is given.
    return QStringLiteral(
               "SELECT i.I4201, i.mtag, k.K4602, c.C2301 FROM inventory i LEFT JOIN calibration c "
               "ON c.mtag = i.mtag LEFT JOIN customers k ON k.ktag = i.Ktag WHERE upper(i.I4240) "
               "IN (") +
           segregates +
           QStringLiteral(
               ") AND (c.C2339 = 1 OR c.C2339 IS NULL) AND i.I4299 = 'A' AND "
               "i.mtag NOT IN (SELECT mTag FROM ODQ_WorkOrders WHERE WorkOrderStatus = 'Open') "
               "AND i.I4201 NOT IN (") +
           quoted.join(QLatin1Char(',')) + QLatin1Char(')') + due +
           QStringLiteral(" ORDER BY i.I4201");
}

} // namespace

TEST_F(SeededHost, InventoryPickerListsWhatTheHostHoldsForEachEntry) {
    const struct {
        const char* uid;
        const char* segregates; // what the user's segregate sees
        PickerEntry entry;
        const char* mustHave; // landmark items the entry lists
        const char* never;    // ... and items it must leave out
    } cases[] = {
        {hoststub::kLab1Uid, "'LAB1', 'STD'", PickerEntry::AllItems,
         "L1-0008|L1-0003|STD-0002|L1-0005",
         // out, inactive, listed, another segregate's, QV's
         "L1-0001|L1-0007|O'NEIL-01|L2-0001|L2-0002|QV-0001"},
        {hoststub::kLab1Uid, "'LAB1', 'STD'", PickerEntry::DueThisMonth, "STD-0002",
         "L1-0001|L2-0001|L1-0003"},
        {hoststub::kLab1Uid, "'LAB1', 'STD'", PickerEntry::DueNextMonth, "L1-0003",
         "STD-0002|L1-0005"},
        {hoststub::kLab1Uid, "'LAB1', 'STD'", PickerEntry::Overdue, "",
         "L1-0002|L1-0007|L2-0002|L1-0005|L1-0006"},
        {hoststub::kDemoUid, "'LAB1', 'LAB2', 'STD', 'QV'", PickerEntry::AllItems,
         "L1-0008|L2-0002|STD-0002", "L1-0001|L2-0001|QV-0001|O'NEIL-01"},
        {hoststub::kDemoUid, "'LAB1', 'LAB2', 'STD', 'QV'", PickerEntry::Overdue, "L2-0002",
         "L1-0002|L1-0007"},
    };
    // Two listed assets, one with an apostrophe, stand for items already on the shipment, so the
    // picker must never offer them.
    const QStringList listed = {QStringLiteral("O'NEIL-01"), QStringLiteral("L1-0010")};
    for (const auto& c : cases) {
        auto conn = as(c.uid);
        // The items that are out, as the picker reads them.
        db::Recordset out = conn->openRecordset(
            GeneralSql::Get_Columns(QStringLiteral("QV.ODQ_WorkOrders"), QStringLiteral("mtag"),
                                    QStringLiteral("WorkOrderStatus = 'open'"), true));
        // The mtags of items out on open work orders, read with the statement the picker itself
        // uses. Six of them exist across all segregates.
        const QStringList openMtags = column(out, 0);
        ASSERT_EQ(openMtags.size(), 6);
        // The oracle rows are computed once per case and serve both customer settings, since the
        // customer column must not change which rows appear.
        const QList<QVariantList> expected =
            rows(pickerOracle(c.entry, listed, QString::fromLatin1(c.segregates)));
        for (const bool customers : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.uid << ", entry " << int(c.entry) << ", customers " << customers);
            ShippingSql::InventoryPick pick;
            pick.entry = c.entry;
            pick.segregate = user(QString::fromLatin1(c.uid)).segregate;
            pick.titles = {QStringLiteral("Asset's No."),   QStringLiteral("Manufacturer"),
                           QStringLiteral("Model"),         QStringLiteral("Description"),
                           QStringLiteral("Serial Number"), QStringLiteral("Cal Date"),
                           QStringLiteral("Customer")};
            pick.showCustomerMenu = customers;
            pick.exclusion.openMtags = openMtags;
            pick.exclusion.listedAssets = listed;
            // The current month comes from the fixture's reference date, March, matching the
            // oracle's fixed date ranges.
            pick.currentMonth = referenceDate().month();
            db::Recordset rs = conn->openRecordset(ShippingSql::mnuSelect_ListSQL(pick));

            // Without customers, the description alias keeps its trailing space, "Description ".
            EXPECT_EQ(columnNames(rs),
                      customers ? list("Asset's No.|Manufacturer|Model|Description|Serial "
                                       "Number|Cal Date|mtag|Customer")
                                : list("Asset's No.|Manufacturer|Model|Description |Serial "
                                       "Number|Cal Date|mtag"));
            // Both queries order by asset number, so after the counts match, rows are compared
            // pair by pair in order.
            ASSERT_EQ(rs.recordCount(), expected.size());
            int row = 0;
            for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++row) {
                EXPECT_EQ(rs.value(0).toString(), expected[row][0].toString());
                EXPECT_EQ(rs.value(QStringLiteral("mtag")).toString(), expected[row][1].toString());
                // Column 5 is the calibration date; the oracle returns it as ISO text, so it is
                // parsed before comparing.
                EXPECT_EQ(rs.value(5).toDate(),
                          QDate::fromString(expected[row][3].toString(), Qt::ISODate));
                if (customers) {
                    // With customers on, the customer column sits at index 7, after mtag.
                    EXPECT_EQ(rs.value(7), expected[row][2]);
                }
            }
            // The landmark lists guard against the builder and the oracle agreeing on a wrong set:
            // items that are out, inactive, listed or from another segregate must stay absent.
            const QStringList assets = column(rs, 0);
            for (const QString& a : list(c.mustHave))
                EXPECT_TRUE(assets.contains(a)) << a.toStdString();
            for (const QString& a : list(c.never))
                EXPECT_FALSE(assets.contains(a)) << a.toStdString();
        }
    }
}

namespace {

// Builds a shipment item in field order: wTag, mTag, cost center, quoted cost, expected return
// date and RMA.
ShippingSql::ShipmentItem item(const QString& wTag, const QString& mTag, const char* costCenter,
                               double cost, const QDate& exp, const char* rma) {
    return {wTag, mTag, QString::fromUtf8(costCenter), cost, exp, QString::fromUtf8(rma)};
}

} // namespace

TEST(ShippingSql, InsertListsEndWithACommaUnlessOtherThreeIsFilled) {
    ShippingSql::Shipment s;
    s.workOrderNumber = QStringLiteral("W'1");
    s.shipDate = QDate(2024, 3, 5);
    s.dateSeparator = QLatin1Char('.');
    s.vTag = QStringLiteral("{V}");
    s.calTypeCaption = QStringLiteral("Z-540 w/o data");
    // Indexes 0 and 7 become the columns ServiceRequest_1 and ServiceRequest_8, so the index is
    // 0-based and the column number 1-based.
    s.serviceRequests[0] = s.serviceRequests[7] = true;
    s.manual = true;
    s.items = {
        item(QStringLiteral("{W1}"), QStringLiteral("m1"), " ", 12.5, QDate(2024, 3, 15), "R-1"),
        item(QStringLiteral("{W2}"), QStringLiteral("m2"), "CC", 0, QDate(), "")};
    // For item 1, cost 0 and a null date leave out QuotedCost and ExpRtnDate, and CostCenter 'CC'
    // is kept. The RMA written is item 0's 'R-1'. The ship date uses the '.' separator, and with
    // no Other_3 both lists end with a trailing comma.
    EXPECT_EQ(
        ShippingSql::cmd_SaveRecord_Insert(s, 1),
        QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, WorkOrderNumber, ShipDate, vTag, "
                       "mTag, CostCenter, Blanket, CreditCard, RMA, CalType, "
                       "ServiceRequest_1, ServiceRequest_8, PowerCord, Manual,  ) Values "
                       "('{W2}', 'W''1', '2024.03.05', '{V}', 'm2', 'CC', 0, 0, 'R-1', "
                       "'Z-540 w/o data', '1', '1', 'No', 'Yes', );"));
    s.poNumber = QStringLiteral("P1");
    s.blanket = true;
    s.shippingNotes = QStringLiteral("  fragile ");
    s.other3 = QStringLiteral("cable");
    // For item 0, the blank cost center is left out, 12.5 is written as '12.50', and the return
    // date stays ISO. The notes are trimmed to 'fragile', and Other_3 closes both lists without a
    // comma.
    EXPECT_EQ(
        ShippingSql::cmd_SaveRecord_Insert(s, 0),
        QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, WorkOrderNumber, ShipDate, vTag, "
                       "mTag, QuotedCost, ExpRtnDate, PONumber, Blanket, CreditCard, "
                       "ShippingNotes, RMA, CalType, ServiceRequest_1, ServiceRequest_8, "
                       "PowerCord, Manual, Other_3  ) Values ('{W1}', 'W''1', '2024.03.05', "
                       "'{V}', 'm1', '12.50', '2024-03-15', 'P1', 1, 0, 'fragile', 'R-1', "
                       "'Z-540 w/o data', '1', '1', 'No', 'Yes', 'cable');"));
    // With the status update on but no status column the batch starts with a line break.
    s.updateStatusOnOut = true;
    EXPECT_TRUE(ShippingSql::cmd_SaveRecord_Batch(s).startsWith(QStringLiteral("\r\nInsert into")));
    // With a status column set, the batch opens with one Update per item, doubles the apostrophe
    // in the phrase, and leaves a blank line before the insert.
    s.statusField = QStringLiteral("I4225");
    s.phraseOut = QStringLiteral("Out's");
    s.segregate = QStringLiteral("LAB1");
    EXPECT_TRUE(ShippingSql::cmd_SaveRecord_Batch(s).startsWith(QStringLiteral(
        "Update LAB1.inventory set I4225 = 'Out''s' where mtag = 'm1';\r\nUpdate "
        "LAB1.inventory set I4225 = 'Out''s' where mtag = 'm2';\r\n\r\nInsert into")));
}

// Each case runs a whole shipment batch on the host, then reads back every work order by its wTag
// and checks the item's inventory status column.
TEST_F(SeededHost, ShipmentBatchWritesOneOpenWorkOrderPerItem) {
    struct Expected {
        const char* costCenter;
        QVariant quotedCost;
        const char* expRtnDate;
        const char* rma;
    };
    struct Case {
        const char* what;
        const char* uid;
        const char* segregate;
        bool statusOn;
        const char* statusField;
        const char* other3;
        QChar separator;
        QStringList assets;
        QVector<ShippingSql::ShipmentItem> items; // mTag filled from assets
        QVector<Expected> expected;
    };
    const Case cases[] = {
        {"status updates in front, Other 3 filled, an asset with an apostrophe",
         hoststub::kLab1Uid,
         "LAB1",
         true,
         "I4225",
         "Charger's cable",
         QLatin1Char('/'),
         {QStringLiteral("L1-0004"), QStringLiteral("O'NEIL-01")},
         {item(QStringLiteral("{A0000000-0000-4000-8000-000000000001}"), {}, "CC-1", 12.5,
               QDate(2024, 3, 25), "RMA-9"),
          item(QStringLiteral("{A0000000-0000-4000-8000-000000000002}"), {}, " ", 0, QDate(), "")},
         {{"CC-1", 12.5, "2024-03-25", "RMA-9"}, {nullptr, QVariant(), nullptr, "RMA-9"}}},
        {"no status update, no Other 3: both lists end with a comma",
         hoststub::kDemoUid,
         "QV",
         false,
         "I4225",
         "",
         QLatin1Char('.'),
         {QStringLiteral("STD-0002")},
         {item(QStringLiteral("{A0000000-0000-4000-8000-000000000003}"), {}, "", 99.999,
               QDate(2024, 4, 1), "")},
         // A cost is written with every digit it has, never rounded to the cent.
         {{nullptr, 99.999, "2024-04-01", nullptr}}},
        {"status update on without a status column",
         hoststub::kLab2Uid,
         "LAB2",
         true,
         " ",
         "",
         QLatin1Char('-'),
         {QStringLiteral("L2-0002")},
         {item(QStringLiteral("{A0000000-0000-4000-8000-000000000004}"), {}, "", 0, QDate(), "")},
         {{nullptr, QVariant(), nullptr, nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sample shipment supplies the shared fields read back below: WO-5000, PO'5000, ship
        // date 2024-03-15, the notes, the service requests and Other_1.
        ShippingSql::Shipment s = samples::shipment(QString::fromLatin1(c.segregate), c.statusOn,
                                                    QString::fromLatin1(c.statusField),
                                                    QString::fromUtf8(c.other3), c.separator);
        s.items = c.items;
        QStringList statusBefore;
        for (int i = 0; i < s.items.size(); ++i) {
            // Each item's mTag is looked up from its asset number, and its status is recorded
            // before the batch runs so an unchanged status can be checked.
            s.items[i].mTag = mtag(c.assets[i]);
            statusBefore << scalar(QStringLiteral("SELECT I4225 FROM inventory WHERE mtag = ?"),
                                   {s.items[i].mTag})
                                .toString();
        }

        // The batch's last statement is an insert of one row.
        EXPECT_EQ(as(c.uid)->execute(ShippingSql::cmd_SaveRecord_Batch(s)), 1);

        for (int i = 0; i < s.items.size(); ++i) {
            const Expected& e = c.expected[i];
            const auto stored = rows(
                QStringLiteral("SELECT WorkOrderStatus, WorkOrderNumber, ShipDate, vTag, mTag, "
                               "CostCenter, QuotedCost, ExpRtnDate, PONumber, Blanket, CreditCard, "
                               "ShippingNotes, RMA, CalType, ServiceRequest_1, ServiceRequest_2, "
                               "ServiceRequest_8, PowerCord, Manual, Other_1, Other_2, Other_3, "
                               "FinalCost, Notes FROM ODQ_WorkOrders WHERE wTag = ?"),
                {s.items[i].wTag});
            // Each item must produce exactly one work order row, found by its own wTag.
            ASSERT_EQ(stored.size(), 1);
            // Maps a null expected text to a null QVariant, so that values left out of the insert
            // are expected as null.
            auto text = [](const char* t) {
                return t ? QVariant(QString::fromUtf8(t)) : QVariant();
            };
            // Every row is stored as Open. Other_2, FinalCost and Notes stay null, and Other_3 is
            // null when the case leaves it empty.
            EXPECT_EQ(stored[0], (QVariantList{QStringLiteral("Open"),
                                               QStringLiteral("WO-5000"),
                                               QStringLiteral("2024-03-15"),
                                               s.vTag,
                                               s.items[i].mTag,
                                               text(e.costCenter),
                                               e.quotedCost,
                                               text(e.expRtnDate),
                                               QStringLiteral("PO'5000"),
                                               0,
                                               0,
                                               QStringLiteral("Handle with care"),
                                               text(e.rma),
                                               QStringLiteral("Z-540 w/o data"),
                                               1,
                                               0,
                                               1,
                                               QStringLiteral("No"),
                                               QStringLiteral("Yes"),
                                               QStringLiteral("Case"),
                                               QVariant(),
                                               *c.other3 ? text(c.other3) : QVariant(),
                                               QVariant(),
                                               QVariant()}));
            const QString status =
                scalar(QStringLiteral("SELECT I4225 FROM inventory WHERE mtag = ?"),
                       {s.items[i].mTag})
                    .toString();
            // The status becomes "@Vendor" only when the update is on and the status column has
            // non-blank text. The third case's " " trims to empty, so L2-0002 keeps its earlier
            // status.
            EXPECT_EQ(status, c.statusOn && QString::fromLatin1(c.statusField).trimmed().size()
                                  ? QStringLiteral("@Vendor")
                                  : statusBefore[i]);
        }
    }
}

TEST_F(HostTest, NextNumbersAreTheGreatestTextValues) {
    // The tables start empty, so the max queries begin from nothing.
    ownseed::createOwnTables(*this);
    db::Connection lab1;
    lab1.open(ownseed::login(hoststub::kLab1Uid));
    db::Connection qv;
    qv.open(ownseed::login(hoststub::kSystemManagerUid));
    qv.execute(QStringLiteral("Insert into qv.ODQ_Vendors (vTag, Name, Address, City, State, "
                              "PostalCode) values ('{V}', 'V', 'a', 'c', 's', 'p')"));
    // On empty tables, both next-number queries return null rather than a number.
    EXPECT_TRUE(testutil::scalar(lab1, ShippingSql::cmd_GetPO_MaxQuery()).isNull());
    EXPECT_TRUE(testutil::scalar(lab1, ShippingSql::cmd_GetWO_MaxQuery()).isNull());

    int n = 0;
    // One item each: an item is out with one work order at a time.
    const char* items[] = {"L1-0001", "L1-0002", "L1-0003"};
    // The numbers compare as text: "999" is greater than "1000" because '9' sorts after '1', and
    // "A99" is greater than "999" because 'A' sorts after the digits.
    for (const char* number : {"1000", "999", "A99"}) {
        ShippingSql::Shipment s;
        s.workOrderNumber = s.poNumber = QString::fromLatin1(number);
        s.shipDate = referenceDate();
        s.vTag = QStringLiteral("{V}");
        s.calTypeCaption = QStringLiteral("Standard");
        // Each pass uses its own wTag, {W1} to {W3}, and a different item.
        s.items = {item(QStringLiteral("{W%1}").arg(n + 1),
                        ownseed::mtagOf(*this, QString::fromLatin1(items[n])), "", 0, QDate(), "")};
        ++n;
        lab1.execute(ShippingSql::cmd_SaveRecord_Batch(s));
        if (n == 2) {
            // "999" is the greater text.
            EXPECT_EQ(testutil::scalar(lab1, ShippingSql::cmd_GetPO_MaxQuery()).toString(),
                      QStringLiteral("999"));
        }
    }
    // After all three shipments, both the PO and the work order maximum are "A99", the greatest
    // text.
    EXPECT_EQ(testutil::scalar(lab1, ShippingSql::cmd_GetPO_MaxQuery()).toString(),
              QStringLiteral("A99"));
    EXPECT_EQ(testutil::scalar(lab1, ShippingSql::cmd_GetWO_MaxQuery()).toString(),
              QStringLiteral("A99"));
}
