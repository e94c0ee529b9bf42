/*
 * Wraps a QProgressDialog that appears only after kShowAfterMs of work and is updated at most
 * every kUpdateEveryMs. Under a ScriptedUi, phases and steps go to the script's record and no
 * dialog is made. step() is the only call that shows the dialog, runs pending events and reads
 * Cancel, and after a cancel it keeps returning false.
 */
#include "Progress.h"

#include "ScriptedUi.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>

namespace ui {
namespace {

// Work shorter than this shows nothing; the bar is drawn at most this often.
constexpr qint64 kShowAfterMs = 500;
constexpr qint64 kUpdateEveryMs = 50;

} // namespace

Progress::Progress(const QString& title, const QString& label, int maximum)
    : mTitle(title), mLabel(label), mMaximum(maximum) {
    mSince.start();
    mLastUpdate.start();
    if (ScriptedUi* script = ScriptedUi::current())
        mRecord = script->beginProgress(title, label, maximum);
}

Progress::~Progress() {
    // The dialog's parent is the owner window, so it is deleted here. QPointer makes this a no-op
    // if the owner already destroyed it.
    delete mDialog.data();
}

void Progress::setPhase(const QString& label, int maximum) {
    mLabel = label;
    mMaximum = maximum;
    if (ScriptedUi* script = ScriptedUi::current(); script && mRecord >= 0)
        script->progressPhase(mRecord, label, maximum);
    if (mDialog) {
        mDialog->setLabelText(label);
        // The maximum is kept at least 1, because a 0..0 range makes QProgressDialog show a busy
        // bar.
        mDialog->setMaximum(std::max(1, maximum));
        mDialog->setValue(0);
    }
}

bool Progress::step(int done) {
    if (mCancelled)
        return false;
    if (ScriptedUi* script = ScriptedUi::current(); script && mRecord >= 0) {
        mCancelled = !script->progressStep(mRecord, done);
        return !mCancelled;
    }
    // Calls within 50 ms of the last update return at once. A Cancel press is only noticed at the
    // next update that runs processEvents.
    if (mLastUpdate.elapsed() < kUpdateEveryMs)
        return true;
    mLastUpdate.restart();
    if (!mDialog && mSince.elapsed() >= kShowAfterMs)
        show(done);
    if (mDialog)
        mDialog->setValue(std::min(done, mDialog->maximum()));
    QCoreApplication::processEvents();
    mCancelled = mDialog && mDialog->wasCanceled();
    return !mCancelled;
}

void Progress::show(int done) {
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    auto* dialog =
        new QProgressDialog(mLabel, QStringLiteral("Cancel"), 0, std::max(1, mMaximum), owner);
    dialog->setObjectName(QStringLiteral("dlg_Progress"));
    dialog->setWindowTitle(mTitle);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    // The bar closes when its owner says so, not when it reaches the end of a phase.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setValue(std::min(done, dialog->maximum()));
    dialog->show();
    mDialog = dialog;
}

} // namespace ui
