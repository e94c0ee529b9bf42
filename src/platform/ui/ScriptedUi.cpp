/*
 * Records and answers the UI facade's calls for tests. Constructing one makes it current(), and
 * destroying it restores the previous one, so scripts nest as a stack and must end in reverse
 * order. Queued answers, paths and print choices are taken from the front. Each call is also
 * appended to a record list the test reads back.
 */
#include "ScriptedUi.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace ui {
namespace {

ScriptedUi* gCurrent = nullptr;

// findChildren searches recursively. isVisibleTo keeps only labels that show with the dialog, and
// empty texts are skipped.
QStringList visibleLabels(const QDialog& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->isVisibleTo(&dialog) && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

} // namespace

ScriptedUi::ScriptedUi() : mPrevious(gCurrent) {
    gCurrent = this;
}

ScriptedUi::~ScriptedUi() {
    gCurrent = mPrevious;
}

ScriptedUi* ScriptedUi::current() {
    return gCurrent;
}

void ScriptedUi::answer(Answer next) {
    mAnswers << next;
}

void ScriptedUi::answer(std::initializer_list<Answer> next) {
    for (Answer a : next)
        mAnswers << a;
}

QStringList ScriptedUi::promptTexts() const {
    QStringList texts;
    for (const Prompt& p : mPrompts)
        texts << p.text;
    return texts;
}

Answer ScriptedUi::showPrompt(Prompt prompt) {
    const QList<Answer> allowed = answersOf(prompt.buttons);
    prompt.answer = prompt.defaultButton;
    // A front answer outside the answers allowed for prompt.buttons stays queued, and this prompt
    // gets its default button.
    if (!mAnswers.isEmpty() && allowed.contains(mAnswers.first()))
        prompt.answer = mAnswers.takeFirst();
    mPrompts << prompt;
    return prompt.answer;
}

void ScriptedUi::onModal(const QString& className, DialogHandler handler) {
    mOnce[className] << std::move(handler);
}

void ScriptedUi::onEveryModal(const QString& className, DialogHandler handler) {
    mEvery[className] = std::move(handler);
}

QList<DialogRecord> ScriptedUi::dialogsOf(const QString& className) const {
    QList<DialogRecord> found;
    for (const DialogRecord& d : mDialogs)
        if (d.className == className)
            found << d;
    return found;
}

int ScriptedUi::beginProgress(const QString& title, const QString& label, int maximum) {
    ProgressRecord record;
    record.title = title;
    mProgress << record;
    const int index = int(mProgress.size()) - 1;
    // Each progress starts with its first phase recorded, so lastSteps always has an entry for
    // progressStep to overwrite.
    progressPhase(index, label, maximum);
    return index;
}

void ScriptedUi::progressPhase(int record, const QString& label, int maximum) {
    ProgressRecord& r = mProgress[record];
    r.phases << label;
    r.maximums << maximum;
    r.lastSteps << -1;
}

bool ScriptedUi::progressStep(int record, int done) {
    ProgressRecord& r = mProgress[record];
    r.lastSteps.last() = done;
    // The cancel fires once: mCancelAt is cleared on the first match, and r.cancelled keeps this
    // record returning false afterwards.
    if (mCancelAt && r.phases.last().startsWith(mCancelAt->first) && done >= mCancelAt->second) {
        mCancelAt.reset();
        r.cancelled = true;
    }
    return !r.cancelled;
}

ScriptedUi::DialogHandler ScriptedUi::takeHandler(const QString& className) {
    auto once = mOnce.find(className);
    // One-shot handlers are used in registration order before the every-time handler. With
    // neither, the empty handler leaves runModal just rejecting the dialog.
    if (once != mOnce.end() && !once->isEmpty())
        return once->takeFirst();
    return mEvery.value(className);
}

int ScriptedUi::runModal(QDialog& dialog) {
    const QString className = QString::fromLatin1(dialog.metaObject()->className());
    DialogHandler handler = takeHandler(className);
    const qsizetype index = mDialogs.size();
    // The timer looks the record up by index, not by reference, because a nested modal opened by
    // the handler appends to mDialogs.
    mDialogs << DialogRecord{className, dialog.objectName(), {}, {}, bool(handler)};

    // The handler runs from inside exec(): queued before the call, the first
    // loop to pick it up is the dialog's own. A dialog that closes itself while
    // opening returns from exec() first; the flag keeps the handler from
    // running later in some other loop.
    auto live = std::make_shared<bool>(true);
    std::exception_ptr failure;
    QPointer<QDialog> guard(&dialog);
    // Capturing by reference holds because exec() does not return before this lambda has run or
    // been made inert through live.
    QTimer::singleShot(0, &dialog, [&, live, guard] {
        if (!*live || !guard)
            return;
        DialogRecord& record = mDialogs[index];
        record.title = dialog.windowTitle();
        record.labels = visibleLabels(dialog);
        if (handler) {
            try {
                handler(dialog);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        // A dialog still open after its handler, or one with no handler, is rejected so that
        // exec() returns.
        if (guard && guard->isVisible())
            guard->reject();
    });
    const int result = dialog.exec();
    *live = false;
    // The handler's exception is rethrown only after exec() returns, so it never passes through
    // Qt's event loop.
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

void ScriptedUi::answerFile(const QString& path) {
    mFileAnswers << path;
}

void ScriptedUi::answerPrint(bool accepted) {
    mPrintAnswers << accepted;
}

QString ScriptedUi::fileDialog(FileRequest request) {
    request.answer = mFileAnswers.isEmpty() ? QString() : mFileAnswers.takeFirst();
    mFileRequests << request;
    return request.answer;
}

bool ScriptedUi::printSetup(const QString& caption) {
    // With no queued answer, the printer set-up counts as refused.
    const bool accepted = !mPrintAnswers.isEmpty() && mPrintAnswers.takeFirst();
    FileRequest request;
    request.kind = FileRequest::Kind::Print;
    request.caption = caption;
    request.answer = accepted ? QStringLiteral("accepted") : QString();
    mFileRequests << request;
    return accepted;
}

void ScriptedUi::end(int code) {
    mEnded = true;
    mExitCode = code;
    throw ProgramEnded(code);
}

} // namespace ui
