#pragma once

#include "Ui.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace ui {

// One message box as it was shown.
struct Prompt {
    QString text;
    QString title; // as shown: programTitle() when none was given
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Answer defaultButton = Answer::Ok;
    Answer answer = Answer::Ok; // what the script answered
};

// One modal screen as it was opened.
struct DialogRecord {
    QString className; // the class, e.g. "frm_ODBCLogon"
    QString objectName;
    QString title;        // window title when it was shown
    QStringList labels;   // texts of its visible labels, in creation order
    bool handled = false; // a handler of the script ran for it
};

// One common dialog (open, save, folder, printer set-up) as it was asked for.
struct FileRequest {
    enum class Kind { Open, Save, Folder, Print };
    Kind kind = Kind::Open;
    QString caption;
    QString dir;
    QString filter;
    QString answer; // file or folder; "accepted"/"" for the printer set-up
};

// One piece of long work shown with ui::Progress.
struct ProgressRecord {
    QString title;
    QStringList phases;   // the label of every phase, in order
    QList<int> maximums;  // of every phase
    QList<int> lastSteps; // the last step reported in every phase (-1: none)
    bool cancelled = false;
};

struct StartedProgram {
    QString program;
    QStringList arguments;
};

// Answers the UI facade while it lives, for tests. Install one per test:
//
//     ui::ScriptedUi script;
//     script.answer(ui::Answer::Cancel);                 // the next message box
//     script.onModal<frm_ODBCLogon>([](frm_ODBCLogon& d) { // the next log-on dialog
//         d.txtUID->setText("bob");
//         d.cmdOK->click();
//     });
//     ... run the code ...
//     EXPECT_EQ(script.prompts().at(0).text, "...");
//
// Message boxes take the queued answers in order; one without a queued answer
// gets its default button. Modal screens really run (exec) and a registered
// handler drives them from inside their event loop; a screen that the handler
// leaves open, or that has no handler, is closed with reject() (as Escape
// would). An exception thrown while the handler runs closes the screen and is
// thrown again where execModal was called. Pauses take no time and are
// recorded; endProgram records the end and throws ui::ProgramEnded.
class ScriptedUi {
public:
    using DialogHandler = std::function<void(QDialog&)>;

    ScriptedUi();
    ~ScriptedUi();
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    // The script in force, or null when the facade talks to the user.
    static ScriptedUi* current();

    // Message boxes.
    void answer(Answer next);
    void answer(std::initializer_list<Answer> next);
    const QList<Prompt>& prompts() const { return mPrompts; }
    QStringList promptTexts() const;
    int unusedAnswers() const { return int(mAnswers.size()); }

    // Modal screens, by class name (as Q_OBJECT names it).
    void onModal(const QString& className, DialogHandler handler);
    void onEveryModal(const QString& className, DialogHandler handler);
    template <typename D> void onModal(std::function<void(D&)> handler) {
        onModal(QString::fromLatin1(D::staticMetaObject.className()), cast(std::move(handler)));
    }
    template <typename D> void onEveryModal(std::function<void(D&)> handler) {
        onEveryModal(QString::fromLatin1(D::staticMetaObject.className()),
                     cast(std::move(handler)));
    }
    const QList<DialogRecord>& dialogs() const { return mDialogs; }
    QList<DialogRecord> dialogsOf(const QString& className) const;

    // Common dialogs: the next file or folder dialog returns path (empty:
    // cancelled); the next printer set-up is accepted or not.
    void answerFile(const QString& path);
    void answerPrint(bool accepted);
    const QList<FileRequest>& fileRequests() const { return mFileRequests; }

    // Background work (runInBackground) runs at once, in the caller's order,
    // unless the script lets it run on its own thread as in the program.
    void letBackgroundWorkRun(bool onItsOwnThread) { mBackground = onItsOwnThread; }
    bool backgroundWorkRuns() const { return mBackground; }

    // Long work (ui::Progress): the Cancel button is pressed when the phase
    // whose label begins with `phase` reaches step `at`.
    void cancelProgressAt(const QString& phase, int at) { mCancelAt = {phase, at}; }
    const QList<ProgressRecord>& progress() const { return mProgress; }

    const QList<int>& pauses() const { return mPauses; }
    const QStringList& shellOpens() const { return mShellOpens; }
    const QList<StartedProgram>& startedPrograms() const { return mStarted; }
    QString clipboard() const { return mClipboard; }
    bool ended() const { return mEnded; }
    int exitCode() const { return mExitCode; }

    // Called by the facade.
    Answer showPrompt(Prompt prompt);
    int runModal(QDialog& dialog);
    QString fileDialog(FileRequest request);
    bool printSetup(const QString& caption);
    int beginProgress(const QString& title, const QString& label, int maximum);
    void progressPhase(int record, const QString& label, int maximum);
    bool progressStep(int record, int done); // false: cancelled
    void recordPause(int ms) { mPauses << ms; }
    void recordShellOpen(const QString& target) { mShellOpens << target; }
    void recordStart(const QString& program, const QStringList& args) {
        mStarted << StartedProgram{program, args};
    }
    void setClipboard(const QString& text) { mClipboard = text; }
    [[noreturn]] void end(int code);

private:
    bool mBackground = false;
    template <typename D> static DialogHandler cast(std::function<void(D&)> handler) {
        return [h = std::move(handler)](QDialog& d) { h(static_cast<D&>(d)); };
    }
    DialogHandler takeHandler(const QString& className);

    QList<Answer> mAnswers;
    QList<Prompt> mPrompts;
    QMap<QString, QList<DialogHandler>> mOnce;
    QMap<QString, DialogHandler> mEvery;
    QList<DialogRecord> mDialogs;
    QStringList mFileAnswers;
    QList<bool> mPrintAnswers;
    QList<FileRequest> mFileRequests;
    QList<int> mPauses;
    QList<ProgressRecord> mProgress;
    std::optional<std::pair<QString, int>> mCancelAt;
    QStringList mShellOpens;
    QList<StartedProgram> mStarted;
    QString mClipboard;
    bool mEnded = false;
    int mExitCode = 0;
    ScriptedUi* mPrevious = nullptr;
};

} // namespace ui
