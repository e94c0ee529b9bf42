/*
 * Carries out the vendor screen's commands: add, edit, save, cancel and delete. Add and Edit only
 * set the flags, unlock the controls and change the screen state. Typing then writes into the row
 * set, and SaveVendor sends the pending row in one batch, re-sorts by name and goes back to Normal
 * through returnToNormal. Cancel and a failed delete drop the batch and return to a bookmarked
 * row. When a write fails because the row was changed elsewhere, the user is offered a reload,
 * which reopens the whole row set and finds the vendor again by its vTag.
 */
#include "DateBox.h"
#include "RecordsetListModel.h"
#include "StateList.h"
#include "VendorListCombo.h"
#include "VendorScreenShared.h"
#include "core/AppError.h"
#include "core/ChangedElsewhere.h"
#include "core/ErrorReporting.h"
#include "frm_Vendors.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/SqlText.h"
#include "hostdb/TableChecks.h"
#include "hostdb/Tags.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/GuardedWrite.h"
#include "platform/ui/OneAtATime.h"
#include "platform/ui/Ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace vendors::screen;

// ---------------------------------------------------------------- commands

void frm_Vendors::cmdAdd_Click() {
    // AddNewVendor reports its own errors under its own location as well.
    reportErrors(prefixedLocation("cmdAdd_Click"), [&] { AddNewVendor(); });
}

void frm_Vendors::AddNewVendor() {
    reportErrors(prefixedLocation("AddNewVendor"), [&] {
        // The flags are set before the new row exists, so that writeField accepts the key written
        // below.
        mAdding = true;
        mEditing = false;
        mRemembered.reset();
        // The shown vendor is remembered so that Cancel can return to it. With no current row,
        // nothing is remembered, and Cancel falls back to the first vendor.
        if (hasCurrentRow())
            mRemembered = mRs.bookmark();
        // The new row becomes current, and showRow then clears the controls for it.
        mRs.addNew();
        showRow();
        LockAllControls(false);
        tab_Vendors->setCurrentWidget(pnl_Vendor);
        // A new GUID becomes the key, in the hidden key box and in the row.
        const QString tag = General::CreateGUID();
        txt_vTag->setText(tag);
        writeField(vendors::vendorField(QStringLiteral("vTag")), txt_vTag, tag);
        SetScreenState(QStringLiteral("Add"));
    });
}

void frm_Vendors::cmdEdit_Click() {
    reportErrors(location("cmdEdit_Click"), [&] {
        // Without a row, there is nothing to edit.
        if (!hasCurrentRow())
            return;
        mAdding = false;
        mEditing = true;
        lbl_Status->setText(QStringLiteral("Edit: ") + cbo_Vendors->currentText());
        LockAllControls(false);
        SetScreenState(QStringLiteral("Edit"));
    });
}

void frm_Vendors::cmdUpdate_Click() {
    // The result is not needed here: every failure is already shown inside SaveVendor.
    SaveVendor();
}

