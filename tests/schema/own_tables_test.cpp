/*
 * Runs the own-table batches against a scratch host and checks what they leave behind. The first
 * test runs the vendor, work-order and options batches one by one with their grants under a fixed
 * clock. It then reads and writes through a second, ordinary user's connection to check the preset
 * options row, column defaults, the vendor reference, the audit columns and the refused vendor
 * delete. The second test runs the fresh-installation list in order and checks the index that
 * allows only one open work order per item. The fixed clock is what lets the audit timestamps be
 * compared exactly.
 */
#include "platform/Clock.h"
#include "platform/db/Recordset.h"
#include "schema/OwnTables.h"
#include "support/DbTestUtil.h"
#include "support/ScratchHost.h"

#include <gtest/gtest.h>

using db::Connection;
using db::DbError;
namespace err = db::err;

using testutil::errorOf;
using testutil::scalar;

TEST(OwnTableBatches, RunUnchangedWithGrantsAndPresetRow) {
    ScratchHost host;
    // The preset row's When_Created is expected to equal this fixed time exactly, to the second.
    Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    Connection qv;
    qv.open(host.managerText());
    qv.execute(OwnTables::vendorsCreateBatch());
    qv.execute(OwnTables::vendorsGrant());
    qv.execute(OwnTables::workOrdersCreateBatch());
    qv.execute(OwnTables::workOrdersGrant());
    // Run ahead of the options create batch, the drop batch is expected to fail with
    // StatementRejected rather than pass silently.
    EXPECT_EQ(errorOf([&] { qv.execute(OwnTables::optionsDrop()); }), err::StatementRejected);
    qv.execute(OwnTables::optionsCreateBatch());
    qv.execute(OwnTables::optionsGrant());
    // The preset insert reports exactly one affected row, which the clerk's connection then reads
    // back as the only record.
    EXPECT_EQ(qv.execute(OwnTables::optionsPresetInsert()), 1);

    Connection clerk;
    clerk.open(host.userText());
    db::Recordset options = clerk.openRecordset(QStringLiteral("Select * from qv.ODQ_Options"));
    ASSERT_EQ(options.recordCount(), 1);
    EXPECT_EQ(options.value(QStringLiteral("UpdateStatusOn_Out")).toBool(), true);
    EXPECT_EQ(options.value(QStringLiteral("Phrase_Out")).toString(), QStringLiteral("@Vendor"));
    EXPECT_EQ(options.value(QStringLiteral("StatusField")).toString(), QStringLiteral("I4225"));
    EXPECT_EQ(options.value(QStringLiteral("ServiceTypedefault")).toInt(), 128);
    // CostField comes back as an empty string while SaveForm_Fields is null, and the test tells
    // the two apart.
    EXPECT_EQ(options.value(QStringLiteral("CostField")).toString(), QString());
    EXPECT_TRUE(options.value(QStringLiteral("SaveForm_Fields")).isNull());
    EXPECT_EQ(options.value(QStringLiteral("Who_Created")).toString(), QStringLiteral("QV"));
    EXPECT_EQ(options.value(QStringLiteral("When_Created")).toDateTime(),
              QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));

    // Defaults, references, and the audit columns kept up to date on change.
    clerk.execute(
        QStringLiteral("Insert into qv.ODQ_Vendors (vTag, Name, Address, City, State, "
                       "PostalCode) values ('{V1}', 'Acme', '1 Main', 'Town', 'TX', '7')"));
    // '{NONE}' names no vendor row, so the work-order insert is rejected by the reference to the
    // vendors table.
    EXPECT_EQ(
        errorOf([&] {
            clerk.execute(QStringLiteral(
                "Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag) values ('{W0}', '{NONE}', 'm')"));
        }),
        err::StatementRejected);
    clerk.execute(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag, ShipDate, ) "
                                 "values ('{W1}', '{V1}', 'm1', "
                                 "'2024/05/06', )"));
    db::Recordset wo = clerk.openRecordset(QStringLiteral("select * from qv.ODQ_WorkOrders"));
    // Columns left out of the insert take their defaults, status Open and PowerCord No, and
    // Who_Modified is the clerk who inserted.
    EXPECT_EQ(wo.value(QStringLiteral("WorkOrderStatus")).toString(), QStringLiteral("Open"));
    EXPECT_EQ(wo.value(QStringLiteral("PowerCord")).toString(), QStringLiteral("No"));
    EXPECT_EQ(wo.value(QStringLiteral("ShipDate")).toDate(), QDate(2024, 5, 6));
    EXPECT_EQ(wo.value(QStringLiteral("Who_Modified")).toString(), QStringLiteral("clerk"));

    // A second fixed time, later than the first, so When_Modified can be told apart from the
    // creation time.
    Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    Connection other;
    other.open(host.managerText());
    // The update runs on a manager connection, so Who_Modified becomes QV while Who_Created stays
    // clerk.
    other.execute(QStringLiteral("update qv.ODQ_WorkOrders set workorderstatus = 'Closed'"));
    // The row was stored as 'Closed' but is found by 'closed', so the match on status does not
    // depend on case.
    wo = clerk.openRecordset(
        QStringLiteral("select * from qv.ODQ_WorkOrders where workorderstatus = 'closed'"));
    ASSERT_EQ(wo.recordCount(), 1);
    EXPECT_EQ(wo.value(QStringLiteral("Who_Created")).toString(), QStringLiteral("clerk"));
    EXPECT_EQ(wo.value(QStringLiteral("Who_Modified")).toString(), QStringLiteral("QV"));
    EXPECT_EQ(wo.value(QStringLiteral("When_Modified")).toDateTime(),
              QDateTime(QDate(2024, 6, 1), QTime(10, 0)));

    // A referenced vendor cannot go; the table comment and grants are on record.
    EXPECT_EQ(errorOf([&] { clerk.execute(QStringLiteral("delete from qv.ODQ_Vendors")); }),
              err::StatementRejected);
    // Pins the column count of the work-order table in the system catalogue; adding or dropping a
    // column in the batch must change this number.
    EXPECT_EQ(scalar(qv, QStringLiteral(
                             "select count(*) from sys.syscolumns where tname = 'odq_workorders'"))
                  .toInt(),
              38);
    // Ends the fixed time set above.
    Clock::release();
}

