#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

// The SQL of the check-in and notes screens, exactly as it is sent: the lists of
// open work orders, the closing statements, the calibration record insert and
// the pick-list values of the calibration save form. Texts from the user or the
// host that stand between single quotes are quoted here (apostrophes doubled);
// callers pass values as they are.
namespace ReceivingSql {

// The host's field titles in the lists' column aliases: 4602 (form 11) and 4201
// to 4204 (form 7). Each alias is the title followed by one blank.
struct ListTitles {
    QString t4602, t4201, t4202, t4203, t4204;
};

// Open_Disp_RS of the check-in screen: every open work order whose item (in the
// segregate) has an asset number, with vendor, customer, "RMA #   ", "PO #    ",
// "WO #    ", "Ship Date", the four item columns, mtag, I4228, I4229, I4258,
// I4259, wTag and QuotedCost, ordered by vendor and customer.
QString Open_Disp_RS_CheckIn(const QString& segregate, const ListTitles& titles);

// Open_Disp_RS of the notes screen: as the check-in list, with the aliases
// "RMA #  ", "PO #   " and "WO #   ", then QuotedCost, I4228, I4229, I4258,
// I4259 and wTag (no mtag column).
QString Open_Disp_RS_UpdateNotes(const QString& segregate, const ListTitles& titles);

// Open_WO: every open work order.
QString Open_WO();

// The status statement of one returning item: "Update SEG.inventory set FIELD =
// 'PHRASE' where mtag = 'MTAG';".
QString CloseStatusStatement(const QString& segregate, const QString& statusField,
                             const QString& phraseIn, const QString& mTag);

// What the check-in screen writes into a closed work order.
struct CloseData {
    QDate receiveDate;  // invalid: the date field is empty
    QString finalCost;  // the final cost with a decimal point; empty: not written
    QString certNumber; // written untrimmed when not blank
    bool notesDirty = false;
    QString notes; // written untrimmed when notesDirty
};

// The set list of a closing: "ReceiveDate = 'yyyy-mm-dd' ", then FinalCost,
// CertNumber and Notes, each "NAME = 'value' " (with ", " in front when not
// first; the final cost with a blank in front when first). Empty when nothing
// is written.
QString CloseSetList(const CloseData& data);

// JustCloseWorkOrder's statement: "Update qv.ODQ_Workorders set workorderstatus
// = 'Closed', SETLIST WHERE wTag = 'TAG' and WorkOrderStatus = 'open'" (without
// ", " and set list when the set list is empty). In a multi-close batch
// (`inBatch`) it ends with ";".
QString CloseWorkOrderStatement(const CloseData& data, const QString& wTag, bool inBatch = false);

// CloseMultipleWorkorders' command: the status statements joined by CRLF, a
// CRLF, then the work-order statements joined by CRLF. It starts with a CRLF
// when there are no status statements.
// Run as one command, the data layer reports the rows of its last statement
// only; whether every work order was closed shows in the total of a command
// that holds the work-order statements alone (ExecOutcome::totalRowsAffected
// equal to their number).
QString CloseMultipleWorkorders(const QStringList& statusStatements,
                                const QStringList& workOrderStatements);

// The mapped calibration columns of the options (each "C" and a field number,
// or empty: not written).
struct CalFieldOptions {
    QString costField, shipDateField, receiveDateField, certNumberField, certFileNameField;
    QString vendorNameField; // only its first five characters count
    QString calRMAField, calWOField, calPOField, calCostCtrField;
};

// The values of one calibration record.
struct CalRecord {
    QString mtag;
    QString assetNumber;
    QString tag;          // get_Tag's text; cTag is asset + ":" + tag
    QTime time1, time2;   // C2333 and C2334, written "hh:mm:ss.ss"
    QString interval;     // I4229 as text
    QString intervalType; // I4228
    QString finalCost;    // the final cost as a number with a decimal point; empty: not mapped
    QDate shipDate;       // invalid: null
    QDate receiveDate;    // invalid: the field is empty
    QString certNumber;   // trimmed before use
    QString certFileName; // trimmed before use
    QString vendorName;
    QVariant rma, workOrderNumber, poNumber, costCenter; // null: not mapped
    QString saveCalColumns; // from the save form, e.g. "C2323,C2301,C2303"
    QString saveCalValues;  // its quoted values, e.g. "'Y', '2024-03-05', '2025-03-05'"
};

// CreateCalRecord's insert: "Insert into qv.calibration (Mtag, cTag, C2333,
// C2334, C2302, C2331, Cdsrc[, mapped ...], SAVECOLUMNS) Values ( ...);". Dates
// of mapped columns are written "yyyy-mmm-dd" with the month's English short
// name, the final cost with a decimal point: one form whatever the locale.
QString CreateCalRecord(const CalFieldOptions& options, const CalRecord& record);

// Populate_Combo / Populate_ListBox: the pick values of a calibration field,
// ordered by value.
QString Populate_ValField(const QString& fieldNumber);

// Update_WO of the notes screen.
QString Update_WO(const QString& notes, const QString& wTag);

// The notes of one work order as stored: "Select Notes from qv.ODQ_WorkOrders
// where wTag = 'TAG'".
QString WorkOrderNotes(const QString& wTag);

} // namespace ReceivingSql
