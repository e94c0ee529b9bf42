#pragma once

#include "AppError.h"
#include "platform/ui/Ui.h"

#include <QString>
#include <exception>
#include <utility>

// The message of every error report.
inline constexpr const char* kOperationalError = "An operational error occured";

// Shows the error dialog for an unexpected error and returns when the user has
// closed it. location names where it happened ("frm_Main.MDIForm_Load").
void CentralErrReporter(const QString& location, qint32 number, const QString& description,
                        const QString& message = QString::fromLatin1(kOperationalError));

// Where an error is reported, and the message the error dialog shows for it
// (a few handlers show none).
struct ErrorSite {
    QString location;
    QString message = QString::fromLatin1(kOperationalError);
};

// Reports a caught exception through CentralErrReporter.
void reportError(const ErrorSite& site, std::exception_ptr error);
inline void reportError(const QString& location, std::exception_ptr error) {
    reportError(ErrorSite{location}, error);
}

// The handler every event handler and shared routine wraps its body in:
//
//     void frm_X::cmd_Save_Click() {
//         reportErrors("frm_X.cmd_Save_Click", [&] { ... });
//     }
//     QString General::Lookup(...) {
//         return reportErrors("General.Lookup", QString(), [&] { ...; return text; });
//     }
//
// Whatever the body throws is reported with the location and the body is left
// (with an ErrorSite instead of the location, under the site's message);
// the first form returns whether the body ran through, the second the body's
// result or the neutral value. Nothing is retried or rolled back. Errors that
// have a meaning of their own are caught inside the body, before they get
// here. The end of the program (ui::ProgramEnded) passes through.
template <typename Body> bool reportErrors(const ErrorSite& site, Body&& body) {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (...) {
        reportError(site, std::current_exception());
        return false;
    }
}

template <typename Body> bool reportErrors(const QString& location, Body&& body) {
    return reportErrors(ErrorSite{location}, std::forward<Body>(body));
}

template <typename T, typename Body>
T reportErrors(const QString& location, T neutral, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (...) {
        reportError(location, std::current_exception());
        return neutral;
    }
}

// For the few handlers that go on as if nothing happened.
template <typename Body> void ignoreErrors(Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (...) {
    }
}
