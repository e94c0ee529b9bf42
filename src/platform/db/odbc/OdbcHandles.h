#pragma once

#include "platform/db/DbError.h"

#include <QString>
#include <sql.h>
#include <sqlext.h>

namespace db::odbc {

// The error number a failure of this SQLSTATE class carries: rejected log-in,
// unreachable engine or data source, and everything a statement can do wrong.
qint32 errorNumberForSqlState(const QString& sqlState);

// The error number of a failed log-in. Drivers built on a client library that
// keeps the server's own SQLSTATE to itself (psqlODBC answers 08001 for every
// failed connection) still pass the server's message on; a refusal of the user
// or password is told by it.
qint32 connectFailureNumber(const QString& sqlState, const QString& message);

// One diagnostic record set of a failed call, read while its handle still lives.
struct Diagnostics {
    QString sqlState;    // of the first record
    QString description; // every record's message, one a line
};
Diagnostics readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

// Throws the DbError that the failed call's diagnostics describe.
[[noreturn]] void raise(SQLSMALLINT handleType, SQLHANDLE handle, const QString& context);

// Throws the DbError of a failed connection attempt on dbc.
[[noreturn]] void raiseConnectFailure(SQLHANDLE dbc, const QString& context);

// Returns when rc is a success; throws otherwise.
void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QString& context);

// Owns one ODBC handle and frees it when it goes.
class Handle {
public:
    Handle() = default;
    Handle(SQLSMALLINT type, SQLHANDLE parent);
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept;
    Handle& operator=(Handle&& other) noexcept;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    SQLHANDLE get() const { return mHandle; }
    SQLSMALLINT type() const { return mType; }
    explicit operator bool() const { return mHandle != SQL_NULL_HANDLE; }
    void reset();

    // Checks a call made on this handle.
    void check(SQLRETURN rc, const QString& context) const {
        odbc::check(rc, mType, mHandle, context);
    }

private:
    SQLSMALLINT mType = 0;
    SQLHANDLE mHandle = SQL_NULL_HANDLE;
};

// Text as the driver manager's wide-character API wants it.
inline SQLWCHAR* wide(const QString& text) {
    return reinterpret_cast<SQLWCHAR*>(const_cast<QChar*>(text.constData()));
}
inline QString fromWide(const SQLWCHAR* text, qsizetype length) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

} // namespace db::odbc
