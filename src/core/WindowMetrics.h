#pragma once

class QWidget;

namespace General {

// Remembers where a window was: its left, top, width and height in twips, in
// the per-user settings of the program, in a section named after the window's
// objectName. Nothing is stored while the window is minimised or maximised.
// Errors are reported with the location "General.SaveWindowMetrics".
void SaveWindowMetrics(const QWidget& window);

} // namespace General
