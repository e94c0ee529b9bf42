#pragma once

#include <QIcon>
#include <QString>

namespace vendors {

// The pictures of the vendor screen, by name, from the program's image list:
// "Vendor" (the window, the main window's own picture) and the screen's
// "Add", "Edit", "Delete", "Save", "Cancel", "Open", "FileFind",
// "FindFileDisabled" and "Map", which the first call adds to the list. An
// unknown name gives a null icon.
QIcon vendorPicture(const QString& key);

} // namespace vendors
