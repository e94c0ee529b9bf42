/*
 * Prompts on a terminal and reads back one line, with echo on or off, and gives the process one
 * shared text stream each for standard output and error. askHidden and ask both go through askOn,
 * which uses standard input when it is a terminal and otherwise opens /dev/tty.
 */
#include "Terminal.h"

#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace terminal {
namespace {

QString askOn(const QString& prompt, bool hidden) {
    const bool onStdin = isatty(STDIN_FILENO);
    // When standard input is not a terminal, /dev/tty is opened read-write so that the prompt and
    // the answer both use the controlling terminal; without one the null text comes back.
    FILE* tty = onStdin ? nullptr : fopen("/dev/tty", "r+");
    if (!onStdin && !tty)
        return QString();
    FILE* in = onStdin ? stdin : tty;
    FILE* out = onStdin ? stderr : tty;
    fputs(prompt.toLocal8Bit().constData(), out);
    fflush(out);
    termios old{};
    tcgetattr(fileno(in), &old);
    if (hidden) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(fileno(in), TCSANOW, &quiet);
    }
    // fgets keeps at most 511 bytes; the rest of a longer line stays unread.
    char line[512] = {};
    const bool ok = fgets(line, sizeof line, in) != nullptr;
    if (hidden) {
        tcsetattr(fileno(in), TCSANOW, &old);
        // The user's own newline was not echoed, so one is written here to end the prompt line.
        fputs("\n", out);
    }
    if (tty)
        fclose(tty);
    return ok ? QString::fromLocal8Bit(line).trimmed() : QString();
}

} // namespace

QString askHidden(const QString& prompt) {
    return askOn(prompt, true);
}

QString ask(const QString& prompt) {
    return askOn(prompt, false);
}

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

} // namespace terminal
