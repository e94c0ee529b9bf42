#pragma once

#include <QString>

class PerformanceTableModel;
class QChartView;
class QPagedPaintDevice;

// The vendor performance table and its two charts on one landscape page:
// the title and period on top, the table (as many vendors as fit, with a note
// of how many did not), the charts side by side below it.
namespace PerformancePrinter {

struct Page {
    QString title;  // "Vendor Performance"
    QString period; // "1/1/2024 to 3/15/2024"
    QString footer; // "Printed: 3/15/2024"
};

// Throws AppError (482, printer error) when the device cannot be painted on.
void print(QPagedPaintDevice& device, const Page& page, const PerformanceTableModel& model,
           QChartView& onTime, QChartView& days);

} // namespace PerformancePrinter
