/*
 * Reopens a closed work order. read loads the row and its latest calibration date. reopen then,
 * inside one transaction, checks that the item has no other open work order, opens a history
 * Recording, runs a guarded update that clears the close's columns, optionally resets the item's
 * status, writes the history and the reason, and commits. Every failure path rolls back before it
 * returns or rethrows.
 */
#include "ReopenWorkOrder.h"

#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "hostdb/GeneralSql.h"
#include "hostdb/SqlText.h"
#include "hostdb/WorkOrderHistory.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/GuardedWrite.h"
#include "platform/db/Recordset.h"

namespace ReopenWorkOrder {
namespace {

using General::SQLQuoted;

QString isoDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

struct OtherOpen {
    bool found = false;
    QString number;
    QDate shipDate;
};

// Only the first row found is reported.
OtherOpen otherOpen(db::Connection& conn, const AsRead& w) {
    db::Recordset rs = conn.openRecordset(otherOpenSql(w.mTag, w.wTag));
    if (rs.recordCount() == 0)
        return {};
    return {true, rs.valueAt(0, 0).toString().trimmed(), rs.valueAt(0, 1).toDate()};
}

void rollBack(db::Connection& conn) {
    // Errors while rolling back are swallowed so that the error that caused the rollback is the
    // one that propagates.
    ignoreErrors([&] {
        if (conn.inTransaction())
            conn.rollbackTrans();
    });
}

} // namespace

bool AsRead::isClosed() const {
    // Whitespace and letter case are ignored: " CLOSED " counts as closed.
    return status.toString().trimmed().compare(QLatin1String("closed"), Qt::CaseInsensitive) == 0;
}

QString readSql(const QString& wTag) {
    return QStringLiteral(
               "Select wTag, mTag, WorkOrderNumber, ShipDate, WorkOrderStatus, "
               "ReceiveDate, FinalCost, CertNumber from qv.ODQ_WorkOrders where wTag = ") +
           SQLQuoted(wTag);
}

QString calibrationRecordsSql(const QString& mTag, const QDate& shipDate) {
    QString sql = QStringLiteral("Select C2301 from qv.calibration where mtag = ") +
                  SQLQuoted(mTag) + QStringLiteral(" and Cdsrc = 'ODQ' and C2301 is not null");
    if (shipDate.isValid())
        sql += QStringLiteral(" and C2301 >= ") + SQLQuoted(isoDate(shipDate));
    return sql + QStringLiteral(" order by C2301 desc");
}

QString otherOpenSql(const QString& mTag, const QString& wTag) {
    return QStringLiteral("Select WorkOrderNumber, ShipDate from qv.ODQ_WorkOrders where mTag = ") +
           SQLQuoted(mTag) + QStringLiteral(" and WorkOrderStatus = 'open' and wTag <> ") +
           SQLQuoted(wTag);
}

QString reopenSql(const QString& wTag) {
    return QStringLiteral("Update qv.ODQ_WorkOrders set WorkOrderStatus = 'Open', ReceiveDate = "
                          "null, FinalCost = null, CertNumber = null where wTag = ") +
           SQLQuoted(wTag);
}

std::optional<AsRead> read(db::Connection& conn, const QString& wTag) {
    db::Recordset rs = conn.openRecordset(readSql(wTag));
    if (rs.recordCount() == 0)
        return std::nullopt;
    AsRead w;
    w.wTag = rs.valueAt(0, 0).toString();
    w.mTag = rs.valueAt(0, 1).toString();
    w.workOrderNumber = rs.valueAt(0, 2).toString().trimmed();
    w.shipDate = rs.valueAt(0, 3).toDate();
    w.status = rs.valueAt(0, 4);
    w.receiveDate = rs.valueAt(0, 5);
    w.finalCost = rs.valueAt(0, 6);
    w.certNumber = rs.valueAt(0, 7);
    // With no item there is no calibration to look for. Otherwise the descending order makes row 0
    // the latest record.
    if (!w.mTag.isEmpty()) {
        db::Recordset cal = conn.openRecordset(calibrationRecordsSql(w.mTag, w.shipDate));
        if (cal.recordCount() > 0)
            w.calibrationDate = cal.valueAt(0, 0).toDate();
    }
    return w;
}

ItemStatus itemStatusOfOptions() {
    const AppState& s = appState();
    // The check-out status is applied only when the option is on and a status field is named; a
    // blank field turns it off.
    return {s.gOpt_UpdateStatusOn_Out && !s.gOpt_StatusField.trimmed().isEmpty(), s.gSegregate,
            s.gOpt_StatusField, s.gOpt_Phrase_Out};
}

Result reopen(db::Connection& conn, const AsRead& w, const QString& reason,
              const ItemStatus& item) {
    const QString screen = QString::fromLatin1(WorkOrderHistory::kReopen);
    conn.beginTrans();
    try {
        // Made again inside the transaction: the database would refuse a
        // second open work order for the item anyway, but not by name.
        if (const OtherOpen other = otherOpen(conn, w); other.found) {
            rollBack(conn);
            return {Result::Kind::OtherOpen, other.number, other.shipDate};
        }
        // Built after beginTrans and before the update, because the Recording reads the values as
        // they were before the change.
        WorkOrderHistory::Recording history(conn, {w.wTag}, screen);
        // Guarded by the four values as read, so a row closed again or edited elsewhere since read
        // raises the changed-elsewhere error and nothing is written.
        db::executeGuarded(conn, reopenSql(w.wTag),
                           {{QStringLiteral("WorkOrderStatus"), w.status},
                            {QStringLiteral("ReceiveDate"), w.receiveDate},
                            {QStringLiteral("FinalCost"), w.finalCost},
                            {QStringLiteral("CertNumber"), w.certNumber}});
        // Without an mTag there is no item whose status could be set.
        if (item.on && !w.mTag.isEmpty())
            conn.execute(
                GeneralSql::InventoryStatusUpdate(item.segregate, item.field, item.phrase, w.mTag));
        // Written after the update, so the history compares the cleared columns with those read
        // before them. The reason follows as its own row.
        history.write();
        WorkOrderHistory::recordReason(conn, w.wTag, reason.trimmed(), screen);
        conn.commitTrans();
    } catch (const db::DbError& e) {
        rollBack(conn);
        if (db::isChangedElsewhere(e))
            return {Result::Kind::ChangedElsewhere, {}, {}};
        // Another workstation shipped the item between the check and the
        // write (a server lets both in): the unique open index refused it.
        if (e.number() == db::err::StatementRejected) {
            // Checked again after the rollback, outside any transaction, to name the other work
            // order; if none is found, the error is rethrown.
            if (const OtherOpen other = otherOpen(conn, w); other.found)
                return {Result::Kind::OtherOpen, other.number, other.shipDate};
        }
        throw;
    } catch (...) {
        rollBack(conn);
        throw;
    }
    return {};
}

} // namespace ReopenWorkOrder
