/*
 * Keeps one process-wide registry of named vector pictures, each a Painter callback with a
 * width/height ratio, and renders them on request. pictures() is a function-local static seeded
 * with the built-in drawings. add() inserts or replaces an entry and drops that key's cached icon.
 * pixmap() paints one entry into a transparent, antialiased pixmap of the asked size. icon()
 * renders a set of heights, scales each width by the aspect, and memoises the result in
 * iconCache(). The tile drawings share useGrid, drawTile and drawSymbol, so each one works in
 * 48-unit coordinates.
 */
#include "ImageList.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace ui::ImageList {
namespace {

// A registry entry: the drawing callback and its natural width/height ratio, which is 1 unless one
// is given.
struct Picture {
    Painter painter;
    double aspect = 1.0;
};

// The task pictures share one look: a rounded tile in the task's colour with
// a white symbol, drawn on a 48-unit grid.
constexpr double kGrid = 48.0;

// One tile colour per task picture. kShipColour is also used for the logo's vane and tag line.
const QColor kShipColour(0xE8, 0x59, 0x0C);
const QColor kNotesColour(0xF0, 0x8C, 0x00);
const QColor kReceiveColour(0x2F, 0x9E, 0x44);
const QColor kVendorColour(0x19, 0x71, 0xC2);
const QColor kReportColour(0x70, 0x48, 0xE8);
const QColor kProgramColour(0x0B, 0x72, 0x85);
const QColor kFlame(0xFF, 0xD4, 0x3B);
const QColor kInk(0x34, 0x3A, 0x40);
const QColor kLogoInk(0x1B, 0x2A, 0x4A);

// Maps the 48-unit grid onto the middle square of rect.
void useGrid(QPainter& p, const QRectF& rect) {
    // Example: a 64x48 rect gives side 48, an x offset of 8 and a scale of 1, so the grid covers x
    // 8..56 and the full height.
    const double side = qMin(rect.width(), rect.height());
    p.translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
    p.scale(side / kGrid, side / kGrid);
}

void drawTile(QPainter& p, const QColor& colour) {
    // A 2.5-unit margin on every side keeps the 1-unit outline and its antialiasing inside the
    // rect.
    const QRectF tile(2.5, 2.5, 43, 43);
    QLinearGradient fill(0, tile.top(), 0, tile.bottom());
    fill.setColorAt(0, colour.lighter(118));
    fill.setColorAt(1, colour.darker(112));
    p.setPen(QPen(colour.darker(135), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(tile, 9, 9);
    // A soft sheen on the upper half gives the tile some depth.
    QPainterPath sheen;
    // The sheen is inset 1.5 units and cut to the top half. The bottom adjust of -21.5 leaves a
    // height of 43 - 1.5 - 21.5 = 20.
    sheen.addRoundedRect(tile.adjusted(1.5, 1.5, -1.5, -tile.height() / 2), 7.5, 7.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 34));
    p.drawPath(sheen);
}

// A symbol in white with a faint shadow under it.
void drawSymbol(QPainter& p, const QPainterPath& path, const QColor& colour = Qt::white) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 48));
    // The shadow copy goes first, 1.2 units lower, so the symbol covers all of it except its lower
    // edge.
    p.drawPath(path.translated(0, 1.2));
    p.setBrush(colour);
    p.drawPath(path);
}

