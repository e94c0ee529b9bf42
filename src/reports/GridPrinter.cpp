/*
 * Splits a ReportTableModel into pages and paints them. A Layout is built once from the device's
 * size and resolution: it converts on-screen column widths to device pixels, measures each row's
 * wrapped height and assigns rows to pages. paint then draws each page's header, caption and
 * footer with drawFrame and that page's rows with drawTable. The layout runs before
 * QPainter::begin, so pageCount and a stopped layout never paint on the device. A failure to
 * begin, to start a page or to end throws AppError 482.
 */
#include "GridPrinter.h"

#include "ReportTableModel.h"
#include "core/AppError.h"
#include "platform/report/PrintFont.h"
#include "platform/ui/Progress.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace GridPrinter {
namespace {

constexpr qint32 kPrinterError = 482;

QFont font(qreal points, bool bold) {
    // Header, caption and footer fonts have fixed point sizes and start from the application font
    // passed through report::printFont.
    QFont f = report::printFont(QApplication::font());
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A screen font in points, which keep their size on any device.
QFont inPoints(QFont f, qreal screenDpi) {
    // A pixel-sized font has no point size. Converting through the screen dpi keeps its physical
    // size; for example, 12 px at 96 dpi becomes 9 pt.
    if (f.pointSizeF() <= 0 && f.pixelSize() > 0)
        f.setPointSizeF(f.pixelSize() * 72.0 / screenDpi);
    return report::printFont(f);
}

// Lays text out in lines no wider than width, breaking between words where it
// can and inside a word longer than a line; returns the height of the lines.
qreal layOutLines(QTextLayout& layout, qreal width, Qt::Alignment align) {
    QString text = layout.text();
    // Line feeds become Unicode line separators, so QTextLayout starts a new line at each one.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(text);
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    // Lines are stacked down from y = 0 at the full width; a cell that wraps to three lines of 14
    // px returns 42.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// Where everything goes on a page, in device pixels. The table part is drawn
// scaled by `scale`; its measures are before scaling. A text longer than its
// column wraps inside it, and its row grows to hold every line: a printed
// report shows every note whole.
struct Layout {
    QFont headerFont = font(14, true);
    QFont captionFont = font(9, false);
    QFont headFont;
    QFont cellFont;
    QFont footerFont = font(8, false);

    const QPaintDevice& device;
    qreal width = 0, height = 0;
    qreal headerHeight = 0, captionHeight = 0, footerHeight = 0;
    qreal tableTop = 0;
    qreal scale = 1;
    qreal lineHeight = 0, headRowHeight = 0, padding = 0;
    QVector<qreal> columns;   // widths before scaling
    QVector<qreal> rowHeight; // of every row, before scaling
    QVector<int> pageStart;   // the first row of every page
    qreal room = 0;           // for rows on a page, before scaling

    bool stopped = false; // the user stopped the layout

    Layout(const QPaintDevice& device, const ReportTableModel& model, const Page& page,
           ui::Progress* progress = nullptr)
        : headFont(inPoints(page.captionFont, page.screenDpi)),
          cellFont(inPoints(page.cellFont, page.screenDpi)), device(device) {
        width = device.width();
        height = device.height();
        const qreal dpi = device.logicalDpiX();
        const QFontMetricsF headerMetrics(headerFont, &device);
        const QFontMetricsF captionMetrics(captionFont, &device);
        const QFontMetricsF cellMetrics(cellFont, &device);
        const QFontMetricsF footerMetrics(footerFont, &device);
        headerHeight = headerMetrics.height() * 1.8;
        captionHeight = page.caption.isEmpty() ? 0 : captionMetrics.height() * 1.5;
        footerHeight = footerMetrics.height() * 2;
        tableTop = headerHeight + captionHeight;
        // 0.03 inch in device pixels; for example, 18 px at 600 dpi.
        padding = dpi * 0.03;
        lineHeight = cellMetrics.height();
        headRowHeight = lineHeight + 2 * padding;

        qreal total = 0;
        for (int c = 0; c < model.columnCount(); ++c) {
            const int onScreen = page.columnWidths.value(c);
            // Screen pixels become device pixels by the ratio of the two dpi values: 150 px at 96
            // dpi on a 600 dpi printer gives 937.5 px. A zero or missing width gives 0, and that
            // column is skipped everywhere.
            const qreal w = onScreen > 0 ? onScreen * dpi / page.screenDpi : 0;
            columns.append(w);
            total += w;
        }
        // The scale only ever shrinks: a table narrower than the page keeps its size, and a wider
        // one is scaled to exactly the page's width.
        scale = total > width ? width / total : 1;

        // Room is kept in unscaled units because rows are measured unscaled; the head row's height
        // is taken off because every page repeats it.
        room = (height - tableTop - footerHeight) / scale - headRowHeight;
        qreal used = 0;
        pageStart.append(0);
        for (int r = 0; r < model.rowCount(); ++r) {
            // A stop leaves rowHeight and pageStart partly filled; paint checks stopped before
            // using them.
            if (progress && !progress->step(r)) {
                stopped = true;
                return;
            }
            const qreal h = measureRow(model, r, cellMetrics);
            rowHeight.append(h);
            // A row moves to a new page only when the current page already holds a row, so a row
            // taller than room sits alone on its page rather than leaving an empty page before it.
            if (used > 0 && used + h > room) {
                pageStart.append(r);
                used = 0;
            }
            used += h;
        }
    }

    // At least 1, so a column narrower than twice the padding can still lay out text.
    qreal innerWidth(int column) const { return std::max<qreal>(1, columns[column] - 2 * padding); }

    qreal measureRow(const ReportTableModel& model, int row, const QFontMetricsF& metrics) const {
        qreal tallest = lineHeight;
        for (int c = 0; c < columns.size(); ++c) {
            if (columns[c] <= 0)
                continue;
            const QString text = model.displayText(row, c);
            // Most cells fit on one line; only the others are laid out.
            if (!text.contains(QLatin1Char('\n')) &&
                metrics.horizontalAdvance(text) <= innerWidth(c))
                continue;
            QTextLayout lines(text, cellFont, &device);
            tallest = std::max(tallest, layOutLines(lines, innerWidth(c), Qt::AlignLeft));
        }
        // Every row is at least one line high, plus padding above and below.
        return tallest + 2 * padding;
    }

    int pages() const { return int(pageStart.size()); }
    int lastRowOf(int pageIndex, int rows) const {
        // A page ends where the next one begins; the last page runs to the model's row count.
        return pageIndex + 1 < pageStart.size() ? pageStart[pageIndex + 1] : rows;
    }
};

void drawFrame(QPainter& p, const Layout& l, const Page& page) {
    p.setFont(l.headerFont);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, l.width, l.headerHeight), Qt::AlignHCenter | Qt::AlignVCenter,
               page.header);
    if (l.captionHeight > 0) {
        // The bar fills 90% of its slot, leaving a small gap above the table.
        const QRectF bar(0, l.headerHeight, l.width, l.captionHeight * 0.9);
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::white);
        p.drawRect(bar);
        p.setFont(l.captionFont);
        p.drawText(bar.adjusted(l.padding, 0, -l.padding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   page.caption);
    }
    p.setFont(l.footerFont);
    p.drawText(QRectF(0, l.height - l.footerHeight, l.width, l.footerHeight),
               Qt::AlignLeft | Qt::AlignBottom, page.footer);
}

void drawCell(QPainter& p, const Layout& l, const QFont& font, const QRectF& cell,
              const QString& text, Qt::Alignment align) {
    QTextLayout lines(text, font, p.device());
    layOutLines(lines, cell.width() - 2 * l.padding, align);
    // Text starts at the cell's top-left corner, inset by the padding; the clip set in drawTable
    // cuts off lines that overflow the page.
    lines.draw(&p, cell.topLeft() + QPointF(l.padding, l.padding));
}

void drawTable(QPainter& p, const Layout& l, const ReportTableModel& model, int first, int last) {
    p.save();
    // Translated below the header and caption, then scaled, so the layout's unscaled widths and
    // heights can be used as they are.
    p.translate(0, l.tableTop);
    p.scale(l.scale, l.scale);
    // A pen width of 0 is cosmetic, one device pixel wide at any scale.
    const QPen gridPen(QColor(160, 160, 160), 0);
    qreal tableWidth = 0;
    for (qreal w : l.columns)
        tableWidth += w;

    // Column captions on grey.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 225, 225));
    p.drawRect(QRectF(0, 0, tableWidth, l.headRowHeight));
    p.setPen(Qt::black);
    qreal x = 0;
    for (int c = 0; c < l.columns.size(); ++c) {
        if (l.columns[c] <= 0)
            continue;
        drawCell(p, l, l.headFont, QRectF(x, 0, l.columns[c], l.headRowHeight),
                 model.column(c).caption, Qt::AlignLeft);
        x += l.columns[c];
    }

    // A row taller than a whole page (a note of many thousand characters)
    // stops at the footer instead of printing over it.
    p.setClipRect(QRectF(0, 0, tableWidth + 1, l.headRowHeight + l.room));
    // Row borders are collected while rows are drawn and stroked afterwards with the grid pen,
    // starting with the line under the captions.
    QVector<qreal> rowLines{l.headRowHeight};
    qreal y = l.headRowHeight;
    for (int r = first; r < last; ++r) {
        x = 0;
        for (int c = 0; c < l.columns.size(); ++c) {
            if (l.columns[c] <= 0)
                continue;
            const ReportTableModel::Column& column = model.column(c);
            // Centred takes precedence over currency; currency columns align right and all others
            // left.
            const Qt::Alignment align = column.centred    ? Qt::AlignHCenter
                                        : column.currency ? Qt::AlignRight
                                                          : Qt::AlignLeft;
            drawCell(p, l, l.cellFont, QRectF(x, y, l.columns[c], l.rowHeight[r]),
                     model.displayText(r, c), align);
            x += l.columns[c];
        }
        y += l.rowHeight[r];
        rowLines << y;
    }

    p.setPen(gridPen);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(0, 0), QPointF(tableWidth, 0));
    for (qreal lineY : rowLines)
        p.drawLine(QPointF(0, lineY), QPointF(tableWidth, lineY));
    x = 0;
    // Vertical lines run only to the bottom of the last row, and only at the edges of printed
    // columns.
    p.drawLine(QPointF(0, 0), QPointF(0, y));
    for (qreal w : l.columns) {
        if (w <= 0)
            continue;
        x += w;
        p.drawLine(QPointF(x, 0), QPointF(x, y));
    }
    // Restores the transform, clip, pen and brush, so the next page's frame is drawn unscaled.
    p.restore();
}

} // namespace

