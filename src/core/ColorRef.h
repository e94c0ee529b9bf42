#pragma once

#include <QColor>

// The host keeps colours as Windows COLORREF values: red in the low byte,
// then green, then blue.
inline QColor fromColorRef(qint32 value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
