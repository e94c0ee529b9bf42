/*
 * Shows a db::Recordset in a grid without copying it. setRecordset builds the column list from the
 * row set's fields and reads the locale and date pattern once. data and the text methods then
 * format each cell through format when asked. refresh and appendRows tell views about row changes,
 * and the column setters change one column's flags and repaint it.
 */
#include "ReportTableModel.h"

#include "core/AppState.h"
#include "core/Localizing.h"
#include "platform/Locale.h"
#include "platform/db/CellValue.h"
#include "platform/db/Recordset.h"

#include <QDateTime>

namespace {

// Long text shown in one grid line: its line breaks as blanks.
QString oneLine(const QString& text) {
    // Returns the text untouched when it has no break, so most cells are not copied.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    // Replaced before the single characters, so "a\r\nb" becomes "a b" with one blank, not two.
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return out;
}

} // namespace

ReportTableModel::ReportTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportTableModel::setRecordset(const db::Recordset* rows) {
    // The reset starts before the columns change, so views drop their old indexes first.
    beginResetModel();
    // A row set that is not open counts as none, so rowCount gives 0 and data returns nothing.
    mRows = rows && rows->isOpen() ? rows : nullptr;
    mColumns.clear();
    if (mRows) {
        for (int c = 0; c < mRows->fieldCount(); ++c) {
            Column column;
            column.caption = mRows->field(c).name;
            column.type = mRows->field(c).type;
            mColumns.append(column);
        }
    }
    mLocale = Locale::userLocale();
    mDatePattern = appState().gDateFormat;
    if (mDatePattern.isEmpty())
        mDatePattern = Localizing::DateFormatFor(0);
    endResetModel();
}

// An empty reset: the row set has already sorted or filtered itself, and the reset makes views ask
// for counts and cells again.
void ReportTableModel::refresh() {
    beginResetModel();
    endResetModel();
}

void ReportTableModel::appendRows(db::Recordset& rows, db::ResultData&& more) {
    Q_ASSERT(&rows == mRows);
    if (more.rowCount == 0)
        return;
    // With a sort or filter the new rows may fall anywhere in the shown order, so the whole view
    // is reset.
    if (!rows.sort().isEmpty() || !rows.filter().isEmpty()) {
        beginResetModel();
        rows.appendRows(std::move(more));
        endResetModel();
        return;
    }
    // Without a sort or filter, the new rows come after the last one: with 100 rows shown and 50
    // more, rows 100..149 are announced before they are added.
    const int first = rows.recordCount();
    beginInsertRows({}, first, first + more.rowCount - 1);
    rows.appendRows(std::move(more));
    endInsertRows();
}

int ReportTableModel::columnOf(const QString& caption) const {
    for (int c = 0; c < mColumns.size(); ++c)
        if (mColumns.at(c).caption.compare(caption, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void ReportTableModel::setCurrency(int c, bool on) {
    mColumns[c].currency = on;
    Q_EMIT dataChanged(index(0, c), index(rowCount() - 1, c));
}

void ReportTableModel::setCentred(int c, bool on) {
    mColumns[c].centred = on;
    Q_EMIT dataChanged(index(0, c), index(rowCount() - 1, c));
}

void ReportTableModel::setButton(int c, bool on) {
    mColumns[c].button = on;
    Q_EMIT dataChanged(index(0, c), index(rowCount() - 1, c));
}

QString ReportTableModel::format(const QVariant& value, const Column& column, bool single) const {
    if (db::cell::isNull(value))
        return QString();
    // Strings, dates, date-times and booleans return from the switch, so only other values reach
    // the currency check below.
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return single ? oneLine(db::cell::text(value)) : db::cell::text(value);
    case QMetaType::QDate:
        return Locale::formatDate(value.toDate(), mDatePattern, mLocale);
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        QString text = Locale::formatDate(moment.date(), mDatePattern, mLocale);
        // A time of exactly midnight is left out, so a date-time with no time part reads as a
        // plain date.
        if (moment.time() != QTime(0, 0))
            text += QLatin1Char(' ') + mLocale.toString(moment.time(), QLocale::ShortFormat);
        return text;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    // Money format applies only to numeric values in a currency column; anything else uses
    // QVariant's own text.
    if (column.currency && db::cell::classOf(value) == db::cell::Class::Number)
        return mLocale.toCurrencyString(db::cell::number(value));
    return value.toString();
}

QString ReportTableModel::displayText(int row, int c) const {
    return format(mRows->valueAt(row, c), mColumns.at(c), true);
}

QString ReportTableModel::fullText(int row, int c) const {
    return format(mRows->valueAt(row, c), mColumns.at(c), false);
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !mRows ? 0 : mRows->recordCount();
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(mColumns.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
    // An index past the row set's current count returns nothing rather than reading beyond it.
    if (!mRows || !index.isValid() || index.row() >= mRows->recordCount())
        return QVariant();
    const Column& column = mColumns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Centred wins over currency, which is right-aligned; all other columns sit left.
        if (column.centred)
            return QVariant(Qt::AlignCenter);
        if (column.currency)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case ButtonRole:
        return column.button;
    default:
        return QVariant();
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= mColumns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return mColumns.at(section).caption;
    return QVariant();
}

Qt::ItemFlags ReportTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Read-only: no cell can be edited, added or deleted.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
