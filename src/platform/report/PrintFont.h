#pragma once

#include <QFont>

namespace report {

// A font for printed and exported pages, laid out letter by letter: without
// ligatures the text of a PDF is found and copied as it was typed ("fi" in
// "Springfield" stays two letters instead of one glyph that a search misses).
inline QFont printFont(QFont font) {
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace report
