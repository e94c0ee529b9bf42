/*
 * Holds one period's vendors and the previous period's figures keyed by vTag, and shows the
 * vendors that pass the flag filter as table rows. mShown holds indexes into mVendors. rebuild
 * refills and sorts it whenever the vendors, the filter or the sort change, inside a model reset,
 * so views and anything connected to modelReset refresh. value gives each cell's raw QVariant,
 * null when there is no figure; it drives sorting, Qt::UserRole and the workbook export. text
 * formats that value for the grid and the CSV file. vendorAt maps a visible row through mShown.
 */
#include "PerformanceTableModel.h"

#include "platform/Locale.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// One caption per Column in enum order; headerData, sheet and csv index it by column number.
const char* const kCaptions[] = {"Vendor",           "Approval",
                                 "Closed",           "On time",
                                 "Still out late",   "Left out",
                                 "Promised days",    "Mean days",
                                 "Median days",      "90th percentile days",
                                 "Quoted",           "Final",
                                 "Overrun",          "Overrun %",
                                 "On time before",   "On time change",
                                 "Mean days before", "Mean days change"};

// An empty optional becomes a null QVariant, which the sort puts last and text shows as an empty
// string.
template <typename T> QVariant optional(const std::optional<T>& v) {
    return v ? QVariant(*v) : QVariant();
}

} // namespace

// The locale is read here and again on each setVendors, so new data is formatted with the user's
// current locale.
PerformanceTableModel::PerformanceTableModel(QObject* parent)
    : QAbstractTableModel(parent), mLocale(Locale::userLocale()) {}

void PerformanceTableModel::setVendors(QVector<VendorPerformance::Vendor> vendors,
                                       const QVector<VendorPerformance::Vendor>& previous) {
    mVendors = std::move(vendors);
    // The previous figures are replaced, not merged. If a vTag appears twice in previous, the
    // later entry wins.
    mPrevious.clear();
    for (const VendorPerformance::Vendor& v : previous)
        mPrevious.insert(v.vTag, v.figures);
    mLocale = Locale::userLocale();
    // rebuild keeps the current filter and sort.
    rebuild();
}

void PerformanceTableModel::setFlagFilter(bool active, bool approved, bool accredited) {
    mActive = active;
    mApproved = approved;
    mAccredited = accredited;
    rebuild();
}

const VendorPerformance::Vendor& PerformanceTableModel::vendorAt(int row) const {
    // row is a visible row, 0 to rowCount() - 1; it is mapped through mShown to the vendor's place
    // in mVendors.
    return mVendors.at(mShown.at(row));
}

int PerformanceTableModel::closedShown() const {
    int n = 0;
    // Only visible vendors are summed, so the status line follows the filter.
    for (int i : mShown)
        n += mVendors.at(i).figures.closed;
    return n;
}

int PerformanceTableModel::leftOutShown() const {
    int n = 0;
    for (int i : mShown)
        n += int(mVendors.at(i).leftOut.size());
    return n;
}

void PerformanceTableModel::rebuild() {
    // The whole refill runs inside one reset, so views never see mShown half rebuilt.
    beginResetModel();
    mShown.clear();
    for (int i = 0; i < mVendors.size(); ++i) {
        const VendorPerformance::Vendor& v = mVendors.at(i);
        // Each checked flag excludes the vendors that lack it. With all three unchecked, every
        // vendor is shown.
        if ((mActive && !v.active) || (mApproved && !v.approved) || (mAccredited && !v.accredited))
            continue;
        mShown.append(i);
    }
    const auto key = [this](int i) { return value(mVendors.at(i), mSortColumn); };
    const bool descending = mSortOrder == Qt::DescendingOrder;
    // A stable sort keeps vendors with equal keys in their mVendors order.
    std::stable_sort(mShown.begin(), mShown.end(), [&](int a, int b) {
        const QVariant ka = key(a), kb = key(b);
        // If exactly one key is null, a comes first only when b is null, so vendors without a
        // figure sort last in both directions. Two nulls count as equal.
        if (ka.isNull() != kb.isNull())
            return kb.isNull();
        if (ka.isNull())
            return false;
        // Name and approval compare as text, ignoring case. All other columns compare as doubles,
        // so 9 comes before 10.
        if (mSortColumn == VendorName || mSortColumn == Approval) {
            const int c = ka.toString().compare(kb.toString(), Qt::CaseInsensitive);
            return descending ? c > 0 : c < 0;
        }
        return descending ? ka.toDouble() > kb.toDouble() : ka.toDouble() < kb.toDouble();
    });
    endResetModel();
}

