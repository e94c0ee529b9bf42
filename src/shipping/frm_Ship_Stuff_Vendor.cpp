// The shipping screen's vendor panel: the vendor list, its filter and sort,
// the chosen vendor's references, and its notes, document, map and directions.

#include "ShipListModel.h"
#include "ShippingRules.h"
#include "ShippingSql.h"
#include "core/ErrorReporting.h"
#include "frm_Ship_Stuff.h"
#include "hostdb/SharedConnection.h"
#include "platform/Clock.h"
#include "platform/Twips.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"
#include "reports/frm_Notes.h"
#include "vendors/MapService.h"
#include "vendors/RecordsetListModel.h"
#include "vendors/VendorApproval.h"
#include "vendors/VendorListCombo.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace {

// Vendor list columns (the statement's result columns).
constexpr int kNameColumn = 0;
// Columns from this index on are hidden in the list but stay readable by name through vendorValue,
// so the list shows at most columns 0 to 7.
constexpr int kFirstHiddenColumn = 8;

// Builds the "frm_Ship_Stuff.<handler>" location passed to reportErrors, so an error names the
// handler it came from.
QString location(const char* handler) {
    return QStringLiteral("frm_Ship_Stuff.") + QLatin1String(handler);
}

} // namespace

void frm_Ship_Stuff::Populate_Vendors() {
    ui::BusyPointer busy;
    AppState& s = appState();
    // Binding makes the list choose its first row; that is no user's choice.
    mFiltering = true;
    // The guard clears mFiltering on every way out, including the early return for an empty list.
    const auto bound = qScopeGuard([&] { mFiltering = false; });
    s.gListSQL = ShippingSql::Populate_Vendors();
    // The model is unbound before rsVendors is replaced, so it never reads a recordset that is
    // being closed or reopened.
    mVendorModel->setRecordset(nullptr);
    rsVendors = hostdb::sharedConnection().openRecordset(s.gListSQL);
    // With no vendors the recordset is closed and the model stays unbound; vendorRow then returns
    // -1 because the recordset is not open.
    if (rsVendors.recordCount() == 0) {
        rsVendors.close();
        lb_Vendor->setCurrentIndex(-1);
        return;
    }
    rsVendors.detach();
    mVendorModel->setRecordset(&rsVendors);
    lb_Vendor->setModelColumn(kNameColumn);
    // Shows columns 0 up to 7, or fewer when the statement returns fewer fields.
    QList<int> shown;
    for (int c = 0; c < kFirstHiddenColumn && c < rsVendors.fieldCount(); ++c)
        shown << c;
    lb_Vendor->setShownColumns(shown);
    // Widths are given in twips and converted to pixels: 2500 for the name column, 1800 for column
    // 1 and 900 for each remaining shown column.
    lb_Vendor->setColumnWidth(0, Twips::toPixelsX(2500));
    lb_Vendor->setColumnWidth(1, Twips::toPixelsX(1800));
    // Turnaround and the Y flags stand centred under their heads.
    for (int c = 2; c < kFirstHiddenColumn; ++c) {
        lb_Vendor->setColumnWidth(c, Twips::toPixelsX(900));
        lb_Vendor->setColumnAlignment(c, Qt::AlignHCenter);
    }
    // After binding no vendor is chosen, so the vendor-dependent controls wait for a real choice.
    lb_Vendor->setCurrentIndex(-1);
}

// Returns the chosen list index as a recordset row. It returns -1 when the recordset is closed,
// when nothing is chosen, or when the index lies past the last record.
int frm_Ship_Stuff::vendorRow() const {
    if (!rsVendors.isOpen() || lb_Vendor->currentIndex() < 0 ||
        lb_Vendor->currentIndex() >= rsVendors.recordCount())
        return -1;
    return lb_Vendor->currentIndex();
}

bool frm_Ship_Stuff::vendorChosen() const {
    // A valid row is not enough; the displayed name must also be non-blank.
    return vendorRow() >= 0 && !lb_Vendor->currentText().trimmed().isEmpty();
}

