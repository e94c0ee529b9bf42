/*
 * Presents the application state's gShipList to the item grid as a flat table, reading and writing
 * its rows in place instead of keeping a copy. data() formats cost and date cells for the user's
 * locale, while the list itself keeps costs as plain text with "." as the decimal point. setData()
 * writes only cells that flags() marks editable, and only after the optional validator accepts
 * them. The owner sets the captions, the cost-center switch, the validator and the RMA colour, and
 * calls rebind() after changing the list directly.
 */
#include "ShipListModel.h"

#include "core/AppState.h"
#include "platform/Locale.h"

#include <QBrush>
#include <QColor>
#include <QDate>

namespace {

// Background of the four columns Asset through I4206; flags() never makes these editable.
const QColor kReadOnlyGrey(224, 224, 224);

QList<ShipListRow>& list() {
    return appState().gShipList;
}

} // namespace

ShipListModel::ShipListModel(QObject* parent)
    : QAbstractTableModel(parent), mRmaColour(Qt::white) {}

// Example: 12.5 prints as "12.5", which has one decimal, so one "0" is added to give "12.50". 12
// has no point, so ".00" is added. 12.345 has three decimals and gets nothing.
QString ShipListModel::costText(double amount) {
    // Every digit typed, and at least the cents, as a new row's "0.00".
    QString text = QString::number(amount, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
    if (point < 0)
        text += QLatin1Char('.');
    return text + QString(qMax<qsizetype>(0, 2 - decimals), QLatin1Char('0'));
}

double ShipListModel::costOf(const QVariant& cell) {
    return cell.toString().toDouble();
}

void ShipListModel::setCaptions(const QStringList& captions) {
    mCaptions = captions;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, Count - 1);
}

void ShipListModel::setCostCenterEditable(bool editable) {
    mCostCenterEditable = editable;
}

void ShipListModel::setValidator(std::function<bool(int, QVariant&)> validator) {
    mValidator = std::move(validator);
}

void ShipListModel::rebind() {
    // An empty reset makes the views drop everything and ask again for the counts and cells of the
    // list as it now stands.
    beginResetModel();
    endResetModel();
}

void ShipListModel::setRmaColour(const QColor& colour) {
    mRmaColour = colour;
    // Only the RMA column's background changes. An empty list would give invalid indexes, so no
    // signal is sent then.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, Rma), index(rowCount() - 1, Rma), {Qt::BackgroundRole});
}

int ShipListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(list().size());
}

int ShipListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count;
}

QVariant ShipListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QVariant value = list().at(index.row()).value(index.column());
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (c == Cost) {
            bool ok = false;
            // The stored text is read as a plain number. Text that doesn't read as one is shown as
            // typed rather than as 0.
            const double amount = value.toString().toDouble(&ok);
            return ok ? Locale::userLocale().toCurrencyString(amount) : value.toString();
        }
        if (c == ReturnDate && value.metaType().id() == QMetaType::QDate)
            return Locale::userLocale().toString(value.toDate(), QLocale::ShortFormat);
        return value.toString();
    case Qt::EditRole:
        if (c == ReturnDate && value.metaType().id() == QMetaType::QDate)
            return Locale::userLocale().toString(value.toDate(), QLocale::ShortFormat);
        // The editor starts from the list's text with the user's decimal point, so "12.50" opens
        // as "12,50" under a comma locale.
        if (c == Cost)
            return QString(value.toString())
                .replace(QLatin1Char('.'), Locale::userLocale().decimalPoint());
        return value.toString();
    case Qt::TextAlignmentRole:
        if (c == Cost)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (c <= I4206)
            return QBrush(kReadOnlyGrey);
        if (c == Rma)
            return QBrush(mRmaColour);
        return QBrush(Qt::white);
    case Qt::ForegroundRole:
        return QBrush(Qt::black);
    case ButtonRole:
        return c == ReturnDate;
    default:
        return {};
    }
}

bool ShipListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The validator receives this copy by reference and may change it; whatever it leaves is what
    // gets stored.
    QVariant taken = value;
    if (mValidator && !mValidator(index.column(), taken))
        return false;
    ShipListRow& row = list()[index.row()];
    // Rows may be shorter than Count, so padding with empty text makes the column's index exist
    // before the write.
    while (row.size() < Count)
        row << QString();
    row[index.column()] = taken;
    Q_EMIT dataChanged(index, index);
    return true;
}

QVariant ShipListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A section beyond the given captions gets an empty caption.
    return mCaptions.value(section);
}

Qt::ItemFlags ShipListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int c = index.column();
    if (c == Rma || c == Cost || c == ReturnDate || (c == CostCenter && mCostCenterEditable))
        f |= Qt::ItemIsEditable;
    return f;
}
