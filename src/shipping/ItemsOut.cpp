#include "ItemsOut.h"

#include "core/AppState.h"
#include "hostdb/TableChecks.h"

namespace ItemsOut {

ShippingSql::ItemExclusion Current() {
    ShippingSql::ItemExclusion exclusion;
    // Keys are GUIDs: a comma never occurs inside one.
    exclusion.openMtags =
        General::Get_Columns(QStringLiteral("QV.ODQ_WorkOrders"), QStringLiteral("mTag"),
                             QStringLiteral("WorkOrderStatus = 'open'"), QStringLiteral(","), false,
                             true)
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const ShipListRow& row : appState().gShipList)
        exclusion.listedAssets << row.value(0).toString();
    return exclusion;
}

QStringList AssetNumbers(const ShippingSql::ItemExclusion& exclusion, const QString& segregate) {
    // Joined by the field separator: an asset number may hold a blank.
    const QString separator = QString(QChar(31));
    return General::Get_Columns(segregate + QStringLiteral(".inventory"), QStringLiteral("I4201"),
                                ShippingSql::cmd_Enter_OutAssetsCondition(exclusion), separator,
                                false, true)
        .split(separator, Qt::SkipEmptyParts);
}

} // namespace ItemsOut