// Reads one field of the chosen row by column name. It returns a null QVariant when no vendor is
// chosen or the column is absent, and toString turns that into the empty text the callers test
// for.
QVariant frm_Ship_Stuff::vendorValue(const QString& column) const {
    const int row = vendorRow();
    if (row < 0)
        return {};
    const int c = rsVendors.fieldIndex(column);
    return c < 0 ? QVariant() : rsVendors.valueAt(row, c);
}

void frm_Ship_Stuff::setVendorFilterBox(int index, bool checked) {
    // A box that changes runs its click handler, as the user's click would.
    chk_VendorFilter[index]->setChecked(checked);
}

void frm_Ship_Stuff::chkFilter_Click() {
    reportErrors(location("chkFilter_Click"), [&] {
        // Repaints stay off while the boxes and filter change, and the guard turns them back on
        // even if a step throws.
        lb_Vendor->setUpdatesEnabled(false);
        const auto resume = qScopeGuard([&] { lb_Vendor->setUpdatesEnabled(true); });
        if (chkFilter->isChecked()) {
            SetFilter();
        } else {
            // Turning filtering off clears the recordset filter and unchecks all four boxes, each
            // of which runs its own handler. SetFilter is then applied with every box off.
            if (rsVendors.isOpen())
                rsVendors.setFilter(QString());
            for (int i = 0; i < 4; ++i)
                setVendorFilterBox(i, false);
            SetFilter();
        }
        // The four boxes are visible only while filtering is on.
        for (QCheckBox* box : chk_VendorFilter)
            box->setVisible(chkFilter->isChecked());
        if (lb_Vendor->isVisible())
            lb_Vendor->setFocus();
    });
}

void frm_Ship_Stuff::chk_VendorFilter_Click() {
    reportErrors(QStringLiteral("Sendaway.frm_Ship_Stuff.chk_VendorFilter_Click"),
                 [&] { SetFilter(); });
}

void frm_Ship_Stuff::SetFilter() {
    const QString filter = ShippingRules::VendorFilterText(
        chk_VendorFilter[0]->isChecked(), chk_VendorFilter[1]->isChecked(),
        chk_VendorFilter[2]->isChecked(), chk_VendorFilter[3]->isChecked());
    // The vendor label, the approval label and the buttons are reset before anything else, so they
    // never describe a vendor the new filter may hide. This reset happens even when no recordset
    // is open.
    lbl_TurnAround->setText(QStringLiteral("Turnaround:"));
    lbl_Approval->hide();
    for (QToolButton* b : {cmd_GetRMA, cmd_VendorWEB, cmd_VendorMap, cmd_SetBackDate})
        b->setEnabled(false);
    if (!rsVendors.isOpen())
        return;
    mFiltering = true;
    const auto done = qScopeGuard([&] { mFiltering = false; });
    // The filter is cleared first, so an empty filter text leaves every row shown.
    rsVendors.setFilter(QString());
    if (!filter.isEmpty())
        rsVendors.setFilter(filter);
    mVendorModel->refresh();
    // After refiltering no vendor is chosen. mFiltering is cleared before Vendor_Change so that
    // call is not treated as part of the binding.
    lb_Vendor->setCurrentIndex(-1);
    mFiltering = false;
    Vendor_Change();
    if (lb_Vendor->isVisible())
        lb_Vendor->setFocus();
}

void frm_Ship_Stuff::lb_Vendor_HeadClick(int column) {
    reportErrors(location("lb_Vendor_HeadClick"), [&] {
        if (!rsVendors.isOpen() || column < 0 || column >= rsVendors.fieldCount())
            return;
        ui::BusyPointer busy;
        // Clicking the same column again toggles the direction, and a new column starts ascending.
        // For example, the first click on column 1 gives ascending because the column differs from
        // mLastSortCol, the second gives " DESC" and the third gives ascending again.
        bool descending = !rsVendors.sort().contains(QLatin1String(" DESC"));
        if (column != mLastSortCol)
            descending = false;
        // The chosen vendor's vTag is saved before sorting, because its row number will change.
        const QVariant chosen = vendorValue(QStringLiteral("vTag"));
        // The field name is bracketed so that names with spaces, such as "RMA Req", sort as one
        // field.
        rsVendors.setSort(QLatin1Char('[') + rsVendors.field(column).name + QLatin1Char(']') +
                          (descending ? QStringLiteral(" DESC") : QString()));
        mSortDescending = descending;
        mFiltering = true;
        mVendorModel->refresh();
        // The chosen vendor stays chosen in its new place.
        int row = -1;
        const int tagColumn = rsVendors.fieldIndex(QStringLiteral("vTag"));
        // Searches every row for the saved vTag. If no vendor was chosen or no row matches, row
        // stays -1 and the selection is cleared.
        for (int r = 0; !chosen.isNull() && r < rsVendors.recordCount(); ++r)
            if (rsVendors.valueAt(r, tagColumn) == chosen)
                row = r;
        lb_Vendor->setCurrentIndex(row);
        mFiltering = false;
        // Remembered so that the next click on the same column toggles the direction.
        mLastSortCol = column;
    });
}

