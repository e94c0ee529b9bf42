#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

// The SQL of the shipping screen, exactly as it is sent: the vendor list, the
// inventory picker, the next-number queries and the shipment batch. Every text
// that came from the user or the host and stands between single quotes is
// quoted here (apostrophes doubled); callers pass values as they are.
namespace ShippingSql {

// ---- vendor panel

// Populate_Vendors: the vendor rows of the panel (Name, Location, TurnAround,
// the Y-or-null flags Accredited, OEM, Approved, Active, "RMA Req", then vTag,
// ContractNumber, ..., VendorNotes), ordered by name, city, state.
QString Populate_Vendors();

// One vendor's approval: VendorApproved and AuditValidThrough.
QString VendorApproval(const QString& vTag);

// ---- item list

// UUT_List: the asset numbers of the list, each in single quotes, joined by
// "," without blanks ("'A1','A2'"); empty for no assets. Apostrophes inside an
// asset number are doubled, so "O'NEIL-01" gives 'O''NEIL-01' (the "already on
// the list" check must look for a piece quoted the same way).
QString UUT_List(const QStringList& assetNumbers);

// The items that are out, as one exclusion for every place that leaves them
// out: the keys of the open work orders and the asset numbers already listed.
// Every key and number is quoted on its own, so a value holding an apostrophe
// or the joining text stays one literal.
struct ItemExclusion {
    QStringList openMtags;    // distinct mTag of the open work orders
    QStringList listedAssets; // asset numbers of the shipping list

    // "'K1', 'K2'"; "''" when no work order is open.
    QString openMtagList() const;
    // Whether a typed asset number is on the list: one of the listed numbers,
    // compared whole and without regard to case.
    bool isListed(const QString& assetNumber) const;
};

// Whether one typed asset is out: its row in the segregate's inventory when
// the item has an open work order, no row otherwise. The number is quoted
// here; the engine compares it without regard to case.
QString cmd_Enter_OutQuery(const QString& segregate, const QString& assetNumber);

// cmd_Enter_Click's read of one typed asset in the segregate's inventory.
QString cmd_Enter_ItemQuery(const QString& segregate, const QString& assetNumber);

// ---- inventory picker (mnuSelect_Click)

enum class PickerEntry { AllItems = 0, DueThisMonth = 1, DueNextMonth = 2, Overdue = 3 };

// The host's field titles that head the picker's columns: 4201, 4202, 4203,
// 4204, 4206 (form 7), 2301 (form 8) and 4602 (form 11).
struct PickerTitles {
    QString t4201, t4202, t4203, t4204, t4206, t2301, t4602;
};

struct InventoryPick {
    PickerEntry entry = PickerEntry::AllItems;
    QString segregate;
    PickerTitles titles;
    bool showCustomerMenu = false;
    // The items that are out and those already listed; none open gives
    // "not in ( '')", none listed no listed exclusion.
    ItemExclusion exclusion;
    int currentMonth = 1; // today's month, 1..12 ("Due Next Month" asks for it + 1)
};

// The due filter of one entry, with its surrounding blanks.
QString mnuSelect_DueFilter(PickerEntry entry, int currentMonth);

// The picker's inventory query (gListSQL): columns I4201, I4202, I4203, I4204,
// I4206, C2301 under the titles, mtag, and K4602 when customers are shown;
// active items with their current (or no) calibration, neither out nor listed,
// through the due filter, ordered by asset number.
QString mnuSelect_ListSQL(const InventoryPick& pick);

// ---- shipment save (cmd_SaveRecord_Click)

// The greatest PO and work-order numbers (text maximum), for the "#" buttons.
QString cmd_GetPO_MaxQuery();
QString cmd_GetWO_MaxQuery();

// One row of the shipping list as the save writes it.
struct ShipmentItem {
    QString wTag;             // a new tag
    QString mTag;             // list column 8
    QString costCenter;       // column 7; written when not blank
    double quotedCost = 0;    // column 5; written (two decimals at least) when above 0
    QDate expRtnDate;         // column 6; written when valid
    QString rma;              // column 4; empty: the first row's RMA stands in
    QString assetNumber = {}; // column 0; names the item to the user, never written
};

struct Shipment {
    QString workOrderNumber;                // as typed
    QString poNumber;                       // as typed; written when not blank
    QDate shipDate;                         // today
    QChar dateSeparator = QLatin1Char('/'); // the locale's, in "yyyy/mm/dd"
    QString vTag;
    bool blanket = false;
    bool creditCard = false;
    QString shippingNotes;  // trimmed and written when not blank
    QString calTypeCaption; // the selected calibration type's caption
    std::array<bool, 8> serviceRequests{};
    bool powerCord = false;
    bool manual = false;
    QString other1, other2, other3; // written as typed when not blank
    QVector<ShipmentItem> items;

    // Inventory status on check-out.
    bool updateStatusOnOut = false;
    QString statusField; // an inventory column such as I4225; blank: no status
    QString phraseOut;
    QString segregate;
};

// The insert of one list row: "Insert into qv.ODQ_WorkOrders (COLS ) Values
// (VALUES);" where both lists end with ", " unless "Other" 3 is filled.
QString cmd_SaveRecord_Insert(const Shipment& shipment, int row);

// The status update of one item: "Update SEG.inventory set FIELD = 'PHRASE'
// where mtag = 'MTAG';".
QString cmd_SaveRecord_StatusUpdate(const QString& segregate, const QString& statusField,
                                    const QString& phrase, const QString& mTag);

// The whole batch: with the status update on, one update per row (each ending
// CRLF, none when the status field is blank), a CRLF, then the inserts joined by
// CRLF; otherwise the inserts alone.
QString cmd_SaveRecord_Batch(const Shipment& shipment);

// ---- the save's checks, made again inside its transaction

// The keys among these of the items that have an open work order
// ("Select mTag from QV.ODQ_WorkOrders where WorkOrderStatus = 'open' and
// mTag in ('K1', 'K2')").
QString cmd_SaveRecord_OutCheck(const QStringList& mtags);

// How many work orders carry a number in a column (WorkOrderNumber or
// PONumber).
QString cmd_SaveRecord_NumberUse(const QString& column, const QString& number);

// On a server host: waits for the transaction-long lock of one key, so that
// two workstations' checks of one item or number take turns.
QString cmd_SaveRecord_Lock(qint64 key);

} // namespace ShippingSql
