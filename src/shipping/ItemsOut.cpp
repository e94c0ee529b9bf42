/*
 * Builds the shipping screen's exclusion by joining the open work orders' mTag keys with the asset
 * numbers already in gShipList, and answers for one typed asset number whether the outing query
 * finds a row on the shared connection.
 */
#include "ItemsOut.h"

#include "core/AppState.h"
#include "hostdb/SharedConnection.h"
#include "hostdb/TableChecks.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace ItemsOut {

ShippingSql::ItemExclusion Current() {
    ShippingSql::ItemExclusion exclusion;
    // Keys are GUIDs: a comma never occurs inside one.
    exclusion.openMtags =
        General::Get_Columns(QStringLiteral("QV.ODQ_WorkOrders"), QStringLiteral("mTag"),
                             QStringLiteral("WorkOrderStatus = 'open'"), QStringLiteral(","), false,
                             true)
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    // A snapshot: rows added to gShipList later need a fresh Current().
    exclusion.listedAssets = ListedAssets();
    return exclusion;
}

QStringList ListedAssets() {
    QStringList assets;
    // Column 0 of each row holds the asset number.
    for (const ShipListRow& row : appState().gShipList)
        assets << row.value(0).toString();
    return assets;
}

bool IsOut(const QString& segregate, const QString& assetNumber) {
    db::Recordset rs = hostdb::sharedConnection().openRecordset(
        ShippingSql::cmd_Enter_OutQuery(segregate, assetNumber));
    // Any row means out; an empty result means not out.
    return !rs.eof();
}

} // namespace ItemsOut
