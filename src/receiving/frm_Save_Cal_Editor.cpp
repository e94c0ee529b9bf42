/*
 * Lets the user choose which calibration fields the save form shows, and in what order. Form_Load
 * records the stored list this visit starts from (mStartedFrom), fills the available list from
 * grs_CalFields, and moves the stored numbers into the selected list in their stored order.
 * Buttons and keys move rows between the two lists, drag and drop reorders the selected list, and
 * Resize_Form lays everything out in twips on each resize. OK writes the selected numbers through
 * a guarded update that succeeds only while the stored value still equals mStartedFrom. After a
 * change from elsewhere the user may reload, and gOpt_SaveForm_Fields changes only after a
 * successful store.
 */
#include "frm_Save_Cal_Editor.h"

#include "ReorderableList.h"
#include "SaveFormEditorPictures.h"
#include "SaveFormEditorSql.h"
#include "SaveFormFields.h"
#include "core/AppState.h"
#include "core/ChangedElsewhere.h"
#include "core/ErrorReporting.h"
#include "hostdb/Refusals.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/WindowPlacement.h"
#include "platform/Twips.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/GuardedWrite.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/OneAtATime.h"
#include "platform/ui/Ui.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Measures in twips.
constexpr int kWidth = 7600;
// Minimum window size. For anything tighter, Resize_Form clamps negative widths and heights to 0.
constexpr int kMinWidth = 5000;
constexpr int kMinHeight = 3500;
constexpr int kLeft = 60;
constexpr int kListTop = 300;
constexpr int kLabelHeight = 240;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
constexpr int kEdge = 40;
constexpr int kMoveSize = 480;
constexpr int kMoveGap = 120;
// One width per column, Title to Default value. setupList indexes it by column, so it needs
// ColumnCount entries.
constexpr int kColumnWidths[] = {1800, 800, 800, 900, 900, 1800};

QString location(const char* handler) {
    return QStringLiteral("frm_Save_Cal_Editor.") + QLatin1String(handler);
}

// Some handlers report under this longer name and others under location(). The choice is fixed per
// handler.
QString prefixedLocation(const char* handler) {
    return QStringLiteral("Manual_Trelmo.frm_Save_Cal_Editor.") + QLatin1String(handler);
}

void setupList(QTreeWidget& list, const QStringList& headers) {
    list.setColumnCount(frm_Save_Cal_Editor::ColumnCount);
    list.setHeaderLabels(headers);
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    // No edit triggers, so the only editing is the F2 title edit that lv_AvailableFields_KeyDown
    // starts.
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setAllColumnsShowFocus(true);
    for (int c = 0; c < frm_Save_Cal_Editor::ColumnCount; ++c)
        list.setColumnWidth(c, Twips::toPixelsX(kColumnWidths[c]));
    // Both lists use Arial for US English, as the host's own screens do.
    if (appState().gLCID == 1033)
        list.setFont(QFont(QStringLiteral("Arial"), list.font().pointSize()));
}

QToolButton* moveButton(const char* name, const char* toolTip, const char* picture,
                        QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(QLatin1String(toolTip));
    button->setIcon(SaveFormEditorPictures::picture(QLatin1String(picture)));
    // The icon fills 70% of the square button.
    button->setIconSize(Twips::toPixels(kMoveSize, kMoveSize) * 0.7);
    return button;
}

// Returns the FldNum column from top to bottom. For the selected list this is the order that gets
// stored.
QStringList numbersOf(const QTreeWidget& list) {
    QStringList numbers;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        numbers << list.topLevelItem(i)->text(frm_Save_Cal_Editor::FldNum);
    return numbers;
}

// Moves a row to the end of another list; false when there is none to move.
bool moveRow(QTreeWidget& from, QTreeWidgetItem* row, QTreeWidget& to) {
    if (!row)
        return false;
    // The row object itself moves and is appended at the end. The available list is re-sorted by
    // its callers where its order matters.
    to.addTopLevelItem(from.takeTopLevelItem(from.indexOfTopLevelItem(row)));
    return true;
}

// After a row has left, the one now in its place (or the last) is current.
void selectAt(QTreeWidget& list, int index) {
    const int count = list.topLevelItemCount();
    // The index is clamped: removing row 4 of 5 leaves 4 rows and selects index 3. An empty list
    // is left without a current row.
    if (count > 0)
        list.setCurrentItem(list.topLevelItem(qBound(0, index, count - 1)));
}

