#pragma once

#include <QAbstractTableModel>
#include <QHash>

namespace db {
class Recordset;
}

namespace vendors {

// The visible rows of a row set as a read-only table, for a list bound to it:
// one model row per visible row in the row set's order, one column per field,
// headed by the field's name unless a caption is set. The row set does not
// announce changes; its owner calls refresh() after moving rows around (sort,
// add, delete, a batch write).
class RecordsetListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RecordsetListModel(QObject* parent = nullptr);

    // The row set to show (may be null); it must outlive its use here.
    void setRecordset(const db::Recordset* recordset);
    void refresh();

    void setCaption(int column, const QString& caption);
    // The column of a field (any case), -1 when there is none.
    int columnOf(const QString& fieldName) const;
    QString fieldName(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    bool usable() const;

    const db::Recordset* mRs = nullptr;
    QHash<int, QString> mCaptions;
};

} // namespace vendors
