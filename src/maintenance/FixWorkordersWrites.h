#pragma once

#include "platform/db/GuardedWrite.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

// What "&Save" of the work-order correction screen writes: every collected
// change, each where its columns still hold what the screen read, and the
// history of all of them, in one transaction.
namespace FixWorkordersWrites {

struct Change {
    QString wTag;
    QString statement;
    QList<db::Original> originals;
    QString workOrder; // how the user knows it, for a refusal
};

// Writes the changes on conn (not in a transaction). A refusal rolls all of
// them back and is thrown (db::DbError; isChangedElsewhere for a change made
// elsewhere meanwhile), with *failed naming the change's work order.
void write(db::Connection& conn, const QList<Change>& changes, QString* failed);

} // namespace FixWorkordersWrites
