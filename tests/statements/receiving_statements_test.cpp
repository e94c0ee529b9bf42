// The check-in and notes screens' statements: the open work-order lists, the
// closing statements and batches, the calibration record insert, the pick-list
// values and the notes update, run as the program sends them.

#include "StatementFixture.h"
#include "receiving/ReceivingSql.h"
#include "support/SampleWrites.h"

using namespace stmt;

namespace {

// These are the five titles the list queries turn into aliases. As the expected names show, each
// alias comes back with blanks after the title, such as "Customer " and "Asset Number ".
const ReceivingSql::ListTitles kTitles = {
    QStringLiteral("Customer"), QStringLiteral("Asset Number"), QStringLiteral("Manufacturer"),
    QStringLiteral("Model"), QStringLiteral("Description")};

// Looks up the tag of a seeded work order by its number, so tests never hard-code tags.
QString wTagOf(const char* workOrderNumber) {
    return QString::fromLatin1(ownseed::workOrder(QString::fromLatin1(workOrderNumber)).wTag);
}

} // namespace

// Both open-work-order lists run as three users. The checks cover the exact aliases, including
// their padding, which work orders appear, and that rows are ordered by vendor and then customer.
TEST_F(SeededHost, OpenWorkOrderListsKeepTheirAliasesAndTheSegregatesItems) {
    const struct {
        const char* what;
        QString (*build)(const QString&, const ReceivingSql::ListTitles&);
        const char* columns;
    } lists[] = {
        {"check-in", ReceivingSql::Open_Disp_RS_CheckIn,
         "Vendor|Customer |RMA #   |PO #    |WO #    |Ship Date|Asset Number |Manufacturer |Model "
         "|Description |mtag|I4228|I4229|I4258|I4259|wTag|QuotedCost"},
        {"notes", ReceivingSql::Open_Disp_RS_UpdateNotes,
         "Vendor|Customer |RMA #  |PO #   |WO #   |Ship Date|Asset Number |Manufacturer |Model "
         "|Description |QuotedCost|I4228|I4229|I4258|I4259|wTag"},
    };
    const struct {
        const char* uid;
        // For the unrestricted user only the set of work orders is compared, not their order.
        const char* workOrders; // in list order when `ordered`
        bool ordered;
    } users[] = {
        // Open only, each once, never an item of another segregate or without an asset number.
        {hoststub::kLab1Uid, "WO-1001|WO-0500|WO-0998", true},
        {hoststub::kLab2Uid, "WO-2001|WO-0500", true},
        {hoststub::kDemoUid, "WO-1001|WO-2001|WO-0500|WO-0998|WO-3001", false},
    };
    for (const auto& l : lists) {
        for (const auto& u : users) {
            SCOPED_TRACE(testing::Message() << l.what << " list as " << u.uid);
            // The user's segregate is passed to the builder and limits which items' work orders
            // are listed.
            const QString seg = user(QString::fromLatin1(u.uid)).segregate;
            db::Recordset rs = as(u.uid)->openRecordset(l.build(seg, kTitles));
            EXPECT_EQ(columnNames(rs), list(l.columns));
            // Column 4 is the "WO #" column, read by index because its alias carries padding
            // blanks.
            QStringList workOrders = column(rs, 4);
            QStringList expected = list(u.workOrders);
            // The demo user's rows are sorted on both sides, so only membership is compared.
            if (!u.ordered) {
                workOrders.sort();
                expected.sort();
            }
            EXPECT_EQ(workOrders, expected);
            // Ordered by vendor, then customer.
            QStringList keys;
            // Each key joins vendor and customer with a tab. Sorting the keys orders them by
            // vendor first, and by customer only between rows with the same vendor.
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                keys << rs.value(0).toString() + QLatin1Char('\t') + rs.value(1).toString();
            QStringList sorted = keys;
            // The rows pass if a case-insensitive comparison of the keys finds them already in
            // order.
            std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
                return a.compare(b, Qt::CaseInsensitive) < 0;
            });
            EXPECT_EQ(keys, sorted);
        }
    }
    // The row of WO-1001 as the check-in screen reads it.
    db::Recordset rs =
        as(hoststub::kLab1Uid)
            ->openRecordset(ReceivingSql::Open_Disp_RS_CheckIn(QStringLiteral("LAB1"), kTitles));
    // The alias contains blanks and '#', so find names it in brackets with its exact padding.
    ASSERT_TRUE(rs.find(QStringLiteral("[WO #    ] = 'WO-1001'")));
    // Reading a column by its alias needs the trailing blank as well.
    EXPECT_EQ(rs.value(QStringLiteral("Asset Number ")).toString(), QStringLiteral("L1-0001"));
    EXPECT_EQ(rs.value(QStringLiteral("mtag")).toString(), mtag(QStringLiteral("L1-0001")));
    EXPECT_EQ(rs.value(QStringLiteral("wTag")).toString(), wTagOf("WO-1001"));
    EXPECT_EQ(rs.value(QStringLiteral("Ship Date")).toDate(), QDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(rs.value(QStringLiteral("QuotedCost")).toDouble(), 100);
    // Raw inventory fields such as I4228 are carried in the row under their own names for the
    // screen's use.
    EXPECT_EQ(rs.value(QStringLiteral("I4228")).toString(), QStringLiteral("M"));
    EXPECT_EQ(rs.value(QStringLiteral("Customer ")).toString(),
              scalar(QStringLiteral("SELECT K4602 FROM customers JOIN inventory USING (ktag) "
                                    "WHERE I4201 = 'L1-0001'"))
                  .toString());

    // Open_WO takes no segregate. It returns all 6 open work orders, including items outside LAB1
    // and the item without an asset number, where the LAB1 lists above showed 3.
    db::Recordset wo = as(hoststub::kLab1Uid)->openRecordset(ReceivingSql::Open_WO());
    EXPECT_EQ(wo.recordCount(), 6); // every open work order, whatever its item
}

