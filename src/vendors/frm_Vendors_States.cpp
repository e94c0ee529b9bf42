/*
 * Switches the screen between browsing ("normal") and the add and edit modes. LockAllControls
 * walks mBindings, making each bound widget read-only or disabled and recolouring it.
 * SetScreenState swaps the vendor picker for the name box and Add/Edit for Save/Cancel, enables
 * the buttons to match, and marks required fields.
 */
#include "DateBox.h"
#include "StateList.h"
#include "VendorListCombo.h"
#include "VendorScreenShared.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "frm_Vendors.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using vendors::VendorControl;
using namespace vendors::screen;

// ---------------------------------------------------------------- states

void frm_Vendors::LockAllControls(bool locked) {
    // Fields marked Hidden are skipped. Check boxes are only disabled and keep their colour; the
    // other kinds also get the locked or unlocked background.
    reportErrors(location("LockAllControls"), [&] {
        const QColor back = locked ? kLockedColor : kUnlockedColor;
        for (const Binding& b : mBindings) {
            if (b.field.control == VendorControl::Hidden)
                continue;
            if (auto* list = qobject_cast<vendors::StateList*>(b.widget)) {
                list->setLocked(locked);
                setBackground(list, back);
            } else if (auto* date = qobject_cast<vendors::DateBox*>(b.widget)) {
                date->setEnabled(!locked);
                setBackground(date, back);
            } else if (auto* check = qobject_cast<QCheckBox*>(b.widget)) {
                check->setEnabled(!locked);
            } else if (auto* notes = qobject_cast<QPlainTextEdit*>(b.widget)) {
                notes->setReadOnly(locked);
                setBackground(notes, back);
            } else if (auto* edit = qobject_cast<QLineEdit*>(b.widget)) {
                edit->setReadOnly(locked);
                setBackground(edit, back);
            }
        }
    });
}

void frm_Vendors::SetScreenState(const QString& action) {
    reportErrors(location("SetScreenState"), [&] {
        // The action is matched case-insensitively. Any word other than normal, add or edit
        // changes nothing.
        const QString a = action.toLower();
        const bool normal = a == QLatin1String("normal");
        const bool adding = a == QLatin1String("add");
        const bool editing = a == QLatin1String("edit");
        if (!normal && !adding && !editing)
            return;
        // Edit and Delete are enabled only when at least one vendor exists and mLookOnly is not
        // set.
        const bool any = vendorCount() > 0;

        cbo_Vendors->setVisible(normal);
        txt_Name->setVisible(!normal);
        cmdAdd->setVisible(normal);
        cmdAdd->setEnabled(!mLookOnly);
        cmdEdit->setVisible(normal);
        cmdDelete->setVisible(normal);
        cmdEdit->setEnabled(normal && any && !mLookOnly);
        cmdDelete->setEnabled(normal && any && !mLookOnly);
        cmdUpdate->setVisible(!normal);
        // The caption is Save when adding and Update when editing. The button always starts
        // disabled here.
        cmdUpdate->setText(adding ? QStringLiteral("Save") : QStringLiteral("Update"));
        cmdUpdate->setEnabled(false);
        cmdCancel->setVisible(!normal);
        cmdCancel->setEnabled(!normal);
        cmdGetFilename->setEnabled(!normal);
        const QList<QCheckBox*> flags = {chk_VendorActive, chk_VendorApproved, chk_VendorAccredited,
                                         chk_OEM, chk_RMArequired};
        for (QCheckBox* flag : flags)
            flag->setEnabled(!normal);

        // Browsing locks both state controls. With no vendors, the flags are cleared while
        // mShowing is raised, the same guard the notes handler checks. The Vendor tab is brought
        // to the front.
        if (normal) {
            lb_State->setLocked(true);
            txt_State->setReadOnly(true);
            if (!any) {
                mShowing = true;
                for (QCheckBox* flag : flags)
                    flag->setChecked(false);
                mShowing = false;
            }
            tab_Vendors->setCurrentWidget(pnl_Vendor);
        } else {
            // In add and edit modes, the state, name, address, city and postal code fields take
            // the gRequiredColor background.
            const QColor required = fromColorRef(appState().gRequiredColor);
            lb_State->setLocked(false);
            txt_State->setReadOnly(false);
            setBackground(stateControl(), required);
            for (QWidget* box :
                 {static_cast<QWidget*>(txt_Name), static_cast<QWidget*>(txt_Address),
                  static_cast<QWidget*>(txt_City), static_cast<QWidget*>(txt_PostalCode)})
                setBackground(box, required);
            // A new vendor starts active, with every other flag cleared. Editing puts focus on the
            // name box instead.
            if (adding) {
                setFlag(chk_VendorActive, true);
                for (QCheckBox* flag :
                     {chk_VendorApproved, chk_VendorAccredited, chk_OEM, chk_RMArequired})
                    setFlag(flag, false);
            } else {
                txt_Name->setFocus();
            }
        }
        updateStatus();
    });
}
