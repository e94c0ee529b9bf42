#pragma once

#include "reports/CsvExport.h"
#include "reports/XlsxWriter.h"
#include "vendors/VendorPerformance.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QLocale>
#include <QVector>

// The vendor performance table: one row per vendor that passes the flag
// filter, in the order of the last sort (name first). Display texts are
// formatted; Qt::UserRole gives the plain number a sort compares, with
// vendors that have no figure last either way.
class PerformanceTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        VendorName,
        Approval,
        Closed,
        OnTime,
        StillOutLate,
        LeftOut,
        PromisedDays,
        MeanDays,
        MedianDays,
        P90Days,
        Quoted,
        Final,
        Overrun,
        OverrunRate,
        // The previous period of the same length, and the change since.
        PreviousOnTime,
        OnTimeChange, // in percentage points
        PreviousMeanDays,
        MeanDaysChange,
        ColumnCount
    };

    explicit PerformanceTableModel(QObject* parent = nullptr);

    // The vendors' figures for the period, and for the previous period (by
    // vTag) to compare them with.
    void setVendors(QVector<VendorPerformance::Vendor> vendors,
                    const QVector<VendorPerformance::Vendor>& previous = {});
    // Checked flags: only vendors that carry them are shown.
    void setFlagFilter(bool active, bool approved, bool accredited);

    const VendorPerformance::Vendor& vendorAt(int row) const;
    int vendorCount() const { return int(mVendors.size()); }
    int closedShown() const;
    // The work orders of the vendors shown that the figures leave out.
    int leftOutShown() const;

    // The table as shown, for a workbook and, as the grid shows its texts,
    // for a comma-separated file.
    XlsxWriter::Table sheet() const;
    CsvExport::Table csv() const;

    // "41 of 45, 91%": the on-time rate with the orders it rests on; empty
    // without promises.
    static QString onTimeText(const VendorStats::Figures& f, const QLocale& locale);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void rebuild();
    QVariant value(const VendorPerformance::Vendor& v, int column) const;
    QString text(const VendorPerformance::Vendor& v, int column) const;
    const VendorStats::Figures* previousOf(const VendorPerformance::Vendor& v) const;

    QVector<VendorPerformance::Vendor> mVendors;
    QHash<QString, VendorStats::Figures> mPrevious; // by vTag
    QVector<int> mShown;                            // indexes into mVendors
    bool mActive = false, mApproved = false, mAccredited = false;
    int mSortColumn = VendorName;
    Qt::SortOrder mSortOrder = Qt::AscendingOrder;
    QLocale mLocale;
};
