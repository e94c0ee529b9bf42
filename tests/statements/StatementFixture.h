#pragma once

#include "support/DbTestUtil.h"
#include "support/HostFixture.h"
#include "support/OwnTablesSeed.h"

#include <QStringList>
#include <memory>

// A fresh test host with the own tables and the seeded vendors and work orders.
class SeededHost : public HostTest {
protected:
    void SetUp() override { ownseed::seed(*this); }

    // A connection as one of the demo users.
    std::unique_ptr<db::Connection> as(const char* uid) {
        auto c = std::make_unique<db::Connection>();
        c->open(ownseed::login(uid));
        return c;
    }

    QString mtag(const QString& asset) { return ownseed::mtagOf(*this, asset); }
};

namespace stmt {

// Names of a row set's columns, in order.
inline QStringList columnNames(const db::Recordset& rs) {
    QStringList names;
    for (int i = 0; i < rs.fieldCount(); ++i)
        names << rs.field(i).name;
    return names;
}

// One column of every row, as text (null as "<null>").
inline QStringList column(db::Recordset& rs, const QString& name) {
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QVariant v = rs.value(name);
        out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    return out;
}

inline QStringList column(db::Recordset& rs, int index) {
    return column(rs, rs.field(index).name);
}

// Splits "a|b|c" into a list; "" gives no entries.
inline QStringList list(const char* pipeSeparated) {
    const QString s = QString::fromUtf8(pipeSeparated);
    return s.isEmpty() ? QStringList() : s.split(QLatin1Char('|'));
}

} // namespace stmt
