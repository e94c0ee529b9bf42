#pragma once

#include <QString>

class QWidget;

namespace General {

// The key (ctag) of one calibration of an asset, chosen by the user: first the
// asset (frm_AssetPrompt), then one of its calibrations (frm_SelectDates),
// newest first. Empty when the user cancels either, or the asset has never
// been calibrated (which is told). Failures: "General.Get_cTag", empty.
QString Get_cTag(QWidget* owner = nullptr);

} // namespace General
