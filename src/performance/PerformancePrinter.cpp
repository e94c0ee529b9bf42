/*
 * Paints the vendor performance table onto any paged device, such as a printer or a PDF writer,
 * with the title, period and footer on every page and the two chart views under the table on the
 * first page. It first measures the fonts to work out how many rows fit on the first and later
 * pages, which gives the page count for "Page x of y". It then divides the width into columns by
 * kShares and walks the model's rows page by page through drawRow, which moves a y shared with the
 * page loop. The painter is begun and ended here, and failures at begin, new page or end throw
 * AppError.
 */
#include "PerformancePrinter.h"

#include "PerformanceTableModel.h"
#include "core/AppError.h"
#include "platform/report/PrintFont.h"

#include <QChartView>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <iterator>

namespace PerformancePrinter {
namespace {

// The code carried by every AppError thrown here.
constexpr qint32 kPrinterError = 482;

// Shares of the page's width per column; the vendor's name takes the most.
constexpr int kShares[] = {6, 4, 2, 3, 2, 2, 2, 2, 2, 2, 3, 3, 3, 2, 3, 2, 2, 2};
// Ties the share table to the model's columns, so a column added without a share fails to compile.
static_assert(std::size(kShares) == PerformanceTableModel::ColumnCount);

// Rows of the table that fit between top and bottom, at least one so that a
// page always moves the table on.
int rowsBetween(int top, int bottom, int rowHeight) {
    // Top 200, bottom 1000 and rowHeight 30 give 26 rows. A space smaller than one row still gives
    // 1, so the page loop always ends.
    return std::max(1, (bottom - top) / rowHeight);
}

} // namespace

void print(QPagedPaintDevice& device, const Page& page, const PerformanceTableModel& model,
           QChartView& onTime, QChartView& days) {
    // Set before the painter begins, so the viewport read below already has landscape proportions.
    device.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(kPrinterError, QStringLiteral("Printer error"));
    const QRect area = painter.viewport();
    const int dpi = device.logicalDpiY();
    // A twelfth of an inch at the device's vertical resolution, for example 25 units at 300 dpi.
    const int gap = dpi / 12;

    QFont titleFont = report::printFont(QFont(QStringLiteral("Sans Serif"), 13, QFont::Bold));
    QFont cellFont = report::printFont(QFont(QStringLiteral("Sans Serif"), 7));
    QFont headFont = cellFont;
    headFont.setBold(true);

    painter.setFont(titleFont);
    // Heights are measured with each font set on this painter, because font metrics depend on the
    // device's resolution.
    const int titleHeight = painter.fontMetrics().height();
    painter.setFont(cellFont);
    const int rowHeight = painter.fontMetrics().height();
    const int footerHeight = rowHeight;
    // Every page: title, period and the table's header on top, the footer at
    // the bottom. The first page keeps its lower 45% for the charts.
    const int firstRowTop = area.top() + titleHeight + gap + 2 * rowHeight;
    const int footerTop = area.bottom() - footerHeight;
    // The charts get 45% of the height left after the footer. Area 4800 and footer 100 give 2115.
    const int chartHeight = int((area.height() - footerHeight) * 0.45);
    const int firstTableBottom = footerTop - chartHeight - gap;
    const int firstPageRows = rowsBetween(firstRowTop, firstTableBottom, rowHeight);
    const int laterPageRows = rowsBetween(firstRowTop, footerTop - gap, rowHeight);
    const int rows = model.rowCount();
    // 50 rows, with 20 on the first page and 35 on later pages, give 1 + (30 + 34) / 35 = 2 pages.
    // Zero rows still give one page with the header alone.
    const int pages =
        rows <= firstPageRows ? 1 : 1 + (rows - firstPageRows + laterPageRows - 1) / laterPageRows;

    int total = 0;
    for (int share : kShares)
        total += share;
    QVector<QRect> cells;
    int x = area.left();
    for (int c = 0; c < PerformanceTableModel::ColumnCount; ++c) {
        // Each column's width is its share of the 47 total. At width 6000 the vendor column gets
        // 6000*6/47 = 765. Integer division can leave a few units unused at the right edge.
        const int w = area.width() * kShares[c] / total;
        // The top and height are set per row in drawRow; gap/2 is taken off each width as space
        // between columns.
        cells << QRect(x, 0, w - gap / 2, 0);
        x += w;
    }
    int y = area.top();
    // A header row is two lines high and wraps its captions, so that none is
    // cut short; a vendor's row is one line, its texts cut with an ellipsis.
    auto drawRow = [&](const std::function<QString(int)>& text, bool header) {
        const int height = header ? 2 * rowHeight : rowHeight;
        for (int c = 0; c < cells.size(); ++c) {
            QRect cell = cells[c];
            cell.setTop(y);
            cell.setHeight(height);
            // Name and approval are left-aligned and the figures right-aligned, as in the grid's
            // TextAlignmentRole.
            const int align =
                c == PerformanceTableModel::VendorName || c == PerformanceTableModel::Approval
                    ? int(Qt::AlignLeft)
                    : int(Qt::AlignRight);
            if (header)
                painter.drawText(cell, align | Qt::AlignBottom | Qt::TextWordWrap, text(c));
            else
                painter.drawText(
                    cell, align | Qt::AlignVCenter,
                    painter.fontMetrics().elidedText(text(c), Qt::ElideRight, cell.width()));
        }
        // Moving the shared y is what places the next row, or the rule under the header, below
        // this one.
        y += height;
    };

    // row is kept across pages, so each page goes on from where the previous one stopped.
    int row = 0;
    for (int p = 1; p <= pages; ++p) {
        // The first page already exists once the painter begins, so a new page is started only
        // from the second on.
        if (p > 1 && !device.newPage())
            throw AppError(kPrinterError, QStringLiteral("Printer error"));
        y = area.top();
        painter.setFont(titleFont);
        painter.drawText(QRect(area.left(), y, area.width(), titleHeight), Qt::AlignLeft,
                         page.title);
        painter.setFont(cellFont);
        // The period shares the title's rectangle: the title sits left in its larger font, the
        // period right and at the bottom in the cell font.
        painter.drawText(QRect(area.left(), y, area.width(), titleHeight),
                         Qt::AlignRight | Qt::AlignBottom, page.period);
        y += titleHeight + gap;
        painter.setFont(headFont);
        const auto caption = [&](int c) {
            return model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        };
        drawRow(caption, true);
        // A rule under the header row, at the y that drawRow has just moved past.
        painter.drawLine(area.left(), y, area.right(), y);
        painter.setFont(cellFont);
        // Clamped to rows, so the last page may be only partly filled.
        const int last = std::min(rows, row + (p == 1 ? firstPageRows : laterPageRows));
        for (; row < last; ++row)
            drawRow([&](int c) { return model.index(row, c).data().toString(); }, false);

        if (p == 1) {
            // The charts sit a gap below the table's space, each half the width less half a gap.
            const int chartTop = firstTableBottom + gap;
            const int half = (area.width() - gap) / 2;
            onTime.render(&painter, QRectF(area.left(), chartTop, half, chartHeight));
            days.render(&painter, QRectF(area.left() + half + gap, chartTop, half, chartHeight));
        }
        painter.drawText(QRect(area.left(), footerTop, area.width(), footerHeight), Qt::AlignLeft,
                         page.footer);
        painter.drawText(QRect(area.left(), footerTop, area.width(), footerHeight), Qt::AlignRight,
                         QStringLiteral("Page %1 of %2").arg(p).arg(pages));
    }
    // A failure when the output is finished also throws, just as a failure at begin does.
    if (!painter.end())
        throw AppError(kPrinterError, QStringLiteral("Printer error"));
}

} // namespace PerformancePrinter
