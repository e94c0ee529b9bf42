// The shipping screen's references panel, the save of a shipment, "Ship
// More" and the shipping reports.

#include "ShipListModel.h"
#include "ShipmentSave.h"
#include "ShippingRules.h"
#include "ShippingSql.h"
#include "core/ErrorReporting.h"
#include "frm_Ship_Stuff.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/Tags.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/ui/OneAtATime.h"
#include "platform/ui/Ui.h"
#include "vendors/VendorListCombo.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs the shipping screen's references panel, the save of a shipment, and what follows it.
// cmd_SaveRecord_Click commits any open edit, checks the list and vendor, and asks about missing
// references, cost and RMA. It then sets mShipped and stops Timer1, and loops over shipment() and
// ShipmentSave::save, retrying with the next numbers while the user agrees. On success the form
// locks, leaving only Reports and Ship Another. cmd_ShipAnother_Click unlocks it and re-applies
// the rule states. mShipped is shared with Timer1_Timer and the remove-item handler.
const QString kSaveLocation = QStringLiteral("Sendaway.frm_Shipping.cmd_SaveRecord_Click");
const QString kWarningTitle = QStringLiteral("Warning...");

QString location(const char* handler) {
    return QStringLiteral("frm_Ship_Stuff.") + QLatin1String(handler);
}

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// True only when the user answers OK.
bool proceed(const QString& question) {
    return ui::msgBox(question, ui::Buttons::OkCancel, ui::Icon::Information, kWarningTitle) ==
           ui::Answer::Ok;
}

// Returns one question for the missing references, or an empty string when neither is missing,
// which the caller takes as nothing to ask.
QString referencesQuestion(bool noWorkOrder, bool noPo) {
    if (noWorkOrder && noPo)
        return QStringLiteral(
            "Both the PO Number and Work Order number are missing. Proceed anyway?");
    if (noWorkOrder)
        return QStringLiteral("The Work Order Number is missing. Proceed anyway?");
    if (noPo)
        return QStringLiteral("The PO Number is missing. Proceed anyway?");
    return {};
}

// Same shape as referencesQuestion: the combined question when both are missing, otherwise one of
// the single ones.
QString costAndRmaQuestion(bool noCost, bool noRma) {
    if (noCost && noRma)
        return QStringLiteral(
            "Neither the RMA number or service cost has been entered. Proceed anyway?");
    if (noCost)
        return QStringLiteral("No service cost information has been entered. Proceed anyway?");
    if (noRma)
        return QStringLiteral("The RMA number is missing. Proceed anyway?");
    return {};
}

// A cell holds either the QDate the calendar or acceptCell stored, or raw text, which is parsed
// with the user's locale.
QDate dateOf(const QVariant& cell) {
    if (cell.metaType().id() == QMetaType::QDate)
        return cell.toDate();
    return ShippingRules::ReadTypedDate(cell.toString(), Locale::userLocale());
}

// An invalid colour restores the style's standard palette and turns off auto-fill, which undoes a
// flash.
void setButtonColour(QToolButton* button, const QColor& colour) {
    QPalette p = button->palette();
    if (colour.isValid())
        p.setColor(QPalette::Button, colour);
    else
        p = button->style()->standardPalette();
    button->setAutoFillBackground(colour.isValid());
    button->setPalette(p);
}

} // namespace

QString frm_Ship_Stuff::nextNumber(const QString& query) const {
    ui::BusyPointer busy;
    db::Recordset rs = hostdb::sharedConnection().openRecordset(query);
    // Passes the first column of the first record, or a null QVariant when the query returns no
    // rows, to ShippingRules::NextNumber.
    return ShippingRules::NextNumber(rs.eof() ? QVariant() : rs.value(0));
}

void frm_Ship_Stuff::cmd_GetWO_Click() {
    reportErrors(QStringLiteral("GetWO_Click"), [&] {
        // The number is also remembered as a proposal, so proposals() can later tell whether the
        // user kept it.
        mProposedWorkOrder = nextNumber(ShippingSql::cmd_GetWO_MaxQuery());
        tb_WorkOrder->setText(mProposedWorkOrder);
        tb_WorkOrder->setFocus();
        // Moves the focus on from the number box once it is filled.
        focusNextChild();
    });
}

void frm_Ship_Stuff::cmd_GetPO_Click() {
    reportErrors(location("cmd_GetPO_Click"), [&] {
        mProposedPo = nextNumber(ShippingSql::cmd_GetPO_MaxQuery());
        tb_POnumber->setText(mProposedPo);
        tb_POnumber->setFocus();
        focusNextChild();
    });
}

