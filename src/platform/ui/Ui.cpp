/*
 * Implements the ui functions that stand between the screens and the windowing system. Most of
 * them first ask ScriptedUi::current() and, while a script is installed, hand the request to it
 * instead of showing anything; otherwise they show the Qt dialog, parented to the active modal
 * widget or window. Message boxes translate Buttons, Answer and Icon into QMessageBox values, and
 * each question shows the normal pointer through NormalPointerWhileAsking, which restores the
 * hourglass afterwards. The busy state is one global flag paired with at most one override cursor,
 * and endProgram runs the atProgramEnd cleanups in reverse before the process exits.
 */
#include "Ui.h"

#include "ScriptedUi.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace ui {
namespace {

// A flag rather than a count: setBusy pushes at most one override cursor, so one restore always
// undoes it.
bool gBusy = false;

// A function-local static, so the list is built on first use whenever atProgramEnd is first
// called.
std::vector<std::function<void()>>& cleanups() {
    static std::vector<std::function<void()>> list;
    return list;
}

// The hourglass belongs to database work, not to a question: while the user
// is asked something the normal pointer shows, and the hourglass returns after.
class NormalPointerWhileAsking {
public:
    // Records the state and then clears it; the destructor turns the hourglass back on only if it
    // was on, so a question asked while not busy leaves the normal pointer.
    NormalPointerWhileAsking() : mWasBusy(isBusy()) { setBusy(false); }
    ~NormalPointerWhileAsking() {
        if (mWasBusy)
            setBusy(true);
    }

private:
    bool mWasBusy;
};

QWidget* dialogParent() {
    // The open modal widget comes first, so that a box asked from inside a dialog belongs to that
    // dialog.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QMessageBox::StandardButton standardButton(Answer a) {
    switch (a) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Retry:
        return QMessageBox::Retry;
    case Answer::Abort:
        return QMessageBox::Abort;
    case Answer::Ignore:
        return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(Icon icon) {
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

Answer showMessageBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
                      Answer defaultButton) {
    // Built with NoButton, so that only the buttons of the set are added, in left-to-right order.
    QMessageBox box(messageIcon(icon), title, text, QMessageBox::NoButton, dialogParent());
    const QList<Answer> answers = answersOf(buttons);
    for (Answer a : answers)
        box.addButton(standardButton(a));
    box.setDefaultButton(standardButton(defaultButton));
    // Escape answers as the close box of the original did: Cancel or No where
    // the set has one, the only button of a single-button box, else nothing.
    if (answers.contains(Answer::Cancel))
        box.setEscapeButton(standardButton(Answer::Cancel));
    else if (answers.size() == 1)
        box.setEscapeButton(standardButton(answers.first()));
    // Declared just before exec, so the pointer is normal only while the box waits for an answer.
    NormalPointerWhileAsking normal;
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (Answer a : answers)
        if (clicked == box.button(standardButton(a)))
            return a;
    // Reached when no button of the set was clicked, for instance when the box closed without an
    // escape button. The answer is then Cancel where the set has it, else its first button: Yes
    // for YesNo.
    return answers.contains(Answer::Cancel) ? Answer::Cancel : answers.first();
}

// The extension of a filter that names one kind of file ("Workbooks (*.xlsx)"
// gives "xlsx"); empty for "All Files (*)" and filters of several kinds.
QString suffixOfFilter(const QString& filter) {
    // Matches only a filter that ends in a single "(*.ext)": "Workbooks (*.xlsx)" gives xlsx,
    // while "Text (*.txt *.csv)" and "All Files (*)" give nothing.
    static const QRegularExpression one(QStringLiteral("\\(\\*\\.(\\w+)\\)\\s*$"));
    const QRegularExpressionMatch m = one.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

QList<Answer> answersOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return {Answer::Ok};
    case Buttons::OkCancel:
        return {Answer::Ok, Answer::Cancel};
    case Buttons::YesNo:
        return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel:
        return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::RetryCancel:
        return {Answer::Retry, Answer::Cancel};
    case Buttons::AbortRetryIgnore:
        return {Answer::Abort, Answer::Retry, Answer::Ignore};
    }
    return {Answer::Ok};
}

QString toString(Icon icon) {
    switch (icon) {
    case Icon::None:
        return QStringLiteral("None");
    case Icon::Error:
        return QStringLiteral("Error");
    case Icon::Warning:
        return QStringLiteral("Warning");
    case Icon::Question:
        return QStringLiteral("Question");
    case Icon::Information:
        return QStringLiteral("Information");
    }
    return {};
}

QString toString(Buttons buttons) {
    QStringList names;
    // Joins the button names in order, so YesNoCancel gives "Yes+No+Cancel".
    for (Answer a : answersOf(buttons))
        names << toString(a);
    return names.join(QLatin1Char('+'));
}

QString toString(Answer answer) {
    switch (answer) {
    case Answer::Ok:
        return QStringLiteral("OK");
    case Answer::Cancel:
        return QStringLiteral("Cancel");
    case Answer::Yes:
        return QStringLiteral("Yes");
    case Answer::No:
        return QStringLiteral("No");
    case Answer::Retry:
        return QStringLiteral("Retry");
    case Answer::Abort:
        return QStringLiteral("Abort");
    case Answer::Ignore:
        return QStringLiteral("Ignore");
    }
    return {};
}

QString programTitle() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
              std::optional<Answer> defaultButton) {
    const QList<Answer> answers = answersOf(buttons);
    // A default that is not in the set is ignored: OkCancel asked with Yes as the default makes Ok
    // the default.
    const Answer def =
        defaultButton && answers.contains(*defaultButton) ? *defaultButton : answers.first();
    const QString shownTitle = title.isEmpty() ? programTitle() : title;
    if (ScriptedUi* script = ScriptedUi::current())
        return script->showPrompt(Prompt{text, shownTitle, icon, buttons, def, def});
    return showMessageBox(text, buttons, icon, shownTitle, def);
}

