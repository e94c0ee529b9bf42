// The vendor screen's measured turnaround beside the promised one.

#include "VendorPerformance.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "frm_Vendors.h"
#include "hostdb/SharedConnection.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/db/Connection.h"
#include "platform/ui/Ui.h"

#include <QLabel>
#include <memory>

// Each call takes the next number in mTurnaroundRead. A background result is shown only if no
// later call has started, so a slow answer for an earlier vendor never overwrites the label. The
// label is cleared when there is no current row, while adding, or when gSegregate is empty.
void frm_Vendors::showMeasuredTurnaround() {
    const int number = ++mTurnaroundRead;
    const QString vTag = hasCurrentRow() ? mRs.value(QStringLiteral("vTag")).toString() : QString();
    const QString segregate = appState().gSegregate;
    if (vTag.isEmpty() || mAdding || segregate.isEmpty()) {
        lbl_MeasuredTurnaround->clear();
        return;
    }
    lbl_MeasuredTurnaround->setText(QStringLiteral("Measured: counting..."));
    const QDate today = Clock::today();
    auto figures = std::make_shared<VendorStats::Figures>();
    db::ConnectionInfo login;
    // The connection details are read here, before the background work starts. If reading them
    // fails, the error is reported and the label is cleared.
    if (!reportErrors("frm_Vendors.showMeasuredTurnaround",
                      [&] { login = hostdb::sharedConnection().info(); })) {
        lbl_MeasuredTurnaround->clear();
        return;
    }
    // The background work fills the Figures object, which both lambdas hold through shared_ptr.
    // The second lambda shows a failure as an empty label plus a report, and a success as
    // formatted text in the user's locale.
    ui::runInBackground(
        this,
        [figures, login, segregate, vTag, today] {
            *figures = VendorPerformance::MeasuredTurnaroundBeside(login, segregate, vTag, today);
        },
        [this, figures, number](std::exception_ptr failure) {
            if (number != mTurnaroundRead)
                return; // the user has moved on to another vendor
            if (failure) {
                lbl_MeasuredTurnaround->clear();
                reportError(QStringLiteral("frm_Vendors.showMeasuredTurnaround"), failure);
                return;
            }
            lbl_MeasuredTurnaround->setText(
                VendorPerformance::MeasuredTurnaroundText(*figures, Locale::userLocale()));
        });
}
