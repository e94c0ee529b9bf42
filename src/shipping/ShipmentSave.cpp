#include "ShipmentSave.h"

#include "ShippingRules.h"
#include "core/ErrorReporting.h"
#include "hostdb/WorkOrderHistory.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QSet>
#include <algorithm>

namespace ShipmentSave {
namespace {

using ShippingSql::Shipment;

std::function<void()>& afterCheckHook() {
    static std::function<void()> hook;
    return hook;
}

// A lock's key for an item or a number. Keys compare as the host compares
// text, without regard to case; two texts that happen to share a key only
// take turns where they need not.
qint64 lockKey(const QString& kind, const QString& text) {
    quint64 hash = 14695981039346656037ULL; // FNV-1a
    for (const char c : (kind + QLatin1Char(':') + text.trimmed().toCaseFolded()).toUtf8()) {
        hash ^= quint8(c);
        hash *= 1099511628211ULL;
    }
    return qint64(hash);
}

// On a server, every item and proposed number of the shipment is locked
// until the transaction ends, always in the same order, so that two
// workstations never wait for each other in a circle. The embedded engine
// lets one write transaction in at a time: there is nothing more to lock.
void lockKeys(db::Connection& conn, const Shipment& shipment, const Proposals& proposals) {
    if (db::isEmbeddedSource(conn.info()))
        return;
    QList<qint64> keys;
    for (const ShippingSql::ShipmentItem& item : shipment.items)
        keys << lockKey(QStringLiteral("item"), item.mTag);
    if (!proposals.workOrderNumber.isEmpty())
        keys << lockKey(QStringLiteral("wo"), proposals.workOrderNumber);
    if (!proposals.poNumber.isEmpty())
        keys << lockKey(QStringLiteral("po"), proposals.poNumber);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (qint64 key : keys)
        conn.execute(ShippingSql::cmd_SaveRecord_Lock(key));
}

bool inUse(db::Connection& conn, const QString& column, const QString& number) {
    db::Recordset rs = conn.openRecordset(ShippingSql::cmd_SaveRecord_NumberUse(column, number));
    return !rs.eof() && rs.value(0).toInt() > 0;
}

// The "#" proposal as it stands now: the successor of the greatest number,
// moved on past numbers in use (the greatest is taken over texts, so its
// successor may be one that is already there).
QString nextFree(db::Connection& conn, const QString& column, const QString& maxQuery) {
    db::Recordset rs = conn.openRecordset(maxQuery);
    QString next = ShippingRules::NextNumber(rs.eof() ? QVariant() : rs.value(0));
    for (int step = 0; step < 1000 && inUse(conn, column, next); ++step)
        next = ShippingRules::NextNumber(next);
    return next;
}

void rollBack(db::Connection& conn) {
    ignoreErrors([&] {
        if (conn.inTransaction())
            conn.rollbackTrans();
    });
}

} // namespace

void setAfterCheckHook(std::function<void()> hook) {
    afterCheckHook() = std::move(hook);
}

QStringList itemsOut(db::Connection& conn, const Shipment& shipment) {
    QStringList mtags;
    for (const ShippingSql::ShipmentItem& item : shipment.items)
        mtags << item.mTag;
    if (mtags.isEmpty())
        return {};
    QSet<QString> out;
    db::Recordset rs = conn.openRecordset(ShippingSql::cmd_SaveRecord_OutCheck(mtags));
    for (; !rs.eof(); rs.moveNext())
        out.insert(rs.value(0).toString().toCaseFolded());
    QStringList assets;
    for (const ShippingSql::ShipmentItem& item : shipment.items)
        if (out.contains(item.mTag.toCaseFolded()))
            assets << (item.assetNumber.isEmpty() ? item.mTag : item.assetNumber);
    return assets;
}

Result save(db::Connection& conn, const Shipment& shipment, const Proposals& proposals) {
    Result result;
    result.batch = ShippingSql::cmd_SaveRecord_Batch(shipment);
    try {
        conn.beginTrans();
        lockKeys(conn, shipment, proposals);
        result.itemsOut = itemsOut(conn, shipment);
        if (!result.itemsOut.isEmpty()) {
            rollBack(conn);
            result.kind = Result::Kind::ItemsOut;
            return result;
        }
        if (!proposals.workOrderNumber.isEmpty() &&
            inUse(conn, QStringLiteral("WorkOrderNumber"), proposals.workOrderNumber))
            result.nextWorkOrder = nextFree(conn, QStringLiteral("WorkOrderNumber"),
                                            ShippingSql::cmd_GetWO_MaxQuery());
        if (!proposals.poNumber.isEmpty() &&
            inUse(conn, QStringLiteral("PONumber"), proposals.poNumber))
            result.nextPo =
                nextFree(conn, QStringLiteral("PONumber"), ShippingSql::cmd_GetPO_MaxQuery());
        if (!result.nextWorkOrder.isEmpty() || !result.nextPo.isEmpty()) {
            rollBack(conn);
            result.kind = Result::Kind::NumberTaken;
            return result;
        }
        if (afterCheckHook())
            afterCheckHook()();
        QStringList tags;
        QList<QPair<QString, QDate>> promises;
        for (const ShippingSql::ShipmentItem& item : shipment.items) {
            tags << item.wTag;
            promises << qMakePair(item.wTag, item.expRtnDate);
        }
        WorkOrderHistory::Recording history(conn, tags,
                                            QString::fromLatin1(WorkOrderHistory::kShipping));
        conn.execute(result.batch);
        WorkOrderHistory::keepFirstPromises(conn, promises);
        history.write();
        conn.commitTrans();
        return result;
    } catch (const db::DbError& e) {
        rollBack(conn);
        if (e.number() == db::err::LockTimeout) {
            result.kind = Result::Kind::Busy;
            result.reason = e.description();
            return result;
        }
        // The database refused a second open work order: another shipment
        // took an item between the check and the write.
        QStringList out;
        ignoreErrors([&] { out = itemsOut(conn, shipment); });
        if (out.isEmpty())
            throw;
        result.kind = Result::Kind::ItemsOut;
        result.itemsOut = out;
        return result;
    } catch (...) {
        rollBack(conn);
        throw;
    }
}

} // namespace ShipmentSave
