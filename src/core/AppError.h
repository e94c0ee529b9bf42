#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Run-time errors of the program's own code, numbered as the host program's
// runtime numbered them, so that reports read the same whether the database
// or the program failed.
namespace vberr {
inline constexpr qint32 InvalidProcedureCall = 5;
inline constexpr qint32 TypeMismatch = 13;
inline constexpr qint32 InternalError = 51;
inline constexpr qint32 InvalidUseOfNull = 94;
} // namespace vberr

inline constexpr const char* kProgramSource = "Sendaway";

class AppError : public std::exception {
public:
    AppError(qint32 number, QString description,
             QString source = QString::fromLatin1(kProgramSource));

    qint32 number() const { return mNumber; }
    const QString& description() const { return mDescription; }
    const QString& source() const { return mSource; }
    const char* what() const noexcept override { return mWhat.constData(); }

    static AppError typeMismatch();
    static AppError invalidUseOfNull();

private:
    qint32 mNumber;
    QString mDescription;
    QString mSource;
    QByteArray mWhat;
};

// Number, description and source of any failure, for reports.
struct ErrorInfo {
    qint32 number = 0;
    QString description;
    QString source;
};

// What a caught exception says: DbError and AppError as they are, any other
// exception as an internal error with its text.
ErrorInfo errorInfo(std::exception_ptr error);