// CloseData is receive date, final cost, certificate number, a notes-changed flag and notes. A
// null date, an empty cost and an all-blank certificate are left out. Notes are written whenever
// the flag is set, even when empty. The WorkOrderStatus = 'open' guard makes a closed or deleted
// work order match no row. inBatch adds a closing ';'.
TEST(ReceivingSql, ClosingStatements) {
    using ReceivingSql::CloseData;
    const struct {
        CloseData data;
        bool inBatch;
        const char* expected;
    } cases[] = {
        {{QDate(2024, 3, 5), QStringLiteral("120.00"), QString(), true, QStringLiteral("back ok")},
         false,
         "Update qv.ODQ_Workorders set workorderstatus = 'Closed', ReceiveDate = '2024-03-05' , "
         "FinalCost = '120.00' , Notes = 'back ok' WHERE wTag = '{T}' and WorkOrderStatus = "
         "'open'"},
        {{QDate(2024, 3, 5), QStringLiteral("c"), QStringLiteral("n"), true, QStringLiteral("t")},
         false,
         "Update qv.ODQ_Workorders set workorderstatus = 'Closed', ReceiveDate = '2024-03-05' , "
         "FinalCost = 'c' , CertNumber = 'n' , Notes = 't' WHERE wTag = '{T}' and WorkOrderStatus "
         "= 'open'"},
        // Only the final cost: one blank in front of it.
        {{QDate(), QStringLiteral("c"), QStringLiteral("   "), false, QStringLiteral("x")},
         false,
         "Update qv.ODQ_Workorders set workorderstatus = 'Closed',  FinalCost = 'c' WHERE wTag = "
         "'{T}' and WorkOrderStatus = 'open'"},
        // Changed notes are written even when emptied; texts keep their blanks.
        {{QDate(), QString(), QStringLiteral(" N'1 "), true, QString()},
         true,
         "Update qv.ODQ_Workorders set workorderstatus = 'Closed', CertNumber = ' N''1 ' , Notes = "
         "'' WHERE wTag = '{T}' and WorkOrderStatus = 'open';"},
        {{},
         true,
         "Update qv.ODQ_Workorders set workorderstatus = 'Closed' WHERE wTag = '{T}' and "
         "WorkOrderStatus = 'open';"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReceivingSql::CloseWorkOrderStatement(c.data, QStringLiteral("{T}"), c.inBatch),
                  QString::fromUtf8(c.expected));
    // The status update goes to the segregate's inventory, doubling the apostrophe in the value,
    // and always ends in ';'.
    EXPECT_EQ(ReceivingSql::CloseStatusStatement(QStringLiteral("LAB1"), QStringLiteral("I4225"),
                                                 QStringLiteral("In's"), QStringLiteral("m")),
              QStringLiteral("Update LAB1.inventory set I4225 = 'In''s' where mtag = 'm';"));
    // Status statements come first, then closing statements, all joined by CRLF. With no status
    // statements the result starts with CRLF.
    EXPECT_EQ(
        ReceivingSql::CloseMultipleWorkorders({}, {QStringLiteral("a;"), QStringLiteral("b;")}),
        QStringLiteral("\r\na;\r\nb;"));
    EXPECT_EQ(ReceivingSql::CloseMultipleWorkorders({QStringLiteral("s1;"), QStringLiteral("s2;")},
                                                    {QStringLiteral("a;")}),
              QStringLiteral("s1;\r\ns2;\r\na;"));
}

// Each case opens a transaction, optionally sets the item's status, then runs the close. It
// commits only when the close changed exactly one row and otherwise rolls back, which also undoes
// the status change.
TEST_F(SeededHost, JustCloseWritesTheWorkOrderAndTheStatusInOneTransaction) {
    const struct {
        const char* what;
        const char* uid;
        const char* workOrder;
        bool statusOn;
        ReceivingSql::CloseData data;
        // When set, the work order is deleted on a separate path before the close runs.
        bool deletedMeanwhile;
        // After the click:
        bool closed;
        const char* receiveDate;
        QVariant finalCost;
        const char* certNumber;
        const char* notes;
    } cases[] = {
        {"everything written, status through the segregate's view",
         hoststub::kLab1Uid,
         "WO-1001",
         true,
         {QDate(2024, 3, 15), QStringLiteral("120.00"), QStringLiteral("C-77"), true,
          QStringLiteral("It's back")},
         false,
         true,
         "2024-03-15",
         120.0,
         "C-77",
         "It's back"},
        {"nothing but the status",
         hoststub::kDemoUid,
         "WO-3001",
         false,
         {},
         false,
         true,
         nullptr,
         QVariant(),
         nullptr,
         "QV note"},
        {"a work order deleted meanwhile rolls the status back",
         hoststub::kLab1Uid,
         "WO-0998",
         true,
         {QDate(2024, 3, 15), {}, {}, false, {}},
         true,
         false,
         nullptr,
         QVariant(),
         nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ownseed::SeedWorkOrder& w = ownseed::workOrder(QString::fromLatin1(c.workOrder));
        const QString seg = user(QString::fromLatin1(c.uid)).segregate;
        // The item is found through the work order's seeded asset number.
        const QString itemMtag = mtag(QString::fromUtf8(w.asset));
        // The prior status is kept so the rolled-back case can show it unchanged.
        const QVariant statusBefore =
            scalar(QStringLiteral("SELECT I4225 FROM inventory WHERE mtag = ?"), {itemMtag});
        if (c.deletedMeanwhile)
            exec(QStringLiteral("DELETE FROM ODQ_WorkOrders WHERE wTag = ?"),
                 {QString::fromLatin1(w.wTag)});

        auto conn = as(c.uid);
        conn->beginTrans();
        if (c.statusOn)
            conn->execute(ReceivingSql::CloseStatusStatement(seg, QStringLiteral("I4225"),
                                                             QStringLiteral("In"), itemMtag));
        // The guarded WHERE matches at most one row per tag, so 0 means the work order is gone or
        // no longer open.
        const bool closedOK = conn->execute(ReceivingSql::CloseWorkOrderStatement(
                                  c.data, QString::fromLatin1(w.wTag))) == 1;
        if (closedOK)
            conn->commitTrans();
        else
            conn->rollbackTrans();

        EXPECT_EQ(closedOK, c.closed);
        // The status reads "In" only when the close committed with the status step on. In every
        // other case it is unchanged.
        EXPECT_EQ(scalar(QStringLiteral("SELECT I4225 FROM inventory WHERE mtag = ?"), {itemMtag}),
                  c.closed && c.statusOn ? QVariant(QStringLiteral("In")) : statusBefore);
        if (!c.closed)
            continue;
        // A null expectation means a null column, and a text expectation means that text.
        auto text = [](const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); };
        const auto stored =
            rows(QStringLiteral("SELECT WorkOrderStatus, ReceiveDate, FinalCost, "
                                "CertNumber, Notes FROM ODQ_WorkOrders WHERE wTag = ?"),
                 {QString::fromLatin1(w.wTag)});
        ASSERT_EQ(stored.size(), 1);
        // The second case writes no notes, so the seeded "QV note" survives the close.
        EXPECT_EQ(stored[0], (QVariantList{QStringLiteral("Closed"), text(c.receiveDate),
                                           c.finalCost, text(c.certNumber), text(c.notes)}));
    }
}

TEST_F(SeededHost, MultiCloseBatchAndHowItsRowsAreCounted) {
    // Three LAB1 work orders (one for a shared standard) with the status on;
    // WO-0998 was deleted by someone else meanwhile.
    const char* numbers[] = {"WO-1001", "WO-0998", "WO-0500"};
    // WO-0998 is removed first, so its closing statement in the middle of the batch matches
    // nothing.
    exec(QStringLiteral("DELETE FROM ODQ_WorkOrders WHERE wTag = ?"), {wTagOf("WO-0998")});
    const ReceivingSql::CloseData data{QDate(2024, 3, 15), QString(), QString(), true,
                                       QStringLiteral("batch")};
    QStringList status, closing;
    for (const char* n : numbers) {
        const ownseed::SeedWorkOrder& w = ownseed::workOrder(QString::fromLatin1(n));
        status << ReceivingSql::CloseStatusStatement(QStringLiteral("LAB1"),
                                                     QStringLiteral("I4225"), QStringLiteral("In"),
                                                     mtag(QString::fromUtf8(w.asset)));
        // Passing true adds the ';' each statement needs inside a batch.
        closing << ReceivingSql::CloseWorkOrderStatement(data, QString::fromLatin1(w.wTag), true);
    }
    auto lab1 = as(hoststub::kLab1Uid);

    // As one command: the rows of its last statement are what execute() reports,
    // so a work order that is gone in the middle goes unnoticed.
    lab1->beginTrans();
    // As one command, rowsAffected reflects only the last statement. The final close, WO-0500, hit
    // one row, so the result is 1 even though WO-0998 matched nothing. The batch is rolled back so
    // the next attempt starts from the same data.
    const db::ExecOutcome whole = lab1->run(ReceivingSql::CloseMultipleWorkorders(status, closing));
    EXPECT_EQ(whole.rowsAffected, 1);
    lab1->rollbackTrans();

    // The work-order statements alone: their total tells every missing row.
    lab1->beginTrans();
    // The status updates run on their own first, so the following run counts only the closing
    // statements.
    lab1->execute(status.join(QStringLiteral("\r\n")));
    // The leading CRLF gives the same shape CloseMultipleWorkorders produces with no status
    // statements.
    const db::ExecOutcome workOrders =
        lab1->run(QStringLiteral("\r\n") + closing.join(QStringLiteral("\r\n")));
    // The total adds up every statement, 1 + 0 + 1 = 2. That is one less than the three work
    // orders, which exposes the deleted one.
    EXPECT_EQ(workOrders.totalRowsAffected, 2);
    lab1->commitTrans();

    EXPECT_EQ(
        rows(QStringLiteral("SELECT WorkOrderNumber, WorkOrderStatus, ReceiveDate, Notes FROM "
                            "ODQ_WorkOrders WHERE WorkOrderNumber IN ('WO-1001', 'WO-0500') "
                            "ORDER BY 1")),
        (QList<QVariantList>{{QStringLiteral("WO-0500"), QStringLiteral("Closed"),
                              QStringLiteral("2024-03-15"), QStringLiteral("batch")},
                             {QStringLiteral("WO-1001"), QStringLiteral("Closed"),
                              QStringLiteral("2024-03-15"), QStringLiteral("batch")}}));
    // All three assets carry status "In", because each status update matches its item whether or
    // not its work order still exists.
    for (const char* asset : {"L1-0001", "L1-0002", "STD-0001"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT I4225 FROM inventory WHERE I4201 = ?"),
                         {QString::fromLatin1(asset)})
                      .toString(),
                  QStringLiteral("In"))
            << asset;
}

// With no mapped fields, CreateCalRecord writes Mtag, then cTag as asset number, ':' and tag with
// the apostrophe doubled. It follows with the two times, the interval, its type and the fixed
// source 'ODQ', then appends saveCalColumns and saveCalValues verbatim.
TEST(ReceivingSql, CalibrationInsertNamesTheMappedColumnsInOrder) {
    ReceivingSql::CalRecord r;
    r.mtag = QStringLiteral("the mtag");
    r.assetNumber = QStringLiteral("O'NEIL-01");
    r.tag = QStringLiteral("1709632800");
    // As the expected text shows, 9:05:07 is written as '09:05:07.07'.
    r.time1 = QTime(9, 5, 7);
    r.time2 = QTime(9, 5, 8);
    r.interval = QStringLiteral("12");
    r.intervalType = QStringLiteral("M");
    r.receiveDate = QDate(2024, 3, 5);
    r.vendorName = QStringLiteral("O'Brien");
    r.saveCalColumns = QStringLiteral("C2323,C2301,C2303");
    r.saveCalValues = QStringLiteral("'Y', '2024-03-05', '2025-03-05'");
    ReceivingSql::CalFieldOptions none;
    EXPECT_EQ(
        ReceivingSql::CreateCalRecord(none, r),
        QStringLiteral("Insert into qv.calibration (Mtag, cTag, C2333, C2334, C2302, C2331, "
                       "Cdsrc, C2323,C2301,C2303) Values ( 'the mtag', 'O''NEIL-01:1709632800', "
                       "'09:05:07.07', '09:05:08.08', '12', 'M', 'ODQ', 'Y', '2024-03-05', "
                       "'2025-03-05');"));
    // Mapped fields go between Cdsrc and the saved columns, and only when they have a value. The
    // receive date appears as '2024-Mar-05', and the name "C2341 - Cal Vendor" is written as
    // column C2341.
    ReceivingSql::CalFieldOptions some;
    some.receiveDateField = QStringLiteral("C2350");
    some.shipDateField = QStringLiteral("C2342");   // no ship date: not written
    some.certNumberField = QStringLiteral("C2395"); // blank certificate: not written
    r.certNumber = QStringLiteral("   ");
    some.vendorNameField = QStringLiteral("C2341 - Cal Vendor");
    some.calRMAField = QStringLiteral("C2396"); // no RMA: not written
    EXPECT_EQ(
        ReceivingSql::CreateCalRecord(some, r),
        QStringLiteral("Insert into qv.calibration (Mtag, cTag, C2333, C2334, C2302, C2331, "
                       "Cdsrc, C2350, C2341, C2323,C2301,C2303) Values ( 'the mtag', "
                       "'O''NEIL-01:1709632800', '09:05:07.07', '09:05:08.08', '12', 'M', "
                       "'ODQ', '2024-Mar-05', 'O''Brien', 'Y', '2024-03-05', '2025-03-05');"));
}

// The work-order close and the calibration insert share one transaction. A rejected insert must
// leave both the work order and the item status as they were. A second attempt with valid mappings
// must then store both.
TEST_F(SeededHost, CloseAndCalIsOneTransaction) {
    const ReceivingSql::CalFieldOptions options = samples::everyCalField();
    const ownseed::SeedWorkOrder& w = ownseed::workOrder(QStringLiteral("WO-1001"));

    const ReceivingSql::CalRecord r = samples::calRecordOfWO1001(mtag(QStringLiteral("L1-0001")));
    // The certificate keeps its surrounding blanks here, and the notes are not marked as changed.
    const ReceivingSql::CloseData close{referenceDate(), QStringLiteral("120.00"),
                                        QStringLiteral(" C-77 "), false, QString()};

    const QVariant statusBefore =
        scalar(QStringLiteral("SELECT I4225 FROM inventory WHERE mtag = ?"), {r.mtag});
    auto lab1 = as(hoststub::kLab1Uid);
    // A mapped column the host does not have fails the insert: nothing stays.
    ReceivingSql::CalFieldOptions wrong = options;
    // This is a column the host's calibration table does not have, so the insert fails.
    wrong.calCostCtrField = QStringLiteral("C9999");
    lab1->beginTrans();
    lab1->execute(ReceivingSql::CloseStatusStatement(
        QStringLiteral("LAB1"), QStringLiteral("I4225"), QStringLiteral("In"), r.mtag));
    EXPECT_EQ(
        lab1->execute(ReceivingSql::CloseWorkOrderStatement(close, QString::fromLatin1(w.wTag))),
        1);
    // errorOf turns the thrown failure into its error code.
    EXPECT_EQ(testutil::errorOf([&] { lab1->execute(ReceivingSql::CreateCalRecord(wrong, r)); }),
              db::err::StatementRejected);
    // Rolling back undoes both the status update and the close that had already reported one row.
    lab1->rollbackTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT WorkOrderStatus FROM ODQ_WorkOrders WHERE wTag = ?"),
                     {QString::fromLatin1(w.wTag)}),
              QVariant(QStringLiteral("Open")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT I4225 FROM inventory WHERE mtag = ?"), {r.mtag}),
              statusBefore);

    // The second attempt omits the status statement and closes the work order together with the
    // calibration insert.
    lab1->beginTrans();
    EXPECT_EQ(
        lab1->execute(ReceivingSql::CloseWorkOrderStatement(close, QString::fromLatin1(w.wTag))),
        1);
    EXPECT_EQ(lab1->execute(ReceivingSql::CreateCalRecord(options, r)), 1);
    lab1->commitTrans();

    // The record is found by its cTag, the asset number and the record's tag joined by ':'.
    const auto stored =
        rows(QStringLiteral(
                 "SELECT mtag, Cdsrc, C2333, C2334, C2302, C2331, C2378, C2342, C2372, C2395, "
                 "C2384, C2341, C2396, C2356, C2369, C2379, C2323, C2301, C2303 FROM "
                 "calibration WHERE ctag = ?"),
             {QStringLiteral("L1-0001:%1").arg(r.tag)});
    ASSERT_EQ(stored.size(), 1);
    // Here the ship date comes out as '2024-Mar-01' while C2372 holds '2024-03-15'. The
    // certificate in the calibration record is 'C-77' without blanks.
    EXPECT_EQ(
        stored[0],
        (QVariantList{r.mtag, QStringLiteral("ODQ"), QStringLiteral("10:30:00.00"),
                      QStringLiteral("10:30:00.00"), QStringLiteral("12"), QStringLiteral("M"),
                      QStringLiteral("120.00"), QStringLiteral("2024-Mar-01"),
                      QStringLiteral("2024-03-15"), QStringLiteral("C-77"),
                      QStringLiteral("cert's.pdf"), QStringLiteral("Acme Calibration Labs"),
                      QStringLiteral("R-1"), QStringLiteral("WO-1001"), QStringLiteral("PO-1001"),
                      QStringLiteral("CC-1100"), QStringLiteral("Y"), QStringLiteral("2024-03-15"),
                      QStringLiteral("2025-03-15")}));
    // The work order itself stores the certificate exactly as given, blanks included.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CertNumber FROM ODQ_WorkOrders WHERE wTag = ?"),
                     {QString::fromLatin1(w.wTag)}),
              QVariant(QStringLiteral(" C-77 ")));
}

