#pragma once

#include "ReportRun.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// Lays a report run out on pages and draws them. Layout is done for the
// device that will be drawn on (its resolution and font metrics), so the
// preview, the printer and a PDF each get pages that fit them.
namespace report {

struct PageItem {
    enum class Kind { Text, Box, Image, Bars };
    Kind kind = Kind::Text;
    QRectF rect; // device units, from the top left of the printable area
    int font = 0;
    int flags = 0; // Qt::Alignment | Qt::TextWordWrap
    QString text;  // Text; page number and count still as marks
    bool pageMarks = false;
    // A text on one line is drawn at its baseline, without text layout: its
    // width, and the font's ascent; advance < 0 for text that wraps.
    double advance = -1, ascent = 0;
    QString image;            // Image: its file name in the run
    QColor color = Qt::black; // Text, Box, Bars
    // Bars: the dark modules of a barcode, in device units from the top left
    // of rect; drawn as filled rectangles so that they stay sharp on any
    // printer.
    QList<QRectF> bars;
};

struct Page {
    QList<PageItem> items;
};

struct Layout {
    QList<QFont> fonts;
    QList<Page> pages;
};

// Lays out every page on a printable area of `size` device units.
Layout layOut(const ReportRun& run, QPaintDevice& device, const QSizeF& size);

class LayoutBuilder;

// The same layout made a few rows at a time, so that a long report's first
// pages can be shown while the rest is still being laid out. The run and the
// device must outlive it.
class SteppedLayout {
public:
    SteppedLayout(const ReportRun& run, QPaintDevice& device, const QSizeF& size);
    ~SteppedLayout();
    SteppedLayout(const SteppedLayout&) = delete;
    SteppedLayout& operator=(const SteppedLayout&) = delete;

    // Lays out row after row until the layout is complete (true) or enough,
    // asked after each row, says so (false).
    bool advance(const std::function<bool()>& enough);
    bool isComplete() const;
    // The pages so far; until the layout is complete the last one may still grow.
    const Layout& layout() const;
    // The pages that will not change any more.
    int finishedPages() const;

private:
    std::unique_ptr<LayoutBuilder> mBuilder;
};

// A text item as it is drawn on a page (0-based) of a report of pageCount pages.
QString pageItemText(const PageItem& item, int page, const QString& pageCount);

// Draws one page (0-based) with the painter already on the device. pageCount
// is the text that stands for the number of pages; empty: the layout's count.
void paintPage(QPainter& painter, const ReportRun& run, const Layout& layout, int page,
               const QString& pageCount = {});

// Sets the device's paper, orientation and margins to the template's; a
// template that names no paper is printed on the one of the user's locale
// (Letter where the locale measures in US units, A4 elsewhere).
void prepareDevice(QPagedPaintDevice& device, const Template& tpl, const QLocale& locale);

// Lays out and draws every page on a printer or PDF writer as it is set up.
// Returns the number of pages. Throws TemplateError when nothing can be drawn
// on it (a printer that cannot start, a PDF file that cannot be written).
int printRun(const ReportRun& run, QPagedPaintDevice& device);

// A PDF file of the report. Throws TemplateError.
int savePdf(const ReportRun& run, const QString& path);

// The detail rows as comma-separated text: UTF-8 with a byte-order mark, a
// first line of column names, every value in double quotes (a quote inside
// written twice), lines ended by CR LF.
void writeCsv(const ReportRun& run, QIODevice& out);
// Writes the file, replacing it only once it is complete. Throws TemplateError.
void saveCsv(const ReportRun& run, const QString& path);

} // namespace report
