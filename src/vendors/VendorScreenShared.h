#pragma once

#include "platform/Twips.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>

// What the parts of the vendor screen share: the locations its handlers
// report under and the colours of its boxes.
namespace vendors::screen {

inline const QColor kLockedColor(224, 224, 224);
inline const QColor kUnlockedColor(Qt::white);
inline const QColor kListColor(192, 255, 255);

inline QString location(const char* handler) {
    return QStringLiteral("frm_Vendors.") + QLatin1String(handler);
}

inline QString prefixedLocation(const char* handler) {
    return QStringLiteral("Sendaway.frm_Vendors.") + QLatin1String(handler);
}

inline void setBackground(QWidget* widget, const QColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, color);
    widget->setPalette(p);
}

// The host keeps colours as Windows COLORREF values: red in the low byte.
inline QColor fromColorRef(qint32 value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace vendors::screen