int execModal(QDialog& dialog) {
    // Declared before the script check, so the pointer is normal on both paths.
    NormalPointerWhileAsking normal;
    if (ScriptedUi* script = ScriptedUi::current())
        return script->runModal(dialog);
    return dialog.exec();
}

void pause(int ms) {
    if (ScriptedUi* script = ScriptedUi::current()) {
        script->recordPause(ms);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    // Each pass runs pending events (not user input) for at most the time that is left, then
    // sleeps 5 ms so that the loop does not spin; with ms of 0 or less it returns at once.
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents,
                                        int(ms - timer.elapsed()));
        QThread::msleep(5);
    }
}

void runInBackground(QObject* context, std::function<void()> work,
                     std::function<void(std::exception_ptr)> done) {
    // Shared between the work, which runs on the new thread, and done, which reads it after
    // finished, so both see the same exception.
    auto failure = std::make_shared<std::exception_ptr>();
    auto run = [work = std::move(work), failure] {
        try {
            work();
        } catch (...) {
            *failure = std::current_exception();
        }
    };
    ScriptedUi* script = ScriptedUi::current();
    if (script && !script->backgroundWorkRuns()) {
        run();
        done(*failure);
        return;
    }
    QThread* thread = QThread::create(std::move(run));
    // With context as the receiver, done runs on context's thread, and the connection is dropped
    // if context is destroyed first.
    QObject::connect(thread, &QThread::finished, context,
                     [done = std::move(done), failure] { done(*failure); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // A program that ends while the work runs waits for it, so that the work
    // never outlives the objects it reads.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, thread, [thread] { thread->wait(); });
    thread->start();
}

void doEvents() {
    QCoreApplication::processEvents();
}

void setBusy(bool busy) {
    // A repeated value changes nothing, so the override cursor stack never holds more than the one
    // pushed here.
    if (busy == gBusy)
        return;
    gBusy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

bool isBusy() {
    return gBusy;
}

QString getOpenFileName(const QString& caption, const QString& dir, const QString& filter) {
    if (ScriptedUi* script = ScriptedUi::current())
        return script->fileDialog({FileRequest::Kind::Open, caption, dir, filter, {}});
    NormalPointerWhileAsking normal;
    return QFileDialog::getOpenFileName(dialogParent(), caption, dir, filter);
}

QString getSaveFileName(const QString& caption, const QString& dir, const QString& filter,
                        const QString& defaultSuffix) {
    QString path;
    QString suffix = defaultSuffix;
    if (ScriptedUi* script = ScriptedUi::current()) {
        path = script->fileDialog({FileRequest::Kind::Save, caption, dir, filter, {}});
    } else {
        NormalPointerWhileAsking normal;
        QFileDialog dialog(dialogParent(), caption, dir, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultSuffix);
        // A name typed without an extension takes the one of the kind of file chosen.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&](const QString& chosen) {
                             const QString own = suffixOfFilter(chosen);
                             // A filter naming no single extension falls back to defaultSuffix:
                             // "All Files (*)" with defaultSuffix csv keeps csv.
                             suffix = own.isEmpty() ? defaultSuffix : own;
                             dialog.setDefaultSuffix(suffix);
                         });
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    // Applied on the scripted path too: "report" with suffix csv becomes "report.csv", while
    // "report.txt" is left as it is.
    if (!path.isEmpty() && !suffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    return path;
}

QString getExistingDirectory(const QString& caption, const QString& dir) {
    if (ScriptedUi* script = ScriptedUi::current())
        return script->fileDialog({FileRequest::Kind::Folder, caption, dir, {}, {}});
    NormalPointerWhileAsking normal;
    return QFileDialog::getExistingDirectory(dialogParent(), caption, dir);
}

bool printSetup(QPrinter& printer, const QString& caption) {
    if (ScriptedUi* script = ScriptedUi::current())
        return script->printSetup(caption);
    NormalPointerWhileAsking normal;
    QPrintDialog dialog(&printer, dialogParent());
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    return dialog.exec() == QDialog::Accepted;
}

bool shellOpen(const QString& target) {
    if (ScriptedUi* script = ScriptedUi::current()) {
        script->recordShellOpen(target);
        return true;
    }
    // AssumeLocalFile makes a plain path a local file URL, while a web address keeps its scheme.
    const QUrl url = QUrl::fromUserInput(target, QString(), QUrl::AssumeLocalFile);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool startProgram(const QString& program, const QStringList& arguments) {
    if (ScriptedUi* script = ScriptedUi::current()) {
        script->recordStart(program, arguments);
        return true;
    }
    return QProcess::startDetached(program, arguments);
}

void setClipboardText(const QString& text) {
    if (ScriptedUi* script = ScriptedUi::current()) {
        script->setClipboard(text);
        return;
    }
    QGuiApplication::clipboard()->setText(text);
}

QString clipboardText() {
    if (ScriptedUi* script = ScriptedUi::current())
        return script->clipboard();
    return QGuiApplication::clipboard()->text();
}

void atProgramEnd(std::function<void()> cleanup) {
    cleanups().push_back(std::move(cleanup));
}

void endProgram(int code) {
    if (ScriptedUi* script = ScriptedUi::current())
        script->end(code);
    // Runs the cleanups newest first; an exception in one is swallowed so the ones after it still
    // run.
    for (auto it = cleanups().rbegin(); it != cleanups().rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
        }
    }
    // std::_Exit does not flush stdio buffers, so output that is still buffered is written here.
    std::fflush(stdout);
    std::fflush(stderr);
    // No window is asked, no destructor runs: the program stops here.
    std::_Exit(code);
}

} // namespace ui