// closeSubpath joins the last point back to the first, so callers list only the corners.
QPainterPath polygonPath(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

void drawBlastOff(QPainter& p, const QRectF& rect) {
    useGrid(p, rect);
    drawTile(p, kShipColour);
    // The rotation is about the grid centre (24,24). The tile was already drawn, so only the
    // rocket is tilted.
    p.translate(24, 24);
    p.rotate(45);
    p.translate(-24, -24);
    // The flame is drawn before the body, so the body's bottom edge at y 31 overlaps the flame's
    // top.
    drawSymbol(p, polygonPath({{20, 31}, {28, 31}, {24, 42}}), kFlame);
    QPainterPath body;
    body.moveTo(24, 6);
    body.cubicTo(30.5, 11, 30.5, 20, 30, 31);
    body.lineTo(18, 31);
    body.cubicTo(17.5, 20, 17.5, 11, 24, 6);
    // The fins are added to the body path, so one drawSymbol call gives body and fins a single
    // shadow and fill.
    body.addPath(polygonPath({{18.5, 23}, {12, 31}, {12, 35}, {18.5, 30.5}}));
    body.addPath(polygonPath({{29.5, 23}, {36, 31}, {36, 35}, {29.5, 30.5}}));
    drawSymbol(p, body);
    // drawSymbol left the pen at NoPen, so the window is a plain disc in a darker tile colour.
    p.setBrush(kShipColour.darker(110));
    p.drawEllipse(QPointF(24, 18), 3.4, 3.4);
}

void drawPencil(QPainter& p, const QRectF& rect) {
    useGrid(p, rect);
    drawTile(p, kNotesColour);
    // The pencil is laid out along y 24, tip at x 6 and eraser at x 42, then tilted -45 degrees
    // about the grid centre.
    p.translate(24, 24);
    p.rotate(-45);
    p.translate(-24, -24);
    QPainterPath shaft;
    shaft.addRect(QRectF(15, 19.5, 19, 9));
    drawSymbol(p, shaft);
    drawSymbol(p, polygonPath({{15, 19.5}, {15, 28.5}, {6, 24}}), QColor(0xFF, 0xE8, 0xCC));
    drawSymbol(p, polygonPath({{9, 22.5}, {9, 25.5}, {6, 24}}), kInk);
    QPainterPath band;
    band.addRect(QRectF(34, 19.5, 2.5, 9));
    drawSymbol(p, band, QColor(0xCE, 0xD4, 0xDA));
    QPainterPath eraser;
    eraser.addRoundedRect(QRectF(36.5, 19.5, 5.5, 9), 1.5, 1.5);
    drawSymbol(p, eraser, QColor(0xFF, 0xC9, 0xC9));
    p.setBrush(kNotesColour.lighter(130));
    p.drawRect(QRectF(15, 23.2, 19, 1.6));
}

void drawReceive(QPainter& p, const QRectF& rect) {
    useGrid(p, rect);
    drawTile(p, kReceiveColour);
    // The tray's top edge dips to y 30 between x 17 and 31, making the notch that holds the
    // arrow's point at y 26.
    QPainterPath tray;
    tray.moveTo(9, 25);
    tray.lineTo(17, 25);
    tray.lineTo(19.5, 30);
    tray.lineTo(28.5, 30);
    tray.lineTo(31, 25);
    tray.lineTo(39, 25);
    tray.lineTo(39, 37);
    tray.quadTo(39, 39, 37, 39);
    tray.lineTo(11, 39);
    tray.quadTo(9, 39, 9, 37);
    tray.closeSubpath();
    drawSymbol(p, tray);
    QPainterPath arrow;
    arrow.addRect(QRectF(21, 7, 6, 10));
    arrow.addPath(polygonPath({{15, 16.5}, {33, 16.5}, {24, 26}}));
    drawSymbol(p, arrow);
}

void drawVendor(QPainter& p, const QRectF& rect) {
    useGrid(p, rect);
    drawTile(p, kVendorColour);
    // One closed outline: three sloped roofs falling from y 17 to about y 22, then a chimney from
    // x 31 to 37 that rises to y 9.
    QPainterPath works = polygonPath({{8, 39},
                                      {8, 17},
                                      {16, 22},
                                      {16, 17},
                                      {24, 22},
                                      {24, 17},
                                      {31, 21.5},
                                      {31, 9},
                                      {37, 9},
                                      {37, 39}});
    drawSymbol(p, works);
    p.setBrush(kVendorColour.darker(105));
    // The windows and door are cut out in a near-tile colour painted over the white shape.
    for (double x : {11.5, 19.0, 26.5})
        p.drawRect(QRectF(x, 27, 4.5, 4));
    p.drawRect(QRectF(31.5, 30, 4, 9));
}

void drawReportWriter(QPainter& p, const QRectF& rect) {
    useGrid(p, rect);
    drawTile(p, kReportColour);
    // A page whose top-right corner is cut from (30,7) to (37,14). The lighter triangle drawn next
    // is the folded flap.
    drawSymbol(p, polygonPath({{12, 7}, {30, 7}, {37, 14}, {37, 41}, {12, 41}}));
    p.setBrush(kReportColour.lighter(150));
    p.drawPolygon(QPolygonF(QList<QPointF>{{30, 7}, {30, 14}, {37, 14}}));
    p.setBrush(kReportColour);
    // The lines and bars are painted in the tile colour, so they read as gaps in the white page.
    p.drawRect(QRectF(16, 12, 10, 2));
    p.drawRect(QRectF(16, 16.5, 15, 2));
    p.drawRect(QRectF(16, 29, 4, 8));
    p.drawRect(QRectF(22.5, 23, 4, 14));
    p.drawRect(QRectF(29, 26, 4, 11));
    p.setBrush(kReportColour.darker(130));
    p.drawRect(QRectF(15, 37, 19, 1.2));
}

void drawProgram(QPainter& p, const QRectF& rect) {
    useGrid(p, rect);
    drawTile(p, kProgramColour);
    drawSymbol(p, polygonPath({{7, 23}, {41, 9}, {22, 29}}));
    drawSymbol(p, polygonPath({{41, 9}, {31, 39}, {22, 29}}), QColor(0xDE, 0xE2, 0xE6));
    drawSymbol(p, polygonPath({{22, 29}, {24.5, 38}, {27.5, 33}}), QColor(0xAD, 0xB5, 0xBD));
}

// The maker's mark: a wind vane in a ring, beside the name.
void drawNorvaneLogo(QPainter& p, const QRectF& rect) {
    // The logo does not use useGrid. It scales from rect's height and puts a square mark of side h
    // at the left with the name to its right, which is why it is registered with aspect 3.8.
    const double h = rect.height();
    const QRectF mark(rect.left(), rect.top(), h, h);
    const QPointF c = mark.center();
    const double r = h * 0.40;
    p.setPen(QPen(kLogoInk, h * 0.06));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    // save/restore keeps the vane's translate and rotate from moving the text drawn after it.
    p.save();
    p.translate(c);
    p.rotate(-35);
    p.setPen(Qt::NoPen);
    p.setBrush(kShipColour);
    // In vane coordinates the head points along +x from 0.35r to 0.95r. The shaft and the two
    // feathers run back to -0.95r, and rotate(-35) turns the whole vane.
    p.drawPolygon(QPolygonF(
        QList<QPointF>{{r * 0.95, 0}, {r * 0.35, -r * 0.28}, {r * 0.42, 0}, {r * 0.35, r * 0.28}}));
    p.setBrush(kLogoInk);
    p.drawRect(QRectF(-r * 0.75, -h * 0.025, r * 1.2, h * 0.05));
    p.drawPolygon(QPolygonF(QList<QPointF>{
        {-r * 0.45, 0}, {-r * 0.8, -r * 0.3}, {-r * 0.95, -r * 0.3}, {-r * 0.65, 0}}));
    p.drawPolygon(QPolygonF(
        QList<QPointF>{{-r * 0.45, 0}, {-r * 0.8, r * 0.3}, {-r * 0.95, r * 0.3}, {-r * 0.65, 0}}));
    p.restore();

    const double textLeft = mark.right() + h * 0.18;
    QFont name(QStringLiteral("DejaVu Sans"));
    name.setStyleHint(QFont::SansSerif);
    name.setBold(true);
    name.setLetterSpacing(QFont::PercentageSpacing, 108);
    // The name fills the room beside the mark, at most 46 % of the height.
    const QString wordmark = QStringLiteral("NORVANE");
    const double room = rect.right() - textLeft;
    // Pixel sizes are tried from 46% of h downward, stopping at the first that fits room. Example:
    // h 40 starts at 18 px. If nothing fits, the font is left at 2 px, the last size tried.
    for (int px = qMax(1, int(h * 0.46)); px > 1; --px) {
        name.setPixelSize(px);
        if (QFontMetricsF(name).horizontalAdvance(wordmark) <= room)
            break;
    }
    p.setFont(name);
    p.setPen(kLogoInk);
    // The name sits on the bottom edge of the upper 68% of the height, and the tag line's box
    // starts at 70%.
    const QRectF nameBox(textLeft, rect.top(), rect.right() - textLeft, h * 0.68);
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignBottom, wordmark);
    QFont tag = name;
    tag.setBold(false);
    // The tag is two fifths of the name size, capped at 17% of h and at least 1 px. Example: an 18
    // px name with h 40 gives min(6, 7) = 6.
    tag.setPixelSize(qMax(1, qMin(int(h * 0.17), name.pixelSize() * 2 / 5)));
    tag.setLetterSpacing(QFont::PercentageSpacing, 160);
    p.setFont(tag);
    p.setPen(kShipColour.darker(105));
    p.drawText(QRectF(textLeft + h * 0.02, rect.top() + h * 0.70, nameBox.width(), h * 0.26),
               Qt::AlignLeft | Qt::AlignTop, QStringLiteral("SOFTWARE"));
}