bool isReturn(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

frm_Save_Cal_Editor::frm_Save_Cal_Editor(QWidget* parent) : ui::Screen(parent) {
    setObjectName(QStringLiteral("frm_Save_Cal_Editor"));
    setWindowTitle(QStringLiteral("Cal form customization"));
    setSizeGripEnabled(true);
    buildScreen();
    Form_Load();
}

// The editor lives on the stack for the modal run and is destroyed when execModal returns.
void frm_Save_Cal_Editor::showEditor(QWidget* parent) {
    frm_Save_Cal_Editor editor(parent);
    ui::execModal(editor);
}

void frm_Save_Cal_Editor::buildScreen() {
    lbl_AvailableFields = new QLabel(QStringLiteral("Available fields"), this);
    lbl_AvailableFields->setObjectName(QStringLiteral("lbl_AvailableFields"));
    lv_AvailableFields = new QTreeWidget(this);
    lv_AvailableFields->setObjectName(QStringLiteral("lv_AvailableFields"));
    setupList(*lv_AvailableFields, {QStringLiteral("Title"), QStringLiteral("Fld Num"),
                                    QStringLiteral("Type"), QStringLiteral("Required"),
                                    QStringLiteral("Validated"), QStringLiteral("Default value")});
    // Header clicks sort the available list. The selected list has no such handler and keeps the
    // user's order.
    lv_AvailableFields->header()->setSectionsClickable(true);
    lbl_AvailableFields->setBuddy(lv_AvailableFields);

    cmd_AddField = moveButton("cmd_AddField", "Select a field", "SelectField", this);
    cmdDeleteField = moveButton("cmdDeleteField", "Unselect a field", "UnselectField", this);
    cmd_DeleteAll = moveButton("cmd_DeleteAll", "Unselect All fields", "UnselectAll", this);

    lbl_SelectedFields = new QLabel(QStringLiteral("Selected fields"), this);
    lbl_SelectedFields->setObjectName(QStringLiteral("lbl_SelectedFields"));
    lv_SelectedFields = new ReorderableList(this);
    lv_SelectedFields->setObjectName(QStringLiteral("lv_SelectedFields"));
    setupList(*lv_SelectedFields, {QStringLiteral("Title"), QStringLiteral("Fld Num"),
                                   QStringLiteral("Type"), QStringLiteral("Reqired"),
                                   QStringLiteral("Validated"), QStringLiteral("Default Value")});
    lbl_SelectedFields->setBuddy(lv_SelectedFields);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton* b : {OKButton, CancelButton})
        b->setAutoDefault(false);

    // The tab order follows the window from top to bottom.
    setTabOrder(lv_AvailableFields, cmd_AddField);
    setTabOrder(cmd_AddField, cmdDeleteField);
    setTabOrder(cmdDeleteField, cmd_DeleteAll);
    setTabOrder(cmd_DeleteAll, lv_SelectedFields);
    setTabOrder(lv_SelectedFields, OKButton);
    setTabOrder(OKButton, CancelButton);

    connect(cmd_AddField, &QToolButton::clicked, this, &frm_Save_Cal_Editor::cmd_AddField_Click);
    connect(cmdDeleteField, &QToolButton::clicked, this,
            &frm_Save_Cal_Editor::cmdDeleteField_Click);
    connect(cmd_DeleteAll, &QToolButton::clicked, this, &frm_Save_Cal_Editor::cmd_DeleteAll_Click);
    connect(lv_AvailableFields->header(), &QHeaderView::sectionClicked, this,
            &frm_Save_Cal_Editor::lv_AvailableFields_ColumnClick);
    // rowDropped delivers the dragged row and the row it was dropped on.
    connect(lv_SelectedFields, &ReorderableList::rowDropped, this,
            &frm_Save_Cal_Editor::lv_SelectedFields_DragDrop);
    connect(OKButton, &QPushButton::clicked, this, &frm_Save_Cal_Editor::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frm_Save_Cal_Editor::CancelButton_Click);
    // The key handling in eventFilter depends on these two filters.
    lv_AvailableFields->installEventFilter(this);
    lv_SelectedFields->installEventFilter(this);
}

// ---------------------------------------------------------------- loading

