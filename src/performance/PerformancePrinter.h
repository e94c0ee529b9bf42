#pragma once

#include <QString>

class PerformanceTableModel;
class QChartView;
class QPagedPaintDevice;

// The vendor performance table and its two charts on landscape pages: every
// page has the title, period and the table's header on top and the footer
// with the page number below; the first page has the charts side by side
// under the table, and the vendors that do not fit go on the pages after it.
namespace PerformancePrinter {

struct Page {
    QString title;  // "Vendor Performance"
    QString period; // "1/1/2024 to 3/15/2024"
    QString footer; // "Reviewed by: Jo Smith    Date: 3/15/2024" (or "Printed: 3/15/2024")
};

// Throws AppError (482, printer error) when the device cannot be painted on.
void print(QPagedPaintDevice& device, const Page& page, const PerformanceTableModel& model,
           QChartView& onTime, QChartView& days);

} // namespace PerformancePrinter
