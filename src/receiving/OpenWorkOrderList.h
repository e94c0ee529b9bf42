#pragma once

#include "ReceivingSql.h"

#include <QString>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTableView;
class QWidget;

namespace db {
class Recordset;
}

namespace receiving {

class OpenWorkOrderModel;
class RowMarker;

// The parts the check-in and notes screens share around their list of open
// work orders: the grid, the item description under it, the bracket that ties
// the two together and the date stamps of the notes box.

// A read-only grid over the model: whole rows, one at a time, clickable heads.
QTableView* makeOpenListGrid(OpenWorkOrderModel* model);

// The panel "Open Items..." around the grid.
QGroupBox* openItemsPanel(QTableView* grid);

// The grey, centred label under the list that describes the selected item.
QLabel* makeDescriptionLabel();

// The multi-line notes box, bound to a work order's Notes.
QPlainTextEdit* makeNotesBox(int height);

// Shows the list in the grid: the columns from index 10 on hidden, and the
// customer column (1) unless the customer menu is on.
void showOpenList(QTableView& grid, OpenWorkOrderModel& model, const db::Recordset* rows);

// Open_WO: every open work order, read once and detached; closed again at once
// when there is none. The statement is left in gListSQL.
db::Recordset openWorkOrders();

// The host's titles the lists use as column aliases.
ReceivingSql::ListTitles openListTitles();

// The current row's item: the maker (column 7), then ", model " and the model
// (column 8) and ",  " and the description (column 9) when they are not null.
QString describeItem(const db::Recordset& rows);

// Makes the row current and alone selected, and scrolls to it.
void selectGridRow(QTableView& grid, int row, int column);

// Ties the grid's current row to the label (in the screen's coordinates). The
// row end stays inside the grid's viewport when the row is scrolled away.
void placeRowMarker(RowMarker& marker, const QWidget& screen, const QTableView& grid,
                    const QLabel& label);

// F3 and F4 in a notes box: today's date, or the date and time, at the cursor.
void insertNotesStamp(QPlainTextEdit& notes, bool withTime);

} // namespace receiving