// Populate_ValField returns one column named val for the field's pick list. The field number may
// carry blanks, as " 2313 " shows. An unknown field returns no rows, and an empty value sorts
// first.
TEST_F(SeededHost, PickListValuesComeInOrder) {
    const struct {
        const char* field;
        const char* values;
    } cases[] = {
        {"2308", "Alex Ortiz|Bea Chan|Chris O'Neil|Dana Demo"},
        {" 2313 ", "Field|Lab 2|Main Lab|Vendor Site"},
        // The empty value is left out by the list, not by the query.
        {"2330", "|ISO 17025|NIST Traceable|Standard|Z-540"},
        {"9999", ""},
    };
    auto lab1 = as(hoststub::kLab1Uid);
    for (const auto& c : cases) {
        db::Recordset rs =
            lab1->openRecordset(ReceivingSql::Populate_ValField(QString::fromLatin1(c.field)));
        EXPECT_EQ(columnNames(rs), list("val"));
        const QString values = QString::fromUtf8(c.values);
        // An empty expectation means no rows. It is checked separately because splitting "" would
        // give one empty entry.
        EXPECT_EQ(column(rs, 0), *c.values ? values.split(QLatin1Char('|')) : QStringList())
            << c.field;
    }
}

// Update_WO doubles the apostrophe. Its run against the host must change one row and store the
// notes exactly as typed, CRLF included.
TEST_F(SeededHost, NotesUpdateWritesTheTextAsTyped) {
    EXPECT_EQ(ReceivingSql::Update_WO(QStringLiteral("It's"), QStringLiteral("{T}")),
              QStringLiteral("Update qv.ODQ_Workorders set notes = 'It''s' WHERE wTag = '{T}'"));
    EXPECT_EQ(as(hoststub::kLab1Uid)
                  ->execute(ReceivingSql::Update_WO(QStringLiteral("Vendor's reply:\r\nok"),
                                                    wTagOf("WO-0998"))),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Notes FROM ODQ_WorkOrders WHERE wTag = ?"),
                     {wTagOf("WO-0998")}),
              QVariant(QStringLiteral("Vendor's reply:\r\nok")));
}
