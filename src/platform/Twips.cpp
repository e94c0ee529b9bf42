/*
 * Converts between twips and pixels with the primary screen's logical dots per inch, looked up at
 * every call, or 96 when there is no screen. Results are rounded to the nearest integer: at 96
 * dpi, 100 twips is 100 × 96 / 1440 = 6.67, which becomes 7 pixels.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace Twips {
namespace {

constexpr double kTwipsPerInch = 1440.0;

double dpiX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double dpiY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

int toPixelsX(int twips) {
    return int(std::lround(twips * dpiX() / kTwipsPerInch));
}

int toPixelsY(int twips) {
    return int(std::lround(twips * dpiY() / kTwipsPerInch));
}

int fromPixelsX(int pixels) {
    return int(std::lround(pixels * kTwipsPerInch / dpiX()));
}

int fromPixelsY(int pixels) {
    return int(std::lround(pixels * kTwipsPerInch / dpiY()));
}

QSize toPixels(int widthTwips, int heightTwips) {
    return QSize(toPixelsX(widthTwips), toPixelsY(heightTwips));
}

// Each value is rounded on its own, so the right edge can differ by a pixel from converting left +
// width together.
QRect toPixels(int leftTwips, int topTwips, int widthTwips, int heightTwips) {
    return QRect(toPixelsX(leftTwips), toPixelsY(topTwips), toPixelsX(widthTwips),
                 toPixelsY(heightTwips));
}

} // namespace Twips
