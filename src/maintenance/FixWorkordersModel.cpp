#include "FixWorkordersModel.h"

#include "platform/Locale.h"
#include "platform/db/Recordset.h"

#include <QColor>

namespace {

const QColor kReadOnlyGrey(224, 224, 224);

} // namespace

FixWorkordersModel::FixWorkordersModel(QObject* parent) : ReportTableModel(parent) {}

void FixWorkordersModel::show(db::Recordset* rows, int greyColumns) {
    mEditable = rows;
    mGreyColumns = greyColumns;
    setRecordset(rows);
    if (!rows)
        return;
    for (const char* money : {"QuotedCost", "FinalCost"}) {
        const int c = columnOf(QString::fromLatin1(money));
        if (c >= 0)
            setCurrency(c, true);
    }
    for (const char* date : {"ShipDate", "ExpRtnDate"}) {
        const int c = columnOf(QString::fromLatin1(date));
        if (c >= 0)
            setButton(c, true);
    }
}

bool FixWorkordersModel::isDate(int c) const {
    return c >= 0 && c < columnCount() && column(c).button;
}

bool FixWorkordersModel::isTyped(int c) const {
    return c >= mGreyColumns && c < columnCount() && !column(c).button;
}

void FixWorkordersModel::setCell(int row, int c, const QVariant& value) {
    mEditable->setAbsolutePosition(row + 1);
    mEditable->setValue(c, value);
    mEditable->update();
    Q_EMIT dataChanged(index(row, c), index(row, c));
}

QVariant FixWorkordersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    if (role == Qt::BackgroundRole && index.column() < mGreyColumns)
        return kReadOnlyGrey;
    if (role == Qt::EditRole && isTyped(index.column())) {
        // Money is edited as the plain number the user's locale writes, so
        // that what comes back can be read as one.
        const QVariant v = recordset()->valueAt(index.row(), index.column());
        if (column(index.column()).currency && !v.isNull())
            return Locale::userLocale().toString(v.toDouble(), 'f', 2);
        return displayText(index.row(), index.column());
    }
    return ReportTableModel::data(index, role);
}

bool FixWorkordersModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !mEditableCells || !isTyped(index.column()) ||
        !mOnEdit)
        return false;
    return mOnEdit(index.row(), index.column(), value.toString());
}

Qt::ItemFlags FixWorkordersModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = ReportTableModel::flags(index);
    if (index.isValid() && mEditableCells && isTyped(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}
