/*
 * Loads the built-in sample vendor list into ODQ_Vendors on the shared connection, one insert per
 * row. Insert_Sample_Vendors walks the rows in order, builds each insert through SampleVendorSql
 * and talks to the user through the small message helpers here. mnuLoadVendors_Click may first
 * empty the vendor table, and OfferSampleVendors asks only in some locales; both end in the same
 * load.
 */
#include "SampleVendors.h"

#include "SampleVendorRows.h"
#include "SampleVendorSql.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "hostdb/Refusals.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/TableChecks.h"
#include "platform/db/Connection.h"

namespace SampleVendors {
namespace {

// Positions of a sample row that name the vendor in the duplicate question.
enum Position { kName = 1, kAddress = 2, kCity = 4, kState = 5, kPostalCode = 6 };

// Gives an empty text for a position the row lacks, so a short row still yields a line.
QString literalText(const QStringList& values, int position) {
    QString text = values.value(position);
    text.remove(QLatin1Char('\''));
    return text;
}

// "Name, Address, City, ST 12345" of a sample row, apostrophes removed.
QString vendorLine(const QString& row) {
    // Splits on the same commas as the insert does, so the positions agree. 'Acme','1 Main
    // St','','Springfield','IL','62701' gives "Acme, 1 Main St, Springfield, IL 62701".
    const QStringList values = row.split(QLatin1Char(','));
    return literalText(values, kName) + QStringLiteral(", ") + literalText(values, kAddress) +
           QStringLiteral(", ") + literalText(values, kCity) + QStringLiteral(", ") +
           literalText(values, kState) + QStringLiteral(" ") + literalText(values, kPostalCode);
}

// Prefers the connection's own errors, which are cleared before each insert, over the thrown
// error's description.
QString firstErrorText(const db::Connection& conn, const db::DbError& thrown) {
    return conn.errors().isEmpty() ? thrown.description() : conn.errors().first().description();
}

// Yes ends the whole load; No skips the duplicate row and goes on.
bool askEndAfterDuplicate(const QString& row) {
    return ui::msgBox(vendorLine(row) + QStringLiteral(" is already in the database.\n\n"
                                                       "Terminate the import..."),
                      ui::Buttons::YesNo, ui::Icon::Warning,
                      QStringLiteral("Warning")) == ui::Answer::Yes;
}

void showFailedStatement(const QString& error, const QString& sql) {
    ui::msgBox(QStringLiteral("Error \n-------------\n") + error + QStringLiteral("\n\n") + sql,
               ui::Buttons::Ok);
}

// rowNumber counts from 1, and added counts only the rows inserted before the stop.
void showLoadStopped(int rowNumber, int rowCount, const QString& row, int added) {
    ui::msgBox(QStringLiteral("The sample vendors could not all be loaded: row %1 of %2 (")
                       .arg(rowNumber)
                       .arg(rowCount) +
                   vendorLine(row) +
                   QStringLiteral(") failed again and the load was stopped.\n\n"
                                  "%1 new vendors were added before it.")
                       .arg(added),
               ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Notice..."));
}

void showLoaded(int added) {
    ui::msgBox(QStringLiteral("The vendor table has been updated with ") + QString::number(added) +
                   QStringLiteral(" new vendors.\nWhile every effort has been given to be sure "
                                  "that the information is correct, it is your responsibility "
                                  "to check for accuracy.\n\nAll vendors are preset to inactive, "
                                  "unapproved, and all turnarounds are set to 10 days."),
               ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Notice..."));
}

} // namespace

void Insert_Sample_Vendors() {
    reportErrors("frm_Main.Insert_Sample_Vendors", [&] {
        db::Connection& conn = hostdb::sharedConnection();
        const QStringList& rows = sampleVendorRows();
        int added = 0;
        // A row that failed for a reason other than a duplicate is tried once
        // more; starting the whole list again would ask about every row
        // already loaded, and a row that keeps failing would never end.
        int retried = -1;
        // i moves on only after a success or a skipped duplicate; after a first failure of any
        // other kind the same row comes round again. Row index 4 fails, retried becomes 4 and row
        // 4 runs again. A second failure finds retried == 4 and stops with "row 5 of N"; a success
        // moves on, and retried can no longer match.
        for (int i = 0; i < rows.size();) {
            const QString sql = SampleVendorSql::Insert_Sample_Vendor(rows[i]);
            // So that firstErrorText reads only this insert's errors.
            conn.clearErrors();
            try {
                conn.execute(sql);
            } catch (const db::DbError& e) {
                // A rejected statement is taken as a vendor already in the table.
                if (e.number() == db::err::StatementRejected) {
                    // Leaves the whole load, so no summary is shown.
                    if (askEndAfterDuplicate(rows[i]))
                        return;
                    ++i;
                    continue;
                }
                showFailedStatement(firstErrorText(conn, e), sql);
                if (retried == i) {
                    showLoadStopped(i + 1, int(rows.size()), rows[i], added);
                    return;
                }
                retried = i;
                continue;
            }
            ++added;
            ++i;
        }
        showLoaded(added);
    });
}

void mnuLoadVendors_Click() {
    reportErrors("frm_Main.mnuLoadVendors_Click", [&] {
        // With rows already there, Yes deletes them first, No loads on top of them, and Cancel
        // does nothing.
        const qint32 count = General::TableRowCount(QStringLiteral("ODQ_Vendors"));
        if (count > 0) {
            const ui::Answer answer = ui::msgBox(
                QStringLiteral("Delete the current list of %1 vendors first?").arg(count),
                ui::Buttons::YesNoCancel, ui::Icon::Information, QStringLiteral("Warning"));
            if (answer == ui::Answer::Cancel)
                return;
            // Loading on top of a list the user wanted gone would mix the two.
            if (answer == ui::Answer::Yes &&
                !General::RunOrTell(
                    hostdb::sharedConnection(), QStringLiteral("delete from qv.ODQ_Vendors"),
                    QStringLiteral("The database refused to delete the vendors:"),
                    QStringLiteral("No vendor has been deleted and none has been loaded.")))
                return;
        }
        Insert_Sample_Vendors();
    });
}

bool offersSampleVendors(int lcid) {
    return lcid == 1033 || lcid == 2058 || lcid == 4105;
}

// Has no reportErrors of its own; the load it starts reports its own failures.
void OfferSampleVendors() {
    if (!offersSampleVendors(appState().gLCID))
        return;
    if (ui::msgBox(QStringLiteral("Would you like to load the sample vendor list?"),
                   ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("Notice...")) == ui::Answer::Yes)
        Insert_Sample_Vendors();
}

} // namespace SampleVendors
