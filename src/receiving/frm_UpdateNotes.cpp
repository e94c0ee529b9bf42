/*
 * Lists the open work orders in a grid and lets the user edit and write the notes of the selected
 * one. Form_Load reads the display list (rsDisp) and a copy of the work orders (rsWO) once. A row
 * change first lets keepTypedNotes offer to write unsaved typing for the work order the box was
 * bound to. Grid_RowColChange then binds the box to the new row's tag and fills it from rsWO.
 * Update_WO writes the box only over the notes it was read with (mBoundNotes), offers a reload
 * when another workstation changed them, and on success updates rsWO. mBinding marks programmatic
 * fills, mNotesDirty marks unwritten typing, and mSaving keeps a second write from starting while
 * one runs.
 */
#include "frm_UpdateNotes.h"

#include "CheckInWrites.h"
#include "OpenWorkOrderList.h"
#include "OpenWorkOrderModel.h"
#include "ReceivingPictures.h"
#include "ReceivingSql.h"
#include "RowMarker.h"
#include "core/AppState.h"
#include "core/ChangedElsewhere.h"
#include "core/ErrorReporting.h"
#include "core/VbConvert.h"
#include "core/WindowMetrics.h"
#include "history/frm_WorkOrderHistory.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/WindowPlacement.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/GuardedWrite.h"
#include "platform/ui/OneAtATime.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

namespace {

const QColor kGreen(0, 192, 0);

// A null value, as for a tag not found in rsWO, shows as an empty box.
QString textOf(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// The controls exist before Form_Load runs, and Form_Load's errors go to reportErrors rather than
// leaving the constructor.
frm_UpdateNotes::frm_UpdateNotes(QWidget* parent, std::function<void(bool)> lockMenu)
    : OpenListScreen(parent, QStringLiteral("frm_UpdateNotes"), QStringLiteral("Update...")),
      mLockMenu(std::move(lockMenu)) {
    buildControls();
    reportErrors(QStringLiteral("frm_Update.Form_Load"), [&] { Form_Load(); });
}

void frm_UpdateNotes::buildControls() {
    auto* openItems = buildOpenList();

    txtFields5 = receiving::makeNotesBox(150);
    auto* notes = new QGroupBox(QStringLiteral("Notes..."));
    auto* notesLayout = new QVBoxLayout(notes);
    notesLayout->addWidget(txtFields5);

    cmd_Update = new QPushButton(QStringLiteral("&Update Notes"));
    cmd_Update->setObjectName(QStringLiteral("cmd_Update"));
    cmd_Update->setAutoDefault(false);
    cmd_Update->setMinimumSize(130, 36);
    // Only notesChanged enables it, so nothing can be written until the user types.
    cmd_Update->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    // Room on the left for the row marker.
    layout->setContentsMargins(18, 8, 8, 8);
    layout->addWidget(openItems, 1);
    layout->addWidget(lbl_AssetNumber);
    layout->addWidget(notes);
    cmd_History = new QPushButton(QStringLiteral("&History..."));
    cmd_History->setObjectName(QStringLiteral("cmd_History"));
    cmd_History->setAutoDefault(false);
    cmd_History->setMinimumSize(130, 36);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmd_History);
    buttons->addWidget(cmd_Update);
    layout->addLayout(buttons);
    // A fixed border: the screen keeps its size.
    setFixedSize(920, 600);

    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        reportErrors(QStringLiteral("frm_Update.Grid_HeadClick"), [&] { Grid_HeadClick(c); });
    });
    // Scrolling moves the row marker along with the selected row.
    connect(Grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.Grid_FirstRowChange"),
                     [&] { PositionLineMarker(); });
    });
    // textChanged also fires when showBoundNotes fills the box; notesChanged ignores those fills
    // through mBinding.
    connect(txtFields5, &QPlainTextEdit::textChanged, this, [this] {
        reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.txtFields_Change"),
                     [&] { notesChanged(); });
    });
    connect(cmd_Update, &QPushButton::clicked, this, &frm_UpdateNotes::cmd_Update_Click);
    connect(cmd_History, &QPushButton::clicked, this, [this] {
        showWorkOrderHistory(this, selectedTag(),
                             QStringLiteral("Work order ") + selectedWorkOrderNumber(),
                             "frm_UpdateNotes.cmd_History_Click");
    });
    // The filter catches plain F3 and F4 in the notes box.
    txtFields5->installEventFilter(this);
}

