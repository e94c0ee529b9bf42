#include "frm_UpdateNotes.h"

#include "OpenWorkOrderList.h"
#include "OpenWorkOrderModel.h"
#include "ReceivingPictures.h"
#include "ReceivingSql.h"
#include "RowMarker.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "core/VbConvert.h"
#include "core/WindowMetrics.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/WindowPlacement.h"
#include "platform/db/Connection.h"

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

} // namespace

frm_UpdateNotes::frm_UpdateNotes(QWidget* parent, std::function<void(bool)> lockMenu)
    : ui::Screen(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      mLockMenu(std::move(lockMenu)) {
    setObjectName(QStringLiteral("frm_UpdateNotes"));
    setWindowTitle(QStringLiteral("Update..."));
    buildControls();
    reportErrors(QStringLiteral("frm_Update.Form_Load"), [&] { Form_Load(); });
}

frm_UpdateNotes::~frm_UpdateNotes() {
    // The grid outlives the row sets by a moment; it must not read them then.
    mModel->show(nullptr);
}

void frm_UpdateNotes::buildControls() {
    mModel = new receiving::OpenWorkOrderModel(this);
    Grid = receiving::makeOpenListGrid(mModel);
    auto* openItems = receiving::openItemsPanel(Grid);

    lbl_AssetNumber = receiving::makeDescriptionLabel();

    txtFields5 = receiving::makeNotesBox(150);
    auto* notes = new QGroupBox(QStringLiteral("Notes..."));
    auto* notesLayout = new QVBoxLayout(notes);
    notesLayout->addWidget(txtFields5);

    cmd_Update = new QPushButton(QStringLiteral("&Update Notes"));
    cmd_Update->setObjectName(QStringLiteral("cmd_Update"));
    cmd_Update->setAutoDefault(false);
    cmd_Update->setMinimumSize(130, 36);
    cmd_Update->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    // Room on the left for the row marker.
    layout->setContentsMargins(18, 8, 8, 8);
    layout->addWidget(openItems, 1);
    layout->addWidget(lbl_AssetNumber);
    layout->addWidget(notes);
    layout->addWidget(cmd_Update, 0, Qt::AlignRight);
    // A fixed border: the screen keeps its size.
    setFixedSize(920, 600);

    lineMarker = new receiving::RowMarker(this);

    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        reportErrors(QStringLiteral("frm_Update.Grid_HeadClick"), [&] { Grid_HeadClick(c); });
    });
    connect(Grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.Grid_FirstRowChange"),
                     [&] { PositionLineMarker(); });
    });
    connect(txtFields5, &QPlainTextEdit::textChanged, this, [this] {
        reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.txtFields_Change"),
                     [&] { notesChanged(); });
    });
    connect(cmd_Update, &QPushButton::clicked, this, [this] { Update_WO(selectedTag()); });
    txtFields5->installEventFilter(this);
}

void frm_UpdateNotes::Form_Load() {
    ui::BusyPointer busy;
    setWindowIcon(receiving::picture(QStringLiteral("Sendaway")));
    cmd_Update->setIcon(receiving::picture(QStringLiteral("Pencil")));
    General::CenterForm(*this);
    if (!Open_Disp_RS())
        return;
    if (rsDisp.recordCount() == 0) {
        ui::msgBox(QStringLiteral("There are no open workorders"), ui::Buttons::Ok,
                   ui::Icon::Information, QStringLiteral("Notice..."));
        return;
    }
    Open_WO();

    receiving::showOpenList(*Grid, *mModel, &rsDisp);
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        reportErrors(QStringLiteral("frm_Update.Grid_RowColChange"), [&] {
            keepTypedNotes();
            Grid_RowColChange();
        });
    });
    rsDisp.moveFirst();
    if (mLockMenu)
        mLockMenu(false);
    mLoaded = true;
    Grid->setFocus();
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
    ui::Screen::showEvent(event);
    reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.Form_Activate"),
                 [&] { Form_Activate(); });
}

void frm_UpdateNotes::Form_Activate() {
    if (!mLoaded)
        return;
    ui::setBusy(false);
    reportErrors(QStringLiteral("frm_Update.AutoSizeGrid"),
                 [&] { Grid->resizeColumnsToContents(); });
    PositionLineMarker();
}

void frm_UpdateNotes::resizeEvent(QResizeEvent* event) {
    ui::Screen::resizeEvent(event);
    ignoreErrors([&] { PositionLineMarker(); });
}

QString frm_UpdateNotes::selectedTag() const {
    const int row = Grid->currentIndex().row();
    if (row < 0 || row >= rsDisp.recordCount())
        return QString();
    return vb::CStr(rsDisp.valueAt(row, rsDisp.fieldIndex(QStringLiteral("wTag"))));
}