void frm_Ship_Stuff::Vendor_Change() {
    // Does nothing when no vendor is chosen, which leaves the state that SetFilter reset in place.
    if (lb_Vendor->currentText().trimmed().isEmpty() || vendorRow() < 0)
        return;
    // While mLoading is set, the control changes below come from loading a vendor, not from the
    // user.
    mLoading = true;
    cmd_VendorMap->setEnabled(true);
    // The chosen vendor's vTag is kept on the list as its "tag" property.
    lb_Vendor->setProperty("tag", vendorValue(QStringLiteral("vTag")));
    ck_CreditCard->setChecked(false);
    const QString contract = vendorValue(QStringLiteral("ContractNumber")).toString();
    // A vendor with a contract number gets that number as a locked PO, with Get PO disabled and
    // Blanket checked. Otherwise the PO box is emptied and made editable, and Blanket is cleared
    // and disabled.
    if (!contract.isEmpty()) {
        tb_POnumber->setText(contract);
        tb_POnumber->setReadOnly(true);
        cmd_GetPO->setEnabled(false);
        chkBlanket->setChecked(true);
        chkBlanket->setEnabled(true);
    } else {
        tb_POnumber->clear();
        tb_POnumber->setReadOnly(false);
        cmd_GetPO->setEnabled(true);
        chkBlanket->setChecked(false);
        chkBlanket->setEnabled(false);
    }
    const qint32 required = appState().gRequiredColor;
    // The RMA colour is used only when "RMA Req" is exactly "Y". gRequiredColor holds red in its
    // low byte, then green, then blue, so 0x00FF8000 gives QColor(0, 128, 255).
    mShipModel->setRmaColour(
        vendorValue(QStringLiteral("RMA Req")).toString() == QLatin1String("Y")
            ? QColor(required & 0xFF, (required >> 8) & 0xFF, (required >> 16) & 0xFF)
            : QColor(Qt::white));
    mLoading = false;
    // The buttons are set only after mLoading is cleared.
    applyVendorButtons();
}

void frm_Ship_Stuff::applyVendorButtons() {
    if (vendorRow() < 0)
        return;
    cmd_VendorMap->setEnabled(true);
    const QString turnaround = vendorValue(QStringLiteral("TurnAround")).toString();
    // A turnaround of "0" or an empty one counts as unknown and disables the back-date button; a
    // turnaround of "5" shows "Turnaround: 5 days".
    if (turnaround != QLatin1String("0") && !turnaround.isEmpty()) {
        cmd_SetBackDate->setEnabled(true);
        lbl_TurnAround->setText(QStringLiteral("Turnaround: ") + turnaround +
                                QStringLiteral(" days"));
    } else {
        cmd_SetBackDate->setEnabled(false);
        lbl_TurnAround->setText(QStringLiteral("Turnaround: unknown"));
    }
    // Each of these buttons is enabled only when its field is non-empty, and the document button's
    // tooltip shows the target it will open.
    cmd_GetRMA->setEnabled(!vendorValue(QStringLiteral("RMAhotline")).toString().isEmpty());
    cmd_VendorNotes->setEnabled(!vendorValue(QStringLiteral("VendorNotes")).toString().isEmpty());
    const QString document = vendorValue(QStringLiteral("VendorDocument")).toString();
    cmd_VendorWEB->setEnabled(!document.isEmpty());
    cmd_VendorWEB->setToolTip(document);
    showVendorApproval();
}