void frm_UpdateNotes::Form_Load() {
    ui::BusyPointer busy;
    setWindowIcon(receiving::picture(QStringLiteral("Sendaway")));
    cmd_Update->setIcon(receiving::picture(QStringLiteral("Pencil")));
    General::CenterForm(*this);
    // When reading fails or the list is empty, mLoaded stays false, so Form_Activate and
    // PositionLineMarker do nothing, and mLockMenu is not called.
    if (!Open_Disp_RS())
        return;
    if (rsDisp.recordCount() == 0) {
        ui::msgBox(QStringLiteral("There are no open workorders"), ui::Buttons::Ok,
                   ui::Icon::Information, QStringLiteral("Notice..."));
        return;
    }
    Open_WO();

    receiving::showOpenList(*Grid, *mModel, &rsDisp);
    // keepTypedNotes runs before Grid_RowColChange, while mBoundTag still names the work order the
    // typing belongs to.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        reportErrors(QStringLiteral("frm_Update.Grid_RowColChange"), [&] {
            keepTypedNotes();
            Grid_RowColChange();
        });
    });
    rsDisp.moveFirst();
    if (mLockMenu)
        mLockMenu(false);
    // This is set before row 0 is selected, because that selection fires the row-change handler,
    // whose PositionLineMarker call needs mLoaded.
    mLoaded = true;
    Grid->setFocus();
    // Selecting row 0 fires the row-change handler, which binds the box to the first work order.
    receiving::selectGridRow(*Grid, 0, 0);
}

bool frm_UpdateNotes::Open_Disp_RS() {
    return reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.Open_Disp_RS"), [&] {
        AppState& s = appState();
        s.gListSQL =
            ReceivingSql::Open_Disp_RS_UpdateNotes(s.gSegregate, receiving::openListTitles());
        rsDisp = hostdb::sharedConnection().openRecordset(s.gListSQL);
        rsDisp.detach();
    });
}

void frm_UpdateNotes::Open_WO() {
    reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.Open_WO"),
                 [&] { rsWO = receiving::openWorkOrders(); });
}

void frm_UpdateNotes::showEvent(QShowEvent* event) {
    OpenListScreen::showEvent(event);
    reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.Form_Activate"),
                 [&] { Form_Activate(); });
}

void frm_UpdateNotes::Form_Activate() {
    // A screen whose load failed or found no work orders skips the grid sizing and the marker.
    if (!mLoaded)
        return;
    ui::setBusy(false);
    reportErrors(QStringLiteral("frm_Update.AutoSizeGrid"),
                 [&] { Grid->resizeColumnsToContents(); });
    PositionLineMarker();
}

void frm_UpdateNotes::resizeEvent(QResizeEvent* event) {
    OpenListScreen::resizeEvent(event);
    ignoreErrors([&] { PositionLineMarker(); });
}

QString frm_UpdateNotes::selectedTag() const {
    const int row = Grid->currentIndex().row();
    // With no current row the tag is empty; keepTypedNotes and Grid_RowColChange compare against
    // it.
    if (row < 0 || row >= rsDisp.recordCount())
        return QString();
    return vb::CStr(rsDisp.valueAt(row, rsDisp.fieldIndex(QStringLiteral("wTag"))));
}

QString frm_UpdateNotes::selectedWorkOrderNumber() const {
    const int row = Grid->currentIndex().row();
    if (row < 0 || row >= rsDisp.recordCount())
        return QString();
    return vb::CStr(rsDisp.valueAt(row, 4));
}

void frm_UpdateNotes::Grid_RowColChange() {
    if (rsDisp.recordCount() == 0)
        return;
    const int row = Grid->currentIndex().row();
    if (row < 0 || row >= rsDisp.recordCount())
        return;
    // Positions are 1-based here, so grid row 0 is record 1, and describeItem reads the selected
    // record.
    rsDisp.setAbsolutePosition(row + 1);
    lbl_AssetNumber->setText(receiving::describeItem(rsDisp) + QLatin1Char(' '));
    // Notes typed for the work order that stays selected (a header click that
    // leaves it first) stay in the box: reading the copy again would drop them.
    const bool keepTyping = mNotesDirty && selectedTag() == mBoundTag;
    // Example: typing for tag A, then a header click that leaves A on top, keeps the typing; if
    // row 0 becomes tag B, the box shows B's notes.
    if (!keepTyping) {
        mBoundTag = selectedTag();
        mBoundNumber = selectedWorkOrderNumber();
        showBoundNotes();
    }
    PositionLineMarker();
}

