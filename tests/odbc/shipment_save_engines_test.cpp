// Saving a shipment while another workstation ships, on the embedded host and
// on a PostgreSQL host holding the same rows: an item that went out meanwhile
// is refused by name, a proposed number taken meanwhile is proposed again, and
// the database itself refuses a second open work order for one item.

#include "PgHost.h"
#include "app/OwnTableSetup.h"
#include "core/AppState.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedUi.h"
#include "schema/OwnTables.h"
#include "shipping/ShipmentSave.h"
#include "support/DbTestUtil.h"
#include "support/OwnTablesSeed.h"
#include "support/QtPrinters.h"

#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>
#include <atomic>
#include <thread>

using testutil::errorOf;
using testutil::scalar;
using Kind = ShipmentSave::Result::Kind;

namespace {

class ShipmentSaveOnEachEngine : public OnEachEngineTest {
protected:
    // A LAB1 shipment to Zenith Metrology under a work-order number.
    ShippingSql::Shipment shipmentOf(const QStringList& assets, const char* workOrder) {
        ShippingSql::Shipment s;
        s.workOrderNumber = QString::fromLatin1(workOrder);
        s.shipDate = QDate(2024, 3, 15);
        s.vTag = QString::fromLatin1(ownseed::kZenith);
        s.calTypeCaption = QStringLiteral("ISO STD 17025");
        s.updateStatusOnOut = true;
        s.statusField = QStringLiteral("I4225");
        s.phraseOut = QStringLiteral("@Vendor");
        s.segregate = QStringLiteral("LAB1");
        for (const QString& asset : assets) {
            ShippingSql::ShipmentItem item;
            item.wTag = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
            item.mTag = mtags.value(asset);
            item.assetNumber = asset;
            s.items << item;
        }
        return s;
    }
    int workOrdersNumbered(db::Connection& c, const QString& number) {
        return scalar(c, QStringLiteral("select count(*) from qv.ODQ_WorkOrders where "
                                        "WorkOrderNumber = '%1'")
                             .arg(number))
            .toInt();
    }
    void SetUp() override {
        BothEngines::SetUp();
        if (IsSkipped())
            return;
        for (const char* asset : {"L1-0001", "L1-0003", "L1-0004"})
            mtags.insert(QString::fromLatin1(asset),
                         ownseed::mtagOf(host, QString::fromLatin1(asset)));
        host.closeRaw();
    }
    // An installation made before the index was: the index goes, as only the
    // engine's own SQL can take it away.
    void dropIndex(const QString& name) {
        if (!onServer()) {
            host.exec(QStringLiteral("DROP INDEX ") + name);
            host.closeRaw();
            return;
        }
        db::Connection native;
        native.open(QStringLiteral("PROVIDER=MSDASQL;dsn=PgTwinNative;uid=sendaway;pwd=sendaway;"));
        native.execute(QStringLiteral("DROP INDEX qv.") + name.toLower());
    }
    void TearDown() override {
        ShipmentSave::setAfterCheckHook({});
        BothEngines::TearDown();
    }
    QHash<QString, QString> mtags;
};

INSTANTIATE_TEST_SUITE_P(Engines, ShipmentSaveOnEachEngine,
                         ::testing::Values("embedded", "server"));

// One workstation lists two items; another ships one of them before the first
// saves. The first save writes nothing and names the item.
TEST_P(ShipmentSaveOnEachEngine, AnItemShippedElsewhereMeanwhileIsNamedAndNothingIsWritten) {
    const auto first = as(hoststub::kLab1Uid);
    const auto second = as(hoststub::kLab1Uid);
    const ShippingSql::Shipment listed =
        shipmentOf({QStringLiteral("L1-0003"), QStringLiteral("L1-0004")}, "WO-FIRST");
    ASSERT_EQ(
        ShipmentSave::save(*second, shipmentOf({QStringLiteral("L1-0003")}, "WO-SECOND")).kind,
        Kind::Written);

    const ShipmentSave::Result r = ShipmentSave::save(*first, listed);
    EXPECT_EQ(r.kind, Kind::ItemsOut);
    EXPECT_EQ(r.itemsOut, QStringList{QStringLiteral("L1-0003")});
    EXPECT_FALSE(first->inTransaction());
    EXPECT_EQ(workOrdersNumbered(*first, QStringLiteral("WO-FIRST")), 0);
    EXPECT_NE(scalar(*first, QStringLiteral("select I4225 from LAB1.inventory where I4201 = "
                                            "'L1-0004'")),
              QVariant(QStringLiteral("@Vendor")));
    // Without the item that went out, the rest ships.
    ShippingSql::Shipment rest = listed;
    rest.items.removeFirst();
    EXPECT_EQ(ShipmentSave::save(*first, rest).kind, Kind::Written);
    EXPECT_EQ(workOrdersNumbered(*first, QStringLiteral("WO-FIRST")), 1);
}

// A number proposed by "#" and taken by another shipment meanwhile is proposed
// afresh (nothing written); a number the user typed is written as typed.
TEST_P(ShipmentSaveOnEachEngine, AProposedNumberTakenMeanwhileIsProposedAgain) {
    const auto first = as(hoststub::kLab1Uid);
    const auto second = as(hoststub::kLab1Uid);
    ASSERT_EQ(ShipmentSave::save(*second, shipmentOf({QStringLiteral("L1-0004")}, "WO-BLANL")).kind,
              Kind::Written);
    ShippingSql::Shipment mine = shipmentOf({QStringLiteral("L1-0003")}, "WO-BLANL");
    mine.poNumber = QStringLiteral("PO-1001"); // the seed's, typed
    ShipmentSave::Proposals proposed;
    proposed.workOrderNumber = QStringLiteral("WO-BLANL");
    const ShipmentSave::Result r = ShipmentSave::save(*first, mine, proposed);
    EXPECT_EQ(r.kind, Kind::NumberTaken);
    EXPECT_EQ(r.nextWorkOrder, QStringLiteral("WO-BLANM"));
    EXPECT_TRUE(r.nextPo.isEmpty());
    EXPECT_EQ(workOrdersNumbered(*first, QStringLiteral("WO-BLANL")), 1);

    // Typed, the same number is the user's to give.
    EXPECT_EQ(ShipmentSave::save(*first, mine).kind, Kind::Written);
    EXPECT_EQ(workOrdersNumbered(*first, QStringLiteral("WO-BLANL")), 2);
}

// Beneath the check, the database refuses a second open work order for an
// item, whatever the case of the status; a closed one does not count.
TEST_P(ShipmentSaveOnEachEngine, TheDatabaseRefusesASecondOpenWorkOrderForAnItem) {
    const auto c = as(hoststub::kLab1Uid);
    const QString insert = QStringLiteral(
        "Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag, WorkOrderStatus) values ('%1', '%2', "
        "'%3', '%4')");
    const QString zenith = QString::fromLatin1(ownseed::kZenith);
    const QString l1 = mtags.value(QStringLiteral("L1-0001")); // open as WO-1001
    EXPECT_EQ(errorOf([&] { c->execute(insert.arg("{X1}", zenith, l1, "OPEN")); }),
              db::err::StatementRejected);
    EXPECT_EQ(errorOf([&] { c->execute(insert.arg("{X2}", zenith, l1.toLower(), "open")); }),
              db::err::StatementRejected);
    EXPECT_EQ(errorOf([&] { c->execute(insert.arg("{X3}", zenith, l1, "Closed")); }), 0);
}

// An installation whose work orders already put an item out twice: the items
// are named, and the indexes are made all or none.
TEST_P(ShipmentSaveOnEachEngine, AnItemOutTwiceKeepsEveryIndexFromBeingMade) {
    dropIndex(OwnTables::workOrdersOneOpenIndexName());
    dropIndex(QStringLiteral("ODQ_WorkOrders_Shipped"));
    const auto qv = as(hoststub::kSystemManagerUid);
    const QString l1 = mtags.value(QStringLiteral("L1-0001"));
    qv->execute(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag) values ('{X1}', "
                               "'%1', '%2')")
                    .arg(QString::fromLatin1(ownseed::kZenith), l1));

