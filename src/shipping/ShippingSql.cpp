/*
 * Builds the shipping screen's SQL as plain strings. This covers the vendor list and a vendor's
 * approval, the inventory pick list with its exclusions and due filters, and lookups of one typed
 * asset. It also covers the greatest work-order and PO numbers, and the save batch with its checks
 * and lock. Values are embedded through SQLQuoted or SQLSafe, while schema names such as segregate
 * and passed-in column names go in as given. cmd_SaveRecord_Batch joins one cmd_SaveRecord_Insert
 * per item. ShipmentSave::save runs that batch in one transaction after cmd_SaveRecord_Lock,
 * cmd_SaveRecord_OutCheck and cmd_SaveRecord_NumberUse.
 */
#include "ShippingSql.h"

#include "ShipListModel.h"
#include "hostdb/GeneralSql.h"
#include "hostdb/SqlText.h"

namespace ShippingSql {
namespace {

// Separates the statements of a batch and the lines of the pick-list query.
const QString kCrLf = QStringLiteral("\r\n");

using General::SQLQuoted;

// Whitespace-only text counts as blank, so such a field is left out of the insert.
bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// "yyyy/mm/dd" with `sep` standing for "/".
QString slashDate(const QDate& date, const QString& sep) {
    // The year is padded to four digits and the month and day to two, all joined by the given
    // separator.
    auto two = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    return QString::number(date.year()).rightJustified(4, QLatin1Char('0')) + sep +
           two(date.month()) + sep + two(date.day());
}

} // namespace

QString Populate_Vendors() {
    // Each flag column comes out as 'Y' when it is 1 and as null otherwise. Their names are
    // Accredited, OEM, Approved and Active, the same names ShippingRules::VendorFilterText tests
    // against 'Y'.
    return QStringLiteral("Select Name, City +', ' + State \"Location\", ") +
           QStringLiteral("AvgTimeGone 'TurnAround', ") +
           QStringLiteral("( case VendorAccredited when 1 then 'Y'  end ) \"Accredited\", ") +
           QStringLiteral("( case OEM when 1 then 'Y'  end ) \"OEM\", ") +
           QStringLiteral("( case VendorApproved when 1 then 'Y'  end ) \"Approved\", ") +
           QStringLiteral("( case VendorActive when 1 then 'Y'  end ) \"Active\", ") +
           QStringLiteral("( case RMArequired when 1 then 'Y'  end ) \"RMA Req\", ") +
           QStringLiteral(
               "vTag, ContractNumber, Accreditator, Companyphone, VendorDocument, RMAhotline, ") +
           QStringLiteral("address,city,state,PostalCode, VendorNotes from qv.ODQ_Vendors order by "
                          "name, city, state");
}

QString VendorApproval(const QString& vTag) {
    return QStringLiteral("Select VendorApproved, AuditValidThrough from qv.ODQ_Vendors where "
                          "vTag = ") +
           SQLQuoted(vTag);
}

// An empty asset list gives an empty string, which mnuSelect_ListSQL takes as nothing to exclude.
QString UUT_List(const QStringList& assetNumbers) {
    QStringList items;
    for (const QString& asset : assetNumbers)
        items << SQLQuoted(asset);
    return items.join(QLatin1Char(','));
}

QString ItemExclusion::openMtagList() const {
    QStringList quoted;
    for (const QString& mtag : openMtags)
        quoted << General::SQLSafe(mtag);
    // With no open mtags the result is '', so the pick query's "not in" list is never empty.
    return QLatin1Char('\'') + quoted.join(QStringLiteral("', '")) + QLatin1Char('\'');
}

bool ItemExclusion::isListed(const QString& assetNumber) const {
    // Whole numbers, not a search in the joined list: there "'O'" would be
    // found inside "'O''NEIL-01'".
    return listedAssets.contains(assetNumber, Qt::CaseInsensitive);
}

// A row comes back only when the asset has an open work order. Inventory is read from the
// segregate schema, and work orders always from QV.
QString cmd_Enter_OutQuery(const QString& segregate, const QString& assetNumber) {
    // A join, so that the engine looks the one item's work orders up instead
    // of collecting every open one first.
    return QStringLiteral("Select I4201 from ") + segregate +
           QStringLiteral(".inventory, QV.ODQ_WorkOrders where I4201 = ") + SQLQuoted(assetNumber) +
           QStringLiteral(" and ODQ_WorkOrders.mTag = inventory.mtag and WorkOrderStatus = "
                          "'open'");
}

QString cmd_Enter_ItemQuery(const QString& segregate, const QString& assetNumber) {
    return QStringLiteral("Select I4202, I4203, I4204, I4240, I4206, mtag from ") + segregate +
           QStringLiteral(".inventory ") + QStringLiteral("where I4201 = ") +
           SQLQuoted(assetNumber);
}

QString mnuSelect_DueFilter(PickerEntry entry, int currentMonth) {
    // Each fragment starts with " AND" and is appended after the pick query's fixed conditions;
    // AllItems adds nothing.
    switch (entry) {
    case PickerEntry::AllItems:
        return QString();
    case PickerEntry::DueThisMonth:
        return QStringLiteral(" AND  datepart(yy, c2303) = year(today(*)) and datepart(mm, c2303) "
                              "= month(today(*)) and datepart(dd, c2303) >= day(today(*)) ");
    case PickerEntry::DueNextMonth:
        // The month compared is the caller's currentMonth plus one, within the current year.
        return QStringLiteral(" AND (c2331 <> 'u' and c2331 <> 'n') and datepart(yy, c2303) = "
                              "year(today(*)) and datepart(mm, c2303) = ") +
               QString::number(currentMonth + 1) +
               QStringLiteral(" and datepart(dd, c2303) >= day(today(*)) ");
    case PickerEntry::Overdue:
        return QStringLiteral(" AND (i4228 <> 'n' and i4228 <> 'u') and c2303 < today(*) ");
    }
    return QString();
}

QString mnuSelect_ListSQL(const InventoryPick& pick) {
    const QString& s = pick.segregate;
    const PickerTitles& t = pick.titles;
    auto title = [](const QString& text) { return General::SQLSafe(text); };

    // Both the mtags in openMtags and the assets already on the ship list are kept out of the pick
    // list.
    const QString outExclusion = pick.exclusion.openMtagList();
    const QString listed = UUT_List(pick.exclusion.listedAssets);
    const QString listedExclusion = listed.isEmpty()
                                        ? QString()
                                        : kCrLf + QStringLiteral(" and inventory.i4201 not in (") +
                                              listed + QStringLiteral(")");

    // Column titles become the result's column aliases, passed through SQLSafe first.
    QString sql = QStringLiteral("SELECT I4201 '") + title(t.t4201) + QStringLiteral("', I4202 '") +
                  title(t.t4202) + QStringLiteral("', I4203 '") + title(t.t4203) +
                  QStringLiteral("', I4204 '") + title(t.t4204);
    // With the customer menu, a titled K4602 column follows the mtag column; without it, the
    // columns end at mtag.
    if (pick.showCustomerMenu)
        sql += QStringLiteral("', I4206 '") + title(t.t4206) + QStringLiteral("', C2301 '") +
               title(t.t2301) + QStringLiteral("',  inventory.mtag, K4602 '") + title(t.t4602) +
               QStringLiteral("'");
    else
        sql += QStringLiteral(" ' , I4206 '") + title(t.t4206) + QStringLiteral("', C2301 '") +
               title(t.t2301) + QStringLiteral("', inventory.mtag");
    // Inventory is outer-joined to calibration and to customers, so items without those rows still
    // appear. The due filter then appends its conditions, and rows are ordered by asset number.
    sql += QStringLiteral(" From ") + s + QStringLiteral(".Inventory LEFT OUTER JOIN ") + s +
           QStringLiteral(".calibration ON ") + s + QStringLiteral(".Inventory.mtag = ") + s +
           QStringLiteral(".Calibration.mtag, ") + QStringLiteral(" ") + s +
           QStringLiteral(".Inventory LEFT OUTER JOIN ") + s + QStringLiteral(".customers ON ") +
           s + QStringLiteral(".Inventory.Ktag = ") + s + QStringLiteral(".Customers.ktag,") +
           QStringLiteral(" Where (C2339 = 1 OR C2339 IS NULL) AND I4299 = 'A' ") + kCrLf +
           QStringLiteral("AND inventory.mtag not in ( ") + outExclusion + QStringLiteral(")  ") +
           listedExclusion + QStringLiteral(" ") +
           mnuSelect_DueFilter(pick.entry, pick.currentMonth) + QStringLiteral(" order by i4201");
    return sql;
}

// ShipmentSave's nextFree passes this greatest number through ShippingRules::NextNumber.
QString cmd_GetPO_MaxQuery() {
    return QStringLiteral("Select MAX(PONumber) from qv.ODQ_workorders");
}

QString cmd_GetWO_MaxQuery() {
    return QStringLiteral("Select MAX(WorkOrderNumber) from qv.ODQ_Workorders");
}

QString cmd_SaveRecord_Insert(const Shipment& shipment, int row) {
    const ShipmentItem& item = shipment.items.at(row);
    QString columns, values;
    // Columns and values grow in step, each piece ending in ", ", so a column and its value are
    // always added or left out together.
    auto add = [&](const QString& column, const QString& value) {
        columns += column;
        values += value;
    };
    auto addText = [&](const char* column, const QString& text) {
        add(QLatin1String(column) + QStringLiteral(", "), SQLQuoted(text) + QStringLiteral(", "));
    };
    // This is the shipment's separator for ShipDate only; the expected return date is written as
    // yyyy-MM-dd whatever the separator is.
    const QString sep = QString(shipment.dateSeparator);

    addText("wTag", item.wTag);
    addText("WorkOrderNumber", shipment.workOrderNumber);
    addText("ShipDate", slashDate(shipment.shipDate, sep));
    addText("vTag", shipment.vTag);
    addText("mTag", item.mTag);
    if (!isBlank(item.costCenter))
        addText("CostCenter", item.costCenter);
    // The cents at least, and every further digit typed: a cost is never
    // rounded on its way into the work order.
    if (item.quotedCost > 0)
        addText("QuotedCost", ShipListModel::costText(item.quotedCost));
    if (item.expRtnDate.isValid())
        addText("ExpRtnDate", item.expRtnDate.toString(QStringLiteral("yyyy-MM-dd")));
    if (!isBlank(shipment.poNumber))
        addText("PONumber", shipment.poNumber);
    add(QStringLiteral("Blanket, "),
        shipment.blanket ? QStringLiteral("1, ") : QStringLiteral("0, "));
    add(QStringLiteral("CreditCard, "),
        shipment.creditCard ? QStringLiteral("1, ") : QStringLiteral("0, "));
    if (!isBlank(shipment.shippingNotes))
        addText("ShippingNotes", shipment.shippingNotes.trimmed());
    // An item without an RMA takes the first item's RMA, so an RMA typed once on the first row
    // reaches every row.
    if (!item.rma.isEmpty())
        addText("RMA", item.rma);
    else if (!shipment.items.first().rma.isEmpty())
        addText("RMA", shipment.items.first().rma);
    addText("CalType", shipment.calTypeCaption);
    // serviceRequests holds eight flags. Each set flag k adds column ServiceRequest_k+1 with '1',
    // and unset flags are left out.
    for (int k = 0; k < 8; ++k)
        if (shipment.serviceRequests[size_t(k)])
            add(QStringLiteral("ServiceRequest_%1, ").arg(k + 1), QStringLiteral("'1', "));
    add(QStringLiteral("PowerCord, "),
        shipment.powerCord ? QStringLiteral("'Yes', ") : QStringLiteral("'No', "));
    add(QStringLiteral("Manual, "),
        shipment.manual ? QStringLiteral("'Yes', ") : QStringLiteral("'No', "));
    if (!isBlank(shipment.other1))
        addText("Other_1", shipment.other1);
    if (!isBlank(shipment.other2))
        addText("Other_2", shipment.other2);
    if (!isBlank(shipment.other3))
        add(QStringLiteral("Other_3 "), SQLQuoted(shipment.other3));
    return QStringLiteral("Insert into qv.ODQ_WorkOrders (") + columns +
           QStringLiteral(" ) Values (") + values + QStringLiteral(");");
}

QString cmd_SaveRecord_StatusUpdate(const QString& segregate, const QString& statusField,
                                    const QString& phrase, const QString& mTag) {
    return GeneralSql::InventoryStatusUpdate(segregate, statusField, phrase, mTag);
}

QString cmd_SaveRecord_Batch(const Shipment& shipment) {
    // Example: two items with updateStatusOnOut and a status field give two update lines, then a
    // blank line, then the two inserts joined by CRLF.
    QStringList inserts;
    QString updates;
    for (int row = 0; row < shipment.items.size(); ++row) {
        inserts << cmd_SaveRecord_Insert(shipment, row);
        if (shipment.updateStatusOnOut && !isBlank(shipment.statusField))
            updates += cmd_SaveRecord_StatusUpdate(shipment.segregate, shipment.statusField,
                                                   shipment.phraseOut, shipment.items[row].mTag) +
                       kCrLf;
    }
    const QString insertText = inserts.join(kCrLf);
    return shipment.updateStatusOnOut ? updates + kCrLf + insertText : insertText;
}

QString cmd_SaveRecord_OutCheck(const QStringList& mtags) {
    QStringList quoted;
    for (const QString& mtag : mtags)
        quoted << SQLQuoted(mtag);
    // ShipmentSave::itemsOut compares the returned mTags, case-folded, against the items' tags.
    return QStringLiteral("Select mTag from QV.ODQ_WorkOrders where WorkOrderStatus = 'open' and "
                          "mTag in (") +
           quoted.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString cmd_SaveRecord_NumberUse(const QString& column, const QString& number) {
    // The column goes in as given, without quotes; ShipmentSave passes the names WorkOrderNumber
    // and PONumber.
    return QStringLiteral("Select count(*) from qv.ODQ_WorkOrders where ") + column +
           QStringLiteral(" = ") + SQLQuoted(number);
}

QString cmd_SaveRecord_Lock(qint64 key) {
    // A PostgreSQL advisory lock held until the transaction ends; ShipmentSave's lockKeys skips it
    // on the embedded engine.
    return QStringLiteral("select pg_advisory_xact_lock(%1)").arg(key);
}

} // namespace ShippingSql
