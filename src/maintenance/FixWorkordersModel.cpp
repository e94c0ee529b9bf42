/*
 * Puts a grid over a row set the screen owns, without copying it. show keeps the row set and marks
 * the money columns as currency and the two date columns with a cell button; from then on the
 * button is what makes a column a date. Finished edits go through setData to the screen's handler,
 * and setCell writes a value into the row set and repaints that one cell.
 */
#include "FixWorkordersModel.h"

#include "platform/Locale.h"
#include "platform/db/Recordset.h"

#include <QColor>

namespace {

const QColor kReadOnlyGrey(224, 224, 224);
constexpr int kMoneyDecimals = 4;

// At least two decimals, more where the amount has them.
QString moneyText(double value) {
    // Formats with four decimals, then drops trailing zeros while more than two digits follow the
    // locale's point: 12.5 gives "12.5000", then "12.50"; 3.14159 gives "3.1416", which stays.
    const QLocale locale = Locale::userLocale();
    QString text = locale.toString(value, 'f', kMoneyDecimals);
    const QString point = locale.decimalPoint();
    const qsizetype at = text.lastIndexOf(point);
    while (at >= 0 && text.size() > at + point.size() + 2 && text.endsWith(locale.zeroDigit()))
        text.chop(1);
    return text;
}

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
    // Only these columns get the button, so isDate is true for them alone and isTyped leaves them
    // out.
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
    // A grey column is never typed into; a grey date can still be changed, because isEditable also
    // asks isDate.
    return c >= mGreyColumns && c < columnCount() && !column(c).button;
}

void FixWorkordersModel::setCell(int row, int c, const QVariant& value) {
    // Moves the row set to the grid's row (position row + 1) and updates it there, then repaints
    // only that cell.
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
    if (role == Qt::EditRole && isEditable(index.column())) {
        // Money is edited as the plain number the user's locale writes, every
        // decimal stored shown, so that what comes back is read as meant.
        const QVariant v = recordset()->valueAt(index.row(), index.column());
        if (column(index.column()).currency && !v.isNull())
            return moneyText(v.toDouble());
        return displayText(index.row(), index.column());
    }
    return ReportTableModel::data(index, role);
}

bool FixWorkordersModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The cell itself is not changed here. The handler's answer is returned, and the edit is
    // refused while editing is off, when the column cannot be edited or when there is no handler.
    if (role != Qt::EditRole || !index.isValid() || !mEditableCells ||
        !isEditable(index.column()) || !mOnEdit)
        return false;
    return mOnEdit(index.row(), index.column(), value.toString());
}

Qt::ItemFlags FixWorkordersModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = ReportTableModel::flags(index);
    if (index.isValid() && mEditableCells && isEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}
