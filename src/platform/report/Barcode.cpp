/*
 * Turns a text into a Code 128 or QR symbol through the zint library and returns its dark
 * rectangles scaled to module units. Encoding goes to zint's vector output; the narrowest dark
 * rectangle's width is taken as one module and every coordinate is divided by it. Failures at any
 * step come back as an error string instead of bars.
 */
#include "Barcode.h"

#include <memory>
#include <zint.h>

namespace report {

BarcodeSymbol encodeBarcode(Element::Symbology symbology, const QString& text) {
    BarcodeSymbol out;
    // The deleter frees the zint symbol on every return below.
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(),
                                                                      ZBarcode_Delete);
    if (!symbol) {
        out.error = QStringLiteral("the barcode library cannot start");
        return out;
    }
    // Any symbology other than QrCode is encoded as Code 128.
    symbol->symbology = symbology == Element::Symbology::QrCode ? BARCODE_QRCODE : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    // Leaving out the human-readable text keeps the vector output to bars only.
    symbol->show_hrt = 0;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray data = text.toUtf8();
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()),
        0);
    // Statuses below ZINT_ERROR are warnings and still give a usable symbol.
    if (status >= ZINT_ERROR || !symbol->vector) {
        out.error = QString::fromUtf8(symbol->errtxt);
        return out;
    }
    // The narrowest dark module is one module wide in both symbologies.
    double module = 0;
    // Colour -1 marks the rectangles this code treats as dark. With a narrowest width of 2.0, a
    // bar at x 20 and width 6 becomes x 10 and width 3.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        if (r->colour == -1 && r->width > 0 && (module == 0 || r->width < module))
            module = r->width;
    if (module <= 0) {
        out.error = QStringLiteral("the symbol has no bars");
        return out;
    }
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        if (r->colour == -1)
            out.bars << QRectF(r->x / module, r->y / module, r->width / module, r->height / module);
    // The quiet zones are in the vector width, so the size includes them.
    out.size = QSizeF(symbol->vector->width / module, symbol->vector->height / module);
    return out;
}

} // namespace report
