/*
 * Registers a few image-list pictures on first request, drawn from the current style's standard
 * icons, and then returns the icon from the image list.
 */
#include "ReceivingPictures.h"

#include "platform/ui/ImageList.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace receiving {
namespace {

void addStandard(const QString& key, QStyle::StandardPixmap which) {
    ui::ImageList::add(key, [which](QPainter& painter, const QRectF& rect) {
        const QSize size = rect.size().toSize();
        // The pixmap is taken at the rect's size on each paint, so the icon follows the size it is
        // drawn at.
        painter.drawPixmap(rect.topLeft(), QApplication::style()->standardIcon(which).pixmap(size));
    });
}

} // namespace

QIcon picture(const QString& name) {
    // Only these three names are drawn here; any other name goes straight to the image list.
    if (!ui::ImageList::contains(name)) {
        if (name == QLatin1String("FileFind"))
            addStandard(name, QStyle::SP_FileDialogContentsView);
        else if (name == QLatin1String("Save_Cal"))
            addStandard(name, QStyle::SP_DialogSaveButton);
        else if (name == QLatin1String("File"))
            addStandard(name, QStyle::SP_FileIcon);
    }
    return ui::ImageList::icon(name);
}

} // namespace receiving
