#pragma once

#include <QString>

namespace General {

// Whether an asset number is in the host's asset list (qv.assetlist) and
// usable by the logged-in user: 0 not found; 1 usable (a shared standard of
// segregate STD, an asset of the user's own segregate, or any asset for an
// unrestricted user of segregate QV); 2 it belongs to another segregate.
// Segregates compare in any case. Failures: "General.ValidAsset", 0.
int ValidAsset(const QString& asset);

} // namespace General
