/*
 * Shows a work order's change history in a read-only grid and can export it. The constructor
 * builds the widgets and calls readHistory, which copies the recordset into mRows as lists of six
 * cell texts. The grid and the export both read mRows, so the export writes what is shown.
 * showWorkOrderHistory is the entry point; it skips an empty tag and runs the dialog modally.
 */
#include "frm_WorkOrderHistory.h"

#include "core/ErrorReporting.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/WorkOrderHistory.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"
#include "reports/ReportExport.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// This order fixes the columns of mRows, of the grid and of the export, and its size gives
// kColumns.
const char* const kCaptions[] = {"When", "Who", "Column", "Before", "After", "Screen"};
constexpr int kColumns = int(std::size(kCaptions));

// Dates and date-times appear in the user's short locale format. Any other value, including a date
// held as text, appears as its plain string.
QString whenText(const QVariant& v) {
    const QLocale locale = Locale::userLocale();
    if (v.typeId() == QMetaType::QDateTime)
        return locale.toString(v.toDateTime(), QLocale::ShortFormat);
    if (v.typeId() == QMetaType::QDate)
        return locale.toString(v.toDate(), QLocale::ShortFormat);
    return v.toString();
}

} // namespace

frm_WorkOrderHistory::frm_WorkOrderHistory(QWidget* parent, const QString& wTag,
                                           const QString& what)
    : ui::Screen(parent), mTag(wTag) {
    setObjectName(QStringLiteral("frm_WorkOrderHistory"));
    setWindowTitle(QStringLiteral("Work Order History"));
    resize(900, 420);
    lbl_WorkOrder = new QLabel(what, this);
    lbl_WorkOrder->setObjectName(QStringLiteral("lbl_WorkOrder"));
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    Grid->setColumnCount(kColumns);
    QStringList captions;
    for (const char* caption : kCaptions)
        captions << QString::fromLatin1(caption);
    Grid->setHorizontalHeaderLabels(captions);
    Grid->horizontalHeader()->setStretchLastSection(true);
    cmd_Export = new QPushButton(QStringLiteral("&Export..."), this);
    cmd_Export->setObjectName(QStringLiteral("cmd_Export"));
    cmd_Close = new QPushButton(QStringLiteral("Close"), this);
    cmd_Close->setObjectName(QStringLiteral("cmd_Close"));
    for (QPushButton* b : {cmd_Export, cmd_Close})
        b->setAutoDefault(false);
    connect(cmd_Export, &QPushButton::clicked, this, &frm_WorkOrderHistory::cmd_Export_Click);
    connect(cmd_Close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmd_Export);
    buttons->addWidget(cmd_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbl_WorkOrder);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
    // A failed read is reported under the Form_Load location, and the constructor still completes.
    reportErrors("frm_WorkOrderHistory.Form_Load", [&] { readHistory(); });
}

void frm_WorkOrderHistory::escapePressed() {
    accept();
}

void frm_WorkOrderHistory::readHistory() {
    mRows.clear();
    db::Connection& conn = hostdb::sharedConnection();
    // When no history is kept, mRows stays empty, so the grid gets no rows and Export is disabled.
    if (WorkOrderHistory::isKept(conn)) {
        db::Recordset rs = conn.openRecordset(WorkOrderHistory::historyOf(mTag));
        for (int r = 0; r < rs.recordCount(); ++r) {
            // The recordset holds who in column 0 and when in column 1. They are swapped here to
            // match the captions. Columns 2 to 5 follow in order as column, before, after and
            // screen.
            QStringList row{whenText(rs.valueAt(r, 1)), rs.valueAt(r, 0).toString().trimmed()};
            for (int c = 2; c < 6; ++c)
                row << rs.valueAt(r, c).toString().trimmed();
            mRows << row;
        }
    }
    Grid->setRowCount(int(mRows.size()));
    for (int r = 0; r < mRows.size(); ++r)
        for (int c = 0; c < kColumns; ++c)
            Grid->setItem(r, c, new QTableWidgetItem(mRows[r].value(c)));
    Grid->resizeColumnsToContents();
    cmd_Export->setEnabled(!mRows.isEmpty());
}

void frm_WorkOrderHistory::cmd_Export_Click() {
    reportErrors("frm_WorkOrderHistory.cmd_Export_Click", [&] {
        const QString path = ui::getSaveFileName(
            QStringLiteral("Export the history"), QString(),
            QStringLiteral("Excel workbooks(*.xlsx);;Delimited text files(*.csv)"),
            QStringLiteral("xlsx"));
        if (path.isEmpty())
            return;
        // The busy pointer lasts until the body is left. The setBusy(false) below runs whether or
        // not the export failed.
        ui::BusyPointer busy;
        ReportExport::Sheet sheet;
        for (const char* caption : kCaptions) {
            sheet.text.captions << QString::fromLatin1(caption);
            sheet.workbook.columns.append({QString::fromLatin1(caption), XlsxWriter::Kind::Text});
        }
        // The cell callbacks read mRows by row and column when save asks for them, and every
        // workbook column is written as text.
        sheet.text.rows = sheet.workbook.rows = int(mRows.size());
        sheet.text.text = [this](int r, int c) { return mRows[r].value(c); };
        sheet.workbook.value = [this](int r, int c) { return QVariant(mRows[r].value(c)); };
        sheet.sheetName = QStringLiteral("History");
        ReportExport::save(path, sheet);
    });
    ui::setBusy(false);
}

void showWorkOrderHistory(QWidget* parent, const QString& wTag, const QString& what,
                          const char* location) {
    reportErrors(location, [&] {
        // An empty tag opens nothing and reports nothing.
        if (wTag.isEmpty())
            return;
        frm_WorkOrderHistory dialog(parent, wTag, what);
        // The dialog lives on the stack and is destroyed when the modal run returns.
        ui::execModal(dialog);
    });
}