void frm_Ship_Stuff::showVendorApproval() {
    // The label is hidden first, so it stays hidden when the vendor has no approval row or the
    // query fails.
    lbl_Approval->hide();
    reportErrors(location("showVendorApproval"), [&] {
        db::Recordset rs = hostdb::sharedConnection().openRecordset(
            ShippingSql::VendorApproval(vendorValue(QStringLiteral("vTag")).toString()));
        if (rs.eof())
            return;
        // Field 0 is read as the approved flag and field 1 as the valid-through date, and the
        // state is judged against today's date.
        const QDate validThrough = VendorApproval::dayOf(rs.value(1));
        const VendorApproval::State state =
            VendorApproval::on(rs.value(0).toBool(), validThrough, Clock::today());
        const QString text = VendorApproval::text(state, validThrough);
        lbl_Approval->setText(text);
        // The label is shown only when the approval state yields text.
        lbl_Approval->setVisible(!text.isEmpty());
    });
}

void frm_Ship_Stuff::cmd_VendorNotes_Click() {
    reportErrors(location("cmd_VendorNotes_Click"), [&] {
        const QString notes = vendorValue(QStringLiteral("VendorNotes")).toString();
        if (!notes.isEmpty())
            frm_Notes::showNotes(this, QStringLiteral("Vendor Notes..."), notes);
    });
}

void frm_Ship_Stuff::openTarget(const QString& target) {
    // A target the shell cannot open produces a warning rather than an error.
    if (!ui::shellOpen(target))
        ui::msgBox(QStringLiteral("Invalid web address"), ui::Buttons::Ok, ui::Icon::Warning,
                   QStringLiteral("Notice:"));
}

void frm_Ship_Stuff::cmd_VendorWEB_Click() {
    reportErrors(location("cmd_VendorWEB_Click"), [&] {
        // Without a chosen vendor, the focus goes back to the list instead.
        if (!vendorChosen()) {
            lb_Vendor->setFocus();
            return;
        }
        const QString document = vendorValue(QStringLiteral("VendorDocument")).toString();
        if (!document.isEmpty())
            openTarget(document);
    });
}

void frm_Ship_Stuff::cmd_VendorMap_Click() {
    reportErrors(location("cmd_VendorMap_Click"), [&] {
        // The map menu opens just below the button's lower-left corner.
        mnuPopupMaps->popup(cmd_VendorMap->mapToGlobal(QPoint(0, cmd_VendorMap->height())));
    });
}

void frm_Ship_Stuff::mnuVendorMAp_Click() {
    reportErrors(location("mnuVendorMAp_Click"), [&] {
        const QString address = vendorValue(QStringLiteral("address")).toString();
        // Requires a chosen vendor with a non-blank street address; city, state and postal code
        // may be empty.
        if (!vendorChosen() || address.trimmed().isEmpty()) {
            lb_Vendor->setFocus();
            return;
        }
        // The map query built from the vendor's address is appended to the map service address.
        openTarget(
            vendors::mapServiceAddress() +
            ShippingRules::VendorMapQuery({address, vendorValue(QStringLiteral("city")).toString(),
                                           vendorValue(QStringLiteral("state")).toString(),
                                           vendorValue(QStringLiteral("PostalCode")).toString()}));
    });
}

void frm_Ship_Stuff::mnuDirToVendor_Click() {
    reportErrors(location("mnuDirToVendor_Click"), [&] {
        const AppState& s = appState();
        const QString address = vendorValue(QStringLiteral("address")).toString();
        // Directions also need the user's own street address from the options.
        if (!vendorChosen() || address.trimmed().isEmpty() ||
            s.gOpt_UserAddress.trimmed().isEmpty()) {
            lb_Vendor->setFocus();
            return;
        }
        // The route runs from the user's address to the vendor's address.
        openTarget(
            vendors::mapServiceAddress() +
            ShippingRules::DirectionsQuery(
                {s.gOpt_UserAddress, s.gOpt_UserCity, s.gOpt_UserState, s.gOpt_UserPostalCode},
                {address, vendorValue(QStringLiteral("city")).toString(),
                 vendorValue(QStringLiteral("state")).toString(),
                 vendorValue(QStringLiteral("PostalCode")).toString()}));
    });
}
