// The work-order correction screen's query and the statements it collects.

#include "StatementFixture.h"
#include "maintenance/FixWorkordersSql.h"

using namespace stmt;

// Each collected statement is pinned byte for byte, with "{T}" standing in for the work-order tag.
// Every edit statement starts with CRLF and ends with "; ", so edits can be appended one after
// another into a single batch, as the save test below does.
TEST(FixWorkordersSql, CollectedStatements) {
    // TypedEdit quotes the typed text and doubles its apostrophe, so R'9 becomes 'R''9'. The two
    // blanks before Where are part of the expected text.
    EXPECT_EQ(
        FixWorkordersSql::TypedEdit(QStringLiteral("RMA"), QStringLiteral("R'9"),
                                    QStringLiteral("{T}")),
        QStringLiteral("\r\nUpdate QV.ODQ_WorkOrders set RMA = 'R''9'  Where wTag = '{T}'; "));
    // PickerEdit writes the date as quoted yyyy-MM-dd text, so QDate(2024, 4, 30) becomes
    // '2024-04-30'. It keeps the same two blanks before Where.
    EXPECT_EQ(
        FixWorkordersSql::PickerEdit(QStringLiteral("ExpRtnDate"), QDate(2024, 4, 30),
                                     QStringLiteral("{T}")),
        QStringLiteral(
            "\r\nUpdate QV.ODQ_WorkOrders set ExpRtnDate = '2024-04-30'  Where wTag = '{T}'; "));
    // NullEdit writes an unquoted null with a single blank before Where, unlike the typed and
    // picker edits.
    EXPECT_EQ(
        FixWorkordersSql::NullEdit(QStringLiteral("PONumber"), QStringLiteral("{T}")),
        QStringLiteral("\r\nUpdate QV.ODQ_WorkOrders set PONumber = null Where wTag = '{T}'; "));
    // The delete is lower case and has no leading CRLF, but it still ends in "; " so it can be
    // appended after the updates.
    EXPECT_EQ(FixWorkordersSql::mnuKillRow(QStringLiteral("{T}")),
              QStringLiteral("delete from qv.odq_workorders where wTag = '{T}'; "));
    // With customers false, the asset column takes the given title as its alias with the
    // apostrophe doubled. The segregate name qualifies the inventory table. Rows are ordered by
    // column 2, the status, descending, and then by column 3, the asset.
    EXPECT_EQ(FixWorkordersSql::Form_Load(QStringLiteral("LAB1"), QStringLiteral("Asset's"), false),
              QStringLiteral(
                  "Select  wTag, WorkOrderStatus, I4201 'Asset''s', I4202 + ', ' + I4203 + ', ' + "
                  "i4204 'Item', name 'Vendor', ShipDate, ExpRtnDate, RMA, QuotedCost, FinalCost, "
                  "CostCenter, WorkOrderNumber, PONumber  From qv.ODQ_WorkOrders left outer join "
                  "qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag,  qv.ODQ_WorkOrders "
                  "left outer join LAB1.inventory  on ODQ_WorkOrders.mTag = inventory.mtag  order "
                  "by 2 DESC, 3"));
}

// Each case opens Form_Load as a different user, with and without the customer column. A null
// columns entry means the header is not checked for that case.
TEST_F(SeededHost, FixWorkordersListsEveryWorkOrderOnce) {
    const struct {
        const char* uid;
        bool customers;
        const char* columns;
    } cases[] = {
        {hoststub::kDemoUid, false,
         "wTag|WorkOrderStatus|Asset Number|Item|Vendor|ShipDate|ExpRtnDate|RMA|QuotedCost|"
         "FinalCost|CostCenter|WorkOrderNumber|PONumber"},
        {hoststub::kDemoUid, true,
         "wTag|WorkOrderStatus|Asset Number|Item|Vendor|Customer|ShipDate|ExpRtnDate|RMA|"
         "QuotedCost|FinalCost|CostCenter|WorkOrderNumber|PONumber"},
        {hoststub::kStdUid, false, nullptr},
        {hoststub::kStdUid, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uid << ", customers " << c.customers);
        // The user's segregate decides which schema's inventory Form_Load joins, and so which
        // asset numbers can appear.
        const QString seg = user(QString::fromLatin1(c.uid)).segregate;
        db::Recordset rs = as(c.uid)->openRecordset(
            FixWorkordersSql::Form_Load(seg, QStringLiteral("Asset Number"), c.customers));
        if (c.columns) {
            EXPECT_EQ(columnNames(rs), list(c.columns));
        }
        // Every work order once, whatever its status or item; open ones first.
        ASSERT_EQ(rs.recordCount(), 9);
        // Six of the nine work orders are open. Because "Open" sorts after "Closed", the
        // descending status order must put all six in the first six rows.
        const QStringList status = column(rs, QStringLiteral("WorkOrderStatus"));
        EXPECT_EQ(status.count(QStringLiteral("Open")), 6);
        EXPECT_EQ(status.mid(0, 6).count(QStringLiteral("Open")), 6);
        // If nine tags remain after duplicates are removed, each work order appears exactly once
        // in the nine rows.
        QStringList tags = column(rs, QStringLiteral("wTag"));
        tags.removeDuplicates();
        EXPECT_EQ(tags.size(), 9);

        // The asset column is read by index because its name is whatever title Form_Load was
        // given.
        const QStringList assets = column(rs, 2);
        if (seg == QLatin1String("QV")) {
            // Open ones by asset number (the one without an asset number first), then closed ones.
            EXPECT_EQ(assets,
                      list("|L1-0001|L1-0002|L2-0001|QV-0001|STD-0001|L1-0003|L2-0002|O'NEIL-01"));
            // column() left the cursor past the last row, so the cursor is moved back to the first
            // row before searching.
            rs.moveFirst();
            ASSERT_TRUE(rs.find(QStringLiteral("WorkOrderNumber = 'WO-1001'")));
            // Item is manufacturer, model and description joined with ", ", as the I4202, I4203
            // and i4204 concatenation in Form_Load builds it.
            EXPECT_EQ(rs.value(QStringLiteral("Item")).toString(),
                      QStringLiteral("Fluke, 87V, Digital Multimeter"));
            EXPECT_EQ(rs.value(QStringLiteral("Vendor")).toString(),
                      QStringLiteral("Acme Calibration Labs"));
            // The Customer column exists only when customers is true. Its value is compared with
            // the customer name looked up directly for the same asset.
            if (c.customers) {
                EXPECT_EQ(rs.value(QStringLiteral("Customer")),
                          scalar(QStringLiteral("SELECT K4602 FROM customers JOIN inventory USING "
                                                "(ktag) WHERE I4201 = 'L1-0001'")));
            }
        } else {
            // A segregate sees its own items' asset numbers, and no other item.
            EXPECT_EQ(assets.count(QStringLiteral("STD-0001")), 1);
            // The eight work orders whose items are outside this segregate's inventory find no
            // match in the left join. Their asset numbers come back null, which column() renders
            // as "<null>".
            EXPECT_EQ(assets.count(QStringLiteral("<null>")), 8);
        }
    }
}

