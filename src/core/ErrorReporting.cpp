/*
 * Shows the error dialog. reportError turns a caught exception into a number and description
 * through errorInfo. It passes them, with the site's location and message, to CentralErrReporter.
 * That function fills a frm_ErrMessage parented to the active modal widget, or else the active
 * window, and runs it modally.
 */
#include "ErrorReporting.h"

#include "frm_ErrMessage.h"

#include <QApplication>
#include <QLabel>

void CentralErrReporter(const QString& location, qint32 number, const QString& description,
                        const QString& message) {
    ui::doEvents();
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    frm_ErrMessage dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Error..."));
    dialog.lblMsg->setText(message);
    // The busy pointer is cleared before the dialog runs, so no wait cursor sits over it.
    ui::setBusy(false);
    ui::doEvents();
    // The location is what the user needs to pass on; it takes the message's place.
    dialog.lblMsg->setText(QStringLiteral("An error has occured in module:\n") + location);
    dialog.lblDetailedMsg->setText(QStringLiteral("Err number: ") + QString::number(number) +
                                   QStringLiteral("\nDescription: ") + description);
    ui::execModal(dialog);
}

void reportError(const ErrorSite& site, std::exception_ptr error) {
    const ErrorInfo info = errorInfo(error);
    CentralErrReporter(site.location, info.number, info.description, site.message);
}
