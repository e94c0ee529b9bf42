/*
 * Looks up an asset through the shared connection and compares its owning segregate, field I4240,
 * with the user's gSegregate.
 */
#include "Assets.h"

#include "GeneralSql.h"
#include "SharedConnection.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace General {

int ValidAsset(const QString& asset) {
    return reportErrors("General.ValidAsset", 0, [&] {
        db::Recordset rs = hostdb::sharedConnection().openRecordset(GeneralSql::ValidAsset(asset));
        if (rs.eof())
            return 0;
        const QString owner = rs.value(QStringLiteral("I4240")).toString().toUpper();
        const QString mine = appState().gSegregate.toUpper();
        // An empty owner never matches, even when gSegregate is empty too. For example, owner
        // "lab2" with gSegregate "LAB2" gives 1, and owner "LAB3" gives 2.
        if (owner == QLatin1String("STD") || (!owner.isEmpty() && owner == mine))
            return 1;
        return 2;
    });
}

} // namespace General
