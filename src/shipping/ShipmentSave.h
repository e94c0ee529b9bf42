#pragma once

#include "ShippingSql.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
}

// Writing one shipment while other workstations write theirs. In one
// transaction: every listed item is checked again for an open work order, and
// a number proposed by "#" for use by another shipment, under locks that make
// two workstations' checks of one item or number take turns (the embedded
// engine's write transaction already lets one writer in at a time); only then
// is the batch written. The database's own refusal of a second open work
// order for an item ends the same way as the check. The shipping screen and
// the load test save through here.
namespace ShipmentSave {

// The numbers "#" proposed and that still stand in their boxes; empty for a
// number the user typed, which is written as typed.
struct Proposals {
    QString workOrderNumber;
    QString poNumber;
};

struct Result {
    enum class Kind {
        Written,     // the shipment is saved
        ItemsOut,    // items went out with another shipment meanwhile; nothing written
        NumberTaken, // a proposed number was taken meanwhile; nothing written
        Busy,        // another workstation held a lock too long; nothing written
    };
    Kind kind = Kind::Written;
    QString batch;         // what was (or would have been) written
    QStringList itemsOut;  // ItemsOut: their asset numbers, in list order
    QString nextWorkOrder; // NumberTaken: the next proposal, where that one was taken
    QString nextPo;        //   likewise for the PO number
    QString reason;        // Busy: the database's words
};

// Saves the shipment on conn, which must not be in a transaction. A database
// failure other than these outcomes is thrown (nothing written).
Result save(db::Connection& conn, const ShippingSql::Shipment& shipment,
            const Proposals& proposals = {});

// For tests: called inside the transaction after the checks, before the
// write (another workstation's write can come in here on a server).
void setAfterCheckHook(std::function<void()> hook);

// The asset numbers of the shipment's items that have an open work order now.
QStringList itemsOut(db::Connection& conn, const ShippingSql::Shipment& shipment);

} // namespace ShipmentSave
