/*
 * Draws the report screen's button pictures with QPainter on a 32-unit grid and registers them in
 * ui::ImageList under fixed names. Each picture is wrapped so it scales to the square it is asked
 * for. buttonIcon reads pictures back by those names and packs them, at four sizes, into a QIcon
 * for the normal, disabled and, for toggles, pressed states.
 */
#include "ReportPictures.h"

#include "platform/ui/ImageList.h"

#include <QPainter>
#include <QPainterPath>

namespace ReportPictures {
namespace {

// Pen and fill colours shared by the disabled forms of the pictures.
const QColor kGrey(150, 150, 150);
const QColor kLightGrey(205, 205, 205);

void drawPrinter(QPainter& p, bool enabled) {
    const QColor body = enabled ? QColor(90, 90, 100) : kGrey;
    const QColor paper = enabled ? Qt::white : QColor(235, 235, 235);
    p.setPen(QPen(body, 1.2));
    p.setBrush(paper);
    p.drawRect(QRectF(9, 3, 14, 10)); // sheet going in
    p.setBrush(enabled ? QColor(180, 185, 195) : kLightGrey);
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2); // body
    p.setBrush(paper);
    p.drawRect(QRectF(8, 19, 16, 10)); // sheet coming out
    p.setPen(QPen(body, 1));
    // Three lines at y 22, 24 and 26 stand for print on the sheet coming out.
    for (int y = 22; y <= 26; y += 2)
        p.drawLine(QPointF(10, y), QPointF(22, y));
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(40, 170, 60) : kGrey);
    p.drawEllipse(QPointF(25, 15.5), 1.3, 1.3);
}

void drawFunnel(QPainter& p, bool enabled, bool pressed) {
    if (pressed) {
        p.setPen(QPen(QColor(70, 90, 140), 1));
        p.setBrush(QColor(200, 215, 240));
        // A highlight square across nearly the whole grid; the 0.5 offset centres the 1-unit pen
        // on whole pixels at scale 1.
        p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 3, 3);
    }
    QPainterPath funnel;
    funnel.moveTo(4, 5);
    funnel.lineTo(28, 5);
    funnel.lineTo(18.5, 16);
    funnel.lineTo(18.5, 27);
    funnel.lineTo(13.5, 24);
    funnel.lineTo(13.5, 16);
    funnel.closeSubpath();
    const QColor edge = enabled ? QColor(60, 60, 70) : kGrey;
    const QColor fill = !enabled  ? kLightGrey
                        : pressed ? QColor(230, 140, 30)
                                  : QColor(60, 120, 210);
    p.setPen(QPen(edge, 1.2));
    p.setBrush(fill);
    p.drawPath(funnel);
}

void drawFunnelUp(QPainter& p, bool enabled) {
    drawFunnel(p, enabled, false);
}

// Ignores the enabled flag and always draws the pressed, enabled funnel, so "FunnelDown" has no
// disabled form.
void drawFunnelDown(QPainter& p, bool) {
    drawFunnel(p, true, true);
}

void drawExport(QPainter& p, bool enabled) {
    const QColor edge = enabled ? QColor(70, 70, 80) : kGrey;
    p.setPen(QPen(edge, 1.2));
    p.setBrush(enabled ? Qt::white : QColor(235, 235, 235));
    QPainterPath sheet;
    sheet.moveTo(4, 3);
    sheet.lineTo(17, 3);
    sheet.lineTo(22, 8);
    sheet.lineTo(22, 29);
    sheet.lineTo(4, 29);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.setPen(QPen(enabled ? QColor(30, 130, 60) : kGrey, 1));
    // Four rows at y 11, 15, 19 and 23, each crossed by ticks at x 11 and 15, give the sheet a
    // grid look.
    for (int y = 11; y <= 25; y += 4) {
        p.drawLine(QPointF(7, y), QPointF(19, y));
        for (int x = 11; x <= 15; x += 4)
            p.drawLine(QPointF(x, y - 2), QPointF(x, y + 2));
    }
    // The arrow out of the sheet.
    const QColor arrow = enabled ? QColor(210, 60, 40) : kGrey;
    // Round caps and joins let the shaft and the two head strokes meet cleanly at (28, 19).
    p.setPen(QPen(arrow, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(15, 19), QPointF(28, 19));
    p.drawLine(QPointF(24, 15), QPointF(28, 19));
    p.drawLine(QPointF(24, 23), QPointF(28, 19));
}

} // namespace

void registerPictures() {
    using ui::ImageList::add;
    // All seven pictures are added together, so the presence of this one name is taken to mean the
    // rest are there too.
    if (ui::ImageList::contains(QStringLiteral("FunnelDown")))
        return;
    // Drawn on a 32-unit grid, scaled to the square asked for.
    auto on32 = [](void (*draw)(QPainter&, bool), bool enabled) {
        return [draw, enabled](QPainter& p, const QRectF& rect) {
            // Draws in the largest centred square: a 48 by 32 rect gives side 32, a shift of 8
            // along x and a scale of 1.
            const qreal side = qMin(rect.width(), rect.height());
            // save and restore keep the translate, scale, pen and brush from reaching the caller's
            // painter.
            p.save();
            p.translate(rect.x() + (rect.width() - side) / 2,
                        rect.y() + (rect.height() - side) / 2);
            p.scale(side / 32.0, side / 32.0);
            draw(p, enabled);
            p.restore();
        };
    };
    add(QStringLiteral("Printer"), on32(drawPrinter, true));
    add(QStringLiteral("PrinterDisabled"), on32(drawPrinter, false));
    add(QStringLiteral("Funnel"), on32(drawFunnelUp, true));
    add(QStringLiteral("FunnelDisabled"), on32(drawFunnelUp, false));
    add(QStringLiteral("FunnelDown"), on32(drawFunnelDown, true));
    add(QStringLiteral("Export"), on32(drawExport, true));
    add(QStringLiteral("ExportDisabled"), on32(drawExport, false));
}

QIcon buttonIcon(const QString& normal, const QString& disabled, const QString& pressed) {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        const QSize square(size, size);
        icon.addPixmap(ui::ImageList::pixmap(normal, square), QIcon::Normal, QIcon::Off);
        icon.addPixmap(ui::ImageList::pixmap(disabled, square), QIcon::Disabled, QIcon::Off);
        // Only a toggle gets On-state pixmaps; its disabled On state reuses the disabled picture.
        if (!pressed.isEmpty()) {
            icon.addPixmap(ui::ImageList::pixmap(pressed, square), QIcon::Normal, QIcon::On);
            icon.addPixmap(ui::ImageList::pixmap(disabled, square), QIcon::Disabled, QIcon::On);
        }
    }
    return icon;
}

} // namespace ReportPictures
