/*
 * Runs all collected statements and their history through one writeRecorded call, so a single
 * refusal undoes every change.
 */
#include "FixWorkordersWrites.h"

#include "hostdb/WorkOrderHistory.h"

namespace FixWorkordersWrites {

void write(db::Connection& conn, const QList<Change>& changes, QString* failed) {
    QStringList tags;
    for (const Change& change : changes)
        tags << change.wTag;
    WorkOrderHistory::writeRecorded(
        conn, tags, QString::fromLatin1(WorkOrderHistory::kFixWorkorders), [&] {
            for (const Change& change : changes) {
                // Set before each statement and cleared only after all of them run, so a throw
                // leaves *failed naming the change that failed.
                if (failed)
                    *failed = change.workOrder;
                db::executeGuarded(conn, change.statement, change.originals);
            }
            if (failed)
                failed->clear();
        });
}

} // namespace FixWorkordersWrites
