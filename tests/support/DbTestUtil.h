#pragma once

#include "QtPrinters.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <functional>

namespace testutil {

// The number of the DbError the call throws; 0 when it throws none.
inline qint32 errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const db::DbError& e) {
        return e.number();
    }
    return 0;
}

// The first column of the first row; null when there is none.
inline QVariant scalar(db::Connection& c, const QString& sql) {
    db::Recordset rs = c.openRecordset(sql);
    return rs.eof() ? QVariant() : rs.value(0);
}

} // namespace testutil
