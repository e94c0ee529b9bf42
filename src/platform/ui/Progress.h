#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;

namespace ui {

// Long work the user can follow and stop (printing or exporting a long
// report): a bar with Cancel, over the active window, shown only when the work
// lasts longer than a moment. Between steps the windows repaint and the Cancel
// button answers; the window the work belongs to takes no other input
// meanwhile. Under a ui::ScriptedUi nothing is shown: the phases and steps are
// recorded, and the script can press Cancel at a step of its choosing.
//
//     ui::Progress progress(QStringLiteral("Export"), QStringLiteral("Writing rows"), rows);
//     for (int r = 0; r < rows; ++r) {
//         if (!progress.step(r))
//             return; // cancelled: undo what is half done
//         ...
//     }
class Progress {
public:
    Progress(const QString& title, const QString& label, int maximum);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The next phase of the work, counted afresh from 0.
    void setPhase(const QString& label, int maximum);
    // Reports that `done` of the phase's maximum are done; false once the user
    // has pressed Cancel (and ever after).
    bool step(int done);
    bool wasCancelled() const { return mCancelled; }

private:
    void show(int done);

    QString mTitle;
    QString mLabel;
    int mMaximum = 0;
    int mRecord = -1; // the script's record of this progress
    bool mCancelled = false;
    QElapsedTimer mSince;      // since the work began
    QElapsedTimer mLastUpdate; // since the bar was last drawn
    QPointer<QProgressDialog> mDialog;
};

} // namespace ui