QHash<QString, Picture>& pictures() {
    // Built on the first call. The logo is the only built-in entry whose aspect is not 1.
    static QHash<QString, Picture> list = {
        {QStringLiteral("BlastOff"), {drawBlastOff}},
        {QStringLiteral("Pencil"), {drawPencil}},
        {QStringLiteral("Receive"), {drawReceive}},
        {QStringLiteral("Vendor"), {drawVendor}},
        {QStringLiteral("ReportWriter"), {drawReportWriter}},
        {QStringLiteral("Sendaway"), {drawProgram}},
        {QStringLiteral("NorvaneLogo"), {drawNorvaneLogo, 3.8}},
    };
    return list;
}

QHash<QString, QIcon>& iconCache() {
    // Entries are removed only by add(), so a cached icon lasts until its key is replaced.
    static QHash<QString, QIcon> cache;
    return cache;
}

} // namespace

void add(const QString& key, Painter painter, double aspect) {
    pictures().insert(key, Picture{std::move(painter), aspect});
    // Without this, icon() would keep returning the old drawing for a replaced key.
    iconCache().remove(key);
}

bool contains(const QString& key) {
    return pictures().contains(key);
}

QStringList keys() {
    QStringList list = pictures().keys();
    list.sort();
    return list;
}

double aspect(const QString& key) {
    const auto it = pictures().constFind(key);
    return it == pictures().constEnd() ? 1.0 : it->aspect;
}

QPixmap pixmap(const QString& key, const QSize& size) {
    const auto it = pictures().constFind(key);
    // An empty size (zero or negative width or height) gives a null pixmap instead of painting.
    if (it == pictures().constEnd() || size.isEmpty())
        return QPixmap();
    QPixmap pm(size);
    // The transparent fill lets the rounded corners and any space outside useGrid's square show
    // what lies beneath.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Each drawing fits itself to the whole pixmap rect, so a non-square size is centred by
    // useGrid.
    it->painter(p, QRectF(0, 0, size.width(), size.height()));
    return pm;
}

QIcon icon(const QString& key) {
    if (!contains(key))
        return QIcon();
    auto cached = iconCache().constFind(key);
    if (cached != iconCache().constEnd())
        return *cached;
    QIcon result;
    const double ratio = aspect(key);
    // Example: the logo's aspect of 3.8 at height 16 gives a width of int(60.8 + 0.5) = 61. Square
    // pictures get equal sides.
    for (int height : {16, 20, 24, 32, 40, 48, 64, 96, 128, 256})
        result.addPixmap(pixmap(key, QSize(int(height * ratio + 0.5), height)));
    iconCache().insert(key, result);
    return result;
}

} // namespace ui::ImageList