int pageCount(const QPaintDevice& device, const ReportTableModel& model, const Page& page) {
    // Laid out without a progress, so it always runs to the end.
    return Layout(device, model, page).pages();
}

Printed print(QPagedPaintDevice& device, const ReportTableModel& model, const Page& page,
              ui::Progress* progress) {
    return paint(
        device, [&device] { return device.newPage(); }, model, page, progress);
}

Printed paint(QPaintDevice& device, const std::function<bool()>& newPage,
              const ReportTableModel& model, const Page& page, ui::Progress* progress) {
    // Laid out before the device is begun on, so that a layout the user
    // stops sends nothing to a printer.
    const Layout l(device, model, page, progress);
    Printed printed;
    if (l.stopped) {
        printed.stopped = true;
        return printed;
    }
    printed.pageCount = l.pages();
    QPainter p;
    if (!p.begin(&device))
        throw AppError(kPrinterError, QStringLiteral("Printer error"));
    if (progress)
        progress->setPhase(QStringLiteral("Printing pages"), l.pages());
    const int rows = model.rowCount();
    for (int n = 0; n < l.pages(); ++n) {
        if (progress && !progress->step(n)) {
            printed.stopped = true;
            break;
        }
        // The first page starts with begin, so newPage is called only before each later page.
        if (n > 0 && !newPage())
            throw AppError(kPrinterError, QStringLiteral("Printer error"));
        drawFrame(p, l, page);
        drawTable(p, l, model, l.pageStart[n], l.lastRowOf(n, rows));
        // Set after the page is drawn, so a stop reports only the pages already finished.
        printed.pages = n + 1;
    }
    // end is still called after a stop, so the pages already painted reach the device.
    if (!p.end())
        throw AppError(kPrinterError, QStringLiteral("Printer error"));
    return printed;
}

} // namespace GridPrinter
