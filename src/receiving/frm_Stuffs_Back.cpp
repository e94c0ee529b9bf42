/*
 * Lists the open work orders (rsDisp) in Grid so that returned items can be closed, with Close
 * Data fields that show the selected row's cost and its work order's cert data and notes (from
 * rsWO, filtered by wTag). The two Close-out buttons run closeClick: "Close & Cal" closes one work
 * order and adds a calibration record through the modal frm_Save_Cal, and "Just Close" closes one
 * row, or several in multi-close mode. Each close runs in one transaction on the shared
 * connection, which is committed only when the close and the cal record both succeed. After a
 * commit the closed rows are removed from the list; when another workstation closed a row first,
 * the list is read again and what was typed is kept. buildControls must run before Form_Load, and
 * mLoaded, mBinding and mNotesDirty are shared by the handlers.
 */
#include "frm_Stuffs_Back.h"

#include "DateInput.h"
#include "NumberInput.h"
#include "OpenWorkOrderList.h"
#include "OpenWorkOrderModel.h"
#include "ReceivingPictures.h"
#include "RowMarker.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "core/Localizing.h"
#include "core/VbConvert.h"
#include "core/WindowMetrics.h"
#include "frm_Save_Cal.h"
#include "hostdb/FieldTitles.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/Tags.h"
#include "hostdb/WindowPlacement.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/ui/OneAtATime.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {

// Flash colours for the clicked close button: green when the close was committed, red otherwise.
const QColor kGreen(0, 192, 0);
const QColor kRed(224, 0, 0);

// Looks up the title of a field number on a form through General::GetFldTitle; CreateCalRecord
// appends a space to the result and uses that as a column name of rsDisp.
QString title(const char* field, int form) {
    return General::GetFldTitle(QString::fromLatin1(field), form);
}

// The buddy lets the label's mnemonic move focus to its box.
QLabel* captionAbove(const char* text, QWidget* buddy) {
    auto* label = new QLabel(QString::fromLatin1(text));
    label->setBuddy(buddy);
    return label;
}

// A field that is left grey and empty in multi-close mode.
void setInactive(QWidget* box, bool inactive) {
    // Disabling alone would keep the normal base colour, so the base is painted with the window
    // colour to look grey; turning it back on takes the application's Base colour, not the colour
    // the box had before.
    box->setEnabled(!inactive);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, inactive ? box->palette().color(QPalette::Window)
                                        : QApplication::palette().color(QPalette::Base));
    box->setPalette(p);
}

} // namespace

// lockMenu is called with false once the list has loaded, and showMetrics after each committed
// close; either may be empty. Form_Load runs under reportErrors, so a failing load is reported and
// the screen still exists.
frm_Stuffs_Back::frm_Stuffs_Back(QWidget* parent, std::function<void(bool)> lockMenu,
                                 std::function<void()> showMetrics)
    : OpenListScreen(parent, QStringLiteral("frm_Stuffs_Back"), QStringLiteral("Stuff's back...")),
      mLockMenu(std::move(lockMenu)), mShowMetrics(std::move(showMetrics)) {
    buildControls();
    reportErrors(QStringLiteral("frm_StuffsBack.Form_Load"), [&] { Form_Load(); });
}

