/*
 * Builds and runs the statements that close work orders at check-in and the update of a work
 * order's notes, recording work-order history around them. closeStatements turns the rows into
 * optional status statements, one work-order statement each and the matching wTags; runClose runs
 * these through runStatement and writes the history only when every work-order statement changed
 * exactly one row. Every statement passes through runStatement, so a hook installed with
 * setAfterStatementHook sees each SQL text after it has run.
 */
#include "CheckInWrites.h"

#include "core/AppState.h"
#include "hostdb/WorkOrderHistory.h"
#include "platform/db/Connection.h"
#include "platform/db/GuardedWrite.h"

namespace CheckIn {
namespace {

std::function<void(const QString&)>& afterStatement() {
    // Empty until setAfterStatementHook sets it; it lasts for the whole program.
    static std::function<void(const QString&)> hook;
    return hook;
}

long runStatement(db::Connection& conn, const QString& sql) {
    const long rows = conn.execute(sql);
    // Called only after execute returns, so the hook never sees a statement that threw.
    if (afterStatement())
        afterStatement()(sql);
    return rows;
}

} // namespace

StatusUpdate statusUpdateOfOptions() {
    const AppState& s = appState();
    // Status updates need both the option and a status field that is not blank; a field of only
    // spaces turns them off.
    return {s.gOpt_UpdateStatusOn_In && !s.gOpt_StatusField.trimmed().isEmpty(), s.gSegregate,
            s.gOpt_StatusField, s.gOpt_Phrase_In};
}

Statements closeStatements(const QList<Row>& rows, const ReceivingSql::CloseData& data,
                           const StatusUpdate& status, bool batch) {
    Statements out;
    for (const Row& row : rows) {
        if (status.on)
            out.status << ReceivingSql::CloseStatusStatement(status.segregate, status.field,
                                                             status.phrase, row.mtag);
        // Kept parallel: workOrders[i] and wTags[i] come from the same row.
        out.workOrders << ReceivingSql::CloseWorkOrderStatement(data, row.wTag, batch);
        out.wTags << row.wTag;
    }
    return out;
}

// Each work-order statement runs on its own so that its own row count is
// known: a work order closed or deleted elsewhere since the list was read
// shows as a statement that changed nothing, whichever of the batch it is.
int runClose(db::Connection& conn, const Statements& statements) {
    WorkOrderHistory::Recording history(conn, statements.wTags,
                                        QString::fromLatin1(WorkOrderHistory::kCheckIn));
    for (const QString& sql : statements.status)
        runStatement(conn, sql);
    for (int i = 0; i < statements.workOrders.size(); ++i)
        if (runStatement(conn, statements.workOrders.at(i)) != 1)
            return i;
    history.write();
    return -1;
}

void writeNotes(db::Connection& conn, const QString& wTag, const QString& notes,
                const QVariant& notesAsRead) {
    WorkOrderHistory::writeRecorded(
        conn, {wTag}, QString::fromLatin1(WorkOrderHistory::kUpdateNotes), [&] {
            db::executeGuarded(conn, ReceivingSql::Update_WO(notes, wTag),
                               {{QStringLiteral("notes"), notesAsRead}});
        });
}

bool runOneRow(db::Connection& conn, const QString& sql) {
    // True only for exactly one row: 0 rows and 2 rows both give false.
    return runStatement(conn, sql) == 1;
}

void setAfterStatementHook(std::function<void(const QString& sql)> hook) {
    afterStatement() = std::move(hook);
}

} // namespace CheckIn
