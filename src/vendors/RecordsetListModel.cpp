/*
 * Presents a row set through Qt's table model interface without copying its values. Every count,
 * cell and header is read from the row set when a view asks, so the model holds only the pointer
 * and the caption overrides. Views keep counts between resets, so the owner resets the model with
 * setRecordset or refresh whenever the rows change.
 */
#include "RecordsetListModel.h"

#include "platform/db/Recordset.h"

#include <QDate>

namespace vendors {

RecordsetListModel::RecordsetListModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetListModel::setRecordset(const db::Recordset* recordset) {
    // Wrapping the pointer swap in a reset makes attached views drop cached rows and ask again for
    // counts and cells.
    beginResetModel();
    mRs = recordset;
    endResetModel();
}

void RecordsetListModel::refresh() {
    // An empty reset is enough because cells are read live from the row set; it only makes views
    // query again.
    beginResetModel();
    endResetModel();
}

void RecordsetListModel::setCaption(int column, const QString& caption) {
    mCaptions.insert(column, caption);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

int RecordsetListModel::columnOf(const QString& fieldName) const {
    // A null or closed row set gives -1, the same as an unknown field.
    return usable() ? mRs->fieldIndex(fieldName) : -1;
}

QString RecordsetListModel::fieldName(int column) const {
    if (!usable() || column < 0 || column >= mRs->fieldCount())
        return QString();
    return mRs->field(column).name;
}

// Every read checks this first, so a null or closed row set shows as a table of zero rows and
// columns.
bool RecordsetListModel::usable() const {
    return mRs && mRs->isOpen();
}

int RecordsetListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !usable())
        return 0;
    return mRs->recordCount();
}

int RecordsetListModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !usable())
        return 0;
    return mRs->fieldCount();
}

QVariant RecordsetListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || !usable() ||
        index.row() >= mRs->recordCount())
        return QVariant();
    const QVariant value = mRs->valueAt(index.row(), index.column());
    // Null cells show as empty text rather than as an invalid variant, which views draw as
    // nothing.
    if (value.isNull())
        return QString();
    // Dates are shown month first whatever the user's locale; for example, 7 March of a year shows
    // as "03/07/" followed by the year.
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    return value.toString();
}

QVariant RecordsetListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto caption = mCaptions.constFind(section);
    // A caption set for the column wins. Otherwise the field name is used, which is empty for a
    // column outside the row set.
    return caption != mCaptions.constEnd() ? *caption : fieldName(section);
}

} // namespace vendors