// Grid and lbl_AssetNumber are used in the layout below, so they must exist once buildOpenList
// returns.
void frm_Stuffs_Back::buildControls() {
    auto* openItems = buildOpenList();

    TDBDate1 = new receiving::DateInput;
    TDBDate1->setObjectName(QStringLiteral("TDBDate1"));
    TDBDate1->setFieldName(QStringLiteral("Receive Date"));
    // The check runs against the rows selected when it is asked, so in multi-close mode every
    // selected row's ship date counts.
    TDBDate1->setCheck(
        [this](const QDate& date) { return receiveDateRefusal(date, selectedRows()); });
    TDBNumber1 = new receiving::NumberInput(receiving::NumberInput::Reads::Amount, 2);
    TDBNumber1->setObjectName(QStringLiteral("TDBNumber1"));
    TDBNumber1->setFieldName(QStringLiteral("Final Cost"));
    txtFields2 = new QLineEdit;
    txtFields2->setObjectName(QStringLiteral("txtFields2"));
    txtFields3 = new QLineEdit;
    txtFields3->setObjectName(QStringLiteral("txtFields3"));
    txtFields5 = receiving::makeNotesBox(110);
    cmdGetFilename = new QToolButton;
    cmdGetFilename->setObjectName(QStringLiteral("cmdGetFilename"));
    cmdGetFilename->setToolTip(QStringLiteral("Navigate to Cert file"));

    auto* closeData = new QGroupBox(QStringLiteral("Close Data..."));
    auto* fields = new QGridLayout(closeData);
    fields->addWidget(captionAbove("Receive Date", TDBDate1), 0, 0);
    fields->addWidget(captionAbove("Final Cost", TDBNumber1), 0, 1);
    fields->addWidget(captionAbove("Cert Number", txtFields2), 0, 2);
    fields->addWidget(captionAbove("Cert File Name", txtFields3), 0, 3);
    fields->addWidget(TDBDate1, 1, 0);
    fields->addWidget(TDBNumber1, 1, 1);
    fields->addWidget(txtFields2, 1, 2);
    auto* file = new QHBoxLayout;
    file->setSpacing(2);
    file->addWidget(txtFields3);
    file->addWidget(cmdGetFilename);
    fields->addLayout(file, 1, 3);
    fields->addWidget(captionAbove("Workorder notes", txtFields5), 2, 0, 1, 4);
    fields->addWidget(txtFields5, 3, 0, 1, 4);
    fields->setColumnStretch(2, 1);
    fields->setColumnStretch(3, 1);

    // Index 0 is "Close & Cal" and index 1 is "Just Close"; the index is passed through to
    // CloseWO_Cal_Click and closeClick.
    CloseWO_Cal[0] = new QPushButton(QStringLiteral("Close && Cal"));
    CloseWO_Cal[0]->setToolTip(QStringLiteral("Close work order & add cal record"));
    CloseWO_Cal[1] = new QPushButton(QStringLiteral("Just Close"));
    CloseWO_Cal[1]->setToolTip(QStringLiteral("Close work order. No cal record"));
    auto* closeOut = new QGroupBox(QStringLiteral("Close-out..."));
    auto* buttons = new QVBoxLayout(closeOut);
    for (int i = 0; i < 2; ++i) {
        CloseWO_Cal[i]->setObjectName(QStringLiteral("CloseWO_Cal%1").arg(i));
        // With autoDefault off, a focused close button does not become the dialog's default, so
        // Return in a field moves focus (see eventFilter) and never starts a close.
        CloseWO_Cal[i]->setAutoDefault(false);
        CloseWO_Cal[i]->setMinimumSize(130, 48);
        CloseWO_Cal[i]->setIconSize(QSize(24, 24));
        buttons->addWidget(CloseWO_Cal[i]);
        connect(CloseWO_Cal[i], &QPushButton::clicked, this, [this, i] { CloseWO_Cal_Click(i); });
    }
    chkMultiItemClose = new QCheckBox(QStringLiteral("&Multi-Close"));
    chkMultiItemClose->setObjectName(QStringLiteral("chkMultiItemClose"));

    auto* right = new QVBoxLayout;
    right->addWidget(closeOut);
    right->addStretch();
    right->addWidget(chkMultiItemClose, 0, Qt::AlignRight);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(closeData, 1);
    bottom->addLayout(right);

    auto* layout = new QVBoxLayout(this);
    // Room on the left for the row marker.
    layout->setContentsMargins(18, 8, 8, 8);
    layout->addWidget(openItems, 1);
    layout->addWidget(lbl_AssetNumber);
    layout->addLayout(bottom);
    // A fixed border: the screen keeps its size.
    setFixedSize(920, 640);

    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        reportErrors(QStringLiteral("frm_StuffsBack.Grid_HeadClick"), [&] { Grid_HeadClick(c); });
    });
    // Scrolling moves the row on screen, so the marker is placed again.
    connect(Grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.Grid_FirstRowChange"),
                     [&] { PositionLineMarker(); });
    });
    connect(cmdGetFilename, &QToolButton::clicked, this, [this] {
        reportErrors(QStringLiteral("frm_StuffsBack.cmdGetFilename_Click"),
                     [&] { cmdGetFilename_Click(); });
    });
    connect(chkMultiItemClose, &QCheckBox::clicked, this, [this] {
        reportErrors(QStringLiteral("frm_Stuffs_Back.chkMultiItemClose_Click"),
                     [&] { chkMultiItemClose_Click(); });
    });
    connect(TDBDate1, &receiving::DateInput::closeUp, this, [this] {
        reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.TDBDate1_CloseUp"),
                     [&] { focusNextChild(); });
    });
    // textEdited fires only on user edits, but textChanged on the notes box also fires when code
    // sets the text, which is why fieldEdited checks mBinding.
    connect(txtFields2, &QLineEdit::textEdited, this, &frm_Stuffs_Back::fieldEdited);
    connect(txtFields3, &QLineEdit::textEdited, this, &frm_Stuffs_Back::fieldEdited);
    connect(txtFields5, &QPlainTextEdit::textChanged, this, &frm_Stuffs_Back::fieldEdited);
    // These inputs get select-all on focus, Return to move on, and F3/F4 stamps in the notes (see
    // eventFilter).
    for (QWidget* w : {static_cast<QWidget*>(TDBDate1), static_cast<QWidget*>(TDBNumber1),
                       static_cast<QWidget*>(txtFields2), static_cast<QWidget*>(txtFields3),
                       static_cast<QWidget*>(txtFields5)})
        w->installEventFilter(this);
}

