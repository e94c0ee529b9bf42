// A check-in click whose work order another workstation closed since the list
// was read: on either engine the click learns which of its work orders it was
// and leaves nothing of itself behind.

#include "PgHost.h"
#include "SameRows.h"
#include "platform/db/Connection.h"
#include "receiving/CheckInWrites.h"
#include "support/DbTestUtil.h"
#include "support/OwnTablesSeed.h"

namespace {

class ClosingOnEachEngine : public OnEachEngineTest {
protected:
    // Turns a seeded work order number into a check-in row: the asset's mtag, looked up in this
    // test's host, paired with the work order's wTag.
    CheckIn::Row row(const char* workOrderNumber) {
        const ownseed::SeedWorkOrder& w = ownseed::workOrder(QString::fromLatin1(workOrderNumber));
        return {ownseed::mtagOf(host, QString::fromLatin1(w.asset)), QString::fromLatin1(w.wTag)};
    }
};

// Both work orders' number, status, notes and asset I4225, ordered by number, so a snapshot taken
// before the click can be compared with one taken after.
const QString kState = QStringLiteral(
    "select w.WorkOrderNumber, w.WorkOrderStatus, w.Notes, i.I4225 from qv.ODQ_WorkOrders w "
    "join qv.inventory i on i.mtag = w.mTag where w.WorkOrderNumber in ('WO-0998', 'WO-1001') "
    "order by 1");

} // namespace

// Each test runs once on the embedded engine and once on the server.
INSTANTIATE_TEST_SUITE_P(Engines, ClosingOnEachEngine, ::testing::Values("embedded", "server"));

TEST_P(ClosingOnEachEngine, AWorkOrderClosedElsewhereIsTheOneTheClickNames) {
    const auto click = as(hoststub::kLab1Uid);
    const auto elsewhere = as(hoststub::kDemoUid);
    // The same close data and status update serve every round.
    const ReceivingSql::CloseData data{QDate(2024, 3, 14), QStringLiteral("12.50"), QString(), true,
                                       QStringLiteral("back")};
    const CheckIn::StatusUpdate status{true, QStringLiteral("LAB1"), QStringLiteral("I4225"),
                                       QStringLiteral("In")};
    // runClose returns the position in rows of the work order closed elsewhere. With both rows,
    // WO-1001 is second, so 1; alone it is first, so 0.
    for (bool several : {true, false}) {
        SCOPED_TRACE(several);
        const QList<CheckIn::Row> rows = several
                                             ? QList<CheckIn::Row>{row("WO-0998"), row("WO-1001")}
                                             : QList<CheckIn::Row>{row("WO-1001")};
        const CheckIn::Statements statements =
            CheckIn::closeStatements(rows, data, status, several);
        // The list was read; then another workstation closes WO-1001.
        elsewhere->beginTrans();
        elsewhere->execute(QStringLiteral("update qv.ODQ_WorkOrders set WorkOrderStatus = "
                                          "'Closed', Notes = 'elsewhere' where WorkOrderNumber "
                                          "= 'WO-1001'"));
        // The snapshot shows the rows as the other workstation left them, before the click.
        const auto before = samerows::rowsOf(*elsewhere, kState);
        elsewhere->commitTrans();

        click->beginTrans();
        EXPECT_EQ(CheckIn::runClose(*click, statements), several ? 1 : 0);
        click->rollbackTrans();
        // After the rollback, the rows must match the snapshot exactly.
        EXPECT_EQ(samerows::rowsOf(*elsewhere, kState), before);

        // Reopens WO-1001 for the next round and for the final close; its Notes stay 'elsewhere'.
        elsewhere->execute(QStringLiteral("update qv.ODQ_WorkOrders set WorkOrderStatus = 'Open' "
                                          "where WorkOrderNumber = 'WO-1001'"));
    }
    // With every work order still open the same click closes them all.
    click->beginTrans();
    // -1 means no work order was found closed elsewhere; after the commit both are Closed.
    EXPECT_EQ(CheckIn::runClose(*click, CheckIn::closeStatements({row("WO-0998"), row("WO-1001")},
                                                                 data, status, true)),
              -1);
    click->commitTrans();
    EXPECT_EQ(testutil::scalar(*elsewhere, QStringLiteral("select count(*) from qv.ODQ_WorkOrders "
                                                          "where WorkOrderNumber in ('WO-0998', "
                                                          "'WO-1001') and WorkOrderStatus = "
                                                          "'Closed'"))
                  .toInt(),
              2);
}
