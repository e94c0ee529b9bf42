#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>

class QDialog;
class QObject;
class QPrinter;
class QWidget;

// Everything the screens ask of the windowing system that a test must be able
// to answer or observe: message boxes, modal screens, common dialogs, pauses,
// the busy pointer, shell opens, the clipboard and ending the program. Screens
// call these functions and never QMessageBox, QFileDialog or exit() directly;
// while a ui::ScriptedUi is installed, every call is answered from its script
// and recorded instead of reaching the user (see ScriptedUi.h).
namespace ui {

enum class Icon { None, Error, Warning, Question, Information };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

// The buttons of a set, left to right.
QList<Answer> answersOf(Buttons buttons);
QString toString(Icon icon);
QString toString(Buttons buttons);
QString toString(Answer answer);

// The title a message box gets when none is given: the program's name.
QString programTitle();

// Shows a modal message box and returns the button pressed. defaultButton must
// be one of the buttons; without it the first one is the default. Escape (or
// the close box) answers Cancel, No or the only button, as the set allows.
Answer msgBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString& title = {}, std::optional<Answer> defaultButton = {});

// Shows a dialog modally (exec) and returns its result code.
int execModal(QDialog& dialog);

// Waits ms milliseconds while the windows repaint but take no input.
void pause(int ms);
// Lets pending window messages run (repaint, timers, queued signals).
void doEvents();

// Runs work off the window's thread, then done on context's thread with what
// work threw (null when it succeeded); done is dropped when context is gone
// by then. Under a script the work runs at once unless the script lets it
// run in the background.
void runInBackground(QObject* context, std::function<void()> work,
                     std::function<void(std::exception_ptr)> done);

// The hourglass pointer, as one program-wide switch: setBusy(true) shows it,
// setBusy(false) restores the normal pointer, however often either was called.
void setBusy(bool busy);
bool isBusy();

// Shows the hourglass while it lives; restores the normal pointer when it ends.
class BusyPointer {
public:
    BusyPointer() { setBusy(true); }
    ~BusyPointer() { setBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// Common dialogs; an empty result means the user cancelled.
QString getOpenFileName(const QString& caption, const QString& dir = {},
                        const QString& filter = {});
// A name typed without an extension gets defaultSuffix ("csv") when one is
// given; the dialog asks before an existing file is overwritten.
QString getSaveFileName(const QString& caption, const QString& dir = {}, const QString& filter = {},
                        const QString& defaultSuffix = {});
QString getExistingDirectory(const QString& caption, const QString& dir = {});
// Printer set-up; true when the user accepted (printer then holds the choice).
bool printSetup(QPrinter& printer, const QString& caption = {});

// The shell's "Open" of a document, folder or web address. False when nothing
// could open it.
bool shellOpen(const QString& target);
// Starts another program without waiting for it. False when it cannot start.
bool startProgram(const QString& program, const QStringList& arguments);

void setClipboardText(const QString& text);
QString clipboardText();

// Thrown by endProgram while a script is installed, so that a test sees the
// program end without its own process ending; nothing may catch it but the
// test (handlers pass it on).
class ProgramEnded : public std::exception {
public:
    explicit ProgramEnded(int code) : mCode(code) {}
    int code() const { return mCode; }
    const char* what() const noexcept override { return "the program ended"; }

private:
    int mCode;
};

// Ends the program at once: no window is asked whether it may close. Cleanup
// steps registered with atProgramEnd run first (closing the connection).
[[noreturn]] void endProgram(int code = 0);
void atProgramEnd(std::function<void()> cleanup);

} // namespace ui
