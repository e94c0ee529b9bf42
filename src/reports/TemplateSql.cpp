/*
 * Builds the template screen's SQL as text: a batch that looks up an asset's mtag and lists its
 * calibration rows, and the asset rows for the prompt's drop-down.
 */
#include "TemplateSql.h"

#include "hostdb/SqlText.h"

#include <QStringList>

namespace TemplateSql {

QString Get_cTag(const QString& assetNumber, const QString& segregate) {
    // The statements are joined with CRLF into one Begin ... END block, so they are sent as a
    // single batch in which the declared variable carries the first select's result into the
    // second.
    return QStringList{QStringLiteral("Begin "), QStringLiteral(" Declare m_Tag char(60);"),
                       QStringLiteral(" select mtag into m_tag from qv.assetlist where I4201 = '") +
                           General::SQLSafe(assetNumber) + QStringLiteral("';"),
                       QStringLiteral(" Select C2301, C2333, ctag from ") + segregate +
                           QStringLiteral(".calibration ") +
                           QStringLiteral(" where mtag = m_tag ") +
                           QStringLiteral(" order by C2339 desc, C2301 desc, C2333 desc"),
                       QStringLiteral(" END")}
        .join(QStringLiteral("\r\n"));
}

QString AssetPromptList(const QString& segregate) {
    return QStringLiteral("select I4201, I4202, I4203 from ") + segregate +
           QStringLiteral(".inventory order by 1");
}

} // namespace TemplateSql
