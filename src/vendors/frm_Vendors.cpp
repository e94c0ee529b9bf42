/*
 * Builds the vendor screen, loads every vendor into one row set, and keeps the controls, the
 * drop-down list and the status line in step with the row set's current row. Form_Load opens the
 * row set, hands it to the list model and shows the first vendor. After that, each move of the row
 * set goes through rowMoved, which fills the bound controls, selects the matching list entry and
 * rewrites the status. Typed changes reach the row set through writeField, which the mShowing,
 * mAdding and mEditing flags gate. Closing runs Form_QueryUnload and then Form_Unload, which
 * detaches the list model before the row set is closed.
 */
#include "frm_Vendors.h"

#include "DateBox.h"
#include "InternetCheck.h"
#include "RecordsetListModel.h"
#include "StateList.h"
#include "VendorListCombo.h"
#include "VendorPictures.h"
#include "VendorScreenShared.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "core/WindowMetrics.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/WindowPlacement.h"
#include "platform/Twips.h"
#include "platform/ui/Ui.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using vendors::EntryRule;
using vendors::VendorControl;
using vendors::VendorField;
using vendors::VendorTab;
using namespace vendors::screen;

// The list model is given this screen as its parent, and it is pointed at mRs later, in Form_Load.
frm_Vendors::frm_Vendors(QWidget* parent, std::function<void(bool)> lockMenu)
    : ui::Screen(parent), mListModel(new vendors::RecordsetListModel(this)),
      mLockMenu(std::move(lockMenu)) {
    setObjectName(QStringLiteral("frm_Vendors"));
    setWindowTitle(QStringLiteral("Vendors..."));
    setSizeGripEnabled(true);
    // The widgets must exist first, because Form_Load reaches the buttons, the tab widget and the
    // list directly.
    buildScreen();
    Form_Load();
}

frm_Vendors::~frm_Vendors() {
    // The list model reads the row set; it must not outlive it.
    mListModel->setRecordset(nullptr);
}

QWidget* frm_Vendors::control(const QString& column) const {
    // The column name is matched without regard to case, and the first binding found wins, so
    // "contactname_2" finds the same box as "ContactName_2".
    for (const Binding& b : mBindings)
        if (b.field.column.compare(column, Qt::CaseInsensitive) == 0)
            return b.widget;
    return nullptr;
}

// ---------------------------------------------------------------- loading

void frm_Vendors::Form_Load() {
    reportErrors(location("Form_Load"), [&] {
        // mLoading and the busy cursor stay on until the first showEvent clears them.
        mLoading = true;
        ui::setBusy(true);
        lbl_Status->clear();

        // A user level of "0" makes the screen look-only: Add, Edit and Delete are disabled here,
        // and the same flag keeps Edit and Delete off below.
        mLookOnly = appState().gUserLevel == QLatin1String("0");
        if (mLookOnly) {
            cmdAdd->setEnabled(false);
            cmdEdit->setEnabled(false);
            cmdDelete->setEnabled(false);
        }

        applyPictures();
        // 10410 by 7400 twips, which at 15 twips per pixel (96 dots per inch) is about 694 by 493
        // pixels.
        resize(Twips::toPixels(10410, 7400));
        General::CenterForm(*this);

        mRs = hostdb::sharedConnection().openRecordset(vendors::vendorSelect());

        applyLocale();
        // The screen starts in Normal, with everything locked until Add or Edit.
        LockAllControls(true);
        tab_Vendors->setCurrentWidget(pnl_Vendor);

        // Without a connection, the buttons that open web pages and the map are hidden.
        if (!vendors::InternetConnectionExists()) {
            cmd_VisitVendor->hide();
            cmdGoogleMap->hide();
        }

        // The model reads mRs through this pointer, so every path that closes or replaces mRs sets
        // it back to null first.
        mListModel->setRecordset(&mRs);
        const int nameColumn = mListModel->columnOf(QStringLiteral("Name"));
        const int cityColumn = mListModel->columnOf(QStringLiteral("City"));
        const int stateColumn = mListModel->columnOf(QStringLiteral("State"));
        // The closed list shows the name, while the drop-down shows name, city and state.
        cbo_Vendors->setModelColumn(nameColumn);
        cbo_Vendors->setShownColumns({nameColumn, cityColumn, stateColumn});
        // Elsewhere the form calls the state a region; the header follows it,
        // and sorting still goes by the column itself.
        mListModel->setCaption(stateColumn,
                               mUsEnglish ? QStringLiteral("State") : QStringLiteral("Region"));

        // With vendors present, the first one is shown and the status reads "1 of N". With none,
        // showRow still runs and fills every bound control with an empty value.
        if (vendorCount() > 0) {
            mRs.moveFirst();
            selectCurrentInList();
            showRow();
            cmdEdit->setEnabled(!mLookOnly);
            cmdDelete->setEnabled(!mLookOnly);
            lbl_Status->setText(QStringLiteral("1 of ") + QString::number(vendorCount()));
        } else {
            showRow();
        }

        // The callback is optional and is called only when one was given.
        if (mLockMenu)
            mLockMenu(false);
        SetScreenState(QStringLiteral("Normal"));
        // The list's base and button colours are both set to kListColor.
        QPalette cyan = cbo_Vendors->palette();
        cyan.setColor(QPalette::Base, kListColor);
        cyan.setColor(QPalette::Button, kListColor);
        cbo_Vendors->setPalette(cyan);
    });
}