void PerformanceTableModel::sort(int column, Qt::SortOrder order) {
    // Out-of-range columns, such as -1 from a header without a sort indicator, are ignored.
    if (column < 0 || column >= ColumnCount)
        return;
    mSortColumn = column;
    mSortOrder = order;
    rebuild();
}

const VendorStats::Figures*
PerformanceTableModel::previousOf(const VendorPerformance::Vendor& v) const {
    const auto it = mPrevious.constFind(v.vTag);
    // The pointer points into mPrevious and stays valid only until the next setVendors clears it.
    return it == mPrevious.constEnd() ? nullptr : &it.value();
}

QVariant PerformanceTableModel::value(const VendorPerformance::Vendor& v, int column) const {
    const VendorStats::Figures& f = v.figures;
    // The money columns are null for a vendor with nothing closed, so they show blank instead of
    // zero amounts.
    const bool any = f.closed > 0;
    const VendorStats::Figures* before = previousOf(v);
    switch (column) {
    case PreviousOnTime:
        return before ? optional(before->onTimeRate) : QVariant();
    case OnTimeChange:
        // Both rates are rounded to whole percent before subtracting, so the change matches the
        // shown rates: 0.914 and 0.876 give 91 - 88 = 3.
        return before && before->onTimeRate && f.onTimeRate
                   ? QVariant(std::round((*f.onTimeRate * 100)) -
                              std::round(*before->onTimeRate * 100))
                   : QVariant();
    case PreviousMeanDays:
        return before ? optional(before->meanDays) : QVariant();
    case MeanDaysChange:
        // Both means are rounded to tenths first: 12.34 and 10.06 give 12.3 - 10.1 = 2.2.
        return before && before->meanDays && f.meanDays
                   ? QVariant(std::round(*f.meanDays * 10) / 10 -
                              std::round(*before->meanDays * 10) / 10)
                   : QVariant();
    case VendorName:
        return v.name;
    case Approval: {
        const QString approval = VendorApproval::text(v.approval, v.approvedThrough);
        // An empty approval text becomes null, so it sorts last.
        return approval.isEmpty() ? QVariant() : QVariant(approval);
    }
    case Closed:
        return f.closed;
    case OnTime:
        return optional(f.onTimeRate);
    case StillOutLate:
        return f.stillOutLate;
    case LeftOut:
        return int(v.leftOut.size());
    case PromisedDays:
        return optional(v.promisedDays);
    case MeanDays:
        return optional(f.meanDays);
    case MedianDays:
        return optional(f.medianDays);
    case P90Days:
        return optional(f.p90Days);
    case Quoted:
        return any ? QVariant(f.quoted) : QVariant();
    case Final:
        return any ? QVariant(f.final) : QVariant();
    case Overrun:
        return any ? QVariant(f.overrun) : QVariant();
    case OverrunRate:
        return optional(f.overrunRate);
    default:
        return {};
    }
}

