/*
 * Handles the screen's link buttons: picking a document file, opening the document or a web site
 * through the shell, and opening a map search for the address. Each handler runs its work inside
 * reportErrors with a named location.
 */
#include "MapService.h"
#include "VendorScreenShared.h"
#include "core/ErrorReporting.h"
#include "frm_Vendors.h"
#include "platform/ui/Ui.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QToolButton>

using namespace vendors::screen;

// ---------------------------------------------------------------- links

void frm_Vendors::cmdGetFilename_Click() {
    // A blank document box starts the dialog in the application's folder. If the dialog is
    // cancelled it returns an empty path, and nothing changes.
    reportErrors(location("cmdGetFilename_Click"), [&] {
        const QString current = txt_VendorDocument->text();
        const QString start =
            current.trimmed().isEmpty() ? QCoreApplication::applicationDirPath() : current;
        const QString picked = ui::getOpenFileName(
            QStringLiteral("Select vendor document"), start,
            QStringLiteral("All Files (*);;DOC Files(*.doc);;Excel Files (*.xls);;"
                           "PDF Files (*.pdf)"));
        if (picked.isEmpty())
            return;
        // setText does not emit textEdited, so the picked path is written to the record
        // explicitly.
        txt_VendorDocument->setText(picked);
        writeField(vendors::vendorField(QStringLiteral("VendorDocument")), txt_VendorDocument,
                   picked);
    });
}

// Text that is blank after trimming opens nothing.
void frm_Vendors::openTrimmed(const QString& text) {
    const QString target = text.trimmed();
    if (!target.isEmpty())
        ui::shellOpen(target);
}

void frm_Vendors::cmd_VisitVendor_Click() {
    reportErrors(prefixedLocation("cmd_VisitVendor_Click"),
                 [&] { openTrimmed(txt_VendorDocument->text()); });
}

void frm_Vendors::cmd_Explorer_1_Click() {
    reportErrors(prefixedLocation("cmd_Explorer_1_Click"),
                 [&] { openTrimmed(txt_AccreditorWebSite->text()); });
}

void frm_Vendors::cmd_Explorer_2_Click() {
    reportErrors(location("cmd_Explorer_2_Click"), [&] { openTrimmed(txt_ScopeWebSite->text()); });
}

void frm_Vendors::cmdGoogleMap_Click() {
    reportErrors(location("cmdGoogleMap_Click"), [&] {
        // The map search is built from the address, city, state, postal code and country. An empty
        // search opens nothing, and a failed shell open shows a notice.
        const QString search =
            vendors::mapSearchText({txt_Address->text(), txt_City->text(), stateText(),
                                    txt_PostalCode->text(), txt_Country->text()});
        if (search.isEmpty())
            return;
        if (!ui::shellOpen(vendors::mapSearchAddress(search)))
            ui::msgBox(QStringLiteral("Invalid web address"), ui::Buttons::Ok, ui::Icon::Warning,
                       QStringLiteral("Notice:"));
    });
}