// Only the first show ends loading. The list is placed again on every show, because the City box's
// position is known only while it is visible.
void frm_Vendors::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!mActivated) {
        mActivated = true;
        mLoading = false;
        ui::setBusy(false);
    }
    placeNameList();
}

void frm_Vendors::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // A failure while placing the list on resize is swallowed, not reported.
    ignoreErrors([&] { placeNameList(); });
}

// The list reaches from its left edge to the right edge of the City box.
void frm_Vendors::placeNameList() {
    // Positions mapped from a hidden box are not meaningful, so nothing is done until it shows.
    if (!txt_City->isVisible())
        return;
    // Activating the layout first makes the geometry current before it is mapped.
    if (QLayout* l = layout())
        l->activate();
    // For example, City's right edge at x=400 and the list's left at x=120 give a width of 280.
    // When City ends left of the list, the width is left as it was.
    const int cityRight = txt_City->mapTo(this, QPoint(txt_City->width(), 0)).x();
    const int listLeft = mNameArea->mapTo(this, QPoint(0, 0)).x();
    if (cityRight > listLeft)
        mNameArea->setFixedWidth(cityRight - listLeft);
}

// ---------------------------------------------------------------- rows

int frm_Vendors::vendorCount() const {
    // A closed row set counts as holding no vendors.
    return mRs.isOpen() ? mRs.recordCount() : 0;
}

bool frm_Vendors::hasCurrentRow() const {
    // Positions start at 1, so zero or less is taken as no current row.
    return mRs.isOpen() && mRs.absolutePosition() > 0;
}

// The third of twelve vendors gives "3 of 12". There is no text without a row.
QString frm_Vendors::positionText() const {
    if (!hasCurrentRow() || vendorCount() == 0)
        return QString();
    return QString::number(mRs.absolutePosition()) + QStringLiteral(" of ") +
           QString::number(vendorCount());
}

QWidget* frm_Vendors::stateControl() const {
    // US English uses the state list, and other locales use the plain text box.
    return mUsEnglish ? static_cast<QWidget*>(lb_State) : static_cast<QWidget*>(txt_State);
}

QString frm_Vendors::stateText() const {
    return mUsEnglish ? lb_State->state() : txt_State->text();
}

void frm_Vendors::showRow() {
    const bool row = hasCurrentRow();
    // While mShowing is set, writeField ignores the change notifications that filling the controls
    // raises, so showing a row never writes it back.
    mShowing = true;
    for (const Binding& b : mBindings) {
        // Without a row, every control gets a null value: empty text, an unchecked box and a null
        // date.
        const QVariant value = row ? mRs.value(b.field.column) : QVariant();
        const QString text = value.isNull() ? QString() : value.toString();
        // The custom controls are tried before the plain Qt boxes, so each one takes its own
        // setter.
        if (auto* list = qobject_cast<vendors::StateList*>(b.widget))
            list->showState(text);
        else if (auto* date = qobject_cast<vendors::DateBox*>(b.widget))
            date->setDate(value);
        else if (auto* check = qobject_cast<QCheckBox*>(b.widget))
            check->setChecked(!value.isNull() && value.toBool());
        else if (auto* notes = qobject_cast<QPlainTextEdit*>(b.widget))
            notes->setPlainText(text);
        else if (auto* edit = qobject_cast<QLineEdit*>(b.widget))
            edit->setText(text);
    }
    mShowing = false;
    // Starts the turnaround count for the row just shown.
    showMeasuredTurnaround();
}

