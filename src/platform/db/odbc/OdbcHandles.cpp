/*
 * Turns failed ODBC calls into DbError exceptions and owns ODBC handles. A failure is read from
 * the handle's diagnostic records, and its first SQLSTATE is mapped to an error number; on a
 * connection attempt the message is also searched for a refused log-in. The message text is what
 * gets thrown. check lets success and SQL_NO_DATA through. Handle allocates under a parent, frees
 * on destruction or reset, and can only be moved, so each handle is freed once.
 */
#include "OdbcHandles.h"

#include <QRegularExpression>
#include <utility>

namespace db::odbc {

namespace {
constexpr auto kSource = "ODBC driver";
} // namespace

qint32 errorNumberForSqlState(const QString& sqlState) {
    // For the first two cases only the class, the first two characters, is compared. "28000" gives
    // LoginRejected and "08S01" gives EngineUnreachable. "23505" matches nothing and gives
    // StatementRejected, as does an empty state.
    const QString cls = sqlState.left(2).toUpper();
    if (cls == QLatin1String("28"))
        return err::LoginRejected;
    // 08: the connection failed or broke; IM: the driver manager found no data
    // source or driver to load.
    if (cls == QLatin1String("08") || cls == QLatin1String("IM"))
        return err::EngineUnreachable;
    // HYT00/HYT01: a time-out, such as a lock another workstation held too long.
    if (sqlState.startsWith(QLatin1String("HYT"), Qt::CaseInsensitive))
        return err::LockTimeout;
    // A server's own lock waits: lock_timeout (55P03), statement_timeout
    // (57014) and a deadlock it broke (40P01); each is worth trying again.
    for (const char* state : {"55P03", "57014", "40P01"})
        if (sqlState.compare(QLatin1String(state), Qt::CaseInsensitive) == 0)
            return err::LockTimeout;
    return err::StatementRejected;
}

qint32 connectFailureNumber(const QString& sqlState, const QString& message) {
    const qint32 number = errorNumberForSqlState(sqlState);
    // Only an unreachable engine outside the IM class is looked at again, since an IM failure
    // comes from the driver manager and carries no server message. For example, "08001" with
    // "password authentication failed for user" gives LoginRejected.
    if (number != err::EngineUnreachable || sqlState.startsWith(QLatin1String("IM")))
        return number;
    static const QRegularExpression refusal(
        QStringLiteral("password authentication failed|no password supplied|"
                       "authentication failed for user|role \"[^\"]*\" does not exist|"
                       "no pg_hba\\.conf entry"),
        QRegularExpression::CaseInsensitiveOption);
    return message.contains(refusal) ? err::LoginRejected : number;
}

Diagnostics readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
    Diagnostics diag;
    QStringList messages;
    // Records are numbered from 1; the loop ends at the first call that does not succeed, which is
    // SQL_NO_DATA after the last record.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message,
                                            SQLSMALLINT(std::size(message)), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        if (record == 1)
            diag.sqlState = fromWide(state, 5);
        // length is the whole message's length and can exceed the buffer when the message was cut
        // short, so it is clipped to 1023 characters, the room before the terminator.
        const qsizetype shown = qMin<qsizetype>(length, qsizetype(std::size(message)) - 1);
        messages << fromWide(message, shown).trimmed();
    }
    diag.description = messages.join(QLatin1Char('\n'));
    return diag;
}

namespace {

[[noreturn]] void raiseWith(SQLSMALLINT handleType, SQLHANDLE handle, const QString& context,
                            bool connecting) {
    // With no handle there is nothing to read, so HY001 is assumed; it matches no class and gives
    // StatementRejected with the text "<context> failed (SQLSTATE HY001)".
    const Diagnostics diag =
        handle ? readDiagnostics(handleType, handle) : Diagnostics{QStringLiteral("HY001"), {}};
    QString description = diag.description;
    if (description.isEmpty())
        description = QStringLiteral("%1 failed (SQLSTATE %2)").arg(context, diag.sqlState);
    const qint32 number = connecting ? connectFailureNumber(diag.sqlState, diag.description)
                                     : errorNumberForSqlState(diag.sqlState);
    throw DbError(number, description, QString::fromLatin1(kSource));
}

} // namespace

void raise(SQLSMALLINT handleType, SQLHANDLE handle, const QString& context) {
    raiseWith(handleType, handle, context, false);
}

void raiseConnectFailure(SQLHANDLE dbc, const QString& context) {
    raiseWith(SQL_HANDLE_DBC, dbc, context, true);
}

void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QString& context) {
    // SQL_NO_DATA passes, so a caller that must tell it apart, such as one counting rows, looks at
    // rc itself.
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
        return;
    raise(handleType, handle, context);
}

Handle::Handle(SQLSMALLINT type, SQLHANDLE parent) : mType(type) {
    const SQLRETURN rc = SQLAllocHandle(type, parent, &mHandle);
    if (!SQL_SUCCEEDED(rc)) {
        mHandle = SQL_NULL_HANDLE;
        // A failed allocation's diagnostics are on the parent: a statement's on its connection,
        // anything else's on the environment. Without a parent there is nothing to read, so a
        // fixed message is thrown.
        if (parent)
            raise(type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV, parent,
                  QStringLiteral("Allocating an ODBC handle"));
        throw DbError(err::EngineUnreachable,
                      QStringLiteral("The ODBC driver manager could not be started"),
                      QString::fromLatin1(kSource));
    }
}

Handle::Handle(Handle&& other) noexcept
    : mType(other.mType), mHandle(std::exchange(other.mHandle, SQLHANDLE(SQL_NULL_HANDLE))) {}

Handle& Handle::operator=(Handle&& other) noexcept {
    if (this != &other) {
        // The self-move guard keeps reset from freeing the handle about to be taken.
        reset();
        mType = other.mType;
        mHandle = std::exchange(other.mHandle, SQLHANDLE(SQL_NULL_HANDLE));
    }
    return *this;
}

void Handle::reset() {
    if (mHandle != SQL_NULL_HANDLE)
        SQLFreeHandle(mType, mHandle);
    mHandle = SQL_NULL_HANDLE;
}

} // namespace db::odbc