void frm_Ship_Stuff::setPoLocked(bool locked) {
    tb_POnumber->setReadOnly(locked);
    cmd_GetPO->setEnabled(!locked);
}

// The two boxes exclude each other; whichever the user clicked decides the
// end state, so the other one is changed without running its handler.
void frm_Ship_Stuff::chkBlanket_Click() {
    // Clicks made while the form is loading are ignored.
    reportErrors(location("chkBlanket_Click"), [&] {
        if (mLoading)
            return;
        {
            const QSignalBlocker quiet(ck_CreditCard);
            ck_CreditCard->setChecked(false);
        }
        const QString contract = vendorValue(QStringLiteral("ContractNumber")).toString();
        // Checking with a vendor contract puts the contract number in the PO box and locks it.
        // Checking without a contract quietly unchecks the box again. Unchecking clears the PO box
        // and unlocks it.
        if (chkBlanket->isChecked() && !contract.isEmpty()) {
            tb_POnumber->setText(contract);
            setPoLocked(true);
            return;
        }
        if (chkBlanket->isChecked()) {
            const QSignalBlocker quiet(chkBlanket);
            chkBlanket->setChecked(false);
        }
        tb_POnumber->clear();
        setPoLocked(false);
    });
}

void frm_Ship_Stuff::ck_CreditCard_Click() {
    reportErrors(QStringLiteral("ck_CreditCard_Click"), [&] {
        const QString number = appState().gOpt_CreditCardNumber;
        // Checking quietly unchecks the blanket box, puts the configured card number in the PO box
        // and locks it.
        if (ck_CreditCard->isChecked()) {
            ui::doEvents();
            {
                const QSignalBlocker quiet(chkBlanket);
                chkBlanket->setChecked(false);
            }
            tb_POnumber->setText(number);
            setPoLocked(true);
            return;
        }
        // Unchecking clears the PO box and makes it editable again.
        tb_POnumber->clear();
        tb_POnumber->setReadOnly(false);
        cmd_GetPO->setEnabled(!isBlank(number));
    });
}

void frm_Ship_Stuff::cmd_GetRMA_Click() {
    reportErrors(location("cmd_GetRMA_Click"), [&] {
        if (!vendorChosen()) {
            lb_Vendor->setFocus();
            return;
        }
        QString hotline = vendorValue(QStringLiteral("RMAhotline")).toString();
        if (hotline.isEmpty())
            hotline = vendorValue(QStringLiteral("Companyphone")).toString();
        hotline = hotline.toLower().trimmed();
        if (hotline.isEmpty()) {
            ui::msgBox(QStringLiteral("Please call ") +
                           vendorValue(QStringLiteral("Name")).toString() +
                           QStringLiteral(" for an RMA number"),
                       ui::Buttons::Ok, ui::Icon::Information);
        } else if (hotline.startsWith(QLatin1String("http:")) ||
                   hotline.startsWith(QLatin1String("https:")) ||
                   hotline.startsWith(QLatin1String("www."))) {
            if (ui::msgBox(QStringLiteral("Visit RMA web site now"), ui::Buttons::OkCancel,
                           ui::Icon::Question) == ui::Answer::Ok)
                ui::shellOpen(hotline);
        } else {
            ui::msgBox(QStringLiteral("Please call ") + hotline +
                           QStringLiteral(" for an RMA number"),
                       ui::Buttons::Ok, ui::Icon::Information);
        }
    });
}

void frm_Ship_Stuff::cmd_SetBackDate_Click() {
    reportErrors(location("cmd_SetBackDate_Click"), [&] {
        AppState& s = appState();
        // Sets every row's return date from today, the vendor's turnaround and the non-working
        // days, replacing any dates typed. A missing turnaround reads as 0 through toInt.
        const int turnaround = vendorValue(QStringLiteral("TurnAround")).toInt();
        const QDate back = ShippingRules::ReturnDate(Clock::today(), turnaround, s.gNonWorkDays);
        for (ShipListRow& row : s.gShipList)
            row[ShipListModel::ReturnDate] = back;
        Grid->setFocus();
        mShipModel->rebind();
    });
}

// Blocks for 250 ms while the button shows the colour, then restores the normal look.
void frm_Ship_Stuff::flashSaveButton(const QColor& colour) {
    setButtonColour(cmd_SaveRecord, colour);
    cmd_SaveRecord->repaint();
    ui::pause(250);
    setButtonColour(cmd_SaveRecord, QColor());
}