// Form_Load's fourth argument set to true limits the rows to the segregate's own items. A
// segregate user then gets a single row, both with and without the customer column.
TEST_F(SeededHost, FixWorkordersShowsARestrictedUserOnlyTheSegregatesWorkOrders) {
    const QString seg = user(QString::fromLatin1(hoststub::kStdUid)).segregate;
    for (bool customers : {false, true}) {
        SCOPED_TRACE(customers);
        db::Recordset rs = as(hoststub::kStdUid)
                               ->openRecordset(FixWorkordersSql::Form_Load(
                                   seg, QStringLiteral("Asset Number"), customers, true));
        EXPECT_EQ(column(rs, 2), list("STD-0001"));
        EXPECT_EQ(column(rs, QStringLiteral("WorkOrderNumber")), list("WO-0500"));
    }
}

// Six statements over three work orders are collected into one pending string and executed twice.
// Every update writes the same values again and the second delete finds nothing, so both passes
// must leave the same data and a count of 8.
TEST_F(SeededHost, FixWorkordersSaveRunsTheCollectedStatementsAgainAndAgain) {
    const QString w1001 = QString::fromLatin1(ownseed::workOrder(QStringLiteral("WO-1001")).wTag);
    const QString w0998 = QString::fromLatin1(ownseed::workOrder(QStringLiteral("WO-0998")).wTag);
    const QString w0400 = QString::fromLatin1(ownseed::workOrder(QStringLiteral("WO-0400")).wTag);
    QString pending;
    // The apostrophe is doubled in the statement and is stored as a single one, so the read-back
    // is R'9.
    pending += FixWorkordersSql::TypedEdit(QStringLiteral("RMA"), QStringLiteral("R'9"), w1001);
    // The value is sent quoted as '125.5' but read back as the number 125.5.
    pending +=
        FixWorkordersSql::TypedEdit(QStringLiteral("QuotedCost"), QStringLiteral("125.5"), w1001);
    // After the null edit, PONumber reads back as a null QVariant.
    pending += FixWorkordersSql::NullEdit(QStringLiteral("PONumber"), w1001);
    pending +=
        FixWorkordersSql::PickerEdit(QStringLiteral("ExpRtnDate"), QDate(2024, 4, 30), w0998);
    pending += FixWorkordersSql::PickerEdit(QStringLiteral("ShipDate"), QDate(2024, 3, 9), w0998);
    // Removing WO-0400 leaves 8 of the 9 seeded work orders.
    pending += FixWorkordersSql::mnuKillRow(w0400);

    auto demo = as(hoststub::kDemoUid);
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        demo->execute(pending);
        EXPECT_EQ(rows(QStringLiteral("SELECT RMA, QuotedCost, PONumber FROM ODQ_WorkOrders WHERE "
                                      "wTag = ?"),
                       {w1001}),
                  (QList<QVariantList>{{QStringLiteral("R'9"), 125.5, QVariant()}}));
        EXPECT_EQ(
            rows(QStringLiteral("SELECT ShipDate, ExpRtnDate FROM ODQ_WorkOrders WHERE wTag = ?"),
                 {w0998}),
            (QList<QVariantList>{{QStringLiteral("2024-03-09"), QStringLiteral("2024-04-30")}}));
        // The row count stays 8 on the second pass because the repeated delete matches nothing.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ODQ_WorkOrders")).toInt(), 8);
    }
}
