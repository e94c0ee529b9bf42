/*
 * Creates the vendor screen as an frm_Vendors dialog, passing lockMenu on.
 */
#include "VendorScreen.h"

#include "frm_Vendors.h"

namespace vendors {

std::unique_ptr<QDialog> createVendorScreen(QWidget* parent, std::function<void(bool)> lockMenu) {
    return std::make_unique<frm_Vendors>(parent, std::move(lockMenu));
}

} // namespace vendors
