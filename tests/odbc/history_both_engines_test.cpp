// The history of the work orders on the embedded host and on a PostgreSQL host
// holding the same rows: a shipment, a check-in, the corrections of "Fix
// Workorders" and a notes edit each leave one row per changed column with the
// old and new value, the screen and the user, in the transaction of the
// change; a save that fails leaves none.

#include "PgHost.h"
#include "SameRows.h"
#include "hostdb/WorkOrderHistory.h"
#include "maintenance/FixWorkordersSql.h"
#include "maintenance/FixWorkordersWrites.h"
#include "maintenance/ReopenWorkOrder.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "receiving/CheckInWrites.h"
#include "shipping/ShipmentSave.h"
#include "support/DbTestUtil.h"
#include "support/OwnTablesSeed.h"
#include "vendors/VendorPerformanceSql.h"

#include <QUuid>

using testutil::scalar;

namespace {

class HistoryOnEachEngine : public OnEachEngineTest {
protected:
    static QString tagOf(const char* workOrderNumber) {
        return QString::fromLatin1(ownseed::workOrder(QString::fromLatin1(workOrderNumber)).wTag);
    }
    // "column|old|new|screen" for every history row of a work order, by
    // column; "-" for null.
    static QStringList historyOf(db::Connection& c, const QString& wTag) {
        return rowsOf(c, QStringLiteral("select ColumnName, OldValue, NewValue, Screen from "
                                        "qv.ODQ_WorkOrderHistory where wTag = '%1' order by 1")
                             .arg(wTag));
    }
    static QStringList rowsOf(db::Connection& c, const QString& sql) {
        QStringList out;
        db::Recordset rs = c.openRecordset(sql);
        for (; !rs.eof(); rs.moveNext()) {
            QStringList values;
            for (int i = 0; i < rs.fieldCount(); ++i)
                values << (rs.value(i).isNull() ? QStringLiteral("-")
                                                : samerows::shown(rs.value(i)).trimmed());
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }
    // What reopening touches: the work order's row and its item's status.
    static QStringList reopenedState(db::Connection& c, const QString& wTag, const QString& mTag) {
        return rowsOf(c, QStringLiteral("select WorkOrderStatus, ReceiveDate, FinalCost, "
                                        "CertNumber from qv.ODQ_WorkOrders where wTag = '%1'")
                             .arg(wTag)) +
               rowsOf(c,
                      QStringLiteral("select I4225 from qv.inventory where mtag = '%1'").arg(mTag));
    }
    static int calibrationRecords(db::Connection& c, const QString& mtag) {
        return scalar(c, QStringLiteral("select count(*) from qv.calibration where mtag = '%1'")
                             .arg(mtag))
            .toInt();
    }
    static ReopenWorkOrder::ItemStatus asShipped() {
        return {true, QStringLiteral("QV"), QStringLiteral("I4225"), QStringLiteral("@Vendor")};
    }
    static int historyRows(db::Connection& c) {
        return scalar(c, QStringLiteral("select count(*) from qv.ODQ_WorkOrderHistory")).toInt();
    }
    static QString row(const char* column, const char* before, const char* after,
                       const char* screen) {
        return QStringList{QString::fromLatin1(column), QString::fromLatin1(before),
                           QString::fromLatin1(after), QString::fromLatin1(screen)}
            .join(QLatin1Char('|'));
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, HistoryOnEachEngine, ::testing::Values("embedded", "server"));

// Shipped: the new work order's status, and its first promised return date
// kept apart; an item shipped without a date promises nothing.
TEST_P(HistoryOnEachEngine, AShipmentRecordsEachWorkOrderAndItsFirstPromise) {
    const auto c = as(hoststub::kLab1Uid);
    ShippingSql::Shipment s;
    s.workOrderNumber = QStringLiteral("WO-H1");
    s.shipDate = QDate(2024, 3, 15);
    s.vTag = QString::fromLatin1(ownseed::kZenith);
    s.calTypeCaption = QStringLiteral("ISO STD 17025");
    s.segregate = QStringLiteral("LAB1");
    const QDate promised(2024, 3, 29);
    for (const char* asset : {"L1-0003", "L1-0004"}) {
        ShippingSql::ShipmentItem item;
        item.wTag = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        item.mTag = ownseed::mtagOf(host, QString::fromLatin1(asset));
        item.assetNumber = QString::fromLatin1(asset);
        if (s.items.isEmpty())
            item.expRtnDate = promised;
        s.items << item;
    }
    host.closeRaw();
    ASSERT_EQ(ShipmentSave::save(*c, s).kind, ShipmentSave::Result::Kind::Written);

    ASSERT_EQ(s.items.size(), 2);
    for (const ShippingSql::ShipmentItem& item : s.items)
        EXPECT_EQ(historyOf(*c, item.wTag),
                  QStringList{row("WorkOrderStatus", "-", "Open", "Shipping")});
    EXPECT_EQ(rowsOf(*c, QStringLiteral("select wTag, ExpRtnDate from qv.ODQ_PromisedReturns")),
              QStringList{s.items.at(0).wTag + QStringLiteral("|2024-03-29")});
    EXPECT_EQ(scalar(*c, QStringLiteral("select lower(Who_Created) from qv.ODQ_WorkOrderHistory "
                                        "where wTag = '%1'")
                             .arg(s.items.at(1).wTag))
                  .toString(),
              QString::fromLatin1(hoststub::kLab1Uid).toLower());
}

// Closed, one at a time and several at once: status, receive date, final cost
// and notes, each with what it held before.
TEST_P(HistoryOnEachEngine, ACheckInRecordsEveryColumnItChanged) {
    const auto c = as(hoststub::kLab1Uid);
    const ReceivingSql::CloseData data{QDate(2024, 3, 14), QStringLiteral("12.50"), QString(), true,
                                       QStringLiteral("back ok")};
    const CheckIn::StatusUpdate status{true, QStringLiteral("LAB1"), QStringLiteral("I4225"),
                                       QStringLiteral("In")};
    const QList<CheckIn::Row> rows = {
        {ownseed::mtagOf(host, QStringLiteral("L1-0001")), tagOf("WO-1001")},
        {ownseed::mtagOf(host, QStringLiteral("L1-0002")), tagOf("WO-0998")}};
    host.closeRaw();
    c->beginTrans();
    ASSERT_EQ(CheckIn::runClose(*c, CheckIn::closeStatements(rows, data, status, true)), -1);
    c->commitTrans();

    EXPECT_EQ(historyOf(*c, tagOf("WO-1001")),
              (QStringList{row("FinalCost", "-", "12.50", "Check-in"),
                           row("Notes", "Called vendor", "back ok", "Check-in"),
                           row("ReceiveDate", "-", "2024-03-14", "Check-in"),
                           row("WorkOrderStatus", "Open", "Closed", "Check-in")}));
    EXPECT_EQ(historyOf(*c, tagOf("WO-0998")).size(), 4);
}

// Each correction of "Fix Workorders" with the value it replaced, a deleted
// work order by its status; and a save refused because another workstation
// changed a cell meanwhile writes neither the changes nor their history.
TEST_P(HistoryOnEachEngine, CorrectionsAreRecordedAndARefusedSaveRecordsNothing) {
    const auto c = as(hoststub::kDemoUid);
    const QString open = tagOf("WO-1001");
    const QString closed = tagOf("WO-0900");
    QList<FixWorkordersWrites::Change> changes = {
        {open,
         FixWorkordersSql::TypedEdit(QStringLiteral("RMA"), QStringLiteral("R-9"), open),
         {{QStringLiteral("RMA"), QStringLiteral("R-1")}},
         QStringLiteral("WO-1001")},
        {open,
         FixWorkordersSql::PickerEdit(QStringLiteral("ExpRtnDate"), QDate(2024, 4, 2), open),
         {{QStringLiteral("ExpRtnDate"), QDate(2024, 3, 14)}},
         QStringLiteral("WO-1001")},
        {closed, FixWorkordersSql::mnuKillRow(closed), {}, QStringLiteral("WO-0900")},
    };
    const int before = historyRows(*c);

    // Another workstation corrected the RMA first: nothing is written.
    c->execute(
        QStringLiteral("update qv.ODQ_WorkOrders set RMA = 'R-2' where wTag = '%1'").arg(open));
    QString failed;
    EXPECT_EQ(testutil::errorOf([&] { FixWorkordersWrites::write(*c, changes, &failed); }),
              db::err::RowNotLocated);
    EXPECT_EQ(failed, QStringLiteral("WO-1001"));
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(historyRows(*c), before);
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from qv.ODQ_WorkOrders where wTag = '%1'")
                             .arg(closed))
                  .toInt(),
              1);

