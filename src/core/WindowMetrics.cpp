/*
 * Stores a window's frame position and size, converted from pixels to twips, as text values. They
 * go into a QSettings group named after the window's objectName.
 */
#include "WindowMetrics.h"

#include "ErrorReporting.h"
#include "platform/Twips.h"

#include <QSettings>
#include <QWidget>

namespace General {

void SaveWindowMetrics(const QWidget& window) {
    reportErrors("General.SaveWindowMetrics", [&] {
        // Skipping these states leaves the last normal geometry stored instead of the maximised or
        // iconic one.
        if (window.isMinimized() || window.isMaximized())
            return;
        const QRect frame = window.frameGeometry();
        QSettings settings(QStringLiteral("Sendaway"), QStringLiteral("Sendaway"));
        settings.beginGroup(window.objectName());
        // Readers must ask for these exact key spellings, including the lower-case left.
        settings.setValue(QStringLiteral("left"), QString::number(Twips::fromPixelsX(frame.x())));
        settings.setValue(QStringLiteral("Top"), QString::number(Twips::fromPixelsY(frame.y())));
        settings.setValue(QStringLiteral("Width"),
                          QString::number(Twips::fromPixelsX(frame.width())));
        settings.setValue(QStringLiteral("Height"),
                          QString::number(Twips::fromPixelsY(frame.height())));
        settings.endGroup();
    });
}

} // namespace General
