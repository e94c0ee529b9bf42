/*
 * Draws the vendor screen's pictures with QPainter on 32-pixel transparent canvases or takes them
 * from the application style, and registers each in ui::ImageList under a name the first time
 * vendorPicture is called. Each registered entry is a painter callback that draws its pixmap on
 * first use, caches it by drawing function and stretches it into the rectangle the list asks for.
 * A name already in the list is left as it is, so an entry registered elsewhere under that key
 * keeps its picture.
 */
#include "VendorPictures.h"

#include "platform/ui/ImageList.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace vendors {
namespace {

// All the drawing coordinates below assume this 32 by 32 grid.
constexpr int kSize = 32;

QPixmap canvas() {
    QPixmap pixmap(kSize, kSize);
    // The fill keeps everything outside the drawn shapes see-through, since a new QPixmap's
    // contents are not defined.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap plus() {
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(40, 150, 60));
    g.drawRoundedRect(QRectF(13, 4, 6, 24), 2, 2);
    g.drawRoundedRect(QRectF(4, 13, 24, 6), 2, 2);
    return p;
}

QPixmap pencil() {
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The pencil is drawn upright around the origin; moving the origin to the canvas centre and
    // rotating 45 degrees tilts it diagonally.
    g.translate(16, 16);
    g.rotate(45);
    g.setPen(QPen(QColor(60, 60, 60), 1));
    g.setBrush(QColor(240, 190, 40));
    g.drawRect(QRectF(-4, -13, 8, 20));
    g.setBrush(QColor(230, 120, 120));
    g.drawRect(QRectF(-4, -15, 8, 3));
    QPainterPath tip;
    tip.moveTo(-4, 7);
    tip.lineTo(4, 7);
    tip.lineTo(0, 14);
    tip.closeSubpath();
    g.setBrush(QColor(235, 215, 170));
    g.drawPath(tip);
    return p;
}

QPixmap cross() {
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // A 6-pixel pen with round caps gives the strokes rounded ends.
    g.setPen(QPen(QColor(200, 40, 40), 6, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(8, 8, 24, 24);
    g.drawLine(24, 8, 8, 24);
    return p;
}

QPixmap mapPin() {
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(90, 130, 90), 1));
    g.setBrush(QColor(200, 230, 190));
    g.drawRect(QRectF(2, 8, 28, 20));
    g.setPen(QPen(QColor(120, 160, 220), 3));
    g.drawLine(2, 22, 30, 14);
    QPainterPath pin;
    // The head circle and the V to the point at (16, 20) are separate subpaths; simplified()
    // merges them into one outline, so the stroke does not cross the inside.
    pin.addEllipse(QRectF(11, 2, 10, 10));
    pin.moveTo(12, 9);
    pin.lineTo(16, 20);
    pin.lineTo(20, 9);
    g.setPen(QPen(QColor(140, 20, 20), 1));
    g.setBrush(QColor(220, 40, 40));
    g.drawPath(pin.simplified());
    g.setBrush(Qt::white);
    g.drawEllipse(QRectF(14.5, 5.5, 3, 3));
    return p;
}

QPixmap building() {
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(50, 60, 90), 1));
    g.setBrush(QColor(110, 140, 200));
    g.drawRect(QRectF(5, 8, 22, 21));
    g.setBrush(QColor(70, 90, 140));
    QPainterPath roof;
    roof.moveTo(3, 9);
    roof.lineTo(16, 2);
    roof.lineTo(29, 9);
    roof.closeSubpath();
    g.drawPath(roof);
    g.setBrush(QColor(240, 240, 200));
    // Three rows of three windows: columns at x 8, 14.5 and 21, rows at y 11, 16 and 21.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            g.drawRect(QRectF(8 + col * 6.5, 11 + row * 5, 3.5, 3));
    return p;
}

QPixmap grey(const QPixmap& source) {
    // Converted to ARGB32 so that pixel and setPixel read and write alpha directly.
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            // Maps every pixel into a light grey between 128 and 213 at half its alpha: opaque
            // white becomes 213 with alpha 127.
            const int v = 128 + qGray(px) / 3;
            image.setPixel(x, y, qRgba(v, v, v, qAlpha(px) / 2));
        }
    }
    return QPixmap::fromImage(image);
}

QPixmap standard(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which).pixmap(kSize);
}

// Pictures drawn once at their natural size and scaled into the image list's
// rectangle.
ui::ImageList::Painter scaled(QPixmap (*draw)()) {
    return [draw](QPainter& painter, const QRectF& rect) {
        // The lambdas made by scaled share this one static cache, keyed by drawing function, so
        // each picture is drawn once, at its first paint rather than at registration.
        static QHash<QPixmap (*)(), QPixmap> cache;
        auto it = cache.find(draw);
        if (it == cache.end())
            it = cache.insert(draw, draw());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The whole pixmap is stretched into rect without keeping its aspect ratio.
        painter.drawPixmap(rect, *it, QRectF(it->rect()));
    };
}

void registerPictures() {
    // Makes registration run once in the process.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The lambdas capture nothing, so each one converts to the plain function pointer the table
    // and the cache key need.
    const struct {
        const char* key;
        QPixmap (*draw)();
    } own[] = {
        {"Add", plus},
        {"Edit", pencil},
        {"Delete", cross},
        {"Map", mapPin},
        {"Save", [] { return standard(QStyle::SP_DialogSaveButton); }},
        {"Cancel", [] { return standard(QStyle::SP_DialogCancelButton); }},
        {"Open", [] { return standard(QStyle::SP_DialogOpenButton); }},
        {"FileFind", [] { return standard(QStyle::SP_FileDialogContentsView); }},
        {"FindFileDisabled", [] { return grey(standard(QStyle::SP_FileDialogContentsView)); }},
    };
    for (const auto& picture : own) {
        const QString key = QString::fromLatin1(picture.key);
        // An existing entry under the key is kept rather than replaced.
        if (!ui::ImageList::contains(key))
            ui::ImageList::add(key, scaled(picture.draw));
    }
    if (!ui::ImageList::contains(QStringLiteral("Vendor")))
        ui::ImageList::add(QStringLiteral("Vendor"), scaled(building));
}

} // namespace

QIcon vendorPicture(const QString& key) {
    // Registering first ensures the keys exist before the first lookup.
    registerPictures();
    return ui::ImageList::icon(key);
}

} // namespace vendors
