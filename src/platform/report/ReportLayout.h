#pragma once

#include "ReportRun.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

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

// Draws one page (0-based) with the painter already on the device.
void paintPage(QPainter& painter, const ReportRun& run, const Layout& layout, int page);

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
