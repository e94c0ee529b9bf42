#pragma once

#include "OdbcHandles.h"
#include "platform/db/Parameter.h"

#include <QString>
#include <QVariant>
#include <deque>
#include <vector>

namespace db::odbc {

// The values of one statement's parameters, kept where the driver reads (and,
// for output parameters, writes) them until the statement has run.
class BoundParameters {
public:
    // An input value, sent as the type its value has (text, number, date, null).
    void bindInput(const Handle& stmt, SQLUSMALLINT number, const QVariant& value);
    // A stored-procedure parameter of its declared type and direction.
    void bind(const Handle& stmt, SQLUSMALLINT number, const Parameter& parameter);
    // The value the driver left in parameter `number` (1-based) after the call.
    QVariant output(SQLUSMALLINT number) const;

private:
    enum class Kind { Text, Flag, Int32, Int64, Real, Date, Stamp };
    struct Slot {
        Kind kind = Kind::Text;
        unsigned char flag = 0;
        SQLINTEGER int32 = 0;
        SQLBIGINT int64 = 0;
        double real = 0;
        SQL_DATE_STRUCT date{};
        SQL_TIMESTAMP_STRUCT stamp{};
        std::vector<SQLWCHAR> text;
        SQLLEN indicator = 0;
    };
    void bindSlot(const Handle& stmt, SQLUSMALLINT number, Slot& slot, SQLSMALLINT direction,
                  SQLULEN columnSize);

    std::deque<Slot> mSlots; // a deque never moves what it holds
};

} // namespace db::odbc
