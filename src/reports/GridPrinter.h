#pragma once

#include <QFont>
#include <QString>
#include <QVector>
#include <functional>

class QPaintDevice;
class QPagedPaintDevice;
class ReportTableModel;
namespace ui {
class Progress;
}

// Prints a grid report: on every page a header line (14-point bold), the
// grid's caption bar when it has one, the column captions and as many rows as
// fit, and a footer line at the bottom. Columns keep the widths they have on
// screen; a grid wider than the page is scaled down to the page's width. A
// text longer than its column wraps inside it (a row grows to hold it), so
// that a long note is printed whole.
namespace GridPrinter {

struct Page {
    QString header;  // "12 - Items Out By Ship Date"
    QString caption; // " Filter: ..." or empty for no caption bar
    QString footer;  // "Printed: 3/15/24"
    // The columns' widths on screen in pixels (0: not printed), measured at
    // screenDpi dots per inch, and the fonts of the cells and the captions
    // there: the page uses the same fonts, so every text fits its column as it
    // does on screen.
    QVector<int> columnWidths;
    qreal screenDpi = 96;
    QFont cellFont;
    QFont captionFont;
};

// The number of pages the rows take on device.
int pageCount(const QPaintDevice& device, const ReportTableModel& model, const Page& page);

// How far a print got: every page, or the pages before the user stopped it.
struct Printed {
    int pages = 0;     // painted
    int pageCount = 0; // of the whole report; 0 when stopped while laying out
    bool stopped = false;
};

// Paints every page on a printer or PDF file. Throws AppError (482, printer
// error) when the device cannot be painted on. With a progress, the rows are
// laid out and the pages painted as two phases the user can stop: stopped
// while laying out, nothing reaches the device; stopped while painting, the
// pages painted so far do.
Printed print(QPagedPaintDevice& device, const ReportTableModel& model, const Page& page,
              ui::Progress* progress = nullptr);

// Paints every page on any device, calling newPage between two pages (false:
// the device failed).
Printed paint(QPaintDevice& device, const std::function<bool()>& newPage,
              const ReportTableModel& model, const Page& page, ui::Progress* progress = nullptr);

} // namespace GridPrinter
