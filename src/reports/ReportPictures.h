#pragma once

#include <QIcon>
#include <QString>

// The grid report screen's own pictures, added to the program's image list
// (ui::ImageList): "Printer" and "PrinterDisabled", "Funnel", "FunnelDown" and
// "FunnelDisabled", "Export" and "ExportDisabled".
namespace ReportPictures {

// Adds them once; later calls do nothing.
void registerPictures();

// A button's icon from image-list pictures: the picture, its disabled form
// and, for a toggle, the picture of its pressed state.
QIcon buttonIcon(const QString& normal, const QString& disabled, const QString& pressed = {});

} // namespace ReportPictures
