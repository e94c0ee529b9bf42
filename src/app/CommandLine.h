#pragma once

#include <QString>
#include <QStringList>

// The program's command line, matched as one text, case-blind, by substring:
// "-k" anywhere shows the maintenance entries; "-l" is followed by a
// connection text that replaces the configured one.
struct CommandLine {
    QString text;             // the whole line as given
    bool maintenance = false; // "-k" occurs
    bool hasLogin = false;    // "-l" occurs
    QString loginText;        // the text after "-l": lower case, trimmed

    static CommandLine parse(const QString& text);
    // The arguments after the program name, joined by blanks.
    static CommandLine fromArguments(const QStringList& arguments);
};
