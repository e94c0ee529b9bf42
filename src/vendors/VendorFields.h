#pragma once

#include "EntryRules.h"

#include <QString>
#include <QVector>

// The vendor row as the vendor screen holds it: the statement that reads every
// vendor, and each bound field with its tab, label, control and length limit.
namespace vendors {

// Every vendor, in name, city and state order.
QString vendorSelect();

enum class VendorTab { AboveTabs, Vendor, Contacts, QualitySystem, BlanketPO };

enum class VendorControl {
    NameBox, // the name text box laid over the vendor list
    Text,
    State, // US English: the state list; other locales: a text box
    Notes, // multi-line, with a vertical scroll bar
    Check,
    Date,
    Hidden, // the key
};

struct VendorField {
    VendorTab tab;
    QString column;           // ODQ_Vendors column
    QString label;            // caption in US English
    QString otherLocaleLabel; // caption elsewhere, where it differs
    VendorControl control;
    // Characters the box takes; 0 for none. Boxes the screen leaves open take
    // their column's width, so that nothing typed is cut by the database.
    int limit;
    EntryRule rule;
    EntryRule otherLocaleRule;
    bool required;
    QString objectName; // of the control; the label is "lbl_" + column
};

const QVector<VendorField>& vendorFields();
// The field of a column (any case); throws std::out_of_range for another.
const VendorField& vendorField(const QString& column);

QString labelOf(const VendorField& field, bool usEnglish);
EntryRule ruleOf(const VendorField& field, bool usEnglish);

// The ten telephone boxes.
QStringList phoneColumns();

} // namespace vendors