// The bound work order's notes as the copy read with the list holds them.
void frm_UpdateNotes::showBoundNotes() {
    // It stays null when the tag has no record in rsWO, and writeNotes later receives that null as
    // the read value.
    mBoundNotes = QVariant();
    if (rsWO.isOpen()) {
        rsWO.setFilter(QString());
        // The filter leaves rsWO on the bound work order's record, which Update_WO and
        // reloadBoundNotes change through setValue.
        rsWO.setFilter(QStringLiteral("wTag = '") + mBoundTag + QLatin1Char('\''));
        if (!rsWO.bof() && !rsWO.eof())
            mBoundNotes = rsWO.value(QStringLiteral("Notes"));
    }
    mBinding = true;
    txtFields5->setPlainText(textOf(mBoundNotes));
    mBinding = false;
    // The box now matches mBoundNotes, so there is nothing to write.
    mNotesDirty = false;
    cmd_Update->setEnabled(false);
}

// Typing that was not yet written would vanish when the box shows another
// work order's notes: the user decides, before the box changes, whether it is
// written to the work order it was typed for. When it could not be written
// and the user keeps it, the list goes back to that work order.
void frm_UpdateNotes::keepTypedNotes() {
    // It returns when nothing was typed, nothing is bound, or the same work order is still
    // selected.
    if (!mNotesDirty || mBoundTag.isEmpty() || mBoundTag == selectedTag())
        return;
    const ui::Answer answer =
        ui::msgBox(QStringLiteral("Save the changed notes before moving to another work order?"),
                   ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Warning"));
    // On No, Grid_RowColChange sees a different tag and replaces the typing.
    if (answer != ui::Answer::Yes)
        return;
    const ui::OneAtATime once(mSaving);
    // `once` is false while another write holds mSaving, so nothing is asked twice or written
    // twice.
    if (!once)
        return;
    // Done when written, or when a conflict reload cleared mNotesDirty. Otherwise the list goes
    // back to the bound work order, so the typing stays with it.
    if (Update_WO(QStringLiteral("frm_UpdateNotes.cmd_Update_Click")) || !mNotesDirty)
        return;
    for (int r = 0; r < rsDisp.recordCount(); ++r)
        if (vb::CStr(rsDisp.valueAt(r, rsDisp.fieldIndex(QStringLiteral("wTag")))) == mBoundTag) {
            // This selection fires the row-change handler again; the tag now matches, so
            // keepTypedNotes returns and the box keeps the typing.
            receiving::selectGridRow(*Grid, r, std::max(0, Grid->currentIndex().column()));
            return;
        }
}

void frm_UpdateNotes::notesChanged() {
    if (mBinding)
        return;
    cmd_Update->setEnabled(true);
    mNotesDirty = true;
}

void frm_UpdateNotes::cmd_Update_Click() {
    const ui::OneAtATime once(mSaving);
    if (!once)
        return;
    Update_WO(QStringLiteral("frm_UpdateNotes.cmd_Update_Click"));
}

bool frm_UpdateNotes::Update_WO(const QString& location) {
    cmd_Update->setEnabled(false);
    bool written = false;
    // It is reset here so reject reads only this write's outcome.
    mConflict = false;
    reportErrors(location, [&] {
        const QString notes = txtFields5->toPlainText();
        try {
            // mBoundNotes is the value expected in the database. When it differs, the statement
            // raises an error that isChangedElsewhere recognizes.
            CheckIn::writeNotes(hostdb::sharedConnection(), mBoundTag, notes, mBoundNotes);
        } catch (const db::DbError& e) {
            // Other database errors go to reportErrors, and written stays false.
            if (!db::isChangedElsewhere(e))
                throw;
            mConflict = true;
            // Yes replaces the box and the copy with the stored notes and drops the typing. No
            // keeps the typing and lets the button be clicked again.
            if (ChangedElsewhere::offerReload(QStringLiteral("The notes of work order ") +
                                              mBoundNumber))
                reloadBoundNotes();
            else
                cmd_Update->setEnabled(true);
            return;
        }
        // The work orders were read once: the copy must show what is now
        // stored, or coming back to this row would bring the old notes back.
        if (rsWO.isOpen() && !rsWO.bof() && !rsWO.eof()) {
            rsWO.setValue(QStringLiteral("Notes"), notes);
            rsWO.update();
        }
        // A later write from here compares against this text.
        mBoundNotes = notes;
        mNotesDirty = false;
        written = true;
        flash(cmd_Update, kGreen);
        Grid->setFocus();
    });
    return written;
}

// The bound work order's notes as the database now holds them, in the box and
// in the copy.
void frm_UpdateNotes::reloadBoundNotes() {
    db::Recordset stored =
        hostdb::sharedConnection().openRecordset(ReceivingSql::WorkOrderNotes(mBoundTag));
    // With no stored row, the notes count as null.
    const QVariant notes = stored.eof() ? QVariant() : stored.value(0);
    if (rsWO.isOpen() && !rsWO.bof() && !rsWO.eof()) {
        rsWO.setValue(QStringLiteral("Notes"), notes);
        rsWO.update();
    }
    // showBoundNotes filters rsWO again and shows the updated value, which clears mNotesDirty.
    showBoundNotes();
}

void frm_UpdateNotes::Grid_HeadClick(int column) {
    // The brackets quote the field name in the sort expression.
    const QString field = QLatin1Char('[') + mModel->fieldName(column) + QLatin1Char(']');
    QString sortText = field;
    // Example: a first click on column 2 sorts ascending, a second adds DESC, and a third sorts
    // ascending again; clicking another column always sorts ascending first.
    if (column == mLastSortColumn &&
        !rsDisp.sort().contains(QStringLiteral("DESC"), Qt::CaseInsensitive))
        sortText += QStringLiteral(" DESC");
    ui::BusyPointer busy;
    const int keepColumn = Grid->currentIndex().isValid() ? Grid->currentIndex().column() : 0;
    Grid->setUpdatesEnabled(false);
    rsDisp.setSort(sortText);
    mModel->refresh();
    // Row 0 fires the row-change handler, so keepTypedNotes may ask about unsaved typing after a
    // re-sort.
    receiving::selectGridRow(*Grid, 0, keepColumn);
    Grid->setUpdatesEnabled(true);
    mLastSortColumn = column;
}

void frm_UpdateNotes::PositionLineMarker() {
    reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.PositionLineMarker"), [&] {
        // The marker is hidden when there is no loaded row to point at.
        if (!mLoaded || rsDisp.recordCount() == 0) {
            lineMarker->hide();
            return;
        }
        // The marker is placed against the current row, so one is selected first.
        if (!Grid->currentIndex().isValid())
            receiving::selectGridRow(*Grid, 0, 0);
        receiving::placeRowMarker(*lineMarker, *this, *Grid, *lbl_AssetNumber);
        lineMarker->show();
    });
}

