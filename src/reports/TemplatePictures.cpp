/*
 * Draws the template screen's pictures in code and adds them by name to the program's image list,
 * each as a function painting into the rectangle it is given.
 */
#include "TemplatePictures.h"

#include "platform/ui/ImageList.h"

#include <QPainter>

namespace TemplatePictures {

namespace {

// Drawing is done on a 32-unit square grid scaled to the smaller side of r, so a 16-pixel square
// gives u = 0.5. The disabled form uses the same shapes in greys.
void drawPreview(QPainter& p, const QRectF& r, bool enabled) {
    const qreal u = qMin(r.width(), r.height()) / 32.0;
    // save and restore keep the translate and scale from leaking into the caller's painter.
    p.save();
    p.translate(r.topLeft());
    p.scale(u, u);
    const QColor edge = enabled ? QColor(70, 70, 80) : QColor(150, 150, 150);
    p.setPen(QPen(edge, 1.2));
    p.setBrush(enabled ? Qt::white : QColor(235, 235, 235));
    p.drawRect(QRectF(4, 2, 18, 24));
    p.setPen(QPen(enabled ? QColor(120, 120, 130) : QColor(190, 190, 190), 1));
    for (int y = 7; y <= 19; y += 4)
        p.drawLine(QPointF(7, y), QPointF(19, y));
    p.setPen(QPen(enabled ? QColor(40, 90, 170) : QColor(150, 150, 150), 2.4));
    p.setBrush(enabled ? QColor(200, 225, 255, 160) : QColor(230, 230, 230, 160));
    p.drawEllipse(QPointF(19, 18), 6.5, 6.5);
    p.setPen(QPen(enabled ? QColor(90, 60, 30) : QColor(150, 150, 150), 3.2, Qt::SolidLine,
                  Qt::RoundCap));
    p.drawLine(QPointF(24, 23), QPointF(29, 28));
    p.restore();
}

} // namespace

void registerPictures() {
    using ui::ImageList::add;
    // BlueDot is added last, so finding it means all three pictures are already in the list.
    if (ui::ImageList::contains(QStringLiteral("BlueDot")))
        return;
    add(QStringLiteral("PrintPreview"),
        [](QPainter& p, const QRectF& r) { drawPreview(p, r, true); });
    add(QStringLiteral("PrintPreviewDisabled"),
        [](QPainter& p, const QRectF& r) { drawPreview(p, r, false); });
    add(QStringLiteral("BlueDot"), [](QPainter& p, const QRectF& r) {
        const qreal side = qMin(r.width(), r.height());
        // The gradient's centre is moved up and left by an eighth of the side, which lights the
        // dot from that corner.
        QRadialGradient shade(r.center() - QPointF(side / 8, side / 8), side / 2);
        shade.setColorAt(0, QColor(120, 170, 255));
        shade.setColorAt(1, QColor(20, 60, 170));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawEllipse(r.center(), side * 0.35, side * 0.35);
    });
}

} // namespace TemplatePictures