void frm_UpdateNotes::Grid_RowColChange() {
    if (rsDisp.recordCount() == 0)
        return;
    const bool dirty = mNotesDirty;
    const int row = Grid->currentIndex().row();
    if (row < 0 || row >= rsDisp.recordCount())
        return;
    rsDisp.setAbsolutePosition(row + 1);
    lbl_AssetNumber->setText(receiving::describeItem(rsDisp) + QLatin1Char(' '));
    mBinding = true;
    if (rsWO.isOpen()) {
        rsWO.setFilter(QString());
        rsWO.setFilter(QStringLiteral("wTag = '") + selectedTag() + QLatin1Char('\''));
        const QVariant notes =
            rsWO.bof() || rsWO.eof() ? QVariant() : rsWO.value(QStringLiteral("Notes"));
        txtFields5->setPlainText(notes.isNull() ? QString() : notes.toString());
    }
    mBinding = false;
    mBoundTag = selectedTag();
    cmd_Update->setEnabled(false);
    PositionLineMarker();
    mNotesDirty = dirty;
}

// Typing that was not yet written would vanish when the box shows another
// work order's notes: the user decides, before the box changes, whether it is
// written to the work order it was typed for.
void frm_UpdateNotes::keepTypedNotes() {
    if (!cmd_Update->isEnabled() || mBoundTag.isEmpty() || mBoundTag == selectedTag())
        return;
    const ui::Answer answer =
        ui::msgBox(QStringLiteral("Save the changed notes before moving to another work order?"),
                   ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Warning"));
    if (answer == ui::Answer::Yes)
        Update_WO(mBoundTag);
}

void frm_UpdateNotes::notesChanged() {
    if (mBinding)
        return;
    cmd_Update->setEnabled(true);
    mNotesDirty = true;
}

bool frm_UpdateNotes::Update_WO(const QString& tag) {
    cmd_Update->setEnabled(false);
    return reportErrors(QStringLiteral("frm_UpdateNotes.cmd_Update_Click"), [&] {
        const QString notes = txtFields5->toPlainText();
        hostdb::sharedConnection().execute(ReceivingSql::Update_WO(notes, tag));
        // The work orders were read once: the copy must show what is now
        // stored, or coming back to this row would bring the old notes back.
        if (rsWO.isOpen() && !rsWO.bof() && !rsWO.eof()) {
            rsWO.setValue(QStringLiteral("Notes"), notes);
            rsWO.update();
        }
        cmd_Update->setStyleSheet(QStringLiteral("background-color: %1;").arg(kGreen.name()));
        cmd_Update->repaint();
        ui::pause(250);
        cmd_Update->setStyleSheet(QString());
        Grid->setFocus();
    });
}

void frm_UpdateNotes::Grid_HeadClick(int column) {
    const QString field = QLatin1Char('[') + mModel->fieldName(column) + QLatin1Char(']');
    QString sortText = field;
    if (column == mLastSortColumn &&
        !rsDisp.sort().contains(QStringLiteral("DESC"), Qt::CaseInsensitive))
        sortText += QStringLiteral(" DESC");
    ui::BusyPointer busy;
    const int keepColumn = Grid->currentIndex().isValid() ? Grid->currentIndex().column() : 0;
    Grid->setUpdatesEnabled(false);
    rsDisp.setSort(sortText);
    mModel->refresh();
    receiving::selectGridRow(*Grid, 0, keepColumn);
    Grid->setUpdatesEnabled(true);
    mLastSortColumn = column;
}

void frm_UpdateNotes::PositionLineMarker() {
    reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.PositionLineMarker"), [&] {
        if (!mLoaded || rsDisp.recordCount() == 0) {
            lineMarker->hide();
            return;
        }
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
    if (mLoaded && !mUnloaded && mNotesDirty) {
        const ui::Answer answer =
            ui::msgBox(QStringLiteral("Save changed before closing?"), ui::Buttons::YesNoCancel,
                       ui::Icon::Warning, QStringLiteral("Warning"));
        if (answer == ui::Answer::Cancel)
            return;
        if (answer == ui::Answer::Yes)
            reportErrors(QStringLiteral("frm_Update.Form_QueryUnload"), [&] {
                hostdb::sharedConnection().execute(
                    ReceivingSql::Update_WO(txtFields5->toPlainText(), selectedTag()));
            });
    }
    ui::Screen::reject();
}

void frm_UpdateNotes::done(int result) {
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
    ui::Screen::done(result);
}
