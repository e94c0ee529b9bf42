#pragma once

#include "ShippingSql.h"

#include <QStringList>

// What the shipping screen leaves out of its list: the items out with a
// vendor (open work orders) and the items already listed.
namespace ItemsOut {

// The exclusion as it stands: the distinct keys of the open work orders and
// the asset numbers in gShipList.
ShippingSql::ItemExclusion Current();

// The asset numbers of the items that are out, in the segregate's inventory.
QStringList AssetNumbers(const ShippingSql::ItemExclusion& exclusion, const QString& segregate);

} // namespace ItemsOut
