/*
 * Defines the vendor screen's fields as one table, built on first use, next to the select
 * statement that reads their columns. field() fills each entry's defaults: it copies the US
 * English rule into the other-locale rule and derives the control's object name from the column
 * and control kind. makeFields lists the entries in screen order. vendorField, labelOf, ruleOf and
 * phoneColumns are lookups over that table.
 */
#include "VendorFields.h"

#include <stdexcept>

namespace vendors {

// One row carries the address, contact, quality and contract columns together, so a single read
// fills every tab.
QString vendorSelect() {
    // clang-format off
    return QStringLiteral(
        "select vTag,Name,Address,Address_2,City,State,PostalCode,country,CompanyPhone,"
        "rmaHotLine, rmaRequired, OEM, AvgTimeGone, VendorAccredited, VendorNotes,"
        " VendorActive, VendorApproved, VendorDocument,Accreditator, AccreditorWebSite,"
        "ScopeWebSite, AuditDate, AuditValidThrough, AuditedBy, QualitySystemNotes,"
        "  ContactName,  ContactTitle,  ContactPhone,  ContactMobile,  Contact_eMail,"
        "ContactName_2,ContactTitle_2,ContactPhone_2,ContactMobile_2,Contact_eMail_2,"
        "ContactName_3,ContactTitle_3,ContactPhone_3,ContactMobile_3,Contact_eMail_3,"
        "ContactName_4,ContactTitle_4,ContactPhone_4,ContactMobile_4,Contact_eMail_4,"
        "ContractStart,ContractStop,ContractContact,ContractNumber,ContractPhone,"
        "ContractNotes from qv.ODQ_Vendors order by name, city, state");
    // clang-format on
}

namespace {

VendorField field(VendorTab tab, const char* column, const char* label, VendorControl control,
                  int limit, EntryRule rule = EntryRule::Free, bool required = false) {
    const QString name = QString::fromLatin1(column);
    QString objectName;
    // Object names follow the control kind: "chk_" for check boxes, "dt_" for dates, and "txt_"
    // for the rest, including the name box and the hidden key. For example, AuditDate gets
    // "dt_AuditDate" and vTag gets "txt_vTag".
    switch (control) {
    case VendorControl::Check:
        objectName = QStringLiteral("chk_") + name;
        break;
    case VendorControl::Date:
        objectName = QStringLiteral("dt_") + name;
        break;
    case VendorControl::State:
        // The state control has one fixed name whatever the column; the table has a single State
        // entry.
        objectName = QStringLiteral("lb_State");
        break;
    default:
        objectName = QStringLiteral("txt_") + name;
    }
    // The other-locale label starts empty and the other-locale rule equals the US rule. Entries
    // that differ set them after the call, as State and PostalCode do.
    return VendorField{
        tab,      name,      QString::fromLatin1(label), QString(), control, limit, rule, rule,
        required, objectName};
}

QVector<VendorField> makeFields() {
    using T = VendorTab;
    using C = VendorControl;
    using R = EntryRule;
    QVector<VendorField> f;
    // Only Name, Address, City, State and PostalCode are required; every later entry keeps the
    // defaults, free entry and not required.
    f << field(T::AboveTabs, "Name", "Name", C::NameBox, 64, R::Free, true);
    f << field(T::Vendor, "Address", "Address", C::Text, 64, R::Free, true);
    f << field(T::Vendor, "City", "City", C::Text, 64, R::Free, true);
    // Outside US English the state is captioned "Region" and takes capitals instead of the US
    // rule.
    VendorField state = field(T::Vendor, "State", "State", C::State, 64, R::Free, true);
    state.otherLocaleLabel = QStringLiteral("Region");
    state.otherLocaleRule = R::Capitals;
    f << state;
    // In US English the box follows the zip code rule; elsewhere it is free text captioned "Postal
    // Code".
    VendorField postal =
        field(T::Vendor, "PostalCode", "Zip Code", C::Text, 64, R::UsPostalCode, true);
    postal.otherLocaleLabel = QStringLiteral("Postal Code");
    postal.otherLocaleRule = R::Free;
    f << postal;
    f << field(T::Vendor, "Country", "Country", C::Text, 64);
    f << field(T::Vendor, "Address_2", "Address 2", C::Text, 64);
    f << field(T::Vendor, "CompanyPhone", "Phone", C::Text, 22, R::Phone);
    f << field(T::Vendor, "VendorDocument", "Vendor Document", C::Text, 256);
    f << field(T::Vendor, "rmaHotLine", "RMA Phone / Web Site", C::Text, 256);
    f << field(T::Vendor, "VendorNotes", "Notes", C::Notes, 64000);
    // Check boxes and dates get a limit of 0, meaning no character limit, as they take no typed
    // text.
    f << field(T::Vendor, "VendorActive", "Active", C::Check, 0);
    f << field(T::Vendor, "VendorApproved", "Approved", C::Check, 0);
    f << field(T::Vendor, "VendorAccredited", "Accredited", C::Check, 0);
    f << field(T::Vendor, "OEM", "OEM", C::Check, 0);
    f << field(T::Vendor, "RMArequired", "Requires RMA", C::Check, 0);
    f << field(T::Vendor, "AvgTimeGone", "Turnaround time", C::Text, 3, R::Digits);
    // The key is bound to a hidden control with an empty label.
    f << field(T::Vendor, "vTag", "", C::Hidden, 0);
    // The four contact blocks differ only by suffix: the first has none, then "_2" to "_4".
    // Columns therefore run ContactName, ContactName_2, ContactName_3, ContactName_4, each block
    // with the same five labels.
    for (const char* suffix : {"", "_2", "_3", "_4"}) {
        const QByteArray s(suffix);
        // The concatenation is a temporary QByteArray; field() reads its constData inside the same
        // full expression, before the temporary is destroyed, and builds its own QString from it.
        f << field(T::Contacts, QByteArray("ContactName" + s).constData(), "Name", C::Text, 64);
        f << field(T::Contacts, QByteArray("ContactTitle" + s).constData(), "Title", C::Text, 64);
        // Two phone boxes per contact give eight of the ten phone columns; CompanyPhone and
        // ContractPhone are the other two.
        f << field(T::Contacts, QByteArray("ContactPhone" + s).constData(), "Phone", C::Text, 64,
                   R::Phone);
        f << field(T::Contacts, QByteArray("ContactMobile" + s).constData(), "Mobile", C::Text, 64,
                   R::Phone);
        f << field(T::Contacts, QByteArray("Contact_eMail" + s).constData(), "e-Mail", C::Text, 64);
    }
    f << field(T::QualitySystem, "Accreditator", "Accredited By", C::Text, 64);
    f << field(T::QualitySystem, "AccreditorWebSite", "WebSite", C::Text, 256);
    f << field(T::QualitySystem, "ScopeWebSite", "Scope WebSite", C::Text, 256);
    f << field(T::QualitySystem, "AuditedBy", "Audited By", C::Text, 64);
    f << field(T::QualitySystem, "AuditDate", "Approval Date", C::Date, 0);
    f << field(T::QualitySystem, "AuditValidThrough", "Valid Through", C::Date, 0);
    f << field(T::QualitySystem, "QualitySystemNotes", "Quality System Notes", C::Notes, 64000);
    f << field(T::BlanketPO, "ContractNumber", "Blanket Order Number", C::Text, 64);
    f << field(T::BlanketPO, "ContractContact", "Contact", C::Text, 64);
    f << field(T::BlanketPO, "ContractPhone", "Phone", C::Text, 64, R::Phone);
    f << field(T::BlanketPO, "ContractStart", "Contract Start", C::Date, 0);
    f << field(T::BlanketPO, "ContractStop", "Contract End", C::Date, 0);
    f << field(T::BlanketPO, "ContractNotes", "Contract Notes", C::Notes, 64000);
    return f;
}

} // namespace

const QVector<VendorField>& vendorFields() {
    // A function-local static: C++ runs makeFields once, even with concurrent first calls, and
    // every call returns the same vector.
    static const QVector<VendorField> fields = makeFields();
    return fields;
}

const VendorField& vendorField(const QString& column) {
    // A linear, case-insensitive scan, so "ADDRESS" finds Address; the first matching entry in
    // table order is returned.
    for (const VendorField& f : vendorFields())
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return f;
    // It throws rather than returning, since a reference result cannot stand for "no field".
    throw std::out_of_range("no vendor field " + column.toStdString());
}

QString labelOf(const VendorField& field, bool usEnglish) {
    // A field without an other-locale label keeps its US caption in every locale; State shows
    // "Region" only outside US English.
    return usEnglish || field.otherLocaleLabel.isEmpty() ? field.label : field.otherLocaleLabel;
}

EntryRule ruleOf(const VendorField& field, bool usEnglish) {
    // No fallback is needed for the rule, because field() starts it equal to the US rule.
    return usEnglish ? field.rule : field.otherLocaleRule;
}

QStringList phoneColumns() {
    QStringList columns;
    for (const VendorField& f : vendorFields())
        if (f.rule == EntryRule::Phone)
            columns << f.column;
    return columns;
}

} // namespace vendors
