#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Connection;
}

// A work order closed by mistake made open again: its receive data cleared,
// its item's status back to what shipping gives it, and the reason kept in
// its history, in one transaction, and only while it is still stored as it
// was read.
namespace ReopenWorkOrder {

// A work order as stored when "Reopen" was chosen, read by `read`.
struct AsRead {
    QString wTag;
    QString mTag;
    QString workOrderNumber;
    QDate shipDate;
    // The columns a close writes, as read: the reopen changes them only while
    // they still hold these.
    QVariant status, receiveDate, finalCost, certNumber;
    // The date of a calibration record written by the close ("Close && Cal")
    // for it; invalid for none. The record stays.
    QDate calibrationDate;

    bool isClosed() const;
};

// The work order's row: wTag, mTag, WorkOrderNumber, ShipDate,
// WorkOrderStatus, ReceiveDate, FinalCost, CertNumber.
QString readSql(const QString& wTag);
// The dates of the item's calibration records this program wrote on or after
// the ship date (any, without one), latest first.
QString calibrationRecordsSql(const QString& mTag, const QDate& shipDate);
// The item's open work orders other than wTag: WorkOrderNumber, ShipDate.
QString otherOpenSql(const QString& mTag, const QString& wTag);
// Open again, every column a close writes cleared.
QString reopenSql(const QString& wTag);

// Reads the work order on conn; nothing when it is gone.
std::optional<AsRead> read(db::Connection& conn, const QString& wTag);

// The status an item gets when it is shipped (the options' check-out
// update); `on` false leaves the item alone.
struct ItemStatus {
    bool on = false;
    QString segregate, field, phrase;
};
ItemStatus itemStatusOfOptions();

struct Result {
    enum class Kind {
        Reopened,
        ChangedElsewhere, // no longer stored as read: nothing written
        OtherOpen,        // the item has another open work order: nothing written
    };
    Kind kind = Kind::Reopened;
    QString otherWorkOrder; // OtherOpen: its number (empty when it has none)
    QDate otherShipDate;    //   and its ship date
};

// Reopens the work order on conn (not in a transaction) with the reason
// (not blank), in one transaction with its history. A database failure
// other than these outcomes is thrown, with nothing written.
Result reopen(db::Connection& conn, const AsRead& asRead, const QString& reason,
              const ItemStatus& item);

} // namespace ReopenWorkOrder