// A fresh installation allows one open work order per item, whatever the case
// of its status; closed ones do not count, and an item closed may go out again.
TEST(OwnTableBatches, AFreshInstallationRefusesASecondOpenWorkOrderForAnItem) {
    ScratchHost host;
    Connection qv;
    qv.open(host.managerText());
    // Every statement of the installation list runs on one connection, in the list's order.
    for (const QString& sql : OwnTables::freshInstallation())
        qv.execute(sql);
    // Exactly one index carries the name OwnTables reports, so the reported name and the batch
    // agree.
    EXPECT_EQ(scalar(qv, QStringLiteral("select count(*) from sys.sysindexes where iname = '") +
                             OwnTables::workOrdersOneOpenIndexName() + QStringLiteral("'"))
                  .toInt(),
              1);

    Connection clerk;
    clerk.open(host.userText());
    clerk.execute(
        QStringLiteral("Insert into qv.ODQ_Vendors (vTag, Name, Address, City, State, "
                       "PostalCode) values ('{V1}', 'Acme', '1 Main', 'Town', 'TX', '7')"));
    const QString insert = QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag, "
                                          "WorkOrderStatus) values (?, '{V1}', ?, ?)");
    // Rows go in one after another against the same table, so whether a row is taken depends on
    // those before it: W4 is refused because W3 is open for m1, W5 because M1 counts as the same
    // item as m1, while W1 and W2 are closed and W6 is another item.
    const struct {
        const char* wTag;
        const char* mTag;
        const char* status;
        bool taken;
    } rows[] = {
        {"{W1}", "m1", "Closed", true}, {"{W2}", "m1", "closed", true},
        {"{W3}", "m1", "Open", true},   {"{W4}", "m1", "OPEN", false},
        {"{W5}", "M1", "open", false},  {"{W6}", "m2", "open", true},
    };
    for (const auto& r : rows) {
        const qint32 error = errorOf([&] {
            clerk.execute(insert, {QString::fromLatin1(r.wTag), QString::fromLatin1(r.mTag),
                                   QString::fromLatin1(r.status)});
        });
        // errorOf yields 0 when the statement runs without error, so a taken row expects 0.
        EXPECT_EQ(error, r.taken ? 0 : err::StatementRejected) << r.wTag;
    }
    // Closing the open one lets the item go out again.
    clerk.execute(QStringLiteral("update qv.ODQ_WorkOrders set WorkOrderStatus = 'Closed' where "
                                 "wTag = '{W3}'"));
    // W3 is now closed, so m1 has no open order left and W7 is taken.
    EXPECT_EQ(errorOf([&] {
                  clerk.execute(insert, {QStringLiteral("{W7}"), QStringLiteral("m1"),
                                         QStringLiteral("Open")});
              }),
              0);
}
