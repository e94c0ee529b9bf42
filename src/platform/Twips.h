#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Window measures given in twips (1440 to the inch) become pixels at the
// screen's logical resolution: 15 twips to a pixel at 96 dots per inch.
namespace Twips {

int toPixelsX(int twips);
int toPixelsY(int twips);
int fromPixelsX(int pixels);
int fromPixelsY(int pixels);

QSize toPixels(int widthTwips, int heightTwips);
QRect toPixels(int leftTwips, int topTwips, int widthTwips, int heightTwips);

} // namespace Twips
