// The shipping screen's item list: the grid over gShipList, adding items by
// asset number with its refusals, the cells' rules, the date picker, clearing
// the list and the ready timer.

#include "ItemsOut.h"
#include "ShipListDelegate.h"
#include "ShipListModel.h"
#include "ShippingRules.h"
#include "ShippingSql.h"
#include "core/ErrorReporting.h"
#include "frm_Ship_Stuff.h"
#include "hostdb/Assets.h"
#include "hostdb/FieldTitles.h"
#include "hostdb/Lookups.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/SqlText.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/Twips.h"
#include "platform/TypedText.h"
#include "platform/db/Connection.h"
#include "platform/ui/Ui.h"
#include "vendors/VendorListCombo.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// Keeps the shipping screen's item list, the shared appState().gShipList, in step with its grid.
// Init_Grid wires the model and delegate to cellRefusal and acceptCell. Typed asset numbers go
// through cmd_Enter_Click and addTypedAsset, and the return date can also be picked in the popup
// calendar. Each change to gShipList is followed by mShipModel->rebind() so the grid shows the
// list again. Timer1_Timer enables Save only when a vendor is chosen, the list has rows and
// nothing has been shipped yet. eventFilter routes the asset box's Return and F2–F5 keys and the
// calendar's keys and focus loss to the handlers here.
QString location(const char* handler) {
    return QStringLiteral("frm_Ship_Stuff.") + QLatin1String(handler);
}

// Error location used when cmd_Enter_Click reports a failure.
const QString kEnterLocation = QStringLiteral("frm_Ship_Stuff.cmd_Enter_Click");

