#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The SQL of the work-order correction screen, exactly as it is sent: the grid's
// query and the statements it collects while the user edits. Values between
// single quotes are quoted here (apostrophes doubled).
namespace FixWorkordersSql {

// Form_Load's query: every work order (wTag, WorkOrderStatus, the asset number
// under `assetTitle`, "Item" = maker, model and description joined by ", ",
// "Vendor", with customers also "Customer", then ShipDate, ExpRtnDate, RMA,
// QuotedCost, FinalCost, CostCenter, WorkOrderNumber, PONumber), open ones
// first, then by asset number. A restricted user (`restricted`: a segregate
// other than QV) sees only the work orders whose item is in the segregate.
// With onlyTags, only those work orders.
QString Form_Load(const QString& segregate, const QString& assetTitle, bool showCustomerMenu,
                  bool restricted = false, const QStringList& onlyTags = {});

// A typed cell edit: CRLF "Update QV.ODQ_WorkOrders set FIELD = 'TEXT'  Where
// wTag = 'TAG'; ".
QString TypedEdit(const QString& field, const QString& cellText, const QString& wTag);

// A date chosen in the picker, written "yyyy-mm-dd".
QString PickerEdit(const QString& field, const QDate& date, const QString& wTag);

// The Delete key in a cell: the field set to null.
QString NullEdit(const QString& field, const QString& wTag);

// "Delete this workorder" (no line break in front).
QString mnuKillRow(const QString& wTag);

} // namespace FixWorkordersSql
