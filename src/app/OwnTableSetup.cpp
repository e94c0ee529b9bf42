/*
 * Makes sure the host has the program's own vendor, work-order and options tables, and offers the
 * later history tables and work-order indexes when they are missing. Everything that changes the
 * schema runs on a separate connection logged in as the system manager, which openManager opens.
 * openManager asks for the password only when none is cached in AppState, so one run asks at most
 * once unless a login is rejected. A refused offer is remembered per DSN in QSettings, so it is
 * not repeated on every start. The delete and remove actions ask for confirmation first;
 * RemoveAllTables ends the program once the tables are gone.
 */
#include "OwnTableSetup.h"

#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "frm_GetQVpassword.h"
#include "hostdb/Refusals.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/TableChecks.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "schema/OwnTables.h"
#include "schema/SampleVendors.h"

#include <QScopeGuard>
#include <QSettings>
#include <memory>
#include <optional>

namespace {

const QString kInitCaption = QStringLiteral("Initilize...");
const QString kInitMessage =
    QStringLiteral("The database must be initilized.\nExisting Quorvel data will not be "
                   "altered.\n\nLog-in as the System Manager.");
const QString kWrongManagerPassword =
    QStringLiteral("Incorrect System Manager password. Try again?");
const QString kIndexOffer = QStringLiteral(
    "Sendaway can read a long history of work orders much faster with indexes this "
    "installation does not have yet. Create them now?\n\nThis needs the System Manager's "
    "password; your data is not changed.");
const QString kIndexOfferOneOpen = QStringLiteral(
    "Sendaway can keep an item from being shipped twice, and read a long history of work "
    "orders much faster, with indexes this installation does not have yet. Create them "
    "now?\n\nThis needs the System Manager's password; your data is not changed.");
const QString kItemsOpenTwice = QStringLiteral(
    "These items have more than one open work order:\n\n%1\n\nClose or correct the extra "
    "work orders (Tools > Fix Workorders) and start Sendaway again. No index has been "
    "created.");
const QString kHistoryOffer = QStringLiteral(
    "Sendaway can keep the return date first promised for each work order, and a history "
    "of every change made to a work order (who, when, old and new value), in two tables "
    "this installation does not have yet. Create them now?\n\nThis needs the System "
    "Manager's password; your data is not changed.");
const QString kHistoryCaption = QStringLiteral("History...");
const QString kHistoryMessage = QStringLiteral(
    "Creating the history tables of the work orders.\n\nLog-in as the System Manager.");
const QString kIndexCaption = QStringLiteral("Indexes...");
const QString kIndexMessage =
    QStringLiteral("Creating the indexes of the work orders.\n\nLog-in as the System Manager.");
const QString kRemoveCaption = QStringLiteral("Notice:");
const QString kRemoveMessage =
    QStringLiteral("Only the System Manager can do this.\n\nLog-in as the System Manager.");

// Runs a statement "with errors ignored": the connection's error list tells
// afterwards whether it failed.
bool runKeepingErrors(db::Connection& conn, const QString& sql) {
    // The list is cleared first, so afterwards it holds only this statement's errors.
    conn.clearErrors();
    ignoreErrors([&] { conn.execute(sql); });
    return conn.errors().isEmpty();
}

// The rows of the options table; none when it cannot be read (no table).
std::optional<int> optionsRowCount(db::Connection& conn) {
    try {
        // Any database error here counts as "no table"; the caller relies on a value meaning the
        // table was really read.
        db::Recordset rs = conn.openRecordset(OwnTables::optionsRowCount());
        return rs.value(0).toInt();
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

// The system manager's password dialog with a caption and message of its own;
// false when the user cancelled it. The typed values are in gPwdDlgPassword.
bool askManagerPassword(QWidget* owner, const QString& caption, const QString& message) {
    AppState& s = appState();
    // The dialog reads its caption and message from AppState and writes back into it, so the old
    // user id and password are cleared before it opens.
    s.gPwdDlgCaption = caption;
    s.gPwdDlgMessage = message;
    s.gPwdDlgUserID.clear();
    s.gPwdDlgPassword.clear();
    frm_GetQVpassword dialog(owner);
    ui::execModal(dialog);
    return !s.gPwdDlgCancelled;
}

ui::Answer confirm(const QString& question) {
    // Cancel is passed as the default answer, so pressing Enter does not confirm a destructive
    // action.
    return ui::msgBox(question, ui::Buttons::OkCancel, ui::Icon::Warning, QStringLiteral("Warning"),
                      ui::Answer::Cancel);
}

} // namespace

OwnTableSetup::OwnTableSetup(MainWindowActions actions) : mMain(std::move(actions)) {}

QString OwnTableSetup::managerConnectionText(const QString& password) {
    // The login is the fixed user QV on the current DSN; the password comes from the caller.
    return QStringLiteral("PROVIDER=MSDASQL;dsn=") + appState().gDSN + QStringLiteral(";uid=QV") +
           QStringLiteral(";pwd=") + password + QStringLiteral(";");
}

bool OwnTableSetup::Init_ODQ() {
    std::unique_ptr<db::Connection> manager;
    try {
        // The three checks run on the current connection before any manager login, so a complete
        // installation never asks for the password just to start.
        const bool haveVendors = General::TableExists(QStringLiteral("ODQ_Vendors"));
        const bool haveWorkOrders = General::TableExists(QStringLiteral("ODQ_WorkOrders"));
        const bool haveOptions = General::TableExists(QStringLiteral("ODQ_Options"));
        // Nothing can be made on a host that can only be read.
        const bool readOnly = appState().gConn && appState().gConn->isReadOnly();
        if (haveVendors && haveWorkOrders && haveOptions) {
            if (!readOnly) {
                // History is offered before indexes, and both are offered only on a complete and
                // writable installation.
                OfferHistoryTables();
                OfferWorkOrderIndexes();
            }
            return true;
        }
        // A read-only host with tables missing cannot be used, so the user is logged out.
        if (readOnly) {
            mMain.logOut();
            return false;
        }

        manager = openManager(kInitCaption, kInitMessage);
        if (!manager) {
            mMain.logOut();
            return false;
        }

        // The work orders refer to the vendors, so the vendors come first.
        if (!haveVendors) {
            CreateTable_Vendors(*manager);
            ui::doEvents();
        }
        if (!haveWorkOrders) {
            CreateTable_Workorders(*manager);
            ui::doEvents();
        }
        if (!haveOptions) {
            CreateTable_Options(*manager);
            ui::doEvents();
        }
        // The history tables are made with the first set, so a new installation is not asked about
        // them on its next start.
        if (!historyTablesPresent())
            CreateHistoryTables(*manager);
        manager->close();
        return true;
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (...) {
        // The exception is taken before the close is attempted, so reportError gets the original
        // failure and not one from closing.
        const std::exception_ptr failure = std::current_exception();
        if (manager)
            ignoreErrors([&] { manager->close(); });
        reportError(QStringLiteral("frmOptions.Form_Load"), failure);
        mMain.logOut();
        return false;
    }
}

std::unique_ptr<db::Connection> OwnTableSetup::openManager(const QString& caption,
                                                           const QString& message) {
    AppState& s = appState();
    for (;;) {
        // The cached password is tried first. A rejected login clears it and loops back to the
        // dialog; a cancelled dialog returns null.
        if (s.gSysMgrPassword.isEmpty()) {
            if (!askManagerPassword(mMain.owner, caption, message))
                return nullptr;
            // The password is kept for later calls in the same run, so the offers made after the
            // tables are created do not ask again.
            s.gSysMgrPassword = s.gPwdDlgPassword;
        }
        auto manager = std::make_unique<db::Connection>();
        try {
            manager->open(managerConnectionText(s.gSysMgrPassword));
            return manager;
        } catch (const db::DbError& e) {
            // Only a rejected login is retried; any other database error goes to the caller.
            if (e.number() != db::err::LoginRejected)
                throw;
            if (ui::msgBox(kWrongManagerPassword, ui::Buttons::OkCancel, ui::Icon::Question,
                           QStringLiteral("Warning")) == ui::Answer::Ok) {
                s.gSysMgrPassword.clear();
                continue;
            }
            ignoreErrors([&] {
                if (manager->isOpen())
                    manager->close();
            });
            // Declining to retry a wrong password closes the main window and ends the program,
            // rather than returning null.
            mMain.closeMainWindow();
            ui::endProgram(0);
        }
    }
}

namespace {

// The indexes a workstation declined to make, by name. An answer of earlier
// versions (a plain yes) declined the indexes that were offered then.
QStringList declinedIndexes(const QSettings& settings, const QString& key) {
    const QVariant declined = settings.value(key);
    // An old stored value of "true" counts as having declined the first three index names.
    if (declined.toString() == QLatin1String("true"))
        return OwnTables::workOrdersIndexNames().mid(0, 3);
    return declined.toStringList();
}

// The asset numbers (or keys, for an item without one) of the items that have
// more than one open work order.
QStringList itemsOpenTwice(db::Connection& conn) {
    QStringList items;
    db::Recordset rs = conn.openRecordset(OwnTables::workOrdersOpenTwice());
    for (; !rs.eof(); rs.moveNext()) {
        const QString asset = rs.value(1).toString();
        // An item with a blank asset number is named by column 0 instead.
        items << (asset.trimmed().isEmpty() ? rs.value(0).toString() : asset);
    }
    return items;
}

} // namespace

void OwnTableSetup::OfferWorkOrderIndexes() {
    QStringList missing;
    // If the index list cannot be read, missing stays empty and nothing is offered.
    ignoreErrors([&] {
        QStringList present;
        db::Recordset rs =
            hostdb::sharedConnection().openRecordset(OwnTables::workOrdersIndexesPresent());
        for (; !rs.eof(); rs.moveNext())
            present << rs.value(0).toString().toLower();
        const QStringList names = OwnTables::workOrdersIndexNames();
        for (const QString& name : names)
            if (!present.contains(name.toLower()))
                missing << name;
    });
    if (missing.isEmpty())
        return;
    QSettings settings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"));
    const QString declinedKey =
        QStringLiteral("Declined work order indexes/") + appState().gDSN.toLower();
    const QStringList declined = declinedIndexes(settings, declinedKey);
    bool newOffer = false;
    // The offer is made again only if some missing index was not declined before. For example,
    // declined {A, B, C} with missing {C, D} offers again because of D.
    for (const QString& name : missing)
        newOffer = newOffer || !declined.contains(name, Qt::CaseInsensitive);
    if (!newOffer)
        return;
    const bool oneOpenMissing =
        missing.contains(OwnTables::workOrdersOneOpenIndexName(), Qt::CaseInsensitive);
    if (ui::msgBox(oneOpenMissing ? kIndexOfferOneOpen : kIndexOffer, ui::Buttons::YesNo,
                   ui::Icon::Question, QStringLiteral("Notice...")) != ui::Answer::Yes) {
        // The current missing list replaces any earlier stored list.
        settings.setValue(declinedKey, missing);
        return;
    }
    reportErrors("frm_Main.OfferWorkOrderIndexes", [&] {
        std::unique_ptr<db::Connection> manager = openManager(kIndexCaption, kIndexMessage);
        if (!manager)
            return;
        // The guard closes the manager connection on every way out of this block, including the
        // early returns below.
        const auto closing = qScopeGuard([&] { ignoreErrors([&] { manager->close(); }); });
        ui::BusyPointer busy;
        // All of them or none: an item out twice stops the unique one, and then
        // nothing is made until the work orders are put right.
        manager->beginTrans();
        try {
            // The check runs inside the transaction, before any index is made. This stops the
            // unique index from failing halfway through the set.
            const QStringList twice = oneOpenMissing ? itemsOpenTwice(*manager) : QStringList();
            if (!twice.isEmpty()) {
                manager->rollbackTrans();
                // The busy pointer is dropped before the message box, while the BusyPointer object
                // is still alive.
                ui::setBusy(false);
                ui::msgBox(kItemsOpenTwice.arg(twice.join(QStringLiteral(", "))), ui::Buttons::Ok,
                           ui::Icon::Warning, QStringLiteral("Notice..."));
                return;
            }
            for (const QString& index : OwnTables::workOrdersIndexes())
                manager->execute(index);
            manager->commitTrans();
        } catch (const db::DbError& e) {
            ignoreErrors([&] {
                if (manager->inTransaction())
                    manager->rollbackTrans();
            });
            ui::setBusy(false);
            ui::msgBox(QStringLiteral("The indexes could not be created; the work orders are "
                                      "read as before.\n\n") +
                           e.description(),
                       ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Notice..."));
        }
    });
}

bool OwnTableSetup::historyTablesPresent() const {
    // Every history table must exist; one missing table makes the set count as absent.
    for (const QString& table : OwnTables::historyTableNames())
        if (!General::TableExists(table))
            return false;
    return true;
}

void OwnTableSetup::OfferHistoryTables() {
    if (historyTablesPresent())
        return;
    QSettings settings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"));
    const QString declinedKey =
        QStringLiteral("Declined history tables/") + appState().gDSN.toLower();
    // The history offer is a single yes/no per DSN; once declined, it is never offered again for
    // that DSN.
    if (settings.value(declinedKey).toBool())
        return;
    if (ui::msgBox(kHistoryOffer, ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("Notice...")) != ui::Answer::Yes) {
        settings.setValue(declinedKey, true);
        return;
    }
    reportErrors("frm_Main.OfferHistoryTables", [&] {
        std::unique_ptr<db::Connection> manager = openManager(kHistoryCaption, kHistoryMessage);
        if (!manager)
            return;
        // CreateHistoryTables reports its own database errors, and errors on closing are ignored.
        CreateHistoryTables(*manager);
        ignoreErrors([&] { manager->close(); });
    });
}

void OwnTableSetup::CreateHistoryTables(db::Connection& manager) {
    ui::BusyPointer busy;
    // Both tables or neither: a history without its promised dates (or the
    // other way round) would measure lateness against the wrong date.
    try {
        // beginTrans is inside the try, so a failure to start the transaction is reported the same
        // way as a failed statement.
        manager.beginTrans();
        for (const QString& sql : OwnTables::historyTables())
            manager.execute(sql);
        manager.commitTrans();
    } catch (const db::DbError& e) {
        ignoreErrors([&] {
            if (manager.inTransaction())
                manager.rollbackTrans();
        });
        ui::setBusy(false);
        ui::msgBox(QStringLiteral("The history tables could not be created; work orders are "
                                  "changed without a history.\n\n") +
                       e.description(),
                   ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Notice..."));
    }
}

void OwnTableSetup::CreateTable_Vendors(db::Connection& manager) {
    reportErrors("Project1.frm_Main.CreateTable_Vendors", [&] {
        // A failed create still goes on to the grant, and each failure gets its own message.
        const bool created = runKeepingErrors(manager, OwnTables::vendorsCreateBatch());
        if (!created)
            ui::msgBox(QStringLiteral("Create Table ODQ_Vendors - Failed"));
        if (!runKeepingErrors(manager, OwnTables::vendorsGrant()))
            ui::msgBox(QStringLiteral("Grant ODQ_Vendors - Failed"));
        // Sample vendors only go into a table that is there to take them.
        if (created)
            SampleVendors::OfferSampleVendors();
    });
}

void OwnTableSetup::CreateTable_Workorders(db::Connection& manager) {
    reportErrors("frm_Main.CreateTable_Workorders", [&] {
        ui::BusyPointer busy;
        if (!runKeepingErrors(manager, OwnTables::workOrdersCreateBatch()))
            ui::msgBox(QStringLiteral("Create Table ODQ_WorkOrders - Failed"));
        if (!runKeepingErrors(manager, OwnTables::workOrdersGrant()))
            ui::msgBox(QStringLiteral("Grant ODQ_WorkOrders - Failed"));
        // Without its indexes the table only reads more slowly: nothing to tell.
        for (const QString& index : OwnTables::workOrdersIndexes())
            runKeepingErrors(manager, index);
    });
}

void OwnTableSetup::CreateTable_Options(db::Connection& manager) {
    try {
        // Only a table known to be there and empty is dropped (a half-made one
        // from an earlier attempt): a check that failed for another reason must
        // never cost the laboratory its settings, nor give it a second row.
        const std::optional<int> rows = optionsRowCount(manager);
        if (rows && *rows > 0)
            return;
        if (rows)
            runKeepingErrors(manager, OwnTables::optionsDrop());
        const bool created = runKeepingErrors(manager, OwnTables::optionsCreateBatch());
        if (!created)
            ui::msgBox(QStringLiteral("Create table ODQ_Options failed"));
        if (!runKeepingErrors(manager, OwnTables::optionsGrant()))
            ui::msgBox(QStringLiteral("Grant on ODQ_Options failed"));
        // A table that could not be created may be one that is there already:
        // the preset row goes only into the new one.
        if (created && !runKeepingErrors(manager, OwnTables::optionsPresetInsert())) {
            // The insert just failed, and runKeepingErrors cleared the list before it ran, so the
            // first error belongs to the insert.
            const QString reason = manager.errors().first().description();
            ui::msgBox(QStringLiteral("Initial preset of options failed"));
            ui::msgBox(reason);
        }
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // The busy state is cleared before reporting, so the error is not shown under a wait
        // pointer.
        ui::setBusy(false);
        reportError(QStringLiteral("frm_Main.CreateTable_Options"), failure);
    }
}

bool OwnTableSetup::DeleteAllVendors() {
    if (confirm(QStringLiteral("Really delete ALL Vendors?")) != ui::Answer::Ok)
        return false;
    // The result is whatever General::RunOrTell returns for this delete on the shared connection.
    return General::RunOrTell(hostdb::sharedConnection(),
                              QStringLiteral("delete from qv.ODQ_Vendors"),
                              QStringLiteral("The database refused to delete the vendors:"),
                              QStringLiteral("No vendor has been deleted."));
}

bool OwnTableSetup::DeleteAllWorkorders() {
    if (confirm(QStringLiteral("Really delete ALL workorders?")) != ui::Answer::Ok)
        return false;
    return General::RunOrTell(hostdb::sharedConnection(),
                              QStringLiteral("delete from qv.ODQ_workorders"),
                              QStringLiteral("The database refused to delete the work orders:"),
                              QStringLiteral("No work order has been deleted."));
}

void OwnTableSetup::RemoveAllTables() {
    AppState& s = appState();
    if (confirm(QStringLiteral("Really kill all Sendaway tables?")) != ui::Answer::Ok)
        return;
    // This asks for the password afresh instead of using the cached one, and opens its own
    // connection with it.
    if (!askManagerPassword(mMain.owner, kRemoveCaption, kRemoveMessage))
        return;
    const QString password = s.gPwdDlgPassword.trimmed();
    // A blank password, after trimming, ends the action without a message.
    if (password.isEmpty())
        return;

    db::Connection manager;
    try {
        manager.open(managerConnectionText(password));
    } catch (const db::DbError& e) {
        ui::msgBox(QStringLiteral("The system manager could not log in:\n\n") + e.description() +
                       QStringLiteral("\n\nNo table has been removed."),
                   ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Warning"));
        return;
    }
    // All go, or none: a table left behind alone would be worse than all of
    // them. The history tables go with the work orders they describe; an
    // installation that never made them has none to drop.
    QString drops =
        QStringLiteral("drop table odq_Vendors; drop table odq_options; drop table odq_workorders");
    // Only the history tables use "if exists", since an installation may never have made them.
    // With two history tables the batch holds five drop statements.
    for (const QString& table : OwnTables::historyTableNames())
        drops += QStringLiteral("; drop table if exists ") + table;
    const bool dropped = General::RunOrTell(
        manager, drops, QStringLiteral("The database refused to remove the Sendaway tables:"),
        QStringLiteral("No table has been removed."));
    ignoreErrors([&] { manager.close(); });
    if (!dropped)
        return;
    // The shared connection is closed before the program ends, since the tables it worked on are
    // gone.
    ignoreErrors([&] {
        if (s.gConn && s.gConn->isOpen())
            s.gConn->close();
    });
    ui::msgBox(QStringLiteral("Terminating"));
    ui::endProgram(0);
}