void frm_Vendors::selectCurrentInList() {
    mSyncList = true;
    // List entries follow row set positions one to one, so position 3 selects index 2. With no
    // row, -1 clears the selection.
    cbo_Vendors->setCurrentIndex(hasCurrentRow() ? mRs.absolutePosition() - 1 : -1);
    mSyncList = false;
}

void frm_Vendors::refreshList() {
    mSyncList = true;
    // The refresh is marked as coming from the row set. The selection is then set again from the
    // current row.
    mListModel->refresh();
    mSyncList = false;
    selectCurrentInList();
}

// What follows every move of the row set.
void frm_Vendors::rowMoved() {
    // The status comes last because in Edit it reads the list's current text, which the step
    // before has just set.
    showRow();
    selectCurrentInList();
    updateStatus();
}

void frm_Vendors::updateStatus() {
    // The status reads "Add...", "Edit: " followed by the listed name, or the position, such as "3
    // of 12".
    if (mAdding)
        lbl_Status->setText(QStringLiteral("Add..."));
    else if (mEditing)
        lbl_Status->setText(QStringLiteral("Edit: ") + cbo_Vendors->currentText());
    else
        lbl_Status->setText(positionText());
}

void frm_Vendors::writeField(const VendorField& field, QWidget* widget, const QVariant& value) {
    // Writes are ignored while a row is being shown, outside Add and Edit, and without a current
    // row.
    if (mShowing || !(mAdding || mEditing) || !hasCurrentRow())
        return;
    reportErrors(QStringLiteral("frm_Vendors.") + widget->objectName() + QStringLiteral("_Change"),
                 [&] {
                     // An empty string is stored as null, so clearing a box clears the column.
                     // Other values, such as a check box's bool, are stored as given.
                     const bool emptyText =
                         value.metaType().id() == QMetaType::QString && value.toString().isEmpty();
                     mRs.setValue(field.column, emptyText ? QVariant() : value);
                 });
}

void frm_Vendors::setFlag(QCheckBox* box, bool checked) {
    box->setChecked(checked);
    // The new state is written to the column of every binding that uses this box.
    for (const Binding& b : mBindings)
        if (b.widget == box)
            writeField(b.field, box, checked);
}

bool frm_Vendors::rowChangedInEdit() const {
    // Only Edit counts, so a vendor being added never prompts a question. It counts once the row
    // is in edit mode or already marked Modified.
    if (!mEditing || !hasCurrentRow())
        return false;
    return mRs.editMode() != db::Recordset::EditMode::None ||
           mRs.status() == db::Recordset::RowStatus::Modified;
}

// ---------------------------------------------------------------- closing

bool frm_Vendors::Form_QueryUnload() {
    return reportErrors(prefixedLocation("Form_QueryUnload"), true, [&] {
        // A date still being typed is taken, or refused, before the question
        // (a vendor being added is dropped whole).
        if (mEditing && !datesTaken())
            return false;
        // With no vendors, or nothing changed, the screen closes without asking.
        if (vendorCount() == 0 || !rowChangedInEdit())
            return true;
        const ui::Answer answer =
            ui::msgBox(QStringLiteral("Save changes first?"), ui::Buttons::YesNoCancel,
                       ui::Icon::Warning, QStringLiteral("Warning"));
        if (answer == ui::Answer::Cancel)
            return false;
        if (answer == ui::Answer::Yes) {
            // Moving focus on makes the current box lose focus, which runs its leave handling (for
            // example, filling an empty turnaround with 0) before the save.
            focusNextChild();
            // A save that could not be done keeps the screen open, with
            // everything the user typed.
            return SaveVendor();
        }
        // No: the screen closes, and Form_Unload drops the pending changes.
        return true;
    });
}

void frm_Vendors::Form_Unload() {
    ignoreErrors([&] {
        // Pending changes of Add or Edit are dropped before the row set closes.
        if (mRs.isOpen() && (mAdding || mEditing))
            mRs.cancelBatch();
        mListModel->setRecordset(nullptr);
        mRs.close();
    });
    ui::setBusy(false);
    // Runs even when a failure above was swallowed.
    General::SaveWindowMetrics(*this);
}

void frm_Vendors::reject() {
    // A refused close keeps the screen open, and Form_Unload is not run.
    if (!Form_QueryUnload())
        return;
    Form_Unload();
    QDialog::reject();
}
