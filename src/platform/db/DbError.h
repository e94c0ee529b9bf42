#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace db {

// Error numbers with a meaning of their own (ADO/HRESULT style, 32-bit signed).
namespace err {
inline constexpr qint32 EngineUnreachable = qint32(0x80004005u);
inline constexpr qint32 LoginRejected = qint32(0x80040E4Du);
inline constexpr qint32 StatementRejected = qint32(0x80040E14u);
// Another connection held a lock on the database for longer than this one would
// wait ("Timeout expired"): the engine is there and may be asked again.
inline constexpr qint32 LockTimeout = qint32(0x80040E31u);
// The requested field does not exist, or there is no current record.
inline constexpr qint32 ItemNotFound = 3265;
inline constexpr qint32 NoCurrentRecord = 3021;
// The operation is not allowed in the object's current state (closed, read-only).
inline constexpr qint32 NotAllowed = 3219;
// An argument out of range, such as a position or bookmark of no visible row.
inline constexpr qint32 InvalidArgument = 3001;
// A batch update found no row (or more than one) under a row's key: someone else
// changed or deleted it since it was read.
inline constexpr qint32 RowNotLocated = qint32(0x80040E38u);
} // namespace err

inline constexpr const char* kDefaultSource = "Sendaway data layer";

// The one exception type of the data layer: every failure carries a number, a
// description for the user and the component that raised it.
class DbError : public std::exception {
public:
    DbError(qint32 number, QString description,
            QString source = QString::fromLatin1(kDefaultSource));

    qint32 number() const { return mNumber; }
    const QString& description() const { return mDescription; }
    const QString& source() const { return mSource; }
    const char* what() const noexcept override { return mWhat.constData(); }

private:
    qint32 mNumber;
    QString mDescription;
    QString mSource;
    QByteArray mWhat;
};

// "0x80040E14" style text of an error number.
QString hexNumber(qint32 number);

} // namespace db