bool frm_UpdateNotes::eventFilter(QObject* watched, QEvent* event) {
    if (watched != txtFields5 || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (key->key() != Qt::Key_F3 && key->key() != Qt::Key_F4)
        return false;
    reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.txtFields_KeyDown"),
                 [&] { receiving::insertNotesStamp(*txtFields5, key->key() == Qt::Key_F4); });
    return true;
}

void frm_UpdateNotes::reject() {
    // Closing while the notes are being written waits for the write's end.
    if (mSaving)
        return;
    // mUnloaded skips the question once done has run.
    if (mLoaded && !mUnloaded && mNotesDirty) {
        const ui::Answer answer =
            ui::msgBox(QStringLiteral("Save changed before closing?"), ui::Buttons::YesNoCancel,
                       ui::Icon::Warning, QStringLiteral("Warning"));
        if (answer == ui::Answer::Cancel)
            return;
        if (answer == ui::Answer::Yes) {
            const ui::OneAtATime once(mSaving);
            // Notes changed on another workstation meanwhile keep the screen
            // open: nothing was written, and the user has seen why.
            if (!Update_WO(QStringLiteral("frm_Update.Form_QueryUnload")) && mConflict)
                return;
        }
    }
    OpenListScreen::reject();
}

void frm_UpdateNotes::done(int result) {
    // The cleanup and the metrics save run once even if done is called again. The model lets go of
    // its recordset before rsDisp closes.
    if (!mUnloaded) {
        mUnloaded = true;
        ignoreErrors([&] {
            mModel->show(nullptr);
            rsDisp.close();
            rsWO.close();
        });
        reportErrors(QStringLiteral("frm_Update.Form_Unload"),
                     [&] { General::SaveWindowMetrics(*this); });
    }
    OpenListScreen::done(result);
}