void frm_Save_Cal_Editor::Form_Load() {
    reportErrors(prefixedLocation("Form_Load"), [&] {
        setWindowIcon(ui::ImageList::icon(QStringLiteral("Sendaway")));
        // mStartedFrom is the value OK's guarded update compares the table with.
        mStartedFrom = appState().gOpt_SaveForm_Fields;
        // No fields is stored as null or as an empty text; the guard of OK
        // needs to know which.
        if (appState().gOpt_SaveForm_Fields.isEmpty())
            if (const QVariant stored = storedFields(); stored.toString().isEmpty())
                mStartedFrom = stored;
        // Fills both lists from the mirror, not from the table.
        showStoredFields();

        setMinimumSize(Twips::toPixels(kMinWidth, kMinHeight));
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Height is 70% of the primary screen's available height, or 7000 twips when there is no
        // primary screen.
        const int height =
            screen ? screen->availableGeometry().height() * 7 / 10 : Twips::toPixelsY(7000);
        resize(Twips::toPixelsX(kWidth), height);
        // Centred after resizing, so centring uses the final size.
        General::CenterForm(*this);
        Resize_Form();
    });
}

// The stored list in the selected list, in its order; every other field on
// offer in the available list.
void frm_Save_Cal_Editor::showStoredFields() {
    lv_SelectedFields->clear();
    // Populate_CalFields clears and refills the available list, so every field starts there before
    // the stored ones are moved out.
    Populate_CalFields();
    // Numbers that are not on offer (twice listed, unknown) drop out here.
    for (const QString& number : SaveFormFields::storedNumbers(appState().gOpt_SaveForm_Fields)) {
        const QList<QTreeWidgetItem*> found =
            lv_AvailableFields->findItems(number, Qt::MatchExactly, FldNum);
        // The first exact match moves. A number listed twice finds nothing the second time,
        // because its row has already left.
        if (!found.isEmpty())
            moveRow(*lv_AvailableFields, found.first(), *lv_SelectedFields);
    }
    // Both lists start on their first row, when they have one.
    selectAt(*lv_AvailableFields, 0);
    selectAt(*lv_SelectedFields, 0);
}

QVariant frm_Save_Cal_Editor::storedFields() const {
    db::Recordset stored =
        hostdb::sharedConnection().openRecordset(SaveFormEditorSql::StoredSaveFormFields());
    // Null when the query returns no row; otherwise the first column, which may itself be null.
    return stored.eof() ? QVariant() : stored.value(0);
}

// The list as another workstation stored it: the mirror and both lists follow.
void frm_Save_Cal_Editor::reloadStoredFields() {
    // The guard follows the reloaded value, so the next OK compares with what another workstation
    // stored.
    mStartedFrom = storedFields();
    // A null stored list becomes an empty mirror string.
    appState().gOpt_SaveForm_Fields = mStartedFrom.isNull() ? QString() : mStartedFrom.toString();
    showStoredFields();
}

void frm_Save_Cal_Editor::Populate_CalFields() {
    reportErrors(QStringLiteral("Populate_CalFields"), [&] {
        lv_AvailableFields->clear();
        AppState& s = appState();
        for (const SaveFormFields::FieldRow& f :
             SaveFormFields::availableFields(s.grs_CalFields, s.gQuickSort)) {
            auto* row = new QTreeWidgetItem(
                QStringList{f.title, f.fldnum, f.type, f.required, f.validated, f.defaultValue});
            // Editable so that F2 can edit the title for display only.
            row->setFlags(row->flags() | Qt::ItemIsEditable);
            lv_AvailableFields->addTopLevelItem(row);
        }
        // Starts in ascending number order and resets mAscending, so the next header click sorts
        // descending.
        sortAvailableByNumber();
    });
}

// ---------------------------------------------------------------- layout

void frm_Save_Cal_Editor::resizeEvent(QResizeEvent* event) {
    ui::Screen::resizeEvent(event);
    Resize_Form();
}

