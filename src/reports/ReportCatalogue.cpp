/*
 * Builds the grid reports' statements from a fixed table of entries. Each entry is a group key, a
 * title and a statement template with {NAME} marks. gridReports works out the value for every mark
 * once per call: the host's field titles, the segregate, the service columns from serviceColumns
 * and today's date from slashDate. It then walks the table in order, fills each template with fill
 * and numbers the reports from 1 within each run of one group key. reportGroups returns the fixed
 * group list whose keys the table's entries use.
 */
#include "ReportCatalogue.h"

#include "hostdb/SqlText.h"

#include <QHash>

namespace ReportCatalogue {
namespace {

// One row of the catalogue; all three pointers refer to string literals in kCatalogue, read as
// Latin-1 when the reports are built.
struct Entry {
    // The key of its ReportGroup; entries of one key must sit next to each other, because
    // gridReports restarts the numbering whenever the key changes.
    const char* group;
    // The title the tree shows, copied unchanged into GridReport::title.
    const char* title;
    // The statement, with {4201} .. {4206} for the field titles, {SEG} for the
    // segregate, {SVC} for the service columns and {TODAY} for today's date.
    const char* statement;
};

// clang-format off
const Entry kCatalogue[] = {
    {"OpenW", "Items out by ship date",
     "Select  ShipDate, ExpRtnDate, RMA, QuotedCost, name 'Vendor',  WorkOrderNumber 'Workorder', PONumber 'PO Number',  I4201 '{4201}', I4202'{4202}', I4203'{4203}', i4204'{4204}' From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag,  qv.ODQ_WorkOrders left outer join {SEG}.inventory  on ODQ_WorkOrders.mTag = inventory.mtag  where workorderstatus = 'open' and I4201 <> '' order by ShipDate DESC, name, i4201"},
    {"OpenW", "Items out by cost center",
     "Select  CostCenter, QuotedCost, ShipDate, name 'Vendor',  WorkOrderNumber 'Workorder', PONumber 'PO Number',  I4201 '{4201}', I4202'{4202}', I4203'{4203}', i4204'{4204}' From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag,  qv.ODQ_WorkOrders left outer join {SEG}.inventory  on ODQ_WorkOrders.mTag = inventory.mtag  where workorderstatus = 'open' AND I4201 <> '' order by CostCenter, WorkOrder"},
    {"OpenW", "Items out by vendor",
     "Select  name 'Vendor Name',  ExpRtnDate, WorkOrderNumber 'Workorder', PONumber 'PO Number', I4201 '{4201}', I4202'{4202}', I4203'{4203}', i4204'{4204}' From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag, qv.ODQ_WorkOrders left outer join {SEG}.inventory on ODQ_WorkOrders.mTag = inventory.mtag, where workorderstatus = 'open' AND I4201 <> '' order by name, i4201"},
    {"OpenW", "Items overdue",
     "Select  name 'Vendor Name',  ExpRtnDate, WorkOrderNumber 'Workorder', PONumber 'PO Number', I4201 '{4201}', I4202'{4202}', I4203'{4203}', i4204'{4204}' From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag, qv.ODQ_WorkOrders left outer join {SEG}.inventory on ODQ_WorkOrders.mTag = inventory.mtag, where workorderstatus = 'open' and I4201 <> '' and ExpRtnDate < '{TODAY}' order by name, i4201"},
    {"OpenW", "Requested services",
     "Select  CalType, {SVC}WorkOrderNumber 'Workorder', PONumber, name 'Vendor Name', I4201 '{4201}', I4202'{4202}', I4203'{4203}', i4204'{4204}'From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag, qv.ODQ_WorkOrders left outer join {SEG}.inventory on ODQ_WorkOrders.mTag = inventory.mtag, where workorderstatus = 'open' and I4201 <> '' order by CalType"},
    {"OpenW", "Shipping notes",
     "Select name 'Vendor Name', ShippingNotes, WorkOrderNumber 'Workorder', PONumber 'PO Number', I4201 '{4201}', I4202'{4202}', I4203'{4203}', i4204 '{4204}', i4206 '{4206}' From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag, qv.ODQ_WorkOrders left outer join {SEG}.inventory on ODQ_WorkOrders.mTag = inventory.mtag, where workorderstatus = 'open' and I4201 <> '' and ShippingNotes <> '' order by ShippingNotes "},
    {"OpenW", "Update notes",
     "Select name 'Vendor ', Notes, WorkOrderNumber 'Workorder', PONumber 'PO Number', I4201 '{4201}', I4202'{4202}', I4203'{4203}', i4204'{4204}', i4206'{4206}' From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors on ODQ_WorkOrders.vTag = ODQ_vendors.vTag, qv.ODQ_WorkOrders left outer join {SEG}.inventory on ODQ_WorkOrders.mTag = inventory.mtag, where workorderstatus = 'open' and I4201 <> '' and notes <> '' order by notes "},
    {"ClosedW", "All external service records",
     "Select  ShipDate, CalDate, ExpRtnDate, ReceiveDate, datediff(day, shipdate ,Receivedate ) 'Days out of service ', FinalCost, name 'Vendor Name', WorkOrderNumber 'Workorder', PONumber 'PO Number', I4201 '{4201}', I4202'{4202}', I4203'{4203}', i4204'{4204}', i4206 '{4206}' From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag, qv.ODQ_WorkOrders left outer join {SEG}.inventory on ODQ_WorkOrders.mTag = inventory.mtag, where workorderstatus = 'closed' and I4201 <> '' order by ShipDate DESC"},
    {"ClosedW", "Services by cost center",
     "Select CostCenter, QuotedCost, FinalCost, ReceiveDate, name 'Vendor Name', WorkOrderNumber 'Workorder', PONumber 'PO Number', I4201 '{4201}', I4202'{4202}', I4203'{4203}', i4204'{4204}', i4206'{4206}'From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag, qv.ODQ_WorkOrders left outer join {SEG}.inventory on ODQ_WorkOrders.mTag = inventory.mtag, where workorderstatus = 'closed' and I4201 <> '' order by CostCenter,ReceiveDate"},
    {"ClosedW", "Services by calibration type",
     "Select  CalType,  WorkOrderNumber 'Workorder', PONumber, name 'Vendor Name', I4201 '{4201}', I4202'{4202}', I4203'{4203}', i4204'{4204}', i4206'{4206}'From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag, qv.ODQ_WorkOrders left outer join {SEG}.inventory on ODQ_WorkOrders.mTag = inventory.mtag, where workorderstatus = 'closed' and I4201 <> ''  "},
    {"ClosedW", "Service requests",
     "Select  CalType, {SVC}WorkOrderNumber 'Workorder', PONumber, name 'Vendor Name', I4201 '{4201}', I4202'{4202}', I4203'{4203}', i4204'{4204}' From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag,  qv.ODQ_WorkOrders left outer join {SEG}.inventory  on ODQ_WorkOrders.mTag = inventory.mtag  where workorderstatus = 'closed' and I4201 <> '' order by CalType"},
    {"ClosedW", "Services paid by credit card",
     "Select  PONumber,QuotedCost, FinalCost, ReceiveDate, name 'Vendor', WorkOrderNumber 'Workorder',  I4201 '{4201}', I4202'{4202}', I4203'{4203}', i4204'{4204}', i4206'{4206}' From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag,  qv.ODQ_WorkOrders left outer join {SEG}.inventory  on ODQ_WorkOrders.mTag = inventory.mtag,  where workorderstatus = 'closed' and I4201 <> '' and CreditCard = 1"},
    {"ClosedW", "Shipping notes",
     "Select name 'Vendor Name', ShippingNotes, WorkOrderNumber 'Workorder', PONumber 'PO Number', I4201 '{4201}', I4202'{4202}', I4203'{4203}', i4204 '{4204}', i4206 '{4206}' From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag, qv.ODQ_WorkOrders left outer join {SEG}.inventory on ODQ_WorkOrders.mTag = inventory.mtag, where workorderstatus = 'closed' and I4201 <> '' and ShippingNotes <> '' order by ShippingNotes "},
    {"ClosedW", "Update notes",
     "Select I4201 '{4201}', I4202'{4202}', I4203'{4203}', i4204'{4204}', i4206'{4206}', Notes From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors  on ODQ_WorkOrders.vTag = ODQ_vendors.vTag, qv.ODQ_WorkOrders left outer join {SEG}.inventory on ODQ_WorkOrders.mTag = inventory.mtag, where workorderstatus = 'closed' and I4201 <> '' and notes <> '' order by name, i4201"},
    {"V", "Vendor list",
     "Select Name,Address, City, State, PostalCode 'Zip', companyPhone 'Phone', ContactName, ContactPhone FROM qv.ODQ_Vendors order by name"},
    {"V", "Vendors by status",
     "Select  Name, (case VendorActive   when 0 then '' else 'Y' end) 'Active  ', (case VendorAccredited   when 0 then '' else 'Y' end) 'Accredited ', (case VendorApproved when 0 then '' else 'Y' end) 'Approved  ', (case OEM when 0 then '' else 'Y' end) 'OEM  ', (case RMArequired when 0 then '' else 'Y' end) 'RMA required  ', Address, City, State, PostalCode 'Zip' FROM qv.ODQ_Vendors order by name"},
    {"V", "Accredited vendors",
     "SELECT Name, (case VendorActive   when 0 then '' else 'Y' end) 'Active  ', (case VendorApproved when 0 then '' else 'Y' end) 'Approved  ', (case VendorAccredited when 0 then '' else 'Y' end) 'Accredited  ', ( Case OEM when 0 then '' else 'Y' end) 'OEM  ',  Address, City, State, PostalCode 'Zip', companyPhone 'Phone'  FROM qv.ODQ_Vendors  WHERE VendorAccredited = 1  order by name"},
    {"V", "Active, approved vendors",
     "SELECT Name, (case VendorActive   when 0 then '' else 'Y' end) 'Active  ', (case VendorApproved when 0 then '' else 'Y' end) 'Approved  ', (case VendorAccredited when 0 then '' else 'Y' end) 'Accredited  ', ( Case OEM when 0 then '' else 'Y' end) 'OEM  ',  Address, City, State, PostalCode 'Zip', companyPhone 'Phone'  FROM qv.ODQ_Vendors  WHERE ( VendorActive = 1  and VendorApproved = 1 ) order by name"},
    {"V", "Names and numbers",
     "Select Name 'Vendor Name ', companyPhone 'Phone', ContactName + ' ' + ContactTitle 'Contact', ContactName_2 + ' ' + ContactTitle_2 'Contact 2', ContactName_3 + ' ' + ContactTitle_3 'Contact 3', ContactName_4 + ' ' + ContactTitle_4 'Contact 4' FROM qv.ODQ_Vendors order by name"},
    {"V", "Vendor contracts",
     "Select Name 'Vendor Name ', City, State, companyPhone 'Phone', ContractNumber, ContractStart, ContractStop, ContractContact, ContractPhone FROM qv.ODQ_Vendors where ContractNumber <> '' order by name"},
};
// clang-format on

// Puts the values in for the {NAME} marks in one pass, so that a value holding
// a brace is never read as a mark itself.
QString fill(const char* statement, const QHash<QString, QString>& values) {
    // Scans the template, not the output, so text put in for a mark is never searched again.
    // Example: "a {SEG}.inventory" with SEG = "x": the first pass finds open 2 and close 6,
    // appends "a " and "x" and moves from to 7; the next search finds no '{', so ".inventory" is
    // appended and "a x.inventory" is returned.
    const QString text = QString::fromLatin1(statement);
    QString out;
    int from = 0;
    while (true) {
        const int open = text.indexOf(QLatin1Char('{'), from);
        // A '{' with no later '}' ends the scan, and everything from `from` on is kept as written.
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open);
        if (close < 0) {
            out += text.mid(from);
            return out;
        }
        // The text between the braces, e.g. "4201" for "{4201}"; it may be empty or hold another
        // '{'.
        const QString name = text.mid(open + 1, close - open - 1);
        out += text.mid(from, open - from);
        // A name missing from values keeps its mark, braces included, so an unknown "{X}" passes
        // through unchanged.
        out += values.contains(name) ? values.value(name) : text.mid(open, close - open + 1);
        // Resumes just after the closing brace, so adjacent marks such as "{4201}{4202}" are each
        // filled.
        from = close + 1;
    }
}

// "yyyy/mm/dd" with `sep` standing for "/".
QString slashDate(const QDate& date, const QString& sep) {
    // Pads to two digits, so month 3 becomes "03"; the year is padded to four digits.
    auto two = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    return QString::number(date.year()).rightJustified(4, QLatin1Char('0')) + sep +
           two(date.month()) + sep + two(date.day());
}

} // namespace

