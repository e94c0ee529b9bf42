#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QWidget;

namespace vendors {

// The vendor screen, ready to be shown modally (ui::execModal). lockMenu is
// the main window's LockMenu, which the screen calls with false as it opens.
std::unique_ptr<QDialog> createVendorScreen(QWidget* parent,
                                            std::function<void(bool)> lockMenu = {});

} // namespace vendors