    changes[0].originals = {{QStringLiteral("RMA"), QStringLiteral("R-2")}};
    FixWorkordersWrites::write(*c, changes, &failed);
    EXPECT_EQ(historyOf(*c, open),
              (QStringList{row("ExpRtnDate", "2024-03-14", "2024-04-02", "Fix Workorders"),
                           row("RMA", "R-2", "R-9", "Fix Workorders")}));
    EXPECT_EQ(historyOf(*c, closed),
              QStringList{row("WorkOrderStatus", "Closed", "-", "Fix Workorders")});
}

// A notes edit; and notes changed elsewhere meanwhile are refused without a
// history row.
TEST_P(HistoryOnEachEngine, ANotesEditIsRecordedOnlyWhenWritten) {
    const auto c = as(hoststub::kLab1Uid);
    const QString tag = tagOf("WO-1001");
    CheckIn::writeNotes(*c, tag, QStringLiteral("Called again"), QStringLiteral("Called vendor"));
    EXPECT_EQ(historyOf(*c, tag),
              QStringList{row("Notes", "Called vendor", "Called again", "Update Notes")});

    EXPECT_EQ(testutil::errorOf([&] {
                  CheckIn::writeNotes(*c, tag, QStringLiteral("Stale"),
                                      QStringLiteral("Called vendor"));
              }),
              db::err::RowNotLocated);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(historyOf(*c, tag).size(), 1);
}

// The performance figures' own reads: a record received before it was shipped
// is listed for correction, and lateness is measured against the date first
// promised, not the one corrected since.
TEST_P(HistoryOnEachEngine, FiguresMeasureAgainstTheFirstPromiseAndListWhatCannotBeRight) {
    const auto c = as(hoststub::kDemoUid);
    c->execute(QStringLiteral("update qv.ODQ_WorkOrders set ReceiveDate = '2024-01-05' where "
                              "WorkOrderNumber = 'WO-0900'"));
    c->execute(QStringLiteral("update qv.ODQ_WorkOrders set ExpRtnDate = '2024-06-01' where "
                              "WorkOrderNumber = 'WO-1001'"));
    c->execute(QStringLiteral("insert into qv.ODQ_PromisedReturns (wTag, ExpRtnDate) values "
                              "('%1', '2024-03-14')")
                   .arg(tagOf("WO-1001")));
    const QDate today = HostFixture::referenceDate();
    EXPECT_EQ(rowsOf(*c, VendorPerformanceSql::cannotBeRight(QStringLiteral("QV"),
                                                             QDate(2024, 1, 1), today)),
              QStringList{QStringLiteral("%1|%2|WO-0900|L1-0003|2024-01-10|2024-01-05|Closed")
                              .arg(QString::fromLatin1(ownseed::kAcme), tagOf("WO-0900"))});
    const QStringList late =
        rowsOf(*c, VendorPerformanceSql::stillOutLate(QStringLiteral("LAB1"), today, today, true));
    EXPECT_TRUE(late.contains(QStringLiteral("%1|%2|WO-1001|L1-0001|2024-03-14|ISO STD 17025")
                                  .arg(QString::fromLatin1(ownseed::kAcme), tagOf("WO-1001"))))
        << late.join(QLatin1Char('\n')).toStdString();

    // Read beside the period before, each row tells which period it is of:
    // the record received on 2024-01-05 is of the one before 2024-01-06, and
    // the promise of 2024-03-14 was broken by the end of the day before today.
    const QDate from(2024, 1, 6);
    const VendorPerformanceSql::Before before{from.addDays(-from.daysTo(today) - 1),
                                              from.addDays(-1)};
    EXPECT_EQ(
        rowsOf(*c, VendorPerformanceSql::cannotBeRight(QStringLiteral("QV"), from, today, before)),
        QStringList{QStringLiteral("%1|%2|WO-0900|L1-0003|2024-01-10|2024-01-05|Closed|0|1")
                        .arg(QString::fromLatin1(ownseed::kAcme), tagOf("WO-0900"))});
    const QStringList lateBefore =
        rowsOf(*c, VendorPerformanceSql::stillOutLate(QStringLiteral("LAB1"), today, today, true,
                                                      {today.addDays(-1), today.addDays(-1)}));
    EXPECT_TRUE(
        lateBefore.contains(QStringLiteral("%1|%2|WO-1001|L1-0001|2024-03-14|ISO STD 17025|1")
                                .arg(QString::fromLatin1(ownseed::kAcme), tagOf("WO-1001"))))
        << lateBefore.join(QLatin1Char('\n')).toStdString();
}

// A work order closed by mistake is open again: what the close wrote is
// cleared, its item is out as shipping leaves it, and the history holds each
// cleared column and the reason. The calibration record the close wrote is
// named beforehand and stays.
TEST_P(HistoryOnEachEngine, AReopenClearsTheCloseAndRecordsItsReason) {
    const QString tag = tagOf("WO-0900");
    const QString mtag = ownseed::mtagOf(host, QStringLiteral("L1-0003"));
    const auto c = as(hoststub::kDemoUid);
    c->execute(QStringLiteral("update qv.ODQ_WorkOrders set CertNumber = 'C-77' where wTag = '%1'")
                   .arg(tag));
    c->execute(QStringLiteral("update qv.inventory set I4225 = 'In' where mtag = '%1'").arg(mtag));
    const int recordsBefore = calibrationRecords(*c, mtag);
    // One record of this close, one from before the work order was shipped,
    // one not written by this program.
    const char* records[][3] = {{"C-R1", "2024-02-01", "ODQ"},
                                {"C-R0", "2023-06-01", "ODQ"},
                                {"C-R2", "2024-02-20", "HOST"}};
    for (const auto& r : records)
        c->execute(QStringLiteral("insert into qv.calibration (ctag, mtag, Cdsrc, C2301) values "
                                  "('%1', '%2', '%3', '%4')")
                       .arg(QLatin1String(r[0]), mtag, QLatin1String(r[2]), QLatin1String(r[1])));

    const std::optional<ReopenWorkOrder::AsRead> read = ReopenWorkOrder::read(*c, tag);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->isClosed());
    EXPECT_EQ(read->calibrationDate, QDate(2024, 2, 1));