// Built on the first call and kept for the program's lifetime, so the returned reference stays
// valid; its keys are the ones the group fields of kCatalogue use.
const QVector<ReportGroup>& reportGroups() {
    static const QVector<ReportGroup> groups = {
        {QStringLiteral("OpenW"), QStringLiteral("What's Out")},
        {QStringLiteral("ClosedW"), QStringLiteral("Returned item History")},
        {QStringLiteral("V"), QStringLiteral("Vendors")},
    };
    return groups;
}

// Produces the text put in for {SVC}. Each fragment ends with ", " because the templates write
// "{SVC}WorkOrderNumber", so the next column follows directly. With no labels the result is empty
// and the select list reads as if the mark were absent.
QString serviceColumns(const QStringList& labels) {
    QString out;
    for (int k = 1; k <= 8; ++k) {
        // value() returns an empty string past the list's end, so a list shorter than eight, or
        // empty, just yields fewer columns. Example: {"Cal", "", "Repair"} gives fragments for k =
        // 1 and k = 3 only.
        const QString label = labels.value(k - 1);
        if (label.isEmpty())
            continue;
        // The label goes through General::SQLSafe because it lands inside a quoted column alias.
        out += QStringLiteral("( case ServiceRequest_%1 when 1 then 'Y'  end ) '").arg(k) +
               General::SQLSafe(label) + QStringLiteral("  ', ");
    }
    return out;
}