    db::Recordset twice = qv->openRecordset(OwnTables::workOrdersOpenTwice());
    ASSERT_EQ(twice.recordCount(), 1);
    EXPECT_EQ(twice.value(0).toString().toLower(), l1.toLower());
    EXPECT_EQ(twice.value(1).toString(), QStringLiteral("L1-0001"));

    // The start-up's offer, on this host: the item is named and nothing made.
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"))
        .remove(QStringLiteral("Declined work order indexes"));
    AppState& s = appState();
    s.gConn = as(hoststub::kDemoUid);
    s.gDSN = onServer() ? pgDsn() : HostFixture::dsn();
    s.gSysMgrPassword =
        HostFixture::user(QString::fromLatin1(hoststub::kSystemManagerUid)).password;
    ui::ScriptedUi script;
    script.answer({ui::Answer::Yes, ui::Answer::Ok});
    OwnTableSetup(OwnTableSetup::MainWindowActions{}).OfferWorkOrderIndexes();
    ASSERT_EQ(script.prompts().size(), 2);
    EXPECT_TRUE(script.prompts()[1].text.contains(QStringLiteral("\n\nL1-0001\n\n")))
        << script.prompts()[1].text.toStdString();
    db::Recordset present = qv->openRecordset(OwnTables::workOrdersIndexesPresent());
    QStringList names;
    for (; !present.eof(); present.moveNext())
        names << present.value(0).toString().toLower();
    EXPECT_FALSE(names.contains(QStringLiteral("odq_workorders_shipped")));
    EXPECT_FALSE(names.contains(OwnTables::workOrdersOneOpenIndexName().toLower()));
    s.gConn.reset();
    s.gSysMgrPassword.clear();
}

