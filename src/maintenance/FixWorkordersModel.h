#pragma once

#include "reports/ReportTableModel.h"

#include <functional>

namespace db {
class Recordset;
}

// The work-order correction grid: the report table over the row set (nothing
// copied, every cell read from the row set when drawn), with the leading
// columns read-only and grey, the typed columns editable and the two dates
// typed or picked through a cell button. A finished edit goes to the screen,
// which decides whether it is taken.
class FixWorkordersModel : public ReportTableModel {
    Q_OBJECT

public:
    // The screen's answer to a finished edit: true when the cell is to take it.
    using EditHandler = std::function<bool(int row, int column, const QString& text)>;

    explicit FixWorkordersModel(QObject* parent = nullptr);

    // Shows the row set; the columns before `greyColumns` are grey, and only
    // the dates among them can be changed (through the picker).
    void show(db::Recordset* rows, int greyColumns);
    void setEditHandler(EditHandler handler) { mOnEdit = std::move(handler); }
    // Off while the rows are still being read: no cell takes an edit.
    void setEditable(bool on) { mEditableCells = on; }

    // A text column the user types into.
    bool isTyped(int column) const;
    // ShipDate or ExpRtnDate: typed, or chosen in the date picker.
    bool isDate(int column) const;
    bool isEditable(int column) const { return isTyped(column) || isDate(column); }
    // Puts a value into the local copy of the row (null: an emptied cell).
    void setCell(int row, int column, const QVariant& value);

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    db::Recordset* mEditable = nullptr;
    int mGreyColumns = 0;
    bool mEditableCells = true;
    EditHandler mOnEdit;
};
