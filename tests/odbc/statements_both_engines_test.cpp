// Every statement the screens and reports read with gives the same rows on
// the embedded host and on a PostgreSQL host holding the same data.

#include "PgHost.h"
#include "app/MetricsSql.h"
#include "hostdb/GeneralSql.h"
#include "maintenance/FixWorkordersSql.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "receiving/ReceivingSql.h"
#include "reports/ReportCatalogue.h"
#include "reports/TemplateSql.h"
#include "shipping/ShippingSql.h"

#include <QDateTime>
#include <algorithm>

namespace {

struct Query {
    QString what;
    QString uid;
    QString sql;
};

// A value as both engines must show it: dates as dates, numbers as numbers
// whatever their width.
QString shown(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(v.toDouble(), 'g', 12);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

// Column names, then every row, sorted: rows that tie in the statement's
// order may come in either order on either engine.
QStringList rowsOf(db::Connection& c, const QString& sql) {
    db::Recordset rs = c.openRecordset(sql);
    QStringList names;
    for (int i = 0; i < rs.fieldCount(); ++i)
        names << rs.field(i).name.toLower();
    QStringList rows;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList values;
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << shown(rs.value(i));
        rows << values.join(QLatin1Char('|'));
    }
    std::sort(rows.begin(), rows.end());
    return QStringList{names.join(QLatin1Char('|'))} + rows;
}

QVector<Query> screenQueries() {
    const QDate today = HostFixture::referenceDate();
    const QString lab1 = QStringLiteral("LAB1"), qv = QStringLiteral("QV");
    const QString lab1Uid = QString::fromLatin1(hoststub::kLab1Uid);
    const QString demoUid = QString::fromLatin1(hoststub::kDemoUid);
    QVector<Query> q = {
        {"vendor list", lab1Uid, ShippingSql::Populate_Vendors()},
        {"next purchase order", demoUid, ShippingSql::cmd_GetPO_MaxQuery()},
        {"next work order", demoUid, ShippingSql::cmd_GetWO_MaxQuery()},
        {"check-in list", lab1Uid,
         ReceivingSql::Open_Disp_RS_CheckIn(
             lab1, {"Customer", "Asset Number", "Manufacturer", "Model", "Description"})},
        {"update-notes list", demoUid,
         ReceivingSql::Open_Disp_RS_UpdateNotes(
             qv, {"Customer", "Asset Number", "Manufacturer", "Model", "Description"})},
        {"open work orders", demoUid, ReceivingSql::Open_WO()},
        {"picklist of a field", demoUid, ReceivingSql::Populate_ValField(QStringLiteral("2307"))},
        {"metrics of LAB1", lab1Uid, MetricsSql::ShowMetrics(lab1, today)},
        {"metrics of all", demoUid, MetricsSql::ShowMetrics(qv, today)},
        {"calibration fields", demoUid, GeneralSql::Open_grs_CalFields()},
        {"non-work days", demoUid, GeneralSql::Get_NonWorkDays()},
        {"fix work orders", lab1Uid,
         FixWorkordersSql::Form_Load(lab1, QStringLiteral("Asset's"), true, true)},
        {"fix work orders, all", demoUid,
         FixWorkordersSql::Form_Load(qv, QStringLiteral("Asset Number"), false)},
        {"template asset prompt", lab1Uid, TemplateSql::AssetPromptList(lab1)},
    };
    for (const auto entry :
         {ShippingSql::PickerEntry::AllItems, ShippingSql::PickerEntry::Overdue,
          ShippingSql::PickerEntry::DueThisMonth, ShippingSql::PickerEntry::DueNextMonth}) {
        ShippingSql::InventoryPick pick;
        pick.entry = entry;
        pick.segregate = lab1;
        pick.titles = {"Asset's No.", "Manufacturer", "Model",   "Description",
                       "Serial",      "Cal Date",     "Customer"};
        pick.showCustomerMenu = entry == ShippingSql::PickerEntry::AllItems;
        pick.currentMonth = today.month();
        q.append({QStringLiteral("inventory picker %1").arg(int(entry)), lab1Uid,
                  ShippingSql::mnuSelect_ListSQL(pick)});
    }
    const QStringList labels = {"Just Calibrate", {}, "Provide As-Found data", {}, {}, {}, {},
                                "O'Clean"};
    for (const QString& seg : {lab1, qv})
        for (const auto& r : ReportCatalogue::gridReports(
                 seg, {"Asset Number", "Manufacturer", "Model", "Description", "Serial"}, labels,
                 today, u'/'))
            q.append({QStringLiteral("%1 report %2 %3").arg(seg, r.groupKey, r.title),
                      seg == lab1 ? lab1Uid : demoUid, r.sql});
    return q;
}

} // namespace

TEST_F(BothEngines, ScreensAndReportsReadTheSameRows) {
    for (const Query& q : screenQueries()) {
        SCOPED_TRACE(q.what.toStdString());
        QStringList onEmbedded, onServer;
        try {
            onEmbedded = rowsOf(*embedded(q.uid), q.sql);
            onServer = rowsOf(*server(q.uid), q.sql);
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.what() << "\n" << q.sql.toStdString();
            continue;
        }
        EXPECT_GT(onEmbedded.size(), 1) << "no rows to compare";
        EXPECT_EQ(onServer.join(QLatin1Char('\n')).toStdString(),
                  onEmbedded.join(QLatin1Char('\n')).toStdString());
    }
}
