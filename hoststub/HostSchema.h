#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The stand-in host's tables, views and triggers. Internal to the host builder.
namespace hoststub::schema {

enum class Kind { Text, Note, Integer, SmallInt, Date, Timestamp, Money, Bit, Double };

// One host field: a column of inventory (form 7, I), calibration (form 8, C),
// Location (form 9, L) or customers (form 11, K), with the screen customisation
// the host keeps for it on desktop 'default'.
struct Field {
    int form;
    int number;
    Kind kind;
    int length; // text columns: declared length, also the customisation's datalen
    const char* title;
    const char* tooltip;
    const char* idefault = nullptr; // null: no stored default
    const char* ireq = "N";
    const char* validation = "none";

    QString column() const;
};

inline constexpr int kInventoryForm = 7;
inline constexpr int kCalibrationForm = 8;
inline constexpr int kLocationForm = 9;
inline constexpr int kCustomersForm = 11;

const QVector<Field>& fields();
QVector<Field> fieldsOfForm(int form);

// Declared column type in the host's flavour (CHAR(n) COLLATE NOCASE, DATE, ...).
QString declaredType(Kind kind, int length);

// Column names of a host table in declaration order (keys first).
QStringList columnsOf(const QString& table);

// The host's base tables (views excepted).
QStringList tableNames();

// Every CREATE statement of the host schema, segregate views excepted.
QStringList tableStatements();
QStringList indexStatements();

// The views "S.inventory", "S.calibration", "S.customers" and "S.Location" of
// one segregate, with the triggers that write through them.
QStringList segregateStatements(const QString& segregate);

// The segregate whose items every user may see and use.
inline constexpr const char* kSharedSegregate = "STD";

} // namespace hoststub::schema