// mFirstActivate makes the first showEvent run Form_Activate. An error or an empty list returns
// early: mLoaded then stays false, the menu is not unlocked and the line marker stays hidden.
void frm_Stuffs_Back::Form_Load() {
    mFirstActivate = true;
    ui::BusyPointer busy;
    setWindowIcon(receiving::picture(QStringLiteral("Sendaway")));
    cmdGetFilename->setIcon(receiving::picture(QStringLiteral("FileFind")));
    CloseWO_Cal[0]->setIcon(receiving::picture(QStringLiteral("Save_Cal")));
    CloseWO_Cal[1]->setIcon(receiving::picture(QStringLiteral("File")));
    // The first header click sorts descending (see Grid_HeadClick).
    mSortDescending = true;
    General::CenterForm(*this);

    if (!Open_Disp_RS())
        return;
    if (rsDisp.recordCount() == 0) {
        ui::msgBox(QStringLiteral("There are no open workorders"), ui::Buttons::Ok,
                   ui::Icon::Information, QStringLiteral("Notice..."));
        return;
    }
    Open_WO();
    txtFields2->setMaxLength(64);
    txtFields3->setMaxLength(64);
    const AppState& s = appState();
    // Display pattern from the locale's short date, lowercased with "mmm" as "Mmm". Entry pattern
    // from gDateFormat: "dd mmm yyyy" becomes "d mmm yyyy", then "d mm yyyy", then "d/mm/yyyy". An
    // empty locale pattern falls back to the entry pattern.
    QString display = Localizing::GetLocaleInfo(s.gLCID, Locale::SShortDate).toLower();
    display.replace(QStringLiteral("mmm"), QStringLiteral("Mmm"));
    QString entry = s.gDateFormat.trimmed().toLower();
    entry.replace(QStringLiteral("dd"), QStringLiteral("d"));
    entry.replace(QStringLiteral("mmm"), QStringLiteral("mm"));
    entry.replace(QLatin1Char(' '), QLatin1Char('/'));
    TDBDate1->setPatterns(display.isEmpty() ? entry : display, entry);

    receiving::showOpenList(*Grid, *mModel, &rsDisp);
    // Both a current-row change and a selection change rebind the close fields, so keyboard moves
    // and extended selections both refresh them.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        reportErrors(QStringLiteral("frm_StuffsBack.Grid_RowColChange"),
                     [&] { Grid_RowColChange(); });
    });
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        reportErrors(QStringLiteral("frm_StuffsBack.Grid_RowColChange"),
                     [&] { Grid_RowColChange(); });
    });
    // The receive date starts at today and is not reset by row changes.
    TDBDate1->setDate(Clock::today());

    rsDisp.moveFirst();
    if (mLockMenu)
        mLockMenu(false);
    mLoaded = true;
    Grid->setFocus();
    selectRow(0, 0);
    AutoSizeGrid();
}

// Builds the open-list SQL, keeps it in gListSQL and opens it on the shared connection. Returns
// false when reportErrors caught an error, and Form_Load and readListAgain both stop on that.
bool frm_Stuffs_Back::Open_Disp_RS() {
    return reportErrors(QStringLiteral("frm_Stuffs_Back.Open_Disp_RS"), [&] {
        AppState& s = appState();
        s.gListSQL = ReceivingSql::Open_Disp_RS_CheckIn(s.gSegregate, receiving::openListTitles());
        rsDisp = hostdb::sharedConnection().openRecordset(s.gListSQL);
        rsDisp.detach();
    });
}

// rsWO holds the open work orders; Grid_RowColChange filters it to one wTag, and CreateCalRecord
// reads whatever row that filter left current.
void frm_Stuffs_Back::Open_WO() {
    reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.Open_WO"),
                 [&] { rsWO = receiving::openWorkOrders(); });
}

void frm_Stuffs_Back::AutoSizeGrid() {
    reportErrors(QStringLiteral("frm_StuffsBack.AutoSizeGrid"),
                 [&] { Grid->resizeColumnsToContents(); });
}

// Form_Activate runs only on the first show after Form_Load, because it clears mFirstActivate.
void frm_Stuffs_Back::showEvent(QShowEvent* event) {
    OpenListScreen::showEvent(event);
    if (mFirstActivate)
        reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.Form_Activate"),
                     [&] { Form_Activate(); });
}

void frm_Stuffs_Back::Form_Activate() {
    if (mLoaded) {
        rsDisp.moveFirst();
        selectRow(0, Grid->currentIndex().isValid() ? Grid->currentIndex().column() : 0);
        AutoSizeGrid();
        PositionLineMarker();
    }
    mFirstActivate = false;
}

// Errors are swallowed here rather than reported, since a resize can happen at any time.
void frm_Stuffs_Back::resizeEvent(QResizeEvent* event) {
    OpenListScreen::resizeEvent(event);
    ignoreErrors([&] { PositionLineMarker(); });
}

void frm_Stuffs_Back::selectRow(int row, int column) {
    receiving::selectGridRow(*Grid, row, column);
}

bool frm_Stuffs_Back::multiClose() const {
    return chkMultiItemClose->isChecked();
}

