#pragma once

#include <QString>

class QTextStream;

// Questions asked on the terminal by the command-line tools.
namespace terminal {

// Asks on the terminal without echoing what is typed: on standard input when
// it is the terminal, else on /dev/tty (standard input may carry other data).
// The line without its end and surrounding blanks; a null text when there is
// no terminal or the input ended.
QString askHidden(const QString& prompt);

// Asks on the terminal with echo, the same way.
QString ask(const QString& prompt);

// The tools' standard output and error as text streams (one each for the
// process, so that what is written through them keeps its order).
QTextStream& out();
QTextStream& err();

} // namespace terminal
