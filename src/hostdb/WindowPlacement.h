#pragma once

class QWidget;

namespace General {

// Centres a window, in whole twips. A window inside the main window's MDI
// area is placed in that area: top at half of (the main window's inner height
// minus its top toolbar area) minus half its own height. Any other window goes
// to the middle of its screen's height. The left edge is always half the
// screen width minus half the window's width. Failures: "General.CenterForm".
void CenterForm(QWidget& window);

} // namespace General
