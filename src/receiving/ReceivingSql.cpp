/*
 * Builds SQL text for the receiving screens: the two open-list selects, the close-out updates, the
 * calibration insert and small lookups. Values go through SQLQuoted and alias titles through
 * SQLSafe. The work-order tables are always in qv, while inventory and customers take the
 * segregate schema. CloseWorkOrderStatement builds on CloseSetList, and CloseMultipleWorkorders
 * joins prepared status and work-order statements into one CR LF text.
 */
#include "ReceivingSql.h"

#include "hostdb/GeneralSql.h"
#include "hostdb/SqlText.h"

#include <QLocale>

namespace ReceivingSql {
namespace {

// The separator between statements in a multi-close batch.
const QString kCrLf = QStringLiteral("\r\n");

using General::SQLQuoted;

// The FROM list both lists share: the work order, its vendor, its item and the
// item's customer.
QString listFrom(const QString& seg) {
    // The FROM list is a comma list of two join chains: work order to vendor and to inventory,
    // then inventory to customers. With seg "S" the middle piece reads "S.inventory on
    // ODQ_Workorders.mTag = inventory.mtag".
    return QStringLiteral(" From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors on "
                          "ODQ_WorkOrders.vTag = ODQ_vendors.vTag, qv.ODQ_WorkOrders left outer "
                          "join ") +
           seg + QStringLiteral(".inventory on ODQ_Workorders.mTag = inventory.mtag, ") + seg +
           QStringLiteral(".Inventory LEFT OUTER JOIN ") + seg + QStringLiteral(".customers ON ") +
           seg + QStringLiteral(".Inventory.Ktag = ") + seg + QStringLiteral(".Customers.ktag");
}

QString titleColumns(const ListTitles& t, const char* rma, const char* po, const char* wo) {
    auto alias = [](const QString& title) {
        // The opening quote comes from the caller's text, and this lambda appends a space and the
        // closing quote, so the title Model gives the alias 'Model '.
        return General::SQLSafe(title) + QStringLiteral(" '");
    };
    // The RMA, PO and WO labels are passed in with their padding, which differs between the two
    // lists.
    return QStringLiteral("Select Name 'Vendor', K4602 '") + alias(t.t4602) +
           QStringLiteral(", RMA '") + QLatin1String(rma) + QStringLiteral("', PONumber '") +
           QLatin1String(po) + QStringLiteral("', WorkOrderNumber '") + QLatin1String(wo) +
           QStringLiteral("', ShipDate 'Ship Date', I4201 '") + alias(t.t4201) +
           QStringLiteral(", I4202 '") + alias(t.t4202) + QStringLiteral(", I4203 '") +
           alias(t.t4203) + QStringLiteral(", I4204 '") + alias(t.t4204);
}

// A date in a shared host column: English month names whatever the
// workstation's language, so that rows written from any workstation compare
// and sort alike.
QString calDate(const QDate& date) {
    // For example, the fifth of March 2024 gives "2024-Mar-05".
    return QLocale::c().toString(date, QStringLiteral("yyyy-MMM-dd"));
}

QString calTime(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('.') +
           time.toString(QStringLiteral("ss"));
}

} // namespace

QString Open_Disp_RS_CheckIn(const QString& segregate, const ListTitles& titles) {
    // Column positions depend on this list, and "order by 1,2" sorts by the vendor name and then
    // the K4602 column.
    return titleColumns(titles, "RMA #   ", "PO #    ", "WO #    ") + QStringLiteral(", ") +
           segregate +
           QStringLiteral(".inventory.mtag, I4228, I4229, I4258, I4259, wTag, QuotedCost") +
           listFrom(segregate) +
           QStringLiteral(" where WorkOrderStatus = 'open' and I4201 <> ''order by 1,2 ");
}

QString Open_Disp_RS_UpdateNotes(const QString& segregate, const ListTitles& titles) {
    // Unlike the check-in list, QuotedCost comes before I4228 and there is no mtag column, so the
    // columns after I4204 sit at different positions.
    return titleColumns(titles, "RMA #  ", "PO #   ", "WO #   ") +
           QStringLiteral(", QuotedCost , I4228, I4229, I4258, I4259, wTag") + listFrom(segregate) +
           QStringLiteral(" where WorkOrderStatus = 'open' AND I4201 <> ''order by 1,2 ");
}

QString Open_WO() {
    return QStringLiteral("Select * from qv.ODQ_WorkOrders where WorkOrderStatus = 'open'");
}

QString CloseStatusStatement(const QString& segregate, const QString& statusField,
                             const QString& phraseIn, const QString& mTag) {
    // The status update is built by the shared GeneralSql helper.
    return GeneralSql::InventoryStatusUpdate(segregate, statusField, phraseIn, mTag);
}

QString CloseSetList(const CloseData& data) {
    QString set;
    auto add = [&](const char* name, const QString& value) {
        // Each item ends with a space and each one after the first is led by ", ", so a receive
        // date and a cert number give "ReceiveDate = <quoted> , CertNumber = <quoted> ".
        set += (set.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(name) +
               QStringLiteral(" = ") + SQLQuoted(value) + QLatin1Char(' ');
    };
    if (data.receiveDate.isValid())
        add("ReceiveDate", data.receiveDate.toString(QStringLiteral("yyyy-MM-dd")));
    if (!data.finalCost.isEmpty()) {
        // When FinalCost is the first item, it is written with a leading space.
        if (set.isEmpty())
            set = QStringLiteral(" FinalCost = ") + SQLQuoted(data.finalCost) + QLatin1Char(' ');
        else
            add("FinalCost", data.finalCost);
    }
    // A blank cert number is left out. Notes go in only when notesDirty is set, so an empty Notes
    // can still be written.
    if (!data.certNumber.trimmed().isEmpty())
        add("CertNumber", data.certNumber);
    if (data.notesDirty)
        add("Notes", data.notes);
    return set;
}

QString CloseWorkOrderStatement(const CloseData& data, const QString& wTag, bool inBatch) {
    const QString set = CloseSetList(data);
    QString sql = QStringLiteral("Update qv.ODQ_Workorders set workorderstatus = 'Closed'");
    // With no set items a single space separates the status from WHERE; otherwise the last item's
    // trailing space does.
    sql += set.isEmpty() ? QStringLiteral(" ") : QStringLiteral(", ") + set;
    // Only a work order that is still open: one that someone else closed since
    // the list was read changes no row, so the click fails instead of
    // overwriting that close-out.
    sql += QStringLiteral("WHERE wTag = ") + SQLQuoted(wTag) +
           QStringLiteral(" and WorkOrderStatus = 'open'");
    // The semicolon is added only in a batch, for joining with CR LF.
    if (inBatch)
        sql += QLatin1Char(';');
    return sql;
}

QString CloseMultipleWorkorders(const QStringList& statusStatements,
                                const QStringList& workOrderStatements) {
    // The status statements come first, then the work-order statements, each separated by CR LF.
    // With no status statements the text starts with a CR LF.
    return statusStatements.join(kCrLf) + kCrLf + workOrderStatements.join(kCrLf);
}

QString CreateCalRecord(const CalFieldOptions& options, const CalRecord& record) {
    // Seven fixed columns come first, and each add appends a column and its quoted value in step,
    // so the two lists keep the same order.
    QString columns = QStringLiteral("Mtag, cTag, C2333, C2334, C2302, C2331, Cdsrc");
    QString values = QStringList{SQLQuoted(record.mtag),
                                 SQLQuoted(record.assetNumber + QLatin1Char(':') + record.tag),
                                 SQLQuoted(calTime(record.time1)),
                                 SQLQuoted(calTime(record.time2)),
                                 SQLQuoted(record.interval),
                                 SQLQuoted(record.intervalType),
                                 QStringLiteral("'ODQ'")}
                         .join(QStringLiteral(", "));
    auto add = [&](const QString& column, const QString& value) {
        columns += QStringLiteral(", ") + column;
        values += QStringLiteral(", ") + SQLQuoted(value);
    };
    auto mapped = [](const QString& option) { return !option.trimmed().isEmpty(); };

    // Each optional column is added only when its option names a column and the record has a value
    // for it.
    if (mapped(options.costField) && !record.finalCost.isEmpty())
        add(options.costField, record.finalCost);
    if (mapped(options.shipDateField) && record.shipDate.isValid())
        add(options.shipDateField, calDate(record.shipDate));
    if (mapped(options.receiveDateField) && record.receiveDate.isValid())
        add(options.receiveDateField, calDate(record.receiveDate));
    if (mapped(options.certNumberField) && !record.certNumber.trimmed().isEmpty())
        add(options.certNumberField, record.certNumber.trimmed());
    if (mapped(options.certFileNameField) && !record.certFileName.trimmed().isEmpty())
        add(options.certFileNameField, record.certFileName.trimmed());
    if (!options.vendorNameField.isEmpty())
        add(options.vendorNameField.left(5), record.vendorName);
    const struct {
        const QString& option;
        const QVariant& value;
    } workOrderValues[] = {{options.calRMAField, record.rma},
                           {options.calWOField, record.workOrderNumber},
                           {options.calPOField, record.poNumber},
                           {options.calCostCtrField, record.costCenter}};
    // The work-order values are skipped only when the option is empty or the value is null; an
    // empty string is still written.
    for (const auto& w : workOrderValues)
        if (!w.option.isEmpty() && !w.value.isNull())
            add(w.option, w.value.toString());
    // The save-form columns and values are appended as raw SQL, not quoted, so they must already
    // be SQL text and match in count.
    columns += QStringLiteral(", ") + record.saveCalColumns;
    values += QStringLiteral(", ") + record.saveCalValues;
    return QStringLiteral("Insert into qv.calibration (") + columns +
           QStringLiteral(") Values ( ") + values + QStringLiteral(");");
}

QString Populate_ValField(const QString& fieldNumber) {
    // The field number is trimmed before quoting, and the values come back sorted.
    return QStringLiteral("select val from qv.valfield where fldnum = ") +
           SQLQuoted(fieldNumber.trimmed()) + QStringLiteral(" order by Val");
}

QString Update_WO(const QString& notes, const QString& wTag) {
    // This update has no status condition, so it writes the notes whether the work order is open
    // or closed.
    return QStringLiteral("Update qv.ODQ_Workorders set notes = ") + SQLQuoted(notes) +
           QStringLiteral(" WHERE wTag = ") + SQLQuoted(wTag);
}

QString WorkOrderNotes(const QString& wTag) {
    return QStringLiteral("Select Notes from qv.ODQ_WorkOrders where wTag = ") + SQLQuoted(wTag);
}

} // namespace ReceivingSql
