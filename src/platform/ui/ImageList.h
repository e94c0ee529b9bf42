#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;

// The program's pictures, keyed by name, as the screens ask for them: the
// task pictures of the main window ("BlastOff", "Pencil", "Receive", "Vendor",
// "ReportWriter"), the window icon ("Sendaway") and the maker's logo
// ("NorvaneLogo"). Every picture is drawn as vectors at the size asked for, so
// it stays sharp on any screen. A screen that needs a picture of its own adds
// it under a new key with add().
namespace ui::ImageList {

// Draws a picture into a square (or, for the logo, any) rectangle.
using Painter = std::function<void(QPainter& painter, const QRectF& rect)>;

// Registers or replaces a picture. aspect is width / height of its natural
// shape (1 for the square task pictures).
void add(const QString& key, Painter painter, double aspect = 1.0);

bool contains(const QString& key);
QStringList keys();

// The picture at a size; a null pixmap for an unknown key.
QPixmap pixmap(const QString& key, const QSize& size);
// The picture for buttons and window icons, at the usual sizes; its disabled
// look is derived from it. A null icon for an unknown key.
QIcon icon(const QString& key);
// Width / height of the picture's natural shape (1 for unknown keys).
double aspect(const QString& key);

} // namespace ui::ImageList
