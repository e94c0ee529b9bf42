#pragma once

#include <QDate>
#include <QtGlobal>

namespace db {
class Connection;
}

// The demo's past: about two years of shipments to the demo vendors and their
// returns, up to the host's "today", so that a newcomer's first start shows
// filled figures, reports and a review. Each work order comes with what the
// program itself would have written beside it: its first promised return, its
// history (shipped, a promise moved, checked in) and its item's status while
// it is out. One vendor keeps its instruments too long and its approval has
// lapsed; another's ends soon. The same seed and day give the same rows.
namespace demohistory {

struct Summary {
    int workOrders = 0;
    int open = 0;
    int overdue = 0; // open past the promised return
};

// Writes the rows on conn (the system manager's, with the own tables made and
// the demo vendors in), in one transaction. Throws db::DbError.
Summary layOut(db::Connection& conn, const QDate& today, quint32 seed = 20240315);

} // namespace demohistory
