/*
 * Runs a write in its own transaction and commits it on success. On a database error it rolls back
 * and clears the busy pointer. A write changed elsewhere is rethrown; any other error is shown to
 * the user and gives false.
 */
#include "Refusals.h"

#include "core/ErrorReporting.h"
#include "platform/db/Connection.h"
#include "platform/db/GuardedWrite.h"
#include "platform/ui/Ui.h"

namespace General {

bool RunOrTell(db::Connection& conn, const QString& sql, const QString& refused,
               const QString& unchanged) {
    return RunOrTell(
        conn, [&] { conn.execute(sql); }, refused, unchanged);
}

bool RunOrTell(db::Connection& conn, const std::function<void()>& write, const QString& refused,
               const QString& unchanged) {
    conn.beginTrans();
    try {
        write();
        conn.commitTrans();
        return true;
    } catch (const db::DbError& e) {
        // A failing rollback is ignored, so the original database error is the one that goes on.
        ignoreErrors([&] {
            if (conn.inTransaction())
                conn.rollbackTrans();
        });
        ui::setBusy(false);
        if (db::isChangedElsewhere(e))
            throw;
        ui::msgBox(refused + QStringLiteral("\n\n") + e.description() + QStringLiteral("\n\n") +
                       unchanged,
                   ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Warning"));
        return false;
    }
}

} // namespace General