class ShipmentSaveOnServer : public ShipmentSaveOnEachEngine {};

INSTANTIATE_TEST_SUITE_P(Server, ShipmentSaveOnServer, ::testing::Values("server"));

// On a server the check takes a lock: a second workstation's check of the same
// item waits for the first save to end, and then sees the item out, even
// where no unique index would stop its write.
TEST_P(ShipmentSaveOnServer, TwoWorkstationsChecksOfOneItemTakeTurns) {
    dropIndex(OwnTables::workOrdersOneOpenIndexName());
    const auto first = as(hoststub::kLab1Uid);
    const auto second = as(hoststub::kLab1Uid);
    db::Connection watcher; // the server's own catalogue, in its own SQL
    watcher.open(QStringLiteral("PROVIDER=MSDASQL;dsn=PgTwinNative;uid=sendaway;pwd=sendaway;"));

    std::atomic<bool> secondDone = false;
    std::atomic<bool> hooked = false;
    ShipmentSave::Result secondResult;
    std::thread secondSave;
    const auto joined = qScopeGuard([&] {
        if (secondSave.joinable())
            secondSave.join();
    });
    bool secondWaited = false;
    ShipmentSave::setAfterCheckHook([&] {
        if (hooked.exchange(true))
            return; // the second save's own check
        secondSave = std::thread([&] {
            try {
                secondResult = ShipmentSave::save(
                    *second, shipmentOf({QStringLiteral("L1-0003")}, "WO-SECOND"));
            } catch (const db::DbError& e) {
                secondResult.kind = Kind::Busy;
                secondResult.reason = e.description();
            }
            secondDone = true;
        });
        // The first save goes on once the second has either finished (its
        // check did not wait) or waits for a lock.
        const QString waiting = QStringLiteral(
            "select count(*) from pg_locks where locktype = 'advisory' and not granted");
        for (int polls = 0; polls < 100000 && !secondDone; ++polls)
            if (scalar(watcher, waiting).toInt() > 0) {
                secondWaited = true;
                break;
            }
    });
    EXPECT_EQ(ShipmentSave::save(*first, shipmentOf({QStringLiteral("L1-0003")}, "WO-FIRST")).kind,
              Kind::Written);
    if (secondSave.joinable())
        secondSave.join();
    EXPECT_TRUE(secondWaited);
    EXPECT_EQ(secondResult.kind, Kind::ItemsOut);
    EXPECT_EQ(secondResult.itemsOut, QStringList{QStringLiteral("L1-0003")});
    EXPECT_EQ(workOrdersNumbered(*first, QStringLiteral("WO-SECOND")), 0);
}

// A write that comes in past the check (here one that takes no lock) is
// refused by the unique index, and the save ends as the check would have.
TEST_P(ShipmentSaveOnServer, AWriteThatSlipsPastTheCheckIsRefusedByTheIndex) {
    const auto first = as(hoststub::kLab1Uid);
    const auto other = as(hoststub::kLab1Uid);
    ShipmentSave::setAfterCheckHook([&] {
        other->execute(QStringLiteral("Insert into qv.ODQ_WorkOrders (wTag, vTag, mTag) values "
                                      "('{OTHER}', '%1', '%2')")
                           .arg(QString::fromLatin1(ownseed::kZenith),
                                mtags.value(QStringLiteral("L1-0004"))));
    });
    const ShipmentSave::Result r = ShipmentSave::save(
        *first, shipmentOf({QStringLiteral("L1-0003"), QStringLiteral("L1-0004")}, "WO-FIRST"));
    EXPECT_EQ(r.kind, Kind::ItemsOut);
    EXPECT_EQ(r.itemsOut, QStringList{QStringLiteral("L1-0004")});
    EXPECT_EQ(workOrdersNumbered(*first, QStringLiteral("WO-FIRST")), 0);
}

} // namespace
