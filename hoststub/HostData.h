#pragma once

#include "Host.h"

// The demo content of the host database. Internal to the host builder.
namespace hoststub::detail {

class Database;

// Users, desktops, configuration, field customisation, pick values, non-work
// days; without demo content only what a new site needs.
void fillReferenceData(Database& db, const HostOptions& options, const QDate& referenceDate);

// Customers, inventory, calibration history and locations.
HostSummary fillInventory(Database& db, const HostOptions& options, const QDate& referenceDate);

// The landmark items fillInventory writes first.
const QVector<DemoAsset>& landmarkAssetList();

} // namespace hoststub::detail
