/*
 * Turns one text row of the sample vendor list into an insert for ODQ_Vendors. It names the
 * columns by position from a fixed list of 51 vendor column names and leaves out the empty
 * positions, and the approval and turnaround values are forced whatever the row holds.
 */
#include "SampleVendorSql.h"

namespace SampleVendorSql {
namespace {

// VendorApproved's position in sampleVendorColumns.
constexpr int kApprovedPosition = 13;
// AvgTimeGone's position in sampleVendorColumns.
constexpr int kTurnaroundPosition = 17;

} // namespace

// Built on the first call and shared by every later one.
const QStringList& sampleVendorColumns() {
    static const QStringList columns = [] {
        QStringList c = {QStringLiteral("vTag"),
                         QStringLiteral("Name"),
                         QStringLiteral("Address"),
                         QStringLiteral("Address_2"),
                         QStringLiteral("City"),
                         QStringLiteral("State"),
                         QStringLiteral("PostalCode"),
                         QStringLiteral("Country"),
                         QStringLiteral("VendorNotes"),
                         QStringLiteral("CompanyPhone"),
                         QStringLiteral("rmaHotLine"),
                         QStringLiteral("VendorDocument"),
                         QStringLiteral("VendorActive"),
                         QStringLiteral("VendorApproved"),
                         QStringLiteral("VendorAccredited"),
                         QStringLiteral("OEM"),
                         QStringLiteral("RMArequired"),
                         QStringLiteral("AvgTimeGone"),
                         QStringLiteral("Accreditator"),
                         QStringLiteral("AccreditorWebSite"),
                         QStringLiteral("QualitySystemNotes"),
                         QStringLiteral("ScopeWebSite"),
                         QStringLiteral("AuditDate"),
                         QStringLiteral("AuditValidThrough"),
                         QStringLiteral("AuditedBy")};
        // Adds the four contact blocks in table order: ContactName to Contact_eMail, then the same
        // five names with _2, _3 and _4, 20 names in all.
        for (const QString& suffix :
             {QString(), QStringLiteral("_2"), QStringLiteral("_3"), QStringLiteral("_4")})
            for (const char* field :
                 {"ContactName", "ContactTitle", "ContactPhone", "ContactMobile", "Contact_eMail"})
                c << QLatin1String(field) + suffix;
        c << QStringLiteral("ContractStart") << QStringLiteral("ContractStop")
          << QStringLiteral("ContractNumber") << QStringLiteral("ContractContact")
          << QStringLiteral("ContractPhone") << QStringLiteral("ContractNotes");
        return c;
    }();
    return columns;
}

QString Insert_Sample_Vendor(const QString& row) {
    QStringList values = row.split(QLatin1Char(','));
    // Pads a short row to 18 positions so both forced positions exist; any padding that is not
    // forced stays empty and is left out below.
    while (values.size() <= kTurnaroundPosition)
        values << QString();
    values[kApprovedPosition] = QStringLiteral("'0'");
    values[kTurnaroundPosition] = QStringLiteral("'10'");
    // Tests the Name literal as it stands, apostrophes included.
    if (values[1].contains(QLatin1String("Orvik")) || values[1].contains(QLatin1String("Norvane")))
        values[kApprovedPosition] = QStringLiteral("'1'");

    const QStringList& names = sampleVendorColumns();
    QStringList columns, literals;
    // Positions past the 51 names are dropped, and an empty position is left out so its column
    // takes the table default. For the row 'T1','Acme' the insert names vTag, Name, VendorApproved
    // and AvgTimeGone, with 'T1', 'Acme', '0' and '10'.
    for (int i = 0; i < values.size() && i < names.size(); ++i) {
        if (values[i].isEmpty())
            continue;
        columns << names[i];
        literals << values[i];
    }
    return QStringLiteral("Insert into qv.ODQ_Vendors (") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(")") + QStringLiteral("\r\n") + QStringLiteral(" Values (") +
           literals.join(QStringLiteral(", ")) + QStringLiteral(")");
}

} // namespace SampleVendorSql
