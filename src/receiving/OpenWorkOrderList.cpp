/*
 * Free functions that build and drive the widgets around the open work order list. A screen makes
 * the grid, panel, label and notes box, reads the rows with openWorkOrders, shows them with
 * showOpenList, and then on each row change selects the row, describes its item and places the
 * marker. placeRowMarker works in the screen's coordinates, mapping the grid and the label into
 * them. Column titles come from the host's field titles, and the notes stamps use the shared clock
 * and the app's date format.
 */
#include "OpenWorkOrderList.h"

#include "OpenWorkOrderModel.h"
#include "RowMarker.h"
#include "core/AppState.h"
#include "hostdb/FieldTitles.h"
#include "hostdb/SharedConnection.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>

namespace receiving {

namespace {

QString title(const char* field, int form) {
    // Looks up the host's title for a field number on a given form; the numbers are passed as
    // written.
    return General::GetFldTitle(QString::fromLatin1(field), form);
}

} // namespace

QTableView* makeOpenListGrid(OpenWorkOrderModel* model) {
    auto* grid = new QTableView;
    grid->setObjectName(QStringLiteral("Grid"));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each row is the font height plus 6 px.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setMinimumHeight(220);
    return grid;
}

QGroupBox* openItemsPanel(QTableView* grid) {
    auto* panel = new QGroupBox(QStringLiteral("Open Items..."));
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(grid);
    return panel;
}

QLabel* makeDescriptionLabel() {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("lbl_AssetNumber"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgb(96, 96, 96);"));
    label->setMinimumHeight(label->fontMetrics().height() + 4);
    return label;
}

QPlainTextEdit* makeNotesBox(int height) {
    auto* box = new QPlainTextEdit;
    box->setObjectName(QStringLiteral("txtFields5"));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    box->setFixedHeight(height);
    return box;
}

void showOpenList(QTableView& grid, OpenWorkOrderModel& model, const db::Recordset* rows) {
    constexpr int kFirstHiddenColumn = 10;
    constexpr int kCustomerColumn = 1;
    model.show(rows);
    // The columns are hidden after show, so columnCount reflects the new row set's fields.
    for (int c = kFirstHiddenColumn; c < model.columnCount(); ++c)
        grid.setColumnHidden(c, true);
    // The customer column is checked again on every call, so a change to gShowCustomerMenu takes
    // effect at the next show.
    grid.setColumnHidden(kCustomerColumn, !appState().gShowCustomerMenu);
}

db::Recordset openWorkOrders() {
    appState().gListSQL = ReceivingSql::Open_WO();
    db::Recordset rows = hostdb::sharedConnection().openRecordset(appState().gListSQL);
    // The rows are detached right after the read, and an empty result is closed at once.
    rows.detach();
    if (rows.recordCount() == 0)
        rows.close();
    return rows;
}

ReceivingSql::ListTitles openListTitles() {
    return {title("4602", 11), title("4201", 7), title("4202", 7), title("4203", 7),
            title("4204", 7)};
}

QString describeItem(const db::Recordset& rows) {
    // Example: maker "A", model "5" and a null description give "A, model 5". A null maker with a
    // model gives ", model 5".
    QString text = rows.value(7).isNull() ? QString() : rows.value(7).toString();
    if (!rows.value(8).isNull())
        text += QStringLiteral(", model ") + rows.value(8).toString();
    if (!rows.value(9).isNull())
        text += QStringLiteral(",  ") + rows.value(9).toString();
    return text;
}

void selectGridRow(QTableView& grid, int row, int column) {
    // Out-of-range rows, -1 included, are ignored, leaving the selection as it was.
    if (row < 0 || row >= grid.model()->rowCount())
        return;
    const QModelIndex index = grid.model()->index(row, column);
    // ClearAndSelect with Rows replaces any earlier selection and marks the whole row.
    grid.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    grid.scrollTo(index);
}

void placeRowMarker(RowMarker& marker, const QWidget& screen, const QTableView& grid,
                    const QLabel& label) {
    // With no current index the rect is empty, so the row end falls on the viewport's top.
    const QRect rowRect = grid.visualRect(grid.currentIndex());
    const QPoint gridTop = grid.viewport()->mapTo(&screen, QPoint(0, 0));
    int rowY = gridTop.y() + rowRect.top() + rowRect.height() / 2;
    // This keeps a scrolled-off row pointing at the grid's edge. With the viewport at y 100 and
    // height 200, a row middle at 350 becomes 300.
    rowY = std::clamp(rowY, gridTop.y(), gridTop.y() + grid.viewport()->height());
    const int labelY = label.mapTo(&screen, QPoint(0, 0)).y() + label.height() / 2;
    const int left = 4;
    // The marker spans from x 4 to the grid's left edge, so its width is the grid's left minus 4.
    marker.place(left, grid.mapTo(&screen, QPoint(0, 0)).x() - left, rowY, labelY);
}

void insertNotesStamp(QPlainTextEdit& notes, bool withTime) {
    const QDateTime now = Clock::now();
    const QLocale locale = Locale::userLocale();
    // The date uses the app's date format and the time uses the locale's long format, after one
    // space.
    QString text = Locale::formatDate(now.date(), appState().gDateFormat, locale);
    if (withTime)
        text += QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat);
    notes.insertPlainText(text);
}

} // namespace receiving