    const ReopenWorkOrder::Result result =
        ReopenWorkOrder::reopen(*c, *read, QStringLiteral(" Closed the wrong line "), asShipped());
    EXPECT_EQ(result.kind, ReopenWorkOrder::Result::Kind::Reopened);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(reopenedState(*c, tag, mtag),
              (QStringList{QStringLiteral("Open|-|-|-"), QStringLiteral("@Vendor")}));
    EXPECT_EQ(historyOf(*c, tag),
              (QStringList{row("CertNumber", "C-77", "-", "Reopen"),
                           row("FinalCost", "180.00", "-", "Reopen"),
                           row("Reason", "-", "Closed the wrong line", "Reopen"),
                           row("ReceiveDate", "2024-02-01", "-", "Reopen"),
                           row("WorkOrderStatus", "Closed", "Open", "Reopen")}));
    EXPECT_EQ(calibrationRecords(*c, mtag), recordsBefore + 3);
}

// A reopen that cannot be made changes nothing and records nothing: the work
// order was changed on another workstation after it was read, or its item has
// gone out again meanwhile (named, so that the user can close that one).
TEST_P(HistoryOnEachEngine, AReopenRefusedChangesAndRecordsNothing) {
    const QString tag = tagOf("WO-0900");
    const QString mtag = ownseed::mtagOf(host, QStringLiteral("L1-0003"));
    const auto c = as(hoststub::kDemoUid);
    c->execute(QStringLiteral("update qv.inventory set I4225 = 'In' where mtag = '%1'").arg(mtag));
    const int before = historyRows(*c);
    const QStringList unchanged = reopenedState(*c, tag, mtag);

    std::optional<ReopenWorkOrder::AsRead> read = ReopenWorkOrder::read(*c, tag);
    ASSERT_TRUE(read.has_value());
    c->execute(
        QStringLiteral("update qv.ODQ_WorkOrders set FinalCost = 190 where wTag = '%1'").arg(tag));
    EXPECT_EQ(ReopenWorkOrder::reopen(*c, *read, QStringLiteral("why"), asShipped()).kind,
              ReopenWorkOrder::Result::Kind::ChangedElsewhere);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(historyRows(*c), before);
    c->execute(
        QStringLiteral("update qv.ODQ_WorkOrders set FinalCost = 180 where wTag = '%1'").arg(tag));
    EXPECT_EQ(reopenedState(*c, tag, mtag), unchanged);

    read = ReopenWorkOrder::read(*c, tag);
    ASSERT_TRUE(read.has_value());
    c->execute(QStringLiteral("insert into qv.ODQ_WorkOrders (wTag, WorkOrderStatus, "
                              "WorkOrderNumber, vTag, mTag, ShipDate) values "
                              "('{5EED0000-0000-4000-8000-0000000000F1}', 'Open', 'WO-1200', "
                              "'%1', '%2', '2024-03-01')")
                   .arg(QString::fromLatin1(ownseed::kAcme), mtag));
    const ReopenWorkOrder::Result refused =
        ReopenWorkOrder::reopen(*c, *read, QStringLiteral("why"), asShipped());
    EXPECT_EQ(refused.kind, ReopenWorkOrder::Result::Kind::OtherOpen);
    EXPECT_EQ(refused.otherWorkOrder, QStringLiteral("WO-1200"));
    EXPECT_EQ(refused.otherShipDate, QDate(2024, 3, 1));
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(historyRows(*c), before);
    EXPECT_EQ(reopenedState(*c, tag, mtag), unchanged);
}
