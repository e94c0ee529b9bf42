#pragma once

#include "platform/ui/Screen.h"
#include "vendors/VendorPerformance.h"

#include <QDate>
#include <QString>
#include <memory>

class PerformanceTableModel;
class QChartView;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QPushButton;
class QTableView;
class QTableWidget;

// Vendor performance over a period: per vendor the closed work orders, the
// on-time rate, days out of service (mean, median, 90th percentile) beside
// the promised turnaround, quoted and final costs and the overrun, for the
// user's segregate; sortable by a header click, filtered by the vendor flags.
// A chart of on-time rates and one of the selected vendor's days out sit
// beside the table. The figures are read on a connection and thread of their
// own, so the window stays usable while a large history is counted.
class frm_VendorPerformance : public ui::Screen {
    Q_OBJECT

public:
    explicit frm_VendorPerformance(QWidget* parent = nullptr);
    ~frm_VendorPerformance() override;

    QDateEdit* dt_From;
    QDateEdit* dt_To;
    QCheckBox* chk_Active;
    QCheckBox* chk_Approved;
    QCheckBox* chk_Accredited;
    QLineEdit* txt_Reviewer; // who reviews the figures: on the printed review and the export
    QPushButton* cmd_Print;
    QPushButton* cmd_Pdf;
    QPushButton* cmd_Export;
    QLabel* lbl_Status;
    QTableView* Grid;
    QChartView* chart_OnTime;
    QChartView* chart_Days;
    QLabel* lbl_Approvals;       // the shown vendors whose approval lapsed or ends soon
    QListWidget* lst_StillOut;   // the selected vendor's work orders still out past promise
    QListWidget* lst_LeftOut;    // the shown vendors' work orders the figures leave out
    QPushButton* cmd_FixLeftOut; // opens those in Fix Workorders
    QTableWidget* tbl_ByCalType; // the selected vendor's figures by calibration type

    PerformanceTableModel& model() const { return *mModel; }
    bool isReading() const { return mReading; }
    // The vendor whose days the second chart shows; empty for none.
    QString chartedVendor() const { return mChartedTag; }
    // The printer the print dialog sets up; it keeps the user's choice while
    // the screen is open.
    QPrinter& printer();

Q_SIGNALS:
    // The figures of the last read are in the table (or the read failed).
    void figuresShown();

public Q_SLOTS:
    // Reads the figures of the period again.
    void ReadFigures();
    void Flags_Click();
    void cmd_Print_Click();
    void cmd_Pdf_Click();
    void cmd_Export_Click();
    void cmd_FixLeftOut_Click();

private:
    void createControls();
    void showCharts();
    void showDaysOf(int row);
    void showLeftOutAndApprovals();
    void showByCalType(const VendorPerformance::Vendor* vendor);
    QString previousPeriodText() const;
    void setCommandsEnabled(bool enabled);

    PerformanceTableModel* mModel;
    std::unique_ptr<QPrinter> mPrinter;
    int mReadNumber = 0;
    bool mReading = false;
    QString mChartedTag;
};
