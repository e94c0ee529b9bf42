#include "GridPrinter.h"

#include "ReportTableModel.h"
#include "core/AppError.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace GridPrinter {
namespace {

constexpr qint32 kPrinterError = 482;

QFont font(qreal points, bool bold) {
    QFont f = QApplication::font();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A screen font in points, which keep their size on any device.
QFont inPoints(QFont f, qreal screenDpi) {
    if (f.pointSizeF() <= 0 && f.pixelSize() > 0)
        f.setPointSizeF(f.pixelSize() * 72.0 / screenDpi);
    return f;
}

// Where everything goes on a page, in device pixels. The table part is drawn
// scaled by `scale`; its measures are before scaling.
struct Layout {
    QFont headerFont = font(14, true);
    QFont captionFont = font(9, false);
    QFont headFont;
    QFont cellFont;
    QFont footerFont = font(8, false);

    qreal width = 0, height = 0;
    qreal headerHeight = 0, captionHeight = 0, footerHeight = 0;
    qreal tableTop = 0;
    qreal scale = 1;
    qreal rowHeight = 0, headRowHeight = 0, padding = 0;
    QVector<qreal> columns; // widths before scaling
    int rowsPerPage = 1;

    Layout(const QPaintDevice& device, const ReportTableModel& model, const Page& page)
        : headFont(inPoints(page.captionFont, page.screenDpi)),
          cellFont(inPoints(page.cellFont, page.screenDpi)) {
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
        padding = dpi * 0.03;
        rowHeight = cellMetrics.height() + 2 * padding;
        headRowHeight = rowHeight;

        qreal total = 0;
        for (int c = 0; c < model.columnCount(); ++c) {
            const int onScreen = page.columnWidths.value(c);
            const qreal w = onScreen > 0 ? onScreen * dpi / page.screenDpi : 0;
            columns.append(w);
            total += w;
        }
        scale = total > width ? width / total : 1;
        const qreal room = (height - tableTop - footerHeight) / scale - headRowHeight;
        rowsPerPage = std::max(1, int(std::floor(room / rowHeight)));
    }

    int pages(int rows) const { return std::max(1, (rows + rowsPerPage - 1) / rowsPerPage); }
};

void drawFrame(QPainter& p, const Layout& l, const Page& page) {
    p.setFont(l.headerFont);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, l.width, l.headerHeight), Qt::AlignHCenter | Qt::AlignVCenter,
               page.header);
    if (l.captionHeight > 0) {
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

void drawCell(QPainter& p, const Layout& l, const QRectF& cell, const QString& text,
              Qt::Alignment align) {
    const QRectF inner = cell.adjusted(l.padding, 0, -l.padding, 0);
    const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, int(inner.width()));
    p.drawText(inner, align | Qt::AlignVCenter, shown);
}

void drawTable(QPainter& p, const Layout& l, const ReportTableModel& model, int first, int last) {
    p.save();
    p.translate(0, l.tableTop);
    p.scale(l.scale, l.scale);
    const QPen gridPen(QColor(160, 160, 160), 0);
    qreal tableWidth = 0;
    for (qreal w : l.columns)
        tableWidth += w;

    // Column captions on grey.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 225, 225));
    p.drawRect(QRectF(0, 0, tableWidth, l.headRowHeight));
    p.setFont(l.headFont);
    p.setPen(Qt::black);
    qreal x = 0;
    for (int c = 0; c < l.columns.size(); ++c) {
        if (l.columns[c] <= 0)
            continue;
        drawCell(p, l, QRectF(x, 0, l.columns[c], l.headRowHeight), model.column(c).caption,
                 Qt::AlignLeft);
        x += l.columns[c];
    }

    p.setFont(l.cellFont);
    qreal y = l.headRowHeight;
    for (int r = first; r < last; ++r, y += l.rowHeight) {
        x = 0;
        for (int c = 0; c < l.columns.size(); ++c) {
            if (l.columns[c] <= 0)
                continue;
            const ReportTableModel::Column& column = model.column(c);
            const Qt::Alignment align = column.centred    ? Qt::AlignHCenter
                                        : column.currency ? Qt::AlignRight
                                                          : Qt::AlignLeft;
            drawCell(p, l, QRectF(x, y, l.columns[c], l.rowHeight), model.displayText(r, c), align);
            x += l.columns[c];
        }
    }

    p.setPen(gridPen);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(0, 0), QPointF(tableWidth, 0));
    for (qreal lineY = l.headRowHeight; lineY <= y + 0.5; lineY += l.rowHeight)
        p.drawLine(QPointF(0, lineY), QPointF(tableWidth, lineY));
    x = 0;
    p.drawLine(QPointF(0, 0), QPointF(0, y));
    for (qreal w : l.columns) {
        if (w <= 0)
            continue;
        x += w;
        p.drawLine(QPointF(x, 0), QPointF(x, y));
    }
    p.restore();
}

} // namespace

int pageCount(const QPaintDevice& device, const ReportTableModel& model, const Page& page) {
    return Layout(device, model, page).pages(model.rowCount());
}

void print(QPagedPaintDevice& device, const ReportTableModel& model, const Page& page) {
    paint(
        device, [&device] { return device.newPage(); }, model, page);
}

void paint(QPaintDevice& device, const std::function<bool()>& newPage,
           const ReportTableModel& model, const Page& page) {
    QPainter p;
    if (!p.begin(&device))
        throw AppError(kPrinterError, QStringLiteral("Printer error"));
    const Layout l(device, model, page);
    const int rows = model.rowCount();
    const int pages = l.pages(rows);
    for (int n = 0; n < pages; ++n) {
        if (n > 0 && !newPage())
            throw AppError(kPrinterError, QStringLiteral("Printer error"));
        drawFrame(p, l, page);
        const int first = n * l.rowsPerPage;
        drawTable(p, l, model, first, std::min(rows, first + l.rowsPerPage));
    }
    if (!p.end())
        throw AppError(kPrinterError, QStringLiteral("Printer error"));
}

} // namespace GridPrinter