// Row numbers come back in the order of the selection ranges, not sorted, and each appears once:
// ranges 5–6 and then 2 give [5, 6, 2]. The list is empty without a selection model.
QList<int> frm_Stuffs_Back::selectedRows() const {
    QList<int> rows;
    if (!Grid->selectionModel())
        return rows;
    for (const QItemSelectionRange& range : Grid->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            if (!rows.contains(r))
                rows << r;
    return rows;
}

// With more than one row selected no single row is bound, so the label is cleared and the typed
// values stay. Otherwise the selected row, or the current one when nothing is selected, is bound.
// Example: row 0 sets rsDisp's 1-based absolute position to 1.
void frm_Stuffs_Back::Grid_RowColChange() {
    const QList<int> selected = selectedRows();
    if (selected.size() > 1) {
        lbl_AssetNumber->clear();
        PositionLineMarker();
        return;
    }
    if (rsDisp.recordCount() == 0)
        return;
    // The row a close acts on: the selected one, else the current one.
    const int row = selected.isEmpty() ? Grid->currentIndex().row() : selected.first();
    if (row < 0 || row >= rsDisp.recordCount())
        return;
    rsDisp.setAbsolutePosition(row + 1);
    lbl_AssetNumber->setText(receiving::describeItem(rsDisp));

    mBinding = true;
    if (rsWO.isOpen()) {
        // The filter is cleared before the new tag is applied; bound gives an empty string when no
        // work order matches or the value is null.
        rsWO.setFilter(QString());
        rsWO.setFilter(QStringLiteral("wTag = '") +
                       rsDisp.value(QStringLiteral("wTag")).toString() + QLatin1Char('\''));
        auto bound = [&](const char* column) {
            if (rsWO.bof() || rsWO.eof())
                return QString();
            const QVariant v = rsWO.value(QString::fromLatin1(column));
            return v.isNull() ? QString() : v.toString();
        };
        // In multi-close mode the cert and cost boxes stay blank and inactive, but the notes are
        // still taken from the bound row.
        if (!multiClose()) {
            txtFields2->setText(bound("CertNumber"));
            txtFields3->setText(bound("CertFileName"));
        }
        txtFields5->setPlainText(bound("Notes"));
    }
    if (!multiClose()) {
        const QVariant cost = rsDisp.value(QStringLiteral("QuotedCost"));
        TDBNumber1->setValue(cost.isNull() ? std::nullopt : std::optional<double>(cost.toDouble()));
    }
    mBinding = false;
    // Loading a row's values is not an edit, so notes start clean for each row.
    mNotesDirty = false;
    PositionLineMarker();
}

void frm_Stuffs_Back::fieldEdited() {
    if (!mBinding)
        mNotesDirty = true;
}

// One sort direction flag is shared by all columns, and it flips on each click. The first click on
// a column named Ship Date sorts "[Ship Date] DESC", the next click on any column sorts ascending.
// In multi-close mode only the current index moves, so no row gets selected by the sort.
void frm_Stuffs_Back::Grid_HeadClick(int column) {
    const QString sortText = QLatin1Char('[') + mModel->fieldName(column) + QLatin1Char(']') +
                             (mSortDescending ? QStringLiteral(" DESC") : QString());
    mSortDescending = !mSortDescending;
    ui::BusyPointer busy;
    const int keepColumn = Grid->currentIndex().isValid() ? Grid->currentIndex().column() : 0;
    Grid->setUpdatesEnabled(false);
    rsDisp.setSort(sortText);
    mModel->refresh();
    if (multiClose())
        Grid->selectionModel()->setCurrentIndex(mModel->index(0, keepColumn),
                                                QItemSelectionModel::NoUpdate);
    else
        selectRow(0, keepColumn);
    Grid->setUpdatesEnabled(true);
}

// The marker points at the current row and is hidden before load, on an empty list, with no
// current cell, or in multi-close mode.
void frm_Stuffs_Back::PositionLineMarker() {
    reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.PositionLineMarker"), [&] {
        const QModelIndex current = Grid->currentIndex();
        if (!mLoaded || rsDisp.recordCount() == 0 || !current.isValid() || multiClose()) {
            lineMarker->hide();
            return;
        }
        receiving::placeRowMarker(*lineMarker, *this, *Grid, *lbl_AssetNumber);
        lineMarker->show();
    });
}

void frm_Stuffs_Back::cmdGetFilename_Click() {
    const QString current = txtFields3->text();
    const QString dir = appState().gOpt_CalCertDirectory;
    // The dialog starts in the cert directory, or at the typed name inside it.
    const QString proposed = current.isEmpty() ? dir : QDir(dir).filePath(current);
    const QString chosen = ui::getOpenFileName(
        QStringLiteral("Select Cert File"), proposed,
        QStringLiteral("PDF Files (*.pdf);;All Files (*.*);;Text Files(*.txt)"));
    if (chosen.isEmpty())
        return;
    // The name may come with either separator, whatever the platform.
    QString name = chosen.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    txtFields3->setText(name);
    // Picking a file counts as a user edit even though setText does not emit textEdited.
    fieldEdited();
}

