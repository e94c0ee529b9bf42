/*
 * Defines the program's own exception type and turns any caught exception into the number,
 * description and source that reports use.
 */
#include "AppError.h"

#include "platform/db/DbError.h"

// mWhat is built from mDescription, which is declared first and so already holds the moved-in
// text.
AppError::AppError(qint32 number, QString description, QString source)
    : mNumber(number), mDescription(std::move(description)), mSource(std::move(source)),
      mWhat(mDescription.toUtf8()) {}

AppError AppError::typeMismatch() {
    return AppError(vberr::TypeMismatch, QStringLiteral("Type mismatch"));
}

AppError AppError::invalidUseOfNull() {
    return AppError(vberr::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
}

ErrorInfo errorInfo(std::exception_ptr error) {
    // Handlers are tried in order; anything that is not DbError or AppError becomes InternalError.
    try {
        std::rethrow_exception(error);
    } catch (const db::DbError& e) {
        return {e.number(), e.description(), e.source()};
    } catch (const AppError& e) {
        return {e.number(), e.description(), e.source()};
    } catch (const std::exception& e) {
        return {vberr::InternalError, QString::fromUtf8(e.what()),
                QString::fromLatin1(kProgramSource)};
    } catch (...) {
        return {vberr::InternalError, QStringLiteral("Internal error"),
                QString::fromLatin1(kProgramSource)};
    }
}
