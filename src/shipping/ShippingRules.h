#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

// The shipping screen's rules that need no window: texts it builds, numbers
// and dates it proposes. The screen calls these; tests check them directly.
namespace ShippingRules {

// The row filter of the vendor list for the four filter boxes: "Accredited =
// 'Y' and OEM = 'Y'  and Approved = 'Y' AND Active = 'Y'" with all four,
// terms of unchecked boxes left out, empty with none.
QString VendorFilterText(bool active, bool approved, bool accredited, bool oem);

// The remembered "VendorFilters" text: "0" or "1" per box, in the order
// Active, Approved, Accredited, OEM.
QString VendorFiltersSetting(bool active, bool approved, bool accredited, bool oem);

// The proposal of a "#" button from the greatest number so far: "1000" when
// there is none (null or empty), else the number after it.
QString NextNumber(const QVariant& greatest);

// Today plus the turnaround, moved on past the non-work days (gNonWorkDays:
// " 7 1" for Saturday and Sunday; 1 = Sunday .. 7 = Saturday).
QDate ReturnDate(const QDate& today, int turnaroundDays, const QString& nonWorkDays);

// The question before closing with listed items that have not been shipped.
QString UnshippedQuestion(int itemCount);

// The record selection of the shipping reports for the shipped items' keys.
QString ReportSelection(const QStringList& mtags);

// Paths and queries of the web mapping service, appended to its address.
struct Address {
    QString address, city, state, postalCode;
};
QString VendorMapQuery(const Address& vendor);
QString DirectionsQuery(const Address& from, const Address& vendor);

// A date typed into the expected-return cell: the locale's short date, day
// and month in the locale's order with "/", "-" or the locale's separator, the
// ISO form, or a month name. Invalid when it is none.
QDate ReadTypedDate(const QString& text, const QLocale& locale);

} // namespace ShippingRules