// Each call builds the whole list afresh, so the titles, labels and date are always those passed
// this time.
QVector<GridReport> gridReports(const QString& segregate, const ReportTitles& titles,
                                const QStringList& serviceLabels, const QDate& today,
                                QChar dateSeparator) {
    // A one-character string, since slashDate joins its parts with a QString.
    const QString sep(dateSeparator);
    // The values for every mark, computed once and shared by all the templates. Field titles go
    // through General::SQLSafe because they become quoted aliases; the segregate goes in as given,
    // as the name written before ".inventory".
    const QHash<QString, QString> values = {
        {QStringLiteral("4201"), General::SQLSafe(titles.t4201)},
        {QStringLiteral("4202"), General::SQLSafe(titles.t4202)},
        {QStringLiteral("4203"), General::SQLSafe(titles.t4203)},
        {QStringLiteral("4204"), General::SQLSafe(titles.t4204)},
        {QStringLiteral("4206"), General::SQLSafe(titles.t4206)},
        {QStringLiteral("SEG"), segregate},
        {QStringLiteral("SVC"), serviceColumns(serviceLabels)},
        {QStringLiteral("TODAY"), slashDate(today, sep)},
    };
    QVector<GridReport> reports;
    QString group;
    int number = 0;
    for (const Entry& e : kCatalogue) {
        const QString key = QString::fromLatin1(e.group);
        // Counts within a run of one key. The first entry has no previous key, so it gets 1; each
        // following entry with the same key adds one, and a new key starts over at 1. Example: the
        // seven "OpenW" entries get 1..7, then the first "ClosedW" entry gets 1.
        number = key == group ? number + 1 : 1;
        group = key;
        // Entries are appended in table order, so the list's order is the tree order.
        reports.append({key, number, QString::fromLatin1(e.title), fill(e.statement, values)});
    }
    return reports;
}

} // namespace ReportCatalogue
