#pragma once

#include "HostFixture.h"

#include <QDate>
#include <QString>
#include <QVector>

// The program's own tables on a test host, made by the real create batches as
// the system manager, and a small fixed set of vendors and work orders around
// the host's landmark items (reference date 2024-03-15). Tests that use it link
// sendaway_schema.
namespace ownseed {

// Creates ODQ_Vendors, ODQ_WorkOrders and ODQ_Options (with its preset row).
void createOwnTables(HostFixture& host);

// createOwnTables, then the vendors and work orders below, and one LAB1 item
// without an asset number. The first call in a process builds it; later calls
// put a copy of that database in place of the host's, so call it before
// opening connections on the host.
void seed(HostFixture& host);

// The inventory key of a host item by its asset number.
QString mtagOf(HostFixture& host, const QString& assetNumber);

// The connection text of a demo user.
QString login(const char* uid);

struct SeedVendor {
    const char* vTag;
    const char* name;
    const char* city;
    const char* state;
    bool active, approved, accredited, oem, rmaRequired;
    int turnaround;             // AvgTimeGone; 0: null
    const char* contractNumber; // nullptr: null
};

struct SeedWorkOrder {
    const char* wTag;
    const char* asset; // host asset number; "" the seeded item without one
    const char* vTag;
    const char* status;
    const char* workOrderNumber;
    const char* poNumber;
    QDate shipDate, expRtnDate, receiveDate;
    double quotedCost, finalCost; // 0: null
    const char* costCenter;
    const char* calType;
    const char* rma;
    bool creditCard;
    int services; // bit k-1 set: ServiceRequest_k
    const char* shippingNotes;
    const char* notes;
};

// Vendor tags.
inline constexpr const char* kAcme = "{5EED0000-0000-4000-8000-0000000000A1}";
inline constexpr const char* kOrvik = "{5EED0000-0000-4000-8000-0000000000A2}";
inline constexpr const char* kOBrien = "{5EED0000-0000-4000-8000-0000000000A3}";
inline constexpr const char* kZenith = "{5EED0000-0000-4000-8000-0000000000A4}";

// The asset number of the seeded LAB1 item whose asset number is empty, as the
// seed's table gives it.
inline constexpr const char* kBlankAsset = "";

const QVector<SeedVendor>& vendors();
// W01 .. W09; see the table in OwnTablesSeed.cpp for what each one is for.
const QVector<SeedWorkOrder>& workOrders();
const SeedWorkOrder& workOrder(const QString& workOrderNumber);

// Adds copies of one seeded work order of the status, numbered WX-000001 up,
// for a history long enough to be read in several steps. Open copies are one
// item's many open work orders, so the index that allows one per item goes
// first. Leaves the host's raw handle closed.
void copyWorkOrder(HostFixture& host, const QString& status, int copies);

} // namespace ownseed