// Turning multi-close on blanks and greys the per-item boxes and disables Close & Cal, which
// always works on one row, and allows extended selection. Turning it off clears the selection and
// goes back to single selection.
void frm_Stuffs_Back::chkMultiItemClose_Click() {
    const bool on = multiClose();
    if (on) {
        TDBNumber1->setValue(std::nullopt);
        txtFields2->clear();
        txtFields3->clear();
    }
    for (QWidget* box : {static_cast<QWidget*>(TDBNumber1), static_cast<QWidget*>(txtFields2),
                         static_cast<QWidget*>(txtFields3)})
        setInactive(box, on);
    cmdGetFilename->setEnabled(!on);
    CloseWO_Cal[0]->setEnabled(!on);
    if (on) {
        Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else {
        Grid->clearSelection();
        Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    PositionLineMarker();
    Grid->viewport()->update();
    Grid->setFocus();
}

bool frm_Stuffs_Back::eventFilter(QObject* watched, QEvent* event) {
    // Select-all applies to the line-edit inputs, never the notes box. Focus events are never
    // consumed.
    if (event->type() == QEvent::FocusIn && watched != txtFields5) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            box->selectAll();
            // A click places the cursor after the focus arrives; select again then.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // In the notes box, F3 inserts a stamp and F4 a stamp with the time, only when no Shift, Ctrl
    // or Alt is held. Return is left alone there so it still makes a new line.
    if (watched == txtFields5) {
        if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (key->key() == Qt::Key_F3 || key->key() == Qt::Key_F4) {
            insertIntoNotes(key->key() == Qt::Key_F4);
            return true;
        }
        return false;
    }
    // In the other inputs, Return or Enter moves to the next input and is consumed.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    return false;
}

void frm_Stuffs_Back::insertIntoNotes(bool withTime) {
    reportErrors(QStringLiteral("Sendaway.frm_Stuffs_Back.txtFields_KeyDown"),
                 [&] { receiving::insertNotesStamp(*txtFields5, withTime); });
}

// ---------------------------------------------------------------- closing

QString frm_Stuffs_Back::receiveDateRefusal(const QDate& date, const QList<int>& rows) const {
    // Returns an empty string when the date is acceptable, otherwise the text shown by the date
    // input. An invalid (empty) date is accepted here. The first row whose ship date is later than
    // the date decides the message, which names the value in column 4 as the work order.
    if (!date.isValid())
        return {};
    // The dates of the message as the program shows dates everywhere.
    auto shown = [](const QDate& d) {
        return Locale::formatDate(d, appState().gDateFormat, Locale::userLocale());
    };
    const QString field = TDBDate1->fieldName() + QStringLiteral(": ");
    if (date > Clock::today())
        return field + shown(date) + QStringLiteral(" is in the future (today is ") +
               shown(Clock::today()) + QStringLiteral(").");
    // A receive date before the ship date gives a vendor negative days out.
    const int shipColumn = rsDisp.fieldIndex(QStringLiteral("Ship Date"));
    for (int row : rows) {
        const QDate shipped = rsDisp.valueAt(row, shipColumn).toDate();
        if (shipped.isValid() && date < shipped)
            return field + shown(date) + QStringLiteral(" is before the ship date ") +
                   shown(shipped) + QStringLiteral(" of work order ") +
                   vb::CStr(rsDisp.valueAt(row, 4)) + QLatin1Char('.');
    }
    return {};
}

// The cost goes in as a number, and notesDirty tells the close statements whether the notes were
// changed by the user.
ReceivingSql::CloseData frm_Stuffs_Back::closeData() const {
    ReceivingSql::CloseData data;
    data.receiveDate = TDBDate1->date();
    // The number, never the locale's text of it: the money column takes what
    // was typed, whichever decimal separator the user's locale has.
    data.finalCost = TDBNumber1->sqlNumber();
    data.certNumber = txtFields2->text();
    data.notesDirty = mNotesDirty;
    data.notes = txtFields5->toPlainText();
    return data;
}

// The mtag and wTag of a display row, by 0-based row index.
CheckIn::Row frm_Stuffs_Back::rowAt(int row) const {
    return {vb::CStr(rsDisp.valueAt(row, rsDisp.fieldIndex(QStringLiteral("mtag")))),
            vb::CStr(rsDisp.valueAt(row, rsDisp.fieldIndex(QStringLiteral("wTag"))))};
}

// Close & Cal is never enabled in multi-close mode, whatever enabled says.
void frm_Stuffs_Back::setCloseButtons(bool enabled) {
    CloseWO_Cal[0]->setEnabled(enabled && !multiClose());
    CloseWO_Cal[1]->setEnabled(enabled);
}

// Acts on rsDisp's current record, which closeClick has moved to the first row being closed.
// runClose gives a negative number when the close applied, otherwise an index into the rows
// passed, so 0 here means this row was closed elsewhere.
void frm_Stuffs_Back::JustCloseWorkOrder() {
    setCloseButtons(false);
    reportErrors(QStringLiteral("frm_Stuffs_Back.JustCloseWorkOrder"), [&] {
        if (rsDisp.bof() || rsDisp.eof() || rsDisp.value(QStringLiteral("mtag")).isNull()) {
            ui::msgBox(QStringLiteral("There is no Current record"));
            Grid->setFocus();
            return;
        }
        const int row = int(rsDisp.absolutePosition()) - 1;
        const auto statements = CheckIn::closeStatements({rowAt(row)}, closeData(),
                                                         CheckIn::statusUpdateOfOptions(), false);
        mClosedElsewhere = CheckIn::runClose(hostdb::sharedConnection(), statements);
        mClosedOK = mClosedElsewhere < 0;
    });
}

// Runs inside closeClick's reportErrors and transaction. Example: mRowsToClose [7, 2] with mtags
// "B" and "A" gives order [2, 7]; a failure at index 1 is row 7, which is index 0 in mRowsToClose,
// so closedElsewhere reports row 7.
void frm_Stuffs_Back::CloseMultipleWorkorders() {
    setCloseButtons(false);
    // The items are locked in one order, whatever order they were selected
    // in: two workstations closing overlapping items then never wait for each
    // other in a circle, which the server would end by failing one click.
    QList<int> order = mRowsToClose;
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return rowAt(a).mtag < rowAt(b).mtag; });
    QList<CheckIn::Row> rows;
    for (int row : order)
        rows << rowAt(row);
    const auto statements =
        CheckIn::closeStatements(rows, closeData(), CheckIn::statusUpdateOfOptions(), true);
    const int failed = CheckIn::runClose(hostdb::sharedConnection(), statements);
    mClosedElsewhere = failed < 0 ? -1 : int(mRowsToClose.indexOf(order.value(failed)));
    mClosedOK = failed < 0;
}