void frm_Ship_Stuff::cmd_SaveRecord_Click() {
    // A second click while a save runs (clicks queued behind the first, or
    // let in by a question's wait) ships nothing more.
    const ui::OneAtATime once(mSaving);
    if (!once)
        return;
    // Stays disabled for the whole save. The guard below gives it back through Timer1_Timer unless
    // the shipment went out.
    cmd_SaveRecord->setEnabled(false);
    // A save that stopped leaves Ship as the ready timer would have it.
    const auto done = qScopeGuard([&] {
        if (!mShipped)
            Timer1_Timer();
    });
    AppState& s = appState();
    // What the clipboard and the message get when the save fails.
    QString message;
    try {
        // Alt+S ships without the focus leaving a cell being edited; a value
        // the cell refuses stops the save, and the user corrects it first.
        if (!commitGridEdit())
            return;
        if (s.gShipList.isEmpty()) {
            ui::msgBox(QStringLiteral("Select one or more items first..."), ui::Buttons::Ok,
                       ui::Icon::Information, QStringLiteral("Warning"));
            tb_AssetNumber->setFocus();
            return;
        }
        if (!vendorChosen()) {
            ui::msgBox(QStringLiteral("Select the vendor..."), ui::Buttons::Ok,
                       ui::Icon::Information, QStringLiteral("Warning"));
            return;
        }
        const QString references =
            referencesQuestion(isBlank(tb_WorkOrder->text()), isBlank(tb_POnumber->text()));
        if (!references.isEmpty() && !proceed(references))
            return;
        // The RMA cells are joined, so "no RMA" means every row's RMA is blank.
        QString rmas;
        for (const ShipListRow& row : s.gShipList)
            rmas += row.value(ShipListModel::Rma).toString();
        // Exact zero, for example when every cost cell is still "0.00".
        const QString costAndRma = costAndRmaQuestion(totalCost() == 0, isBlank(rmas));
        if (!costAndRma.isEmpty()) {
            message = costAndRma;
            if (!proceed(costAndRma))
                return;
        }

        // Set before the save so that Timer1_Timer and item removal keep Save and the list as they
        // are. The timer is also stopped.
        mShipped = true;
        Timer1->stop();
        ui::doEvents();

        // Each pass rebuilds the Shipment from the form, so numbers that takeNextNumbers put into
        // the boxes are the ones saved. Only a written result leaves the loop; a declined number
        // or any other result ends in backToReady.
        for (;;) {
            const ShippingSql::Shipment sh = shipment();
            message = ShippingSql::cmd_SaveRecord_Batch(sh);
            const ShipmentSave::Result saved =
                ShipmentSave::save(hostdb::sharedConnection(), sh, proposals());
            if (saved.kind == ShipmentSave::Result::Kind::Written)
                break;
            if (saved.kind == ShipmentSave::Result::Kind::NumberTaken && takeNextNumbers(saved))
                continue;
            tellNotShipped(saved);
            backToReady();
            return;
        }

        // After a successful write, everything is locked except Reports and Ship Another.
        flashSaveButton(QColor(Qt::green));
        cmd_SaveRecord->setEnabled(false);
        setAllControlsEnabled(false);
        cmd_Reports->setEnabled(true);
        cmd_SaveRecord->hide();
        cmd_ShipAnother->show();
        cmd_ShipAnother->setEnabled(true);
        if (mMain.showMetrics)
            mMain.showMetrics();
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (...) {
        shipFailed(message, std::current_exception());
    }
}

// A proposal the user has since changed is not passed on. For example, a proposed "1043" edited to
// "1044" is left out. The PO proposal is also left out while the box is locked by the blanket or
// credit card box.
ShipmentSave::Proposals frm_Ship_Stuff::proposals() const {
    ShipmentSave::Proposals p;
    // A proposal the user has since changed is a number the user typed.
    if (!mProposedWorkOrder.isEmpty() && tb_WorkOrder->text() == mProposedWorkOrder)
        p.workOrderNumber = mProposedWorkOrder;
    if (!mProposedPo.isEmpty() && tb_POnumber->text() == mProposedPo && !tb_POnumber->isReadOnly())
        p.poNumber = mProposedPo;
    return p;
}

// Writes one line per number that another shipment took, then asks once; two lines give the plural
// question. Cancel returns false and leaves the boxes as they were; OK writes the next numbers
// into the boxes and the proposals.
bool frm_Ship_Stuff::takeNextNumbers(const ShipmentSave::Result& saved) {
    QStringList lines;
    if (!saved.nextWorkOrder.isEmpty())
        lines << QStringLiteral("Another shipment took the work order number %1 meanwhile; the "
                                "next one is %2.")
                     .arg(tb_WorkOrder->text(), saved.nextWorkOrder);
    if (!saved.nextPo.isEmpty())
        lines << QStringLiteral("Another shipment took the PO number %1 meanwhile; the next one "
                                "is %2.")
                     .arg(tb_POnumber->text(), saved.nextPo);
    lines << (lines.size() > 1 ? QStringLiteral("Ship with the next numbers?")
                               : QStringLiteral("Ship with the next number?"));
    if (ui::msgBox(lines.join(QStringLiteral("\n\n")), ui::Buttons::OkCancel, ui::Icon::Question,
                   kWarningTitle) != ui::Answer::Ok)
        return false;
    if (!saved.nextWorkOrder.isEmpty()) {
        tb_WorkOrder->setText(saved.nextWorkOrder);
        mProposedWorkOrder = saved.nextWorkOrder;
    }
    if (!saved.nextPo.isEmpty()) {
        tb_POnumber->setText(saved.nextPo);
        mProposedPo = saved.nextPo;
    }
    return true;
}

void frm_Ship_Stuff::tellNotShipped(const ShipmentSave::Result& saved) {
    // Only ItemsOut and Busy get a message. NumberTaken has already been handled by
    // takeNextNumbers, and Written needs none.
    switch (saved.kind) {
    case ShipmentSave::Result::Kind::ItemsOut:
        ui::msgBox(QStringLiteral("These items went out with another shipment meanwhile:\n\n") +
                       saved.itemsOut.join(QStringLiteral(", ")) +
                       QStringLiteral("\n\nNothing has been shipped. Take them off the list "
                                      "(select the row and press Delete) and ship the rest."),
                   ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Warning"));
        break;
    case ShipmentSave::Result::Kind::Busy:
        ui::msgBox(QStringLiteral("Another workstation kept the database busy, so nothing has "
                                  "been shipped. Try again in a moment.\n\n") +
                       saved.reason,
                   ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Warning"));
        break;
    case ShipmentSave::Result::Kind::NumberTaken:
    case ShipmentSave::Result::Kind::Written:
        break;
    }
}

// Clears mShipped, restarts the 150 ms ready timer and re-evaluates Save at once instead of
// waiting for the first tick.
void frm_Ship_Stuff::backToReady() {
    mShipped = false;
    Timer1->start(150);
    Timer1_Timer();
}

ShippingSql::Shipment frm_Ship_Stuff::shipment() const {
    const AppState& s = appState();
    ShippingSql::Shipment sh;
    sh.workOrderNumber = tb_WorkOrder->text();
    sh.poNumber = tb_POnumber->text();
    sh.shipDate = Clock::today();
    const QString separator = Locale::dateSeparator(Locale::userLocale());
    // Uses the first character of the locale's date separator, or '/' when the locale gives none.
    sh.dateSeparator = separator.isEmpty() ? QLatin1Char('/') : separator.at(0);
    sh.vTag = vendorValue(QStringLiteral("vTag")).toString();
    sh.blanket = chkBlanket->isChecked();
    sh.creditCard = ck_CreditCard->isChecked();
    sh.shippingNotes = ShippingNotes->toPlainText();
    // Takes the caption of the checked calibration-type option; if none is checked, the caption is
    // left empty.
    for (QRadioButton* option : opt_CalType)
        if (option->isChecked())
            sh.calTypeCaption = option->text();
    // Copies the eight service-request boxes in index order.
    for (int k = 0; k < 8; ++k)
        sh.serviceRequests[size_t(k)] = chkServType[k]->isChecked();
    sh.manual = ck_Accessories[0]->isChecked();
    sh.powerCord = ck_Accessories[1]->isChecked();
    sh.other1 = Included_1->text();
    sh.other2 = Included_2->text();
    sh.other3 = Included_3->text();
    for (const ShipListRow& row : s.gShipList) {
        ShippingSql::ShipmentItem item;
        // Each call makes a new GUID for every item, so a retry in the save loop writes new wTags.
        item.wTag = General::CreateGUID();
        item.mTag = row.value(ShipListModel::Mtag).toString();
        item.costCenter = row.value(ShipListModel::CostCenter).toString();
        item.quotedCost = ShipListModel::costOf(row.value(ShipListModel::Cost));
        item.expRtnDate = dateOf(row.value(ShipListModel::ReturnDate));
        item.rma = row.value(ShipListModel::Rma).toString();
        item.assetNumber = row.value(ShipListModel::Asset).toString();
        sh.items << item;
    }
    sh.updateStatusOnOut = s.gOpt_UpdateStatusOn_Out;
    sh.statusField = s.gOpt_StatusField;
    sh.phraseOut = s.gOpt_Phrase_Out;
    sh.segregate = s.gSegregate;
    return sh;
}

// Flashes the button red and disables Reports. The clipboard is cleared before the message is put
// on it. The message box is shown before the error is reported.
void frm_Ship_Stuff::shipFailed(const QString& message, std::exception_ptr error) {
    flashSaveButton(QColor(Qt::red));
    cmd_Reports->setEnabled(false);
    ui::setClipboardText(QString());
    ui::setClipboardText(message);
    ui::msgBox(message, ui::Buttons::Ok);
    reportError(kSaveLocation, error);
}

// Touches only buttons, line edits, plain text edits, combo boxes and tables; labels and other
// widgets keep their state. Errors raised while toggling are ignored.
void frm_Ship_Stuff::setAllControlsEnabled(bool enabled) {
    ignoreErrors([&] {
        const QList<QWidget*> controls = findChildren<QWidget*>();
        for (QWidget* w : controls) {
            if (w->inherits("QAbstractButton") || w->inherits("QLineEdit") ||
                w->inherits("QPlainTextEdit") || w->inherits("QComboBox") ||
                w->inherits("QTableView"))
                w->setEnabled(enabled);
        }
    });
}

void frm_Ship_Stuff::applyRuleStates() {
    // The credit card box is usable only with a configured card number. An option with a blank
    // caption is disabled. Get PO follows the PO box's lock, and the blanket box needs a vendor
    // contract.
    ck_CreditCard->setEnabled(!isBlank(appState().gOpt_CreditCardNumber));
    for (QRadioButton* option : opt_CalType)
        option->setEnabled(!isBlank(option->text()));
    cmd_GetPO->setEnabled(!tb_POnumber->isReadOnly());
    chkBlanket->setEnabled(!vendorValue(QStringLiteral("ContractNumber")).toString().isEmpty());
    applyVendorButtons();
}

void frm_Ship_Stuff::cmd_ShipAnother_Click() {
    reportErrors(location("cmd_ShipAnother_Click"), [&] {
        if (appState().gShipList.isEmpty())
            return;
        // The list is emptied and the form unlocked before applyRuleStates, so the rules get the
        // last word on what stays disabled.
        emptyList();
        mShipped = false;
        setAllControlsEnabled(true);
        // Enabling everything must not make usable what the rules keep off.
        applyRuleStates();
        cmd_Reports->setEnabled(false);
        cmd_SaveRecord->show();
        cmd_SaveRecord->setEnabled(false);
        cmd_ShipAnother->hide();
        cmd_ShipAnother->setEnabled(false);
        ShippingNotes->clear();
        // A PO locked by the blanket or credit card box keeps its number for the next shipment.
        if (!tb_POnumber->isReadOnly())
            tb_POnumber->clear();
        tb_WorkOrder->clear();
        for (QLineEdit* box : {Included_1, Included_2, Included_3})
            box->clear();
        for (QCheckBox* box : ck_Accessories)
            box->setChecked(false);
        tb_AssetNumber->setFocus();
        ui::doEvents();
        // Restarts the ready timer that the save stopped.
        Timer1->start(150);
    });
}

void frm_Ship_Stuff::cmd_Reports_Click() {
    reportErrors(location("cmd_Reports_Click"), [&] {
        AppState& s = appState();
        const QDir folder(s.gReportDir);
        // Reports need a set, existing folder that holds at least one odq_rt*.rpt file. Otherwise
        // Reports is disabled after the notice.
        const bool none = s.gReportDir.trimmed().isEmpty() || !folder.exists() ||
                          folder.entryList({QStringLiteral("odq_rt*.rpt")}, QDir::Files).isEmpty();
        if (none) {
            ui::msgBox(QStringLiteral("There are no ODQ reports available. See the manual about "
                                      "this type of report."),
                       ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Notice"));
            cmd_Reports->setEnabled(false);
            return;
        }
        QStringList mtags;
        for (const ShipListRow& row : s.gShipList)
            mtags << row.value(ShipListModel::Mtag).toString();
        // The report selection is built from the Mtags of the rows on the list.
        s.gReportSelection = ShippingRules::ReportSelection(mtags);
        s.gFromShipping = true;
        // gFromShipping is true only while the reports screen is being opened. A missing callback
        // counts as not opened.
        const bool opened = mMain.openShippingReports &&
                            mMain.openShippingReports(QStringLiteral("Shipping Reports"));
        s.gFromShipping = false;
        if (!opened)
            ui::msgBox(QStringLiteral("The shipping reports cannot be shown: the report template "
                                      "screen is not available."),
                       ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Notice"));
    });
}
