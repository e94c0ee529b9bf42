#pragma once

// What the screens write in the statement tests, kept in one place for the
// tests that check the statements on the embedded host and those that compare
// them on both engines.

#include "receiving/ReceivingSql.h"
#include "shipping/ShippingSql.h"
#include "support/HostFixture.h"
#include "support/OwnTablesSeed.h"

#include <QStringList>

namespace samples {

// A shipment to Orvik as the shipping screen fills it, without its items.
inline ShippingSql::Shipment shipment(const QString& segregate, bool statusOn,
                                      const QString& statusField, const QString& other3,
                                      QChar dateSeparator) {
    ShippingSql::Shipment s;
    s.workOrderNumber = QStringLiteral("WO-5000");
    s.poNumber = QStringLiteral("PO'5000");
    s.shipDate = HostFixture::referenceDate();
    s.dateSeparator = dateSeparator;
    s.vTag = QString::fromLatin1(ownseed::kOrvik);
    s.shippingNotes = QStringLiteral("  Handle with care  ");
    s.calTypeCaption = QStringLiteral("Z-540 w/o data");
    s.serviceRequests[0] = s.serviceRequests[7] = true;
    s.manual = true;
    s.other1 = QStringLiteral("Case");
    s.other2 = QStringLiteral("  ");
    s.other3 = other3;
    s.updateStatusOnOut = statusOn;
    s.statusField = statusField;
    s.phraseOut = QStringLiteral("@Vendor");
    s.segregate = segregate;
    return s;
}

// Every work-order value mapped to a calibration column.
inline ReceivingSql::CalFieldOptions everyCalField() {
    ReceivingSql::CalFieldOptions options;
    options.costField = QStringLiteral("C2378");
    options.shipDateField = QStringLiteral("C2342");
    options.receiveDateField = QStringLiteral("C2372"); // a date column
    options.certNumberField = QStringLiteral("C2395");
    options.certFileNameField = QStringLiteral("C2384");
    options.vendorNameField = QStringLiteral("C2341");
    options.calRMAField = QStringLiteral("C2396");
    options.calWOField = QStringLiteral("C2356");
    options.calPOField = QStringLiteral("C2369");
    options.calCostCtrField = QStringLiteral("C2379");
    return options;
}

// The calibration record of seeded work order WO-1001 (asset L1-0001) received
// on the reference date.
inline ReceivingSql::CalRecord calRecordOfWO1001(const QString& mtag) {
    ReceivingSql::CalRecord r;
    r.mtag = mtag;
    r.assetNumber = QStringLiteral("L1-0001");
    r.tag = QString::number(HostFixture::referenceMoment().toSecsSinceEpoch());
    r.time1 = r.time2 = HostFixture::referenceMoment().time();
    r.interval = QStringLiteral("12");
    r.intervalType = QStringLiteral("M");
    r.finalCost = QStringLiteral("120.00");
    r.shipDate = ownseed::workOrder(QStringLiteral("WO-1001")).shipDate;
    r.receiveDate = HostFixture::referenceDate();
    r.certNumber = QStringLiteral(" C-77 ");
    r.certFileName = QStringLiteral("cert's.pdf");
    r.vendorName = QStringLiteral("Acme Calibration Labs");
    r.rma = QStringLiteral("R-1");
    r.workOrderNumber = QStringLiteral("WO-1001");
    r.poNumber = QStringLiteral("PO-1001");
    r.costCenter = QStringLiteral("CC-1100");
    r.saveCalColumns = QStringLiteral("C2323,C2301,C2303");
    r.saveCalValues = QStringLiteral("'Y', '2024-03-15', '2025-03-15'");
    return r;
}

// A sample vendor row with all 51 values, most of them empty.
inline QString fullSampleVendorRow() {
    QStringList full(51);
    full[0] = QStringLiteral("'{SV-9}'");
    full[1] = QStringLiteral("'Orvik Field Service'");
    full[2] = QStringLiteral("'9 Pier'");
    full[4] = QStringLiteral("'Seattle'");
    full[5] = QStringLiteral("'WA'");
    full[6] = QStringLiteral("'98101'");
    full[12] = QStringLiteral("'1'");
    full[22] = QStringLiteral("'2023/06/30'");
    full[50] = QStringLiteral("'Call before shipping'");
    return full.join(QLatin1Char(','));
}

} // namespace samples
