#pragma once

#include <QIcon>
#include <QString>

// The pictures of the shipping screen and the list viewer, by name, from the
// program's image list: the main window's ("BlastOff", "ReportWriter"), the
// vendor screen's ("Open", "Map", "Cancel"), the grid reports' ("Funnel") and
// the ones the first call adds ("Notes", "OK", "BlastOff_disabled",
// "Enter", "SelectList", "ClearList").
namespace ShippingPictures {

QIcon icon(const QString& key);

} // namespace ShippingPictures
