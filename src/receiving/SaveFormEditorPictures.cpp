/*
 * Draws the editor's arrow icons as vector paths on a 48-unit grid and registers them with the
 * shared image list under their key names, once, on the first request. picture then fetches the
 * icon from that list.
 */
#include "SaveFormEditorPictures.h"

#include "platform/ui/ImageList.h"

#include <QPainter>
#include <QPainterPath>

namespace SaveFormEditorPictures {
namespace {

const QColor kArrow(0x19, 0x71, 0xC2);

// An arrow on a 48-unit grid, pointing down or up, its head at headY.
QPainterPath arrow(double headY, bool down) {
    // dir flips the arrow: a down arrow with its head at 38 has its wings at 24 and its shaft
    // ending at 12, and an up arrow with its head at 10 reaches back to 36.
    const double dir = down ? 1.0 : -1.0;
    QPainterPath path;
    path.moveTo(24, headY);
    path.lineTo(24 - 14, headY - dir * 14);
    path.lineTo(24 - 6, headY - dir * 14);
    path.lineTo(24 - 6, headY - dir * 26);
    path.lineTo(24 + 6, headY - dir * 26);
    path.lineTo(24 + 6, headY - dir * 14);
    path.lineTo(24 + 14, headY - dir * 14);
    path.closeSubpath();
    return path;
}

ui::ImageList::Painter draw(QList<QPainterPath> shapes) {
    return [shapes](QPainter& p, const QRectF& rect) {
        const double side = qMin(rect.width(), rect.height());
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // Centres a square the size of the smaller side in the rect and scales the 48-unit grid
        // onto it; save and restore keep the caller's painter state.
        p.translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        p.scale(side / 48.0, side / 48.0);
        p.setPen(QPen(kArrow.darker(140), 1.5));
        p.setBrush(kArrow);
        for (const QPainterPath& s : shapes)
            p.drawPath(s);
        p.restore();
    };
}

void registerPictures() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ui::ImageList::add(QStringLiteral("SelectField"), draw({arrow(38, true)}));
    ui::ImageList::add(QStringLiteral("UnselectField"), draw({arrow(10, false)}));
    const QPainterPath second = arrow(4, false);
    ui::ImageList::add(QStringLiteral("UnselectAll"),
                       draw({arrow(4, false), second.translated(0, 14)}));
}

} // namespace

QIcon picture(const QString& key) {
    registerPictures();
    return ui::ImageList::icon(key);
}

} // namespace SaveFormEditorPictures
