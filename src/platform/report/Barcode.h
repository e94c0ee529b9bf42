#pragma once

#include "ReportTemplate.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace report {

// A barcode or QR code of a text, as rectangles of its dark modules: in
// module units, from the top left of the symbol with its quiet zones.
struct BarcodeSymbol {
    QList<QRectF> bars;
    QSizeF size;   // modules across and down (down: the bars' height for a linear code)
    QString error; // why the text cannot be encoded; empty when it was
};

BarcodeSymbol encodeBarcode(Element::Symbology symbology, const QString& text);

} // namespace report