void frm_Save_Cal_Editor::Resize_Form() {
    reportErrors(prefixedLocation("Resize_Form"), [&] {
        // Window size in twips; all placing below works in twips.
        const int w = Twips::fromPixelsX(width());
        const int h = Twips::fromPixelsY(height());
        const auto place = [](QWidget* widget, int left, int top, int width, int height) {
            widget->setGeometry(Twips::toPixels(left, top, qMax(0, width), qMax(0, height)));
        };
        // Buttons sit at the bottom right, 40 from the edges, with OK left of Cancel and 60
        // between them.
        const int buttonsTop = h - kEdge - kButtonHeight;
        place(CancelButton, w - kEdge - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
        place(OKButton, w - kEdge - 2 * kButtonWidth - kLeft, buttonsTop, kButtonWidth,
              kButtonHeight);

        const int listWidth = w - 120;
        // The two lists share the height above the buttons. With h=7000: buttonsTop=6585 and
        // listHeight=(6585-300)/2-300=2842.
        const int listHeight = (buttonsTop - kListTop) / 2 - 300;
        place(lbl_AvailableFields, kLeft, kListTop - kLabelHeight - 20, listWidth, kLabelHeight);
        place(lv_AvailableFields, kLeft, kListTop, listWidth, listHeight);

        // Move buttons sit 80 below the available list, centred; `middle` is the left edge of the
        // centre button.
        const int moveTop = kListTop + qMax(0, listHeight) + 80;
        const int middle = (w - kMoveSize) / 2;
        place(cmd_AddField, middle - kMoveGap - kMoveSize, moveTop, kMoveSize, kMoveSize);
        place(cmdDeleteField, middle, moveTop, kMoveSize, kMoveSize);
        place(cmd_DeleteAll, middle + kMoveSize + kMoveGap, moveTop, kMoveSize, kMoveSize);

        // The label starts halfway down the move buttons and reaches to just left of the Add
        // button.
        const int labelTop = moveTop + kMoveSize / 2;
        place(lbl_SelectedFields, kLeft, labelTop, middle - kMoveGap - kMoveSize - 2 * kLeft,
              kLabelHeight);
        // The selected list has the same height as the available one.
        place(lv_SelectedFields, kLeft, labelTop + kLabelHeight + 20, listWidth, listHeight);
    });
}

// ---------------------------------------------------------------- moving

QStringList frm_Save_Cal_Editor::selectedNumbers() const {
    return numbersOf(*lv_SelectedFields);
}

QStringList frm_Save_Cal_Editor::availableNumbers() const {
    return numbersOf(*lv_AvailableFields);
}

void frm_Save_Cal_Editor::sortAvailableByNumber() {
    mAscending = true;
    // sortItems compares the column's text, so "100" sorts before "99".
    lv_AvailableFields->sortItems(FldNum, Qt::AscendingOrder);
}

void frm_Save_Cal_Editor::cmd_AddField_Click() {
    reportErrors(location("cmd_AddField_Click"), [&] {
        QTreeWidgetItem* row = lv_AvailableFields->currentItem();
        // The index is taken before the move, so the row that then sits in its place becomes
        // current.
        const int index = lv_AvailableFields->indexOfTopLevelItem(row);
        if (!moveRow(*lv_AvailableFields, row, *lv_SelectedFields))
            return;
        selectAt(*lv_AvailableFields, index);
        // When the first row is added, it becomes current in the selected list.
        if (!lv_SelectedFields->currentItem())
            selectAt(*lv_SelectedFields, 0);
        lv_AvailableFields->setFocus();
        ui::pause(25);
    });
}

void frm_Save_Cal_Editor::cmdDeleteField_Click() {
    reportErrors(location("cmdDeleteField_Click"), [&] {
        QTreeWidgetItem* row = lv_SelectedFields->currentItem();
        const int index = lv_SelectedFields->indexOfTopLevelItem(row);
        if (!moveRow(*lv_SelectedFields, row, *lv_AvailableFields))
            return;
        // The focus returns to the selected list only while it still has rows.
        if (lv_SelectedFields->topLevelItemCount() > 0) {
            selectAt(*lv_SelectedFields, index);
            lv_SelectedFields->setFocus();
        }
        // The returned row was appended at the end. Sorting puts it back in number order and
        // resets the direction.
        sortAvailableByNumber();
    });
}

void frm_Save_Cal_Editor::cmd_DeleteAll_Click() {
    reportErrors(prefixedLocation("cmd_DeleteAll_Click"), [&] {
        // Always takes the top row until the list is empty; the sort below restores number order.
        while (lv_SelectedFields->topLevelItemCount() > 0)
            moveRow(*lv_SelectedFields, lv_SelectedFields->topLevelItem(0), *lv_AvailableFields);
        sortAvailableByNumber();
        selectAt(*lv_AvailableFields, 0);
        lv_AvailableFields->setFocus();
    });
}

void frm_Save_Cal_Editor::lv_AvailableFields_ColumnClick(int column) {
    reportErrors(prefixedLocation("lv_AvailableFields_ColumnClick"), [&] {
        // Each click turns the previous order round, whichever column it was on.
        mAscending = !mAscending;
        const Qt::SortOrder order = mAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
        lv_AvailableFields->sortItems(column, order);
    });
}

void frm_Save_Cal_Editor::lv_SelectedFields_DragDrop(QTreeWidgetItem* dragged,
                                                     QTreeWidgetItem* target) {
    reportErrors(location("lv_SelectedFields_DragDrop"), [&] {
        // Rows are compared by title, so a drop onto itself, onto a row with the same title, or
        // onto nothing does nothing.
        if (!dragged || !target || dragged->text(Title) == target->text(Title))
            return;
        QTreeWidget& list = *lv_SelectedFields;
        // The dragged row is taken out first, so it always lands just before the target. A,B,C,D
        // with A dropped on C gives B,A,C,D; D dropped on B gives A,D,B,C.
        QTreeWidgetItem* row = list.takeTopLevelItem(list.indexOfTopLevelItem(dragged));
        list.insertTopLevelItem(list.indexOfTopLevelItem(target), row);
        list.setCurrentItem(row);
        list.viewport()->update();
    });
}

bool frm_Save_Cal_Editor::eventFilter(QObject* watched, QEvent* event) {
    // Keys typed into a title being edited reach the list too; they are the
    // editor's.
    if (event->type() == QEvent::KeyPress && static_cast<QWidget*>(watched)->hasFocus()) {
        // Only key presses while the list itself has focus are handled, so keys inside an open
        // title editor pass by.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == lv_AvailableFields && lv_AvailableFields_KeyDown(key))
            return true;
        if (watched == lv_SelectedFields && lv_SelectedFields_KeyDown(key))
            return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

bool frm_Save_Cal_Editor::lv_AvailableFields_KeyDown(int key) {
    // Return adds the current row and is consumed.
    if (isReturn(key)) {
        cmd_AddField_Click();
        return true;
    }
    if (key == Qt::Key_F2) {
        // The title is edited for the eye only; nothing of it is stored.
        reportErrors(prefixedLocation("lv_AvailableFields_KeyDown"), [&] {
            if (QTreeWidgetItem* row = lv_AvailableFields->currentItem())
                lv_AvailableFields->editItem(row, Title);
        });
        return true;
    }
    return false;
}

bool frm_Save_Cal_Editor::lv_SelectedFields_KeyDown(int key) {
    // Return or Delete removes the current row and is consumed.
    if (isReturn(key) || key == Qt::Key_Delete) {
        cmdDeleteField_Click();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- closing

void frm_Save_Cal_Editor::OKButton_Click() {
    // Returns at once while an earlier OK is still running.
    const ui::OneAtATime once(mSaving);
    if (!once)
        return;
    OKButton->setEnabled(false);
    reportErrors(location("OKButton_Click"), [&] {
        // The value is built from the selected list's order, top to bottom.
        const QString value = SaveFormFields::storedValue(selectedNumbers());
        // Stored first: a refused update keeps the editor open with the
        // arrangement, and the mirror keeps what the table holds. The update
        // changes the list only where it still is the one this visit started
        // from: another workstation's choice is never overwritten unseen.
        db::Connection& conn = hostdb::sharedConnection();
        bool changedElsewhere = false;
        // A changed-elsewhere error is caught inside the work, so `changedElsewhere`, not
        // `stored`, tells that case apart, and it is checked first. Other database errors reach
        // RunOrTell, which tells them and makes `stored` false.
        const bool stored = General::RunOrTell(
            conn,
            [&] {
                try {
                    // The update applies only while column SaveForm_Fields still holds
                    // mStartedFrom: null, empty text or the list as loaded.
                    db::executeGuarded(conn, SaveFormEditorSql::SaveFormFieldsUpdate(value),
                                       {{QStringLiteral("SaveForm_Fields"), mStartedFrom}});
                } catch (const db::DbError& e) {
                    if (!db::isChangedElsewhere(e))
                        throw;
                    changedElsewhere = true;
                }
            },
            QStringLiteral("The calibration form's fields could not be saved:"),
            QStringLiteral("The stored list of fields has not been changed."));
        if (changedElsewhere) {
            if (ChangedElsewhere::offerReload(QStringLiteral("The calibration save form")))
                reloadStoredFields();
            // The editor stays open after the offer whether or not the user reloads.
            return;
        }
        if (!stored)
            return;
        // The mirror changes only after the table has accepted the new list.
        appState().gOpt_SaveForm_Fields = value;
        accept();
    });
    // Re-enabled in every case, including after accept().
    OKButton->setEnabled(true);
}

void frm_Save_Cal_Editor::CancelButton_Click() {
    // Cancelling leaves both the table and the gOpt_SaveForm_Fields mirror as they were.
    reportErrors(prefixedLocation("CancelButton_Click"), [&] { reject(); });
}