// Save, step by step: the typed dates and the required fields, the batch
// write, the saved vendor shown in name order, and back to browsing.
bool frm_Vendors::SaveVendor() {
    // mSaving guards the save, so a save started while another is still writing returns false at
    // once.
    const ui::OneAtATime once(mSaving);
    if (!once)
        return false;
    // The checks stop at the first failure. A refused date is reported before any required field
    // is checked, and each check moves focus to the box at fault.
    if (!(mAdding || mEditing) || !hasCurrentRow() || !datesTaken() || !requiredFieldsFilled())
        return false;
    // Update stays disabled while writing and is enabled again only on failure.
    cmdUpdate->setEnabled(false);
    try {
        showSavedVendor(writeVendor());
        returnToNormal();
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (...) {
        // Nothing is lost: the screen stays in Add or Edit with the pending row.
        cmdUpdate->setEnabled(true);
        const std::exception_ptr failure = std::current_exception();
        // A row changed elsewhere gets the reload offer. Any other failure is shown as its
        // description.
        if (changedElsewhere(failure))
            vendorChangedElsewhere();
        else
            ui::msgBox(errorInfo(failure).description, ui::Buttons::Ok);
        return false;
    }
    return true;
}

bool frm_Vendors::datesTaken() {
    // The audit dates are checked first, then the contract dates. The first box that refuses its
    // text stops the loop, and the boxes after it are not committed.
    for (vendors::DateBox* box :
         {dt_AuditDate, dt_AuditValidThrough, dt_ContractStart, dt_ContractStop}) {
        if (box->commit())
            continue;
        // The contract dates are on the Blanket PO tab, and the audit dates are on the Quality
        // System tab.
        tab_Vendors->setCurrentWidget(
            box == dt_ContractStart || box == dt_ContractStop ? pnl_BlanketPO : pnl_QualitySystem);
        box->setFocus();
        return false;
    }
    return true;
}

bool frm_Vendors::changedElsewhere(const std::exception_ptr& failure) {
    try {
        // Rethrowing lets the type be tested: only a database error can mean the row was changed
        // elsewhere, and every other failure gives false.
        std::rethrow_exception(failure);
    } catch (const db::DbError& e) {
        return db::isChangedElsewhere(e);
    } catch (...) {
        return false;
    }
}

// The vendor's row is no longer what the screen read: nothing was written.
// Reloaded, the screen shows the vendor as stored now; kept, the edit stays
// for the user to cancel or to save again over the other change.
void frm_Vendors::vendorChangedElsewhere() {
    // The key is read before asking, because a reload replaces the row set.
    const QString vTag = mRs.value(QStringLiteral("vTag")).toString();
    if (ChangedElsewhere::offerReload(QStringLiteral("The vendor ") + shownName()))
        reloadVendors(vTag);
}

QString frm_Vendors::shownName() const {
    // The name as listed: in Edit the name box may hold a new one.
    const QString listed = cbo_Vendors->currentText();
    return listed.isEmpty() ? txt_Name->text() : listed;
}

void frm_Vendors::reloadVendors(const QString& vTag) {
    // The model is detached before the row set is replaced, so it never reads the old one.
    mAdding = false;
    mEditing = false;
    mListModel->setRecordset(nullptr);
    mRs.cancelBatch();
    mRs = hostdb::sharedConnection().openRecordset(vendors::vendorSelect());
    mListModel->setRecordset(&mRs);
    if (vendorCount() > 0) {
        mRs.moveFirst();
        // The vendor is found by its quoted key. When it is gone, or the key is empty, the first
        // vendor stays.
        if (!vTag.isEmpty() &&
            !mRs.find(QStringLiteral("vTag = '") + General::SQLSafe(vTag) + QLatin1Char('\'')))
            mRs.moveFirst();
    }
    refreshList();
    returnToNormal();
}

bool frm_Vendors::requireFilled(QWidget* box, const QString& text, const QString& caption) {
    // Text made only of spaces counts as empty. The Vendor tab is shown because every required box
    // is on it.
    if (!text.trimmed().isEmpty())
        return true;
    tab_Vendors->setCurrentWidget(pnl_Vendor);
    box->setFocus();
    ui::msgBox(QStringLiteral("Complete required ") + caption, ui::Buttons::Ok, ui::Icon::Error,
               QStringLiteral("Notice..."));
    return false;
}

bool frm_Vendors::requiredFieldsFilled() {
    // The order is name, address, city, postal code and state. The && chain stops at the first
    // empty box, so only one message appears.
    return requireFilled(txt_Name, txt_Name->text(), lbl_Name->text()) &&
           requireFilled(txt_Address, txt_Address->text(),
                         vendors::vendorField(QStringLiteral("Address")).label) &&
           requireFilled(txt_City, txt_City->text(),
                         vendors::vendorField(QStringLiteral("City")).label) &&
           requireFilled(txt_PostalCode, txt_PostalCode->text(), lbl_PostalCode->text()) &&
           requireFilled(stateControl(), stateText(), lbl_State->text());
}

db::Recordset::Bookmark frm_Vendors::writeVendor() {
    // The bookmark is taken before the write so that the written row can be found again after
    // sorting.
    const db::Recordset::Bookmark saved = mRs.bookmark();
    mRs.updateBatch();
    return saved;
}

void frm_Vendors::showSavedVendor(const db::Recordset::Bookmark& saved) {
    // In name order, the first vendor stays current when the saved bookmark is no longer in the
    // row set.
    mRs.setSort(QStringLiteral("Name ASC"));
    mRs.moveFirst();
    // The saved row itself, even where another vendor has the same name.
    if (mRs.hasBookmark(saved))
        mRs.setBookmark(saved);
    refreshList();
}

void frm_Vendors::returnToNormal() {
    // The flags are cleared before rowMoved runs, so the status shows the position and not
    // "Add..." or "Edit:".
    mAdding = false;
    mEditing = false;
    LockAllControls(true);
    SetScreenState(QStringLiteral("Normal"));
    rowMoved();
}

void frm_Vendors::cmdCancel_Click() {
    reportErrors(location("cmdCancel_Click"), [&] {
        // What was happening is captured before the flags are cleared below.
        const bool wasAdding = mAdding;
        std::optional<db::Recordset::Bookmark> edited;
        // The edited row's bookmark is taken before cancelBatch.
        if (!wasAdding && hasCurrentRow())
            edited = mRs.bookmark();
        mAdding = false;
        mEditing = false;
        if (mRs.isOpen() && vendorCount() > 0) {
            mRs.cancelBatch();
            // After Add the vendor that was shown before it comes back; after
            // Edit the vendor that was being edited stays.
            const std::optional<db::Recordset::Bookmark> back = wasAdding ? mRemembered : edited;
            // When the bookmark is no longer in the row set, the first vendor is shown.
            if (back && mRs.hasBookmark(*back))
                mRs.setBookmark(*back);
            else
                mRs.moveFirst();
        }
        refreshList();
        returnToNormal();
    });
}

void frm_Vendors::cmdDelete_Click() {
    reportErrors(prefixedLocation("cmdDelete_Click"), [&] {
        if (!hasCurrentRow())
            return;
        const QString tag = mRs.value(QStringLiteral("vTag")).toString();
        const QString name = txt_Name->text();
        // A vendor named in any work order, open or closed, is refused, and the user is told to
        // set it inactive instead.
        if (General::TableHasRecords(QStringLiteral("QV.ODQ_WorkOrders"),
                                     QStringLiteral("vTag = '") + General::SQLSafe(tag) +
                                         QStringLiteral("'"))) {
            ui::msgBox(QStringLiteral("This vendor cannot be deleted.\r\n") + name +
                           QStringLiteral(" is referenced in either open or closed work order "
                                          "records.\r\nSuggest that the vendor state be set to "
                                          "inactive."),
                       ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Notice"));
            return;
        }
        // Cancel is passed as the default answer, and only Ok goes on to delete.
        if (ui::msgBox(QStringLiteral("Really delete Vendor '") + name + QStringLiteral("'?"),
                       ui::Buttons::OkCancel, ui::Icon::Warning, QStringLiteral("Warning"),
                       ui::Answer::Cancel) != ui::Answer::Ok)
            return;

        // The bookmark lets a failed delete return to the same vendor.
        const db::Recordset::Bookmark doomed = mRs.bookmark();
        mRs.deleteCurrent();
        try {
            mRs.updateBatch();
        } catch (...) {
            // The vendor is still in the table, so it stays on the screen.
            mRs.cancelBatch();
            if (mRs.hasBookmark(doomed))
                mRs.setBookmark(doomed);
            rowMoved();
            // Any other failure is passed on to be reported after the screen is restored. A change
            // made elsewhere gets the reload offer instead.
            if (!changedElsewhere(std::current_exception()))
                throw;
            if (ChangedElsewhere::offerReload(QStringLiteral("The vendor ") + name))
                reloadVendors(tag);
            return;
        }
        // After a delete, the first vendor is shown. When none are left, the list selection is
        // cleared.
        mRs.moveFirst();
        refreshList();
        if (vendorCount() == 0)
            cbo_Vendors->setCurrentIndex(-1);
        returnToNormal();
    });
}
