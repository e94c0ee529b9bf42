/*
 * Gives gtest readable printouts of Qt values: strings in quotes, variants as their text or NULL,
 * with the type name.
 */
#pragma once

#include <QString>
#include <QVariant>
#include <ostream>

// Readable gtest failure messages for Qt values.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << (v.isNull() ? std::string("NULL") : v.toString().toStdString()) << " ("
        << v.typeName() << ')';
}
