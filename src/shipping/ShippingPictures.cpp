/*
 * Adds the shipping screen's own pictures to the shared image list on first use and hands out
 * icons by name. Each picture is drawn on a 32-unit square, and on32 wraps that drawing as a
 * painter scaled to whatever rectangle the list asks for. Before icon() looks any name up, it
 * makes sure the report and vendor pictures are registered as well.
 */
#include "ShippingPictures.h"

#include "platform/ui/ImageList.h"
#include "reports/ReportPictures.h"
#include "vendors/VendorPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace ShippingPictures {
namespace {

// Drawn on a 32-unit grid, scaled into the rectangle asked for.
ui::ImageList::Painter on32(void (*draw)(QPainter&)) {
    // The picture stays square: the shorter side sets the scale, and the spare length is split
    // evenly on both sides. Example: a 64×48 rectangle gives a side of 48, a shift of 8 to the
    // right and a scale of 1.5.
    return [draw](QPainter& p, const QRectF& rect) {
        const qreal side = qMin(rect.width(), rect.height());
        // save and restore return the caller's pen, brush and transform to how they were.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        p.scale(side / 32.0, side / 32.0);
        draw(p);
        p.restore();
    };
}

void drawNotes(QPainter& p) {
    p.setPen(QPen(QColor(120, 110, 60), 1));
    p.setBrush(QColor(255, 245, 160));
    p.drawRect(QRectF(5, 3, 22, 26));
    p.setPen(QPen(QColor(90, 110, 170), 1.2));
    // Ruled lines at y 9, 13, 17 and 21.
    for (int y = 9; y <= 24; y += 4)
        p.drawLine(QPointF(8, y), QPointF(24, y));
}

void drawOk(QPainter& p) {
    p.setPen(QPen(QColor(30, 150, 50), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(6, 17), QPointF(13, 24), QPointF(26, 8)}));
}

void drawBlastOffDisabled(QPainter& p) {
    QPainterPath rocket;
    rocket.moveTo(16, 2);
    rocket.cubicTo(22, 8, 22, 16, 20, 22);
    rocket.lineTo(12, 22);
    rocket.cubicTo(10, 16, 10, 8, 16, 2);
    p.setPen(QPen(QColor(150, 150, 150), 1.2));
    p.setBrush(QColor(215, 215, 215));
    p.drawPath(rocket);
    p.drawPolygon(QPolygonF({QPointF(12, 16), QPointF(7, 25), QPointF(12, 22)}));
    p.drawPolygon(QPolygonF({QPointF(20, 16), QPointF(25, 25), QPointF(20, 22)}));
    p.setBrush(QColor(240, 240, 240));
    p.drawEllipse(QPointF(16, 11), 2.5, 2.5);
}

void drawEnter(QPainter& p) {
    p.setPen(QPen(QColor(40, 110, 190), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(26, 6), QPointF(26, 20), QPointF(8, 20)}));
    p.drawPolyline(QPolygonF({QPointF(14, 14), QPointF(8, 20), QPointF(14, 26)}));
}

void drawSelectList(QPainter& p) {
    p.setPen(QPen(QColor(70, 70, 80), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 4, 24, 24));
    // Four bars spaced 5.5 apart, starting at y 8; the second is filled blue as the chosen one.
    for (int i = 0; i < 4; ++i) {
        const qreal y = 8 + i * 5.5;
        p.setBrush(i == 1 ? QColor(60, 120, 210) : QColor(200, 200, 205));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(7, y, 18, 3.5));
    }
}

void drawClearList(QPainter& p) {
    // The list picture with a red cross drawn over it.
    drawSelectList(p);
    p.setPen(QPen(QColor(200, 40, 40), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

void registerPictures() {
    // "BlastOff_disabled" is added only by this function, so finding it means an earlier call
    // already registered everything, and later calls return here.
    if (ui::ImageList::contains(QStringLiteral("BlastOff_disabled")))
        return;
    // The other screens' pictures named in the header are registered first.
    ReportPictures::registerPictures();
    vendors::vendorPicture(QStringLiteral("Open")); // registers the vendor screen's pictures
    ui::ImageList::add(QStringLiteral("Notes"), on32(drawNotes));
    ui::ImageList::add(QStringLiteral("OK"), on32(drawOk));
    ui::ImageList::add(QStringLiteral("BlastOff_disabled"), on32(drawBlastOffDisabled));
    ui::ImageList::add(QStringLiteral("Enter"), on32(drawEnter));
    ui::ImageList::add(QStringLiteral("SelectList"), on32(drawSelectList));
    ui::ImageList::add(QStringLiteral("ClearList"), on32(drawClearList));
}

} // namespace

QIcon icon(const QString& key) {
    registerPictures();
    return ui::ImageList::icon(key);
}

} // namespace ShippingPictures
