#include "PerformancePrinter.h"

#include "PerformanceTableModel.h"
#include "core/AppError.h"

#include <QChartView>
#include <QPagedPaintDevice>
#include <QPainter>

namespace PerformancePrinter {
namespace {

constexpr qint32 kPrinterError = 482;

// Shares of the page's width per column; the vendor's name takes the most.
constexpr int kShares[PerformanceTableModel::ColumnCount] = {6, 2, 2, 2, 2, 2, 3, 3, 3, 3, 2};

} // namespace

void print(QPagedPaintDevice& device, const Page& page, const PerformanceTableModel& model,
           QChartView& onTime, QChartView& days) {
    device.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(kPrinterError, QStringLiteral("Printer error"));
    const QRect area = painter.viewport();
    const int dpi = device.logicalDpiY();
    const int gap = dpi / 12;

    QFont titleFont(QStringLiteral("Sans Serif"), 13, QFont::Bold);
    QFont cellFont(QStringLiteral("Sans Serif"), 7);
    QFont headFont = cellFont;
    headFont.setBold(true);

    int y = area.top();
    painter.setFont(titleFont);
    const int titleHeight = painter.fontMetrics().height();
    painter.drawText(QRect(area.left(), y, area.width(), titleHeight), Qt::AlignLeft, page.title);
    painter.setFont(cellFont);
    painter.drawText(QRect(area.left(), y, area.width(), titleHeight),
                     Qt::AlignRight | Qt::AlignBottom, page.period);
    y += titleHeight + gap;

    // The charts take the lower 45% of the page; the table what is above.
    const int footerHeight = painter.fontMetrics().height();
    const int chartHeight = int((area.height() - footerHeight) * 0.45);
    const int tableBottom = area.bottom() - footerHeight - chartHeight - gap;

    int total = 0;
    for (int s : kShares)
        total += s;
    QVector<QRect> cells;
    int x = area.left();
    for (int c = 0; c < PerformanceTableModel::ColumnCount; ++c) {
        const int w = area.width() * kShares[c] / total;
        cells << QRect(x, 0, w - gap / 2, 0);
        x += w;
    }
    const int rowHeight = painter.fontMetrics().height();
    auto drawRow = [&](const std::function<QString(int)>& text,
                       const std::function<int(int)>& align) {
        for (int c = 0; c < cells.size(); ++c) {
            QRect cell = cells[c];
            cell.setTop(y);
            cell.setHeight(rowHeight);
            painter.drawText(
                cell, align(c) | Qt::AlignVCenter,
                painter.fontMetrics().elidedText(text(c), Qt::ElideRight, cell.width()));
        }
        y += rowHeight;
    };
    const auto alignOf = [](int c) { return c == 0 ? int(Qt::AlignLeft) : int(Qt::AlignRight); };
    painter.setFont(headFont);
    drawRow([&](int c) { return model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(); },
            alignOf);
    painter.drawLine(area.left(), y, area.right(), y);
    painter.setFont(cellFont);
    int row = 0;
    const int rows = model.rowCount();
    while (row < rows && y + 2 * rowHeight <= tableBottom) {
        drawRow([&](int c) { return model.index(row, c).data().toString(); }, alignOf);
        ++row;
    }
    if (row < rows)
        drawRow(
            [&](int c) {
                return c == 0 ? QStringLiteral("... and %1 more vendors").arg(rows - row)
                              : QString();
            },
            alignOf);

    const int chartTop = tableBottom + gap;
    const int half = (area.width() - gap) / 2;
    onTime.render(&painter, QRectF(area.left(), chartTop, half, chartHeight));
    days.render(&painter, QRectF(area.left() + half + gap, chartTop, half, chartHeight));

    painter.drawText(QRect(area.left(), area.bottom() - footerHeight, area.width(), footerHeight),
                     Qt::AlignLeft, page.footer);
    if (!painter.end())
        throw AppError(kPrinterError, QStringLiteral("Printer error"));
}

} // namespace PerformancePrinter
