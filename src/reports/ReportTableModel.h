#pragma once

#include "platform/db/Field.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QString>
#include <QVector>

namespace db {
class Recordset;
class ResultData;
} // namespace db

// The grid reports' table: one column per result column of a row set, its
// caption and data field the column's name (or alias), the rows those the row
// set shows under its sort and filter. Nothing is copied: every cell is read
// from the row set when the view asks for it, so a result of 100,000 rows costs
// the view no more than the rows on screen.
class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // True for the columns whose cells carry a button (Qt::UserRole).
    static constexpr int ButtonRole = Qt::UserRole + 1;

    struct Column {
        QString caption; // also the data field the sort and filter texts name
        db::FieldType type = db::FieldType::Empty;
        bool currency = false; // shown in the currency format
        bool centred = false;
        bool button = false; // a button in each cell opens the full text
    };

    explicit ReportTableModel(QObject* parent = nullptr);

    // Shows the row set (null: nothing). The model only reads it; the caller
    // keeps it alive, and calls setRecordset(nullptr) before closing it.
    void setRecordset(const db::Recordset* rows);
    const db::Recordset* recordset() const { return mRows; }

    // The row set's sort or filter changed: the view reads everything again.
    void refresh();
    // The next rows of a result read in steps join rows, the row set shown;
    // without a sort or filter they come in behind the rows on screen.
    void appendRows(db::Recordset& rows, db::ResultData&& more);

    const Column& column(int c) const { return mColumns.at(c); }
    int columnOf(const QString& caption) const; // case-blind; -1 when absent
    void setCurrency(int c, bool on);
    void setCentred(int c, bool on);
    void setButton(int c, bool on);

    // A cell as the grid writes it: dates in the display pattern, money in the
    // locale's currency format, long text on one line. Null is empty.
    QString displayText(int row, int c) const;
    // As displayText, but long text keeps its line breaks (export).
    QString fullText(int row, int c) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString format(const QVariant& value, const Column& column, bool oneLine) const;

    const db::Recordset* mRows = nullptr;
    QVector<Column> mColumns;
    // Read once per result, not once per cell.
    QLocale mLocale;
    QString mDatePattern;
};
