#pragma once

#include "ShippingSql.h"

#include <QStringList>

// What the shipping screen leaves out of its list: the items out with a
// vendor (open work orders) and the items already listed.
namespace ItemsOut {

// The asset numbers in gShipList.
QStringList ListedAssets();

// The exclusion as it stands: the distinct keys of the open work orders and
// the asset numbers in gShipList.
ShippingSql::ItemExclusion Current();

// Whether the item of an asset number in the segregate's inventory is out
// with a vendor (has an open work order); the number compares without
// regard to case. Asked per typed number: a list of every item out would
// grow with the installation.
bool IsOut(const QString& segregate, const QString& assetNumber);

} // namespace ItemsOut