// Copies the current row's interval values into the app state for frm_Save_Cal and clears the
// cancel flag it sets. A value of I4259 outside the 16-bit range -32768 to 32767 throws AppError
// 6, which closeClick's reportErrors catches before the form opens.
bool frm_Stuffs_Back::collectItemValues() {
    AppState& s = appState();
    s.gSaveCalCancelled = false;
    s.gCalInterval = vb::CStr(rsDisp.value(QStringLiteral("I4229")));
    s.gCalIntType = vb::CStr(rsDisp.value(QStringLiteral("I4228")));
    s.gCalIntervalFlag = vb::CStr(rsDisp.value(QStringLiteral("I4258")));
    const qint32 alternate = vb::CLng(rsDisp.value(QStringLiteral("I4259")));
    if (alternate < -32768 || alternate > 32767)
        throw AppError(6, QStringLiteral("Overflow"));
    s.gCalIntervalOverride = alternate;
    return true;
}

// Builds the cal record from the current rsDisp row, the inputs, and the rsWO row left current by
// the last wTag filter. The rsWO values are left unset when no work order matched. mCalOK decides,
// together with mClosedOK, whether closeClick commits.
void frm_Stuffs_Back::CreateCalRecord() {
    setCloseButtons(false);
    reportErrors(QStringLiteral("frm_Stuffs_Back.CreateCalRecord"), [&] {
        const AppState& s = appState();
        const ReceivingSql::CalFieldOptions options{
            s.gOpt_CostField,       s.gOpt_ShipDateField,     s.gOpt_ReceiveDateField,
            s.gOpt_CertNumberField, s.gOpt_CertFileNameField, s.gOpt_VendorNameField,
            s.gOpt_CalRMAField,     s.gOpt_CalWOField,        s.gOpt_CalPOField,
            s.gOpt_CalCostCtrField};
        ReceivingSql::CalRecord r;
        r.mtag = vb::CStr(rsDisp.value(QStringLiteral("mtag")));
        r.assetNumber = vb::CStr(rsDisp.value(title("4201", 7) + QLatin1Char(' ')));
        r.tag = General::get_Tag();
        r.time1 = Clock::now().time();
        r.time2 = Clock::now().time();
        r.interval = s.gCalInterval;
        r.intervalType = s.gCalIntType;
        r.finalCost = TDBNumber1->sqlNumber();
        r.shipDate = rsDisp.value(QStringLiteral("Ship Date")).toDate();
        r.receiveDate = TDBDate1->date();
        r.certNumber = txtFields2->text();
        r.certFileName = txtFields3->text();
        // The vendor's name is required when it is mapped: a work order whose
        // vendor is gone cannot name one.
        if (!options.vendorNameField.isEmpty())
            r.vendorName = vb::CStr(rsDisp.value(0));
        if (rsWO.isOpen() && !rsWO.bof() && !rsWO.eof()) {
            r.rma = rsWO.value(QStringLiteral("RMA"));
            r.workOrderNumber = rsWO.value(QStringLiteral("WorkOrderNumber"));
            r.poNumber = rsWO.value(QStringLiteral("POnumber"));
            r.costCenter = rsWO.value(QStringLiteral("CostCenter"));
        }
        r.saveCalColumns = s.gSaveCalColumns;
        r.saveCalValues = s.gSaveCalValues;
        mCalOK = CheckIn::runOneRow(hostdb::sharedConnection(),
                                    ReceivingSql::CreateCalRecord(options, r));
    });
}

void frm_Stuffs_Back::CloseWO_Cal_Click(int index) {
    // mClosing guards against re-entry: the modal form and the wait loop in closeClick let events,
    // and so clicks, run. The buttons come back only while the screen is not unloaded and the list
    // is not empty.
    const ui::OneAtATime once(mClosing);
    if (!once)
        return;
    // A second click must find the buttons off before anything lets events run.
    setCloseButtons(false);
    closeClick(index);
    if (!mUnloaded && rsDisp.isOpen() && rsDisp.recordCount() > 0)
        setCloseButtons(true);
}