QString PerformanceTableModel::text(const VendorPerformance::Vendor& v, int column) const {
    const QVariant x = value(v, column);
    // Every column shows an empty string when its value is null.
    if (x.isNull())
        return QString();
    switch (column) {
    case VendorName:
    case Approval:
        return x.toString();
    case Closed:
    case StillOutLate:
    case LeftOut:
    case PromisedDays:
        return mLocale.toString(x.toInt());
    case OnTime:
        return onTimeText(v.figures, mLocale);
    case PreviousOnTime:
        // This case is reached only when the value is not null, which needs previousOf to have
        // found figures, so the pointer is not null here.
        return onTimeText(*previousOf(v), mLocale);
    case OnTimeChange:
        // Only positive changes get a "+"; zero shows "0 points", and negatives keep the locale's
        // minus sign.
        return (x.toDouble() > 0 ? QStringLiteral("+") : QString()) +
               mLocale.toString(x.toDouble(), 'f', 0) + QStringLiteral(" points");
    case MeanDaysChange:
        return (x.toDouble() > 0 ? QStringLiteral("+") : QString()) +
               mLocale.toString(x.toDouble(), 'f', 1) + QStringLiteral(" days");
    case OverrunRate:
        // The fraction is shown as a percent with one decimal: 0.125 gives "12.5%".
        return mLocale.toString(x.toDouble() * 100, 'f', 1) + QLatin1Char('%');
    case MeanDays:
    case PreviousMeanDays:
        return mLocale.toString(x.toDouble(), 'f', 1);
    case MedianDays:
    case P90Days: {
        const double d = x.toDouble();
        // A whole number shows without a decimal: 7.0 gives "7", 7.5 gives "7.5".
        return mLocale.toString(d, 'f', d == std::floor(d) ? 0 : 1);
    }
    default:
        // The remaining columns, Quoted, Final and Overrun, are shown as currency.
        return mLocale.toCurrencyString(x.toDouble());
    }
}

XlsxWriter::Table PerformanceTableModel::sheet() const {
    using XlsxWriter::Kind;
    // One kind per column in enum order. The workbook gets the raw value with a kind, for example
    // 0.91 as a percent, not the text "41 of 45, 91%".
    const Kind kinds[] = {Kind::Text,    Kind::Text,    Kind::Integer, Kind::Percent, Kind::Integer,
                          Kind::Integer, Kind::Integer, Kind::Decimal, Kind::Decimal, Kind::Decimal,
                          Kind::Money,   Kind::Money,   Kind::Money,   Kind::Percent, Kind::Percent,
                          Kind::Decimal, Kind::Decimal, Kind::Decimal};
    static_assert(std::size(kinds) == ColumnCount);
    XlsxWriter::Table table;
    for (int c = 0; c < ColumnCount; ++c)
        table.columns.append({QString::fromLatin1(kCaptions[c]), kinds[c]});
    table.rows = rowCount();
    // The lambda reads the model each time it is called, so the model must outlive the returned
    // table.
    table.value = [this](int r, int c) { return value(vendorAt(r), c); };
    return table;
}

QString PerformanceTableModel::onTimeText(const VendorStats::Figures& f, const QLocale& locale) {
    if (!f.onTimeRate)
        return QString();
    // The base shows how much the rate rests on.
    return QStringLiteral("%1 of %2, %3%")
        .arg(locale.toString(f.onTime), locale.toString(f.promised + f.stillOutLate),
             locale.toString(*f.onTimeRate * 100, 'f', 0));
}

CsvExport::Table PerformanceTableModel::csv() const {
    CsvExport::Table table;
    for (int c = 0; c < ColumnCount; ++c)
        table.captions << QString::fromLatin1(kCaptions[c]);
    table.rows = rowCount();
    // The CSV file gets the same formatted texts as the grid's display role.
    table.text = [this](int r, int c) { return text(vendorAt(r), c); };
    return table;
}

int PerformanceTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(mShown.size());
}

int PerformanceTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PerformanceTableModel::data(const QModelIndex& index, int role) const {
    // Rows past mShown return nothing, which guards against indexes left over from before a reset.
    if (!index.isValid() || index.row() >= mShown.size())
        return {};
    const VendorPerformance::Vendor& v = vendorAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return text(v, index.column());
    // UserRole gives the raw value, the same one the sort compares.
    case Qt::UserRole:
        return value(v, index.column());
    case Qt::TextAlignmentRole:
        return index.column() == VendorName || index.column() == Approval
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // A vendor that may no longer be sent work stands out.
        return index.column() == Approval && (v.approval == VendorApproval::State::Lapsed ||
                                              v.approval == VendorApproval::State::NotApproved)
                   ? QVariant(QColor(Qt::red))
                   : QVariant();
    default:
        return {};
    }
}

QVariant PerformanceTableModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
    // Vertical headers and other roles are left to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return QString::fromLatin1(kCaptions[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}