// Both the main Return key and the keypad Enter count as confirming, for the asset box and for the
// calendar.
bool isReturn(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

void frm_Ship_Stuff::setWidth(int column, int twips) {
    Grid->setColumnWidth(column, Twips::toPixelsX(twips));
}

// Captions and cell hooks are set before gShipList is cleared and rebound, so the empty grid
// already has its headers. The fixed widths set here are then replaced by AutoSetWidth's content
// sizing.
void frm_Ship_Stuff::Init_Grid() {
    reportErrors(QStringLiteral("frmTarnick.Init_Grid_Columns"), [&] {
        const QString pad = QStringLiteral("  ");
        auto title = [&](const char* field) {
            // Field titles come from form 7, each led by two spaces of padding.
            return pad + General::GetFldTitle(QString::fromLatin1(field), 7);
        };
        // The caption order must match the column order newRow fills: asset, the three I42xx
        // fields, RMA, cost, return date, cost center and Mtag.
        mShipModel->setCaptions({title("4201"), title("4202"), title("4203"), title("4206"),
                                 pad + QStringLiteral("RMA"), pad + QStringLiteral("Cost"),
                                 pad + QStringLiteral("Exp Return Date"),
                                 pad + QStringLiteral("Cost Center"),
                                 pad + QStringLiteral("Mtag")});
        mShipModel->setCostCenterEditable(appState().gOpt_CostCenterEdit);
        // The model passes each edited value to acceptCell before storing it, and acceptCell may
        // replace the value with its converted form.
        mShipModel->setValidator(
            [this](int column, QVariant& value) { return acceptCell(column, value); });
        // The grid's delegate is taken to be a ShipListDelegate. While a cell is being edited, it
        // uses cellRefusal's message to refuse text.
        static_cast<ShipListDelegate*>(Grid->itemDelegate())
            ->setCheck([this](const QModelIndex& cell, const QString& text) {
                return cellRefusal(cell.column(), text);
            });
        for (int c = 0; c < ShipListModel::Count; ++c)
            setWidth(c, 1150);
        setWidth(ShipListModel::ReturnDate, 2300);
        // Mtag stays in each row for the save and the reports, but the user never sees it.
        Grid->setColumnHidden(ShipListModel::Mtag, true);
        appState().gShipList.clear();
        mShipModel->rebind();
        AutoSetWidth();
    });
}

// Columns are first sized to their content. RMA, Cost and the return date are then set to 1800
// twips, so cells that start empty or open an editor still have room.
void frm_Ship_Stuff::AutoSetWidth() {
    Grid->resizeColumnsToContents();
    for (int c : {ShipListModel::Rma, ShipListModel::Cost, ShipListModel::ReturnDate})
        setWidth(c, 1800);
}

// Builds the UUT list from the assets listed now, with an empty string as the value given to
// reportErrors for the error case.
QString frm_Ship_Stuff::UUT_List() const {
    return reportErrors(QStringLiteral("frm_RunTime.UUT_List"), QString(),
                        [&] { return ShippingSql::UUT_List(ItemsOut::ListedAssets()); });
}

// Blocks for ms milliseconds. The repaint puts the text on screen before ui::pause, and the label
// hides again when the pause ends.
void frm_Ship_Stuff::showWarning(const QString& text, int ms) {
    lbl_Warning->setText(text);
    lbl_Warning->show();
    lbl_Warning->repaint();
    Q_EMIT warningShown(text, ms);
    ui::pause(ms);
    lbl_Warning->hide();
}

// The cost center source option names a column. A name starting with "I" or "i" is read from the
// segregate's inventory table by asset (I4201). Any other name is read from locationTable by Mtag,
// on rows where L2815 is '1'.
QString frm_Ship_Stuff::costCenterOf(const QString& asset, const QString& mtag,
                                     const QString& locationTable) const {
    const AppState& s = appState();
    const QString source = s.gOpt_CostCenterSource.trimmed();
    QString value;
    if (!source.isEmpty()) {
        if (source.at(0).toUpper() == QLatin1Char('I'))
            value = General::Get_Column(s.gSegregate + QStringLiteral(".inventory"), source,
                                        QStringLiteral("I4201 = ") + General::SQLQuoted(asset));
        else
            value = General::Get_Column(locationTable, source,
                                        QStringLiteral("Mtag = ") + General::SQLQuoted(mtag) +
                                            QStringLiteral(" and L2815 = '1'"));
    }
    // A blank lookup falls back to the default option only when that default is not blank;
    // otherwise the fetched value is returned as it is.
    if (value.trimmed().isEmpty() && !s.gOpt_CostCenterDefault.trimmed().isEmpty())
        value = s.gOpt_CostCenterDefault;
    return value;
}

ShipListRow frm_Ship_Stuff::newRow(const QString& asset, const QString& i4202, const QString& i4203,
                                   const QString& i4206, const QString& mtag,
                                   const QDate& returnDate, const QString& costCenter) const {
    // The RMA starts empty and the cost starts at "0.00", in the same order as the grid's columns.
    return {asset,      i4202,      i4203, i4206, QString(), QStringLiteral("0.00"),
            returnDate, costCenter, mtag};
}

void frm_Ship_Stuff::cmd_Enter_Click() {
    reportErrors(kEnterLocation, [&] {
        AppState& s = appState();
        if (tb_AssetNumber->text().trimmed().isEmpty()) {
            tb_AssetNumber->setFocus();
            return;
        }
        // Rows added before a failure stay in the list, and the grid shows them.
        const auto rebind = qScopeGuard([&] { mShipModel->rebind(); });
        // Holds the assets already on the list plus each one added during this entry, so a number
        // pasted twice is refused the second time.
        ShippingSql::ItemExclusion listed;
        listed.listedAssets = ItemsOut::ListedAssets();
        s.gListKey.clear();
        s.gListRow.clear();

        QStringList notFound;
        // Handles a comma-separated paste. For example, "A1, ,A2" gives the pieces "A1" and "A2",
        // and the blank piece is skipped.
        for (const QString& raw : tb_AssetNumber->text().trimmed().split(QLatin1Char(','))) {
            const QString piece = raw.trimmed();
            if (piece.isEmpty())
                continue;
            // The checks run in order: already out, already listed, unknown, then the database
            // query. Each refusal warns (and blocks for the pause) and then goes on to the next
            // piece.
            if (ItemsOut::IsOut(s.gSegregate, piece)) {
                showWarning(mAssetTitle + QStringLiteral(" '") + piece +
                                QStringLiteral("' is already out."),
                            1300);
                tb_AssetNumber->selectAll();
                continue;
            }
            if (listed.isListed(piece)) {
                showWarning(mAssetTitle + QStringLiteral(" '") + piece +
                                QStringLiteral("' already on the list"),
                            1000);
                tb_AssetNumber->selectAll();
                continue;
            }
            // Unknown numbers are not warned about one by one; they are gathered and reported
            // together after the loop.
            if (General::ValidAsset(piece) == 0) {
                notFound << piece;
                continue;
            }
            // Only a row that was really appended is recorded, so a failed query does not block a
            // later copy of the same number.
            if (addTypedAsset(piece))
                listed.listedAssets << piece;
        }
        // The widths are laid out once for the whole entry (below): measuring
        // every row again after each of many pasted numbers made a long paste
        // take seconds.
        mShipModel->rebind();

        if (!notFound.isEmpty()) {
            // The unknown numbers are put back in the box and selected for correction. For
            // example, "X9, Y7" gets the plural message.
            tb_AssetNumber->setText(notFound.join(QStringLiteral(", ")));
            showWarning(notFound.size() > 1
                            ? QStringLiteral("The assets listed above cannot be located")
                            : QStringLiteral("The asset listed above cannot be located"),
                        2500);
            tb_AssetNumber->setSelection(0, tb_AssetNumber->text().size());
        } else {
            tb_AssetNumber->clear();
        }
        AutoSetWidth();
        tb_AssetNumber->setFocus();
    });
}

// Zero records shows a warning. More than one record adds nothing and shows nothing. Exactly one
// record appends a row whose return date is ten days from today and whose cost center comes from
// qv.Location.
bool frm_Ship_Stuff::addTypedAsset(const QString& piece) {
    const AppState& s = appState();
    db::Recordset rs = hostdb::sharedConnection().openRecordset(
        ShippingSql::cmd_Enter_ItemQuery(s.gSegregate, piece));
    const int count = rs.recordCount();
    if (count == 0) {
        tb_AssetNumber->selectAll();
        showWarning(QStringLiteral("Asset \"") + piece + QStringLiteral("\" not found"), 1000);
        return false;
    }
    if (count > 1)
        return false;
    auto text = [&](const char* column) {
        return rs.value(QString::fromLatin1(column)).toString();
    };
    const QString mtag = text("mtag");
    appState().gShipList << newRow(piece, text("I4202"), text("I4203"), text("I4206"), mtag,
                                   Clock::today().addDays(10),
                                   costCenterOf(piece, mtag, QStringLiteral("qv.Location")));
    cmd_ClearUUT->setEnabled(true);
    return true;
}

// Returns the message that refuses the text, or an empty string to accept it. Only Cost and the
// return date are checked; every other column accepts any text.
QString frm_Ship_Stuff::cellRefusal(int column, const QString& text) const {
    if (column == ShipListModel::Cost) {
        // An emptied cell is no cost.
        if (TypedText::readAmount(text, Locale::userLocale()).isRefused())
            return TypedText::notANumber(QStringLiteral("Cost"), text);
        return {};
    }
    if (column != ShipListModel::ReturnDate)
        return {};
    const QDate date = ShippingRules::ReadTypedDate(text, Locale::userLocale());
    if (!date.isValid())
        return QStringLiteral("The date is not valid.");
    // Today itself is accepted; only earlier dates are refused.
    if (date < Clock::today())
        return QStringLiteral("The Promise date cannot be before today.");
    return {};
}

// What the list holds for a value the cell's check took: the return date as
// a date, the cost as a plain number ("12.50", whatever the locale it was
// typed in; an emptied cell is no cost).
bool frm_Ship_Stuff::acceptCell(int column, QVariant& value) {
    // A QDate, such as the one the calendar stores through setData, is kept as it is, without the
    // past-date check that typed text gets.
    if (value.metaType().id() == QMetaType::QDate)
        return true;
    const QString text = value.toString();
    if (!cellRefusal(column, text).isEmpty())
        return false;
    if (column == ShipListModel::ReturnDate) {
        value = ShippingRules::ReadTypedDate(text, Locale::userLocale());
    } else if (column == ShipListModel::Cost) {
        const TypedText::Number amount = TypedText::readAmount(text, Locale::userLocale());
        // For example, "12,50" typed in a comma locale reads as 12.5 and is stored through
        // costText. An emptied cell has no value and becomes 0.
        value = ShipListModel::costText(amount.isValue() ? amount.value : 0);
    }
    return true;
}

// When the current cell is on the asset or description columns (up to I4206), the whole row is
// selected. On the later, editable columns only the cell is selected.
void frm_Ship_Stuff::selectMarker() {
    const QModelIndex current = Grid->currentIndex();
    if (!current.isValid())
        return;
    const bool wholeRow = current.column() <= ShipListModel::I4206;
    Grid->setSelectionBehavior(wholeRow ? QAbstractItemView::SelectRows
                                        : QAbstractItemView::SelectItems);
    Grid->selectionModel()->select(
        current, QItemSelectionModel::ClearAndSelect |
                     (wholeRow ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
}

// Opens only for the return-date column. The cell is made current first because Calendar_KeyPress
// writes the chosen date to the current index.
void frm_Ship_Stuff::Grid_ButtonClick(const QModelIndex& cell) {
    reportErrors(location("Grid_ButtonClick"), [&] {
        if (!cell.isValid() || cell.column() != ShipListModel::ReturnDate)
            return;
        Grid->setCurrentIndex(cell);
        const QVariant value = appState().gShipList.value(cell.row()).value(cell.column());
        const QDate today = Clock::today();
        Calendar->setMinimumDate(today);
        // The stored date is preselected only if the cell holds a valid QDate; typed text or an
        // invalid date starts the calendar at today.
        Calendar->setSelectedDate(
            value.metaType().id() == QMetaType::QDate && value.toDate().isValid() ? value.toDate()
                                                                                  : today);
        placeCalendar();
        Calendar->show();
        Calendar->raise();
        Calendar->setFocus();
    });
}

// adjustSize runs first so the calendar's width and height are known. It is then placed one pixel
// below the current cell, with viewport coordinates mapped into the form, and pulled left or up as
// needed to stay inside the form.
void frm_Ship_Stuff::placeCalendar() {
    const QRect cell = Grid->visualRect(Grid->currentIndex());
    Calendar->adjustSize();
    QPoint at = Grid->viewport()->mapTo(this, cell.bottomLeft() + QPoint(0, 1));
    at.setX(qMin(at.x(), width() - Calendar->width()));
    at.setY(qMin(at.y(), height() - Calendar->height()));
    Calendar->move(at);
}

bool frm_Ship_Stuff::Calendar_KeyPress(QKeyEvent& key) {
    const bool enter = isReturn(key);
    const bool escape = key.key() == Qt::Key_Escape;
    // Keys with no text, such as the arrows, return false so the calendar handles them itself.
    // Every other key is consumed by returning true.
    if (!enter && !escape && key.text().isEmpty())
        return false; // moving in the month is the calendar's own business
    reportErrors(QStringLiteral("frm_Check_Out.Calendar_KeyPress"), [&] {
        // Enter with a past date gives a notice and closes the calendar without storing anything.
        if (enter) {
            const QDate chosen = Calendar->selectedDate();
            if (chosen < Clock::today()) {
                ui::msgBox(QStringLiteral("Promise date cannot be before today"), ui::Buttons::Ok,
                           ui::Icon::Warning, QStringLiteral("Notice"));
                Calendar->hide();
                return;
            }
            // Stores through the model, so the date reaches acceptCell and gShipList.
            mShipModel->setData(Grid->currentIndex(), chosen);
            Calendar->hide();
            AutoSetWidth();
        } else if (escape) {
            Calendar->hide();
        }
        // Any other key with text only moves the focus to the grid. The focus-out handling in
        // eventFilter then hides the calendar, and the synthetic Tab moves to the next cell.
        Grid->setFocus();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(Grid, &tab);
    });
    return true;
}

void frm_Ship_Stuff::Grid_HeadClick(int column) {
    reportErrors(location("Grid_HeadClick"), [&] {
        if (column != ShipListModel::Cost)
            return;
        // An open cell editor is committed first, so a cost typed but not yet stored is counted. A
        // refused value stops before the total is shown.
        if (!commitGridEdit())
            return;
        ui::msgBox(QStringLiteral("Total cost: ") +
                       Locale::userLocale().toCurrencyString(totalCost()),
                   ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Cost..."));
    });
}

bool frm_Ship_Stuff::commitGridEdit() {
    return ui::TypedCellDelegate::commitOpenEditor(Grid);
}

// Each row's cost cell is read through ShipListModel::costOf and added up.
double frm_Ship_Stuff::totalCost() const {
    double total = 0;
    for (const ShipListRow& row : appState().gShipList)
        total += ShipListModel::costOf(row.value(ShipListModel::Cost));
    return total;
}

void frm_Ship_Stuff::cmd_ClearUUT_Click() {
    reportErrors(location("cmd_ClearUUT_Click"), [&] {
        AppState& s = appState();
        if (s.gShipList.isEmpty())
            return;
        // Cancel is the default answer, so pressing Enter on the question keeps the list.
        if (ui::msgBox(QStringLiteral("Really clear item list?"), ui::Buttons::OkCancel,
                       ui::Icon::Question, {}, ui::Answer::Cancel) != ui::Answer::Ok)
            return;
        emptyList();
        tb_AssetNumber->setFocus();
    });
}

// After shipping, or with no valid current row, nothing is removed. Otherwise the same column is
// kept and the row index is clamped: removing the last of five rows (index 4) makes index 3
// current.
void frm_Ship_Stuff::mnuRemoveItem_Click() {
    reportErrors(location("mnuRemoveItem_Click"), [&] {
        AppState& s = appState();
        const int row = Grid->currentIndex().row();
        if (mShipped || row < 0 || row >= s.gShipList.size())
            return;
        const int column = Grid->currentIndex().column();
        s.gShipList.removeAt(row);
        mShipModel->rebind();
        if (!s.gShipList.isEmpty())
            Grid->setCurrentIndex(
                mShipModel->index(qMin(row, int(s.gShipList.size()) - 1), column));
        // Re-evaluates Save at once, since the list may now be empty.
        Timer1_Timer();
    });
}

// gListKey and gListRow are cleared along with the list, and Save is disabled until the next timer
// tick finds rows again.
void frm_Ship_Stuff::emptyList() {
    AppState& s = appState();
    s.gShipList.clear();
    mShipModel->rebind();
    s.gListKey.clear();
    s.gListRow.clear();
    cmd_SaveRecord->setEnabled(false);
}

// Started at 150 ms by backToReady and cmd_ShipAnother_Click, and also called directly to refresh
// Save at once.
void frm_Ship_Stuff::Timer1_Timer() {
    reportErrors(location("Timer1_Timer"), [&] {
        cmd_SaveRecord->setEnabled(vendorChosen() && !appState().gShipList.isEmpty() && !mShipped);
    });
}

bool frm_Ship_Stuff::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Selects all text in the asset box and the three Included boxes when they get focus. The
    // zero-delay shot lets the focusing click place the caret first, then replaces that with the
    // selection.
    if (type == QEvent::FocusIn && box &&
        (box == tb_AssetNumber || box == Included_1 || box == Included_2 || box == Included_3)) {
        // After the click that gave the focus has placed the caret.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    if (type == QEvent::KeyPress && watched == tb_AssetNumber) {
        auto& key = static_cast<QKeyEvent&>(*event);
        // Return in the asset box runs the entry and is consumed, so it does not reach the form's
        // default button.
        if (isReturn(key)) {
            reportErrors(QStringLiteral("Tarnick.tb_AssetNumber_KeyPress"),
                         [&] { cmd_Enter_Click(); });
            return true;
        }
        // F2 to F5 with no modifiers open picker entries 0 to 3, the same order as the picker's
        // captions.
        if (key.key() >= Qt::Key_F2 && key.key() <= Qt::Key_F5 &&
            key.modifiers() == Qt::NoModifier) {
            mnuSelect_Click(key.key() - Qt::Key_F2);
            return true;
        }
    }
    const bool inCalendar =
        watched == Calendar || Calendar->isAncestorOf(qobject_cast<QWidget*>(watched));
    // Calendar keys go to Calendar_KeyPress only while the calendar is shown.
    if (inCalendar && type == QEvent::KeyPress && Calendar->isVisible())
        return Calendar_KeyPress(static_cast<QKeyEvent&>(*event));
    if (inCalendar && type == QEvent::FocusOut) {
        // The check waits one turn of the event loop so that QApplication::focusWidget names the
        // new focus owner. The calendar stays open when focus moves within it, for example to its
        // month buttons.
        QTimer::singleShot(0, this, [this] {
            QWidget* focus = QApplication::focusWidget();
            if (focus != Calendar && !Calendar->isAncestorOf(focus))
                Calendar->hide();
        });
    }
    return ui::Screen::eventFilter(watched, event);
}