void frm_Stuffs_Back::closeClick(int index) {
    // Reset each click, so a result left from an earlier click cannot commit this one.
    mClosedOK = false;
    mCalOK = false;
    mClosedElsewhere = -1;
    // What is typed counts as the user meant it, or the click stops here.
    if (!receiving::TypedInput::commitAll(*this))
        return;
    const QList<int> selected = selectedRows();
    if (selected.isEmpty()) {
        ui::msgBox(QStringLiteral("No work order is selected. Select the work order to close in "
                                  "the list."),
                   ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Notice"));
        Grid->setFocus();
        return;
    }
    // Close & Cal takes only the first selected row; Just Close takes them all.
    mRowsToClose = index == 0 ? selected.mid(0, 1) : selected;
    const QString dateRefusal = receiveDateRefusal(TDBDate1->date(), mRowsToClose);
    if (!dateRefusal.isEmpty()) {
        TDBDate1->refuse(dateRefusal);
        return;
    }

    // The position and bookmarks are taken before anything changes the list. Bookmarks, unlike row
    // numbers, still find the closed rows after deletions shift them, and mark restores the
    // position when the user cancels.
    const int rememberedRow = Grid->currentIndex().row();
    const int rememberedColumn = std::max(0, Grid->currentIndex().column());
    const db::Recordset::Bookmark mark = rsDisp.bof() || rsDisp.eof() ? -1 : rsDisp.bookmark();
    QList<db::Recordset::Bookmark> closing;
    for (int row : mRowsToClose)
        closing << rsDisp.bookmarkAt(row);
    // The 1-based position puts the first row being closed under rsDisp's cursor for
    // JustCloseWorkOrder and CreateCalRecord.
    rsDisp.setAbsolutePosition(mRowsToClose.first() + 1);
    ui::setBusy(true);
    db::Connection& conn = hostdb::sharedConnection();
    bool cancelled = false;
    reportErrors(QStringLiteral("frm_Stuffs_Back.CloseWO_Cal_Click"), [&] {
        if (index == 1) {
            // Just Close adds no cal record, so the cal half counts as done; two or more rows take
            // the multi-row path.
            mCalOK = true;
            conn.beginTrans();
            if (mRowsToClose.size() >= 2)
                CloseMultipleWorkorders();
            else
                JustCloseWorkOrder();
            return;
        }
        // When the Save Cal form is cancelled, no transaction has been started, so the selection
        // and position are restored and the click ends here without a flash.
        collectItemValues();
        frm_Save_Cal form(this);
        ui::execModal(form);
        if (appState().gSaveCalCancelled) {
            cancelled = true;
            Grid->setUpdatesEnabled(false);
            selectRow(rememberedRow, rememberedColumn);
            if (mark >= 0 && rsDisp.hasBookmark(mark))
                rsDisp.setBookmark(mark);
            Grid->setUpdatesEnabled(true);
            Grid->setFocus();
            return;
        }
        conn.beginTrans();
        // The close waits until the connection is no longer executing, letting events run
        // meanwhile.
        while (conn.state() == db::Connection::State::Executing)
            ui::doEvents();
        JustCloseWorkOrder();
        // The cal record is written only after the close succeeded, in the same transaction.
        if (mClosedOK)
            CreateCalRecord();
    });
    if (cancelled) {
        ui::setBusy(false);
        return;
    }
    // A failed commit makes closed false, and the transaction is then rolled back if it is still
    // open.
    bool closed = mClosedOK && mCalOK;
    if (closed)
        closed = reportErrors(QStringLiteral("frm_Stuffs_Back.CloseWO_Cal_Click"),
                              [&] { conn.commitTrans(); });
    if (!closed && conn.inTransaction())
        reportErrors(QStringLiteral("frm_Stuffs_Back.CloseWO_Cal_Click"),
                     [&] { conn.rollbackTrans(); });
    flash(CloseWO_Cal[index], closed ? kGreen : kRed);
    // The notes are kept after a close; only the cost and cert boxes are cleared.
    if (closed) {
        removeClosedRows(closing);
        TDBNumber1->setValue(std::nullopt);
        txtFields2->clear();
        txtFields3->clear();
        if (mShowMetrics)
            mShowMetrics();
    } else if (mClosedElsewhere >= 0 && mClosedElsewhere < mRowsToClose.size()) {
        closedElsewhere(mRowsToClose.at(mClosedElsewhere));
        return;
    }
    afterClick(rememberedRow, rememberedColumn);
}

// Another workstation closed (or deleted) a work order of the click since the
// list was read: the user learns which one, and the list is read again so
// that a new click does not fail on it too. What the user typed stays.
void frm_Stuffs_Back::closedElsewhere(int row) {
    // Columns 4 and 6 supply the work order and asset shown in the message.
    const QString number = vb::CStr(rsDisp.valueAt(row, 4));
    const QString asset = vb::CStr(rsDisp.valueAt(row, 6));
    ui::setBusy(false);
    ui::msgBox(QStringLiteral("Work order ") + number + QStringLiteral(" (asset ") + asset +
                   QStringLiteral(") was closed or deleted on another workstation since the "
                                  "list was read. Nothing was saved. The list now shows the "
                                  "work orders that are still open."),
               ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Notice"));
    readListAgain();
}

// Keeps the typed values, the current row's wTag and the selected rows' wTags, then reopens both
// recordsets and finds the rows again by wTag. A current tag that is gone falls back to row 0. The
// model is detached first, before its recordset is replaced.
void frm_Stuffs_Back::readListAgain() {
    const std::optional<double> cost = TDBNumber1->value();
    const QString certNumber = txtFields2->text();
    const QString certFile = txtFields3->text();
    const QString notes = txtFields5->toPlainText();
    const bool notesDirty = mNotesDirty;
    const int wTagColumn = rsDisp.fieldIndex(QStringLiteral("wTag"));
    const QString currentTag =
        Grid->currentIndex().isValid()
            ? vb::CStr(rsDisp.valueAt(Grid->currentIndex().row(), wTagColumn))
            : QString();
    QStringList selectedTags;
    for (int row : selectedRows())
        selectedTags << vb::CStr(rsDisp.valueAt(row, wTagColumn));
    const int column = std::max(0, Grid->currentIndex().column());

    mModel->show(nullptr);
    const bool read = Open_Disp_RS();
    Open_WO();
    receiving::showOpenList(*Grid, *mModel, &rsDisp);
    // A failed read or an empty list closes the screen through noRemainingItems.
    if (!read || rsDisp.recordCount() == 0) {
        noRemainingItems();
        return;
    }
    auto rowOf = [&](const QString& tag) {
        for (int r = 0; r < rsDisp.recordCount(); ++r)
            if (vb::CStr(rsDisp.valueAt(r, wTagColumn)) == tag)
                return r;
        return -1;
    };
    selectRow(std::max(0, rowOf(currentTag)), column);
    if (multiClose())
        for (const QString& tag : selectedTags)
            if (const int r = rowOf(tag); r >= 0)
                Grid->selectionModel()->select(mModel->index(r, 0), QItemSelectionModel::Select |
                                                                        QItemSelectionModel::Rows);
    // Restoring the values is not an edit; the earlier notes dirty flag is put back after it.
    mBinding = true;
    if (!multiClose()) {
        TDBNumber1->setValue(cost);
        txtFields2->setText(certNumber);
        txtFields3->setText(certFile);
    }
    txtFields5->setPlainText(notes);
    mBinding = false;
    mNotesDirty = notesDirty;
    AutoSizeGrid();
    Grid->setFocus();
    PositionLineMarker();
}

// Deletes each closed row by bookmark, since row numbers shift after each deletion, and then
// refreshes the model.
void frm_Stuffs_Back::removeClosedRows(const QList<db::Recordset::Bookmark>& closed) {
    for (db::Recordset::Bookmark mark : closed) {
        rsDisp.setBookmark(mark);
        rsDisp.deleteCurrent();
    }
    if (closed.size() > 1)
        Grid->clearSelection();
    mModel->refresh();
    if (!rsDisp.eof())
        rsDisp.moveNext();
    PositionLineMarker();
}

// The remembered row is clamped to the list: row 9 with 5 rows left becomes row 4. When an empty
// list is reached, the screen closes instead.
void frm_Stuffs_Back::afterClick(int rememberedRow, int rememberedColumn) {
    const int left = rsDisp.recordCount();
    if (left == 0) {
        noRemainingItems();
        return;
    }
    Grid->setFocus();
    setCloseButtons(true);
    const int row = rememberedRow >= 0 && rememberedRow < left ? rememberedRow : left - 1;
    // After a failed multi-close the rows stay selected for another try.
    if (multiClose() && !selectedRows().isEmpty())
        Grid->selectionModel()->setCurrentIndex(mModel->index(row, rememberedColumn),
                                                QItemSelectionModel::NoUpdate);
    else
        selectRow(row, rememberedColumn);
    ui::setBusy(false);
}

// Greys every child widget, tells the user, and closes the screen as accepted.
void frm_Stuffs_Back::noRemainingItems() {
    setCloseButtons(false);
    lbl_AssetNumber->clear();
    PositionLineMarker();
    for (QWidget* w : findChildren<QWidget*>())
        ignoreErrors([&] { w->setEnabled(false); });
    ui::msgBox(QStringLiteral("No remaining items"), ui::Buttons::Ok, ui::Icon::Warning,
               QStringLiteral("Notice"));
    ui::setBusy(false);
    done(QDialog::Accepted);
}

// mUnloaded makes the recordsets close and the window metrics save only once; it also keeps
// CloseWO_Cal_Click from turning the buttons back on after the screen closes.
void frm_Stuffs_Back::done(int result) {
    if (!mUnloaded) {
        mUnloaded = true;
        reportErrors(QStringLiteral("frm_StuffsBack.Form_QueryUnload"), [&] {
            mModel->show(nullptr);
            rsDisp.close();
            rsWO.close();
        });
        reportErrors(QStringLiteral("frm_StuffsBack.Form_Unload"),
                     [&] { General::SaveWindowMetrics(*this); });
    }
    OpenListScreen::done(result);
}
