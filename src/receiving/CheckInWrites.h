#pragma once

#include "ReceivingSql.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db {
class Connection;
}

// What one click of the check-in screen writes: the statements that close work
// orders (and set the item's status), and running them inside the click's
// transaction so that a close counts only when every work order was closed by
// its own statement.
namespace CheckIn {

// The check-in status update of the options: on when UpdateStatusOn_In is set
// and a status column is named.
struct StatusUpdate {
    bool on = false;
    QString segregate, field, phrase;
};
StatusUpdate statusUpdateOfOptions();

// One work order to close and its item.
struct Row {
    QString mtag, wTag;
};

struct Statements {
    QStringList status;     // one per row when the status update is on
    QStringList workOrders; // one per row
    QStringList wTags;      // the rows' work orders, in the same order
};

// The statements for the rows, the same close data for every row. In a batch
// (multi-close) the work-order statements end with "';".
Statements closeStatements(const QList<Row>& rows, const ReceivingSql::CloseData& data,
                           const StatusUpdate& status, bool batch);

// Runs the status statements (their counts are not looked at), then each
// work-order statement. Stops at the first that did not change exactly one
// row (its work order was closed or deleted elsewhere since the list was
// read) and gives its row's index: the caller rolls the click back. -1 when
// every work order was closed, and then their history is written too.
int runClose(db::Connection& conn, const Statements& statements);

// Runs one statement of a click; true when it changed exactly one row.
bool runOneRow(db::Connection& conn, const QString& sql);

// Writes a work order's notes where they still read as the screen read them
// (db::executeGuarded's refusal otherwise), with their history, in one
// transaction of its own on conn.
void writeNotes(db::Connection& conn, const QString& wTag, const QString& notes,
                const QVariant& notesAsRead);

// For tests: called after every statement a click has run, before the next.
void setAfterStatementHook(std::function<void(const QString& sql)> hook);

} // namespace CheckIn
