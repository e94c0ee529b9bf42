#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

namespace db {

// What a column holds. The grids and screens tell dates, long text, currency and
// one-byte integers apart, so these stay distinct even where the engine stores
// them alike.
enum class FieldType {
    Empty,   // no declared type and no value seen
    Boolean, // bit
    TinyInt, // one-byte integer
    SmallInt,
    Integer,
    BigInt,
    Double,
    Currency, // money
    Numeric,  // decimal/numeric
    Date,
    Time,
    DateTime,    // timestamp
    Char,        // char(n): short text
    VarChar,     // varchar(n) or text of unknown size
    LongVarChar, // long varchar: notes
    Binary,
};

struct Field {
    QString name; // as the statement names it (alias kept exactly)
    FieldType type = FieldType::Empty;
    int definedSize = 0; // characters for text types, 0 when unknown
    bool nullable = true;
    // Where the column comes from, when it is a plain table column; used to
    // write changes back by key.
    QString baseOwner;
    QString baseTable;
    QString baseColumn;
    bool key = false;
};

// The field type of an engine's declared column type ("char (64)", "Long varchar",
// "money", "bit", ...); definedSize receives the length in parentheses.
FieldType fieldTypeFromDeclared(const QString& declared, int* definedSize = nullptr);

bool isTextType(FieldType t);
bool isNumericType(FieldType t);
bool isDateType(FieldType t);

// Converts a stored value to the typed value the field type promises: dates to
// QDate, timestamps to QDateTime, bits to bool, money to double. Null stays null.
QVariant typedValue(FieldType type, const QVariant& stored);

// Reads a date in the forms the program writes ("yyyy-mm-dd", "yyyy/mm/dd" with any
// separator, optionally followed by a time). Invalid when the text is not one.
QDate parseDateText(const QString& text);
QDateTime parseDateTimeText(const QString& text);

using FieldList = QVector<Field>;

} // namespace db
