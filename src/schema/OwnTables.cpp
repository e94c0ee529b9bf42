/*
 * Builds the SQL text the system manager runs to set up the program's own tables: create batches
 * assembled from fixed column tables, grants, the work orders' indexes, the history tables and the
 * preset options row. createBatch joins a table's own columns with the shared audit columns.
 * freshInstallation puts every statement in the order the database needs: each table before its
 * grant, the vendors before the work orders that reference them, the options table before its
 * preset row, and the work orders before their indexes. One index table serves both the create
 * statements and the list of names.
 */
#include "OwnTables.h"

#include <QStringList>

namespace OwnTables {
namespace {

// Every batch separates its lines with a carriage return and line feed.
const QString kCrLf = QStringLiteral("\r\n");

// A column as its name, which is written in double quotes, and its definition text, pasted into
// the create statement as it stands.
struct Column {
    const char* name;
    const char* definition;
};

// The four audit columns every own table ends with; the database fills them.
const Column kAudit[] = {
    {"Who_Created", "char (128) default Current user"},
    {"When_Created", "timestamp default current timestamp"},
    {"Who_Modified", "char (128) default Last user"},
    {"When_Modified", "timestamp default timestamp"},
};

// Writes the create line, then one line per column: the table's own columns first, then the four
// audit columns, each as quoted name, definition and a comma. An empty line, the closing
// parenthesis and the table comment follow. For the promised returns this gives the create line,
// "wTag" Char (38) primary key, "ExpRtnDate" Date, the four audit lines, an empty line, ");" and
// the comment, each on its own line.
template <size_t N>
QString createBatch(const char* createLine, const Column (&columns)[N], const char* commentLine) {
    QString sql = QString::fromLatin1(createLine) + kCrLf;
    // Captures sql by reference, so each call appends to the one batch.
    auto add = [&](const Column& c) {
        sql +=
            QStringLiteral("\"%1\" %2,").arg(QLatin1String(c.name), QLatin1String(c.definition)) +
            kCrLf;
    };
    for (const Column& c : columns)
        add(c);
    for (const Column& c : kAudit)
        add(c);
    // The comment statement shares the batch, after a line break that follows the closing line.
    sql += kCrLf + QStringLiteral(");") + kCrLf + QString::fromLatin1(commentLine);
    return sql;
}

// sampleVendorColumns lists these same 51 names in the same order, and the sample inserts take
// their column names from that list, not from this one.
const Column kVendorColumns[] = {
    {"vTag", "char (38) primary key"},
    {"Name", "Char (64) not null"},
    {"Address", "Char (64) not null"},
    {"Address_2", "Char (64)"},
    {"City", "Char (64) not null"},
    {"State", "Char (64) not null"},
    {"PostalCode", "Char (64) not null"},
    {"Country", "Char (64)"},
    {"VendorNotes", "Long varchar"},
    {"CompanyPhone", "Char (22)"},
    {"rmaHotLine", "Char (256)"},
    {"VendorDocument", "Char (256)"},
    {"VendorActive", "bit default 0"},
    {"VendorApproved", "bit default 0"},
    {"VendorAccredited", "bit default 0"},
    {"OEM", "bit default 0"},
    {"RMArequired", "bit default 0"},
    {"AvgTimeGone", "Int"},
    {"Accreditator", "Char (64)"},
    {"AccreditorWebSite", "Char (256)"},
    {"QualitySystemNotes", "Long varchar"},
    {"ScopeWebSite", "Char (256)"},
    {"AuditDate", "Date"},
    {"AuditValidThrough", "Date"},
    {"AuditedBy", "Char (64)"},
    {"ContactName", "char (64)"},
    {"ContactTitle", "char (64)"},
    {"ContactPhone", "char (64)"},
    {"ContactMobile", "char (64)"},
    {"Contact_eMail", "char (64)"},
    {"ContactName_2", "char (64)"},
    {"ContactTitle_2", "char (64)"},
    {"ContactPhone_2", "char (64)"},
    {"ContactMobile_2", "char (64)"},
    {"Contact_eMail_2", "char (64)"},
    {"ContactName_3", "char (64)"},
    {"ContactTitle_3", "char (64)"},
    {"ContactPhone_3", "char (64)"},
    {"ContactMobile_3", "char (64)"},
    {"Contact_eMail_3", "char (64)"},
    {"ContactName_4", "char (64)"},
    {"ContactTitle_4", "char (64)"},
    {"ContactPhone_4", "char (64)"},
    {"ContactMobile_4", "char (64)"},
    {"Contact_eMail_4", "char (64)"},
    {"ContractStart", "date"},
    {"ContractStop", "date"},
    {"ContractNumber", "char (64)"},
    {"ContractContact", "char (64)"},
    {"ContractPhone", "char (64)"},
    {"ContractNotes", "long varchar"},
};

// vTag references the vendors' key, so this table can only be created once ODQ_Vendors exists, and
// a vendor row cannot be deleted while a work order refers to it.
const Column kWorkOrderColumns[] = {
    {"wTag", "Char (38) primary key"},
    {"WorkOrderStatus", "Char(6) default 'Open'"},
    {"WorkOrderNumber", "Char (64)"},
    {"vTag", "char (38) not null references ODQ_vendors(vTag)"},
    {"mTag", "Char (80) not null"},
    {"QuotedCost", "money"},
    {"FinalCost", "money"},
    {"ShipDate", "Date"},
    {"ExpRtnDate", "Date"},
    {"CalDate", "Date"},
    {"ReceiveDate", "Date"},
    {"ShippingNotes", "long varchar"},
    {"CertNumber", "Char (64)"},
    {"CertFileName", "Char (64)"},
    {"PONumber", "Char (64)"},
    {"Blanket", "bit default 0"},
    {"CreditCard", "bit default 0"},
    {"RMA", "Char (64)"},
    {"CostCenter", "Char (64)"},
    {"CalType", "Char (64)"},
    {"ServiceRequest_1", "Bit default 0"},
    {"ServiceRequest_2", "Bit default 0"},
    {"ServiceRequest_3", "Bit default 0"},
    {"ServiceRequest_4", "Bit default 0"},
    {"ServiceRequest_5", "Bit default 0"},
    {"ServiceRequest_6", "Bit default 0"},
    {"ServiceRequest_7", "Bit default 0"},
    {"ServiceRequest_8", "Bit default 0"},
    {"PowerCord", "Char(3) default 'No'"},
    {"Manual", "Char(3) default 'No'"},
    {"Other_1", "Char(64)"},
    {"Other_2", "Char(64)"},
    {"Other_3", "Char(64)"},
    {"Notes", "Long VarChar"},
};

// Every column but the save form fields and the company details has a default, so the preset
// insert names only a subset; the columns it leaves out take these defaults, or null.
const Column kOptionColumns[] = {
    {"UpdateStatusOn_Out", "Bit default '0'"},
    {"StatusField", "Char(5) default ''"},
    {"Phrase_Out", "Char(64) default 'Out'"},
    {"UpdateStatusOn_In", "Bit default '0'"},
    {"Phrase_In", "Char(64) default 'In'"},
    {"CostCenterSource", "Char(5) default ''"},
    {"CostCenterEdit", "Bit default '0'"},
    {"CostCenterDefault", "Char(64) default ''"},
    {"CostField", "Char(5) default ''"},
    {"CalCostCtrField", "Char(5) default ''"},
    {"CreditCardNumber", "Char(64) default ''"},
    {"CalCertDirectory", "Char(128) default ''"},
    {"VendorNameField", "Char(128) default ''"},
    {"CertNumberField", "Char(5) default ''"},
    {"CertFileNameField", "Char(5) default ''"},
    {"CalRMAField", "Char(5) default ''"},
    {"CalPOField", "Char(5) default ''"},
    {"CalWOField", "Char(5) default ''"},
    {"ShipDateField", "Char(5) default ''"},
    {"ReceiveDateField", "Char(5) default ''"},
    {"CalTypeLabel_1", "Char(32) default ''"},
    {"CalTypeLabel_2", "Char(32) default ''"},
    {"CalTypeLabel_3", "Char(32) default ''"},
    {"CalTypeLabel_4", "Char(32) default ''"},
    {"CalTypedefault", "int default '0'"},
    {"ServiceTypeLabel_1", "Char(32) default ''"},
    {"ServiceTypeLabel_2", "Char(32) default ''"},
    {"ServiceTypeLabel_3", "Char(32) default ''"},
    {"ServiceTypeLabel_4", "Char(32) default ''"},
    {"ServiceTypeLabel_5", "Char(32) default ''"},
    {"ServiceTypeLabel_6", "Char(32) default ''"},
    {"ServiceTypeLabel_7", "Char(32) default ''"},
    {"ServiceTypeLabel_8", "Char(32) default ''"},
    {"ServiceTypedefault", "int default '0'"},
    {"SaveForm_Fields", "long varchar"},
    {"UserCompany", "Char (64)"},
    {"UserAddress", "Char (64)"},
    {"UserAddress_2", "Char (64)"},
    {"UserCity", "Char (64)"},
    {"UserState", "Char (64)"},
    {"UserPostalCode", "Char (64)"},
    {"UserCountry", "Char (64)"},
    {"UserPhone", "Char (22)"},
    {"UserFAX", "Char (22)"},
};

// The return date first promised when an item was shipped, kept apart from
// the work order's own date, which may be corrected later.
const Column kPromisedReturnColumns[] = {
    {"wTag", "Char (38) primary key"},
    {"ExpRtnDate", "Date"},
};

// One row per column of a work order changed by the program: the work order,
// the column, its value before and after (as text, null for none) and the
// screen that changed it; who and when are the audit columns the database
// fills in.
const Column kHistoryColumns[] = {
    {"hTag", "Char (38) primary key"},    {"wTag", "Char (38) not null"},
    {"ColumnName", "Char (64) not null"}, {"OldValue", "Long varchar"},
    {"NewValue", "Long varchar"},         {"Screen", "Char (64)"},
};

// One column of the preset options row and its value, already written as an SQL literal: texts in
// apostrophes, numbers and flags bare.
struct Preset {
    const char* column;
    const char* value;
};

// 22 columns in the order the preset insert names them.
const Preset kPresets[] = {
    {"UpdateStatusOn_Out", "1"},
    {"UpdateStatusOn_In", "1"},
    {"Phrase_Out", "'@Vendor'"},
    {"Phrase_In", "'In'"},
    {"StatusField", "'I4225'"},
    {"CostCenterSource", "'I4245'"},
    {"CostCenterDefault", "''"},
    {"CostCenterEdit", "1"},
    {"CalTypeLabel_1", "'ISO STD 17025'"},
    {"CalTypeLabel_2", "'Z-540 with data'"},
    {"CalTypeLabel_3", "'Z-540 w/o data'"},
    {"CalTypeLabel_4", "'NIST Traceable'"},
    {"CalTypedefault", "0"},
    {"ServiceTypeLabel_1", "'Just Calibrate'"},
    {"ServiceTypeLabel_2", "'Repair if needed - call first'"},
    {"ServiceTypeLabel_3", "'Provide As-Found data'"},
    {"ServiceTypeLabel_4", "''"},
    {"ServiceTypeLabel_5", "''"},
    {"ServiceTypeLabel_6", "''"},
    {"ServiceTypeLabel_7", "''"},
    {"ServiceTypeLabel_8", "''"},
    {"ServiceTypedefault", "128"},
};

} // namespace

QString vendorsCreateBatch() {
    return createBatch("Create table ODQ_Vendors (", kVendorColumns,
                       "comment on table ODQ_Vendors is \"Sendaway\"");
}

// Must run after the vendors' batch, since this table references it.
QString workOrdersCreateBatch() {
    return createBatch("Create table ODQ_WorkOrders (", kWorkOrderColumns,
                       "Comment on table ODQ_WorkOrders is \"Sendaway\"");
}

QString optionsCreateBatch() {
    return createBatch("Create table ODQ_Options (", kOptionColumns,
                       "comment on table ODQ_Options is \"Sendaway Options\"");
}

QString vendorsGrant() {
    return QStringLiteral("GRANT update, insert, select, delete on ODQ_Vendors to public");
}

QString promisedReturnsCreateBatch() {
    return createBatch("Create table ODQ_PromisedReturns (", kPromisedReturnColumns,
                       "comment on table ODQ_PromisedReturns is \"Sendaway\"");
}

QString historyCreateBatch() {
    return createBatch("Create table ODQ_WorkOrderHistory (", kHistoryColumns,
                       "comment on table ODQ_WorkOrderHistory is \"Sendaway\"");
}

QString promisedReturnsGrant() {
    return QStringLiteral("GRANT insert, select on ODQ_PromisedReturns to public");
}

QString historyGrant() {
    return QStringLiteral("GRANT insert, select on ODQ_WorkOrderHistory to public");
}

// Indexes the history by work order, so one work order's changes are found without reading every
// row.
QString historyIndex() {
    return QStringLiteral("create index if not exists ODQ_WorkOrderHistory_WorkOrder on "
                          "qv.ODQ_WorkOrderHistory (wTag)");
}

// Five statements in the order they must run: each table's create batch before its grant, and the
// history table before its index.
QStringList historyTables() {
    return {promisedReturnsCreateBatch(), promisedReturnsGrant(), historyCreateBatch(),
            historyGrant(), historyIndex()};
}

// The same two tables that historyTables creates, in the order it creates them.
QStringList historyTableNames() {
    return {QStringLiteral("ODQ_PromisedReturns"), QStringLiteral("ODQ_WorkOrderHistory")};
}

QString workOrdersGrant() {
    return QStringLiteral("GRANT update, insert, select, delete on ODQ_WorkOrders to public");
}

namespace {

// The work orders' indexes: the open work orders of an item; this year's
// shipments; and the work orders of one status in ship-date order, which the
// reports and lists of closed or open work orders are sorted by, so that their
// first rows come without sorting the whole history first. The last one is a
// rule, not a speed-up: the database itself refuses a second open work order
// for one item, whatever two workstations do at once. Status texts differ in
// case ("Open", "open"), so it keeps the rows by the folded status.
struct WorkOrdersIndex {
    const char* name;
    const char* columns;
    bool unique;
    const char* where;
};
// Each entry becomes "create [unique ]index if not exists NAME on qv.ODQ_WorkOrders (COLUMNS)",
// with " where CONDITION" appended when where is set; only the last entry is unique, and only it
// has a condition.
constexpr WorkOrdersIndex kWorkOrdersIndexes[] = {
    {"ODQ_WorkOrders_Open", "WorkOrderStatus, mTag", false, nullptr},
    {"ODQ_WorkOrders_Shipped", "ShipDate", false, nullptr},
    {"ODQ_WorkOrders_StatusShipped", "WorkOrderStatus, ShipDate", false, nullptr},
    {"ODQ_WorkOrders_OpenItem", "mTag", true, "lower(WorkOrderStatus) = 'open'"},
};

} // namespace

// One statement per entry, in table order. The last entry gives: create unique index if not exists
// ODQ_WorkOrders_OpenItem on qv.ODQ_WorkOrders (mTag) where lower(WorkOrderStatus) = 'open'.
QStringList workOrdersIndexes() {
    QStringList out;
    for (const WorkOrdersIndex& index : kWorkOrdersIndexes) {
        QString sql = QStringLiteral("create %1index if not exists %2 on qv.ODQ_WorkOrders (%3)")
                          .arg(index.unique ? QStringLiteral("unique ") : QString(),
                               QLatin1String(index.name), QLatin1String(index.columns));
        // A null condition makes the index cover every row.
        if (index.where)
            sql += QStringLiteral(" where ") + QLatin1String(index.where);
        out << sql;
    }
    return out;
}

// Read from the same table as workOrdersIndexes, so the names match the create statements in count
// and order.
QStringList workOrdersIndexNames() {
    QStringList out;
    for (const WorkOrdersIndex& index : kWorkOrdersIndexes)
        out << QLatin1String(index.name);
    return out;
}

// Has to stay equal to the name of the unique entry in kWorkOrdersIndexes, because it is written
// out here rather than read from that table.
QString workOrdersOneOpenIndexName() {
    return QStringLiteral("ODQ_WorkOrders_OpenItem");
}

// Counts distinct work order keys because the outer join repeats a work order once for each asset
// list row it matches; max() reduces those rows to one asset number per item. "order by 2, 1"
// sorts by asset number, then by key. The status test folds case exactly as the unique index's
// condition does, so it finds the rows that index would refuse.
QString workOrdersOpenTwice() {
    return QStringLiteral(
        "select ODQ_WorkOrders.mTag, max(assetlist.I4201) from qv.ODQ_WorkOrders left outer "
        "join qv.assetlist on assetlist.mtag = ODQ_WorkOrders.mTag where "
        "lower(WorkOrderStatus) = 'open' group by ODQ_WorkOrders.mTag having "
        "count(distinct ODQ_WorkOrders.wTag) > 1 order by 2, 1");
}

// Asks the database's system catalogue, matching the table by its name.
QString workOrdersIndexesPresent() {
    return QStringLiteral("select iname from sys.sysindexes where tname = 'ODQ_WorkOrders'");
}

// 16 statements: three create batches, each followed by its grant, the preset row right after the
// options table's grant, then the four indexes, then the five history statements.
QStringList freshInstallation() {
    return QStringList{vendorsCreateBatch(), vendorsGrant(),       workOrdersCreateBatch(),
                       workOrdersGrant(),    optionsCreateBatch(), optionsGrant(),
                       optionsPresetInsert()} +
           workOrdersIndexes() + historyTables();
}

QString optionsGrant() {
    return QStringLiteral("GRANT select, update on ODQ_Options to public");
}

QString optionsDrop() {
    return QStringLiteral("Drop Table ODQ_options");
}

QString optionsRowCount() {
    return QStringLiteral("select count(*) from qv.ODQ_options");
}

// Both lists follow kPresets order, so the nth value always goes to the nth column; the statement
// puts a line break after "(" and after the column list's ")".
QString optionsPresetInsert() {
    QStringList columns, values;
    for (const Preset& p : kPresets) {
        columns << QString::fromLatin1(p.column);
        values << QString::fromLatin1(p.value);
    }
    return QStringLiteral("Insert into qv.ODQ_options (") + kCrLf +
           columns.join(QStringLiteral(", ")) + QStringLiteral(")") + kCrLf +
           QStringLiteral("values (") + kCrLf + values.join(QStringLiteral(", ")) +
           QStringLiteral(")");
}

} // namespace OwnTables
