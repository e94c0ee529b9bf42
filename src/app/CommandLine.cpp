#include "CommandLine.h"

CommandLine CommandLine::parse(const QString& text) {
    CommandLine c;
    c.text = text;
    c.maintenance = text.contains(QLatin1String("-k"), Qt::CaseInsensitive);
    QString line = text;
    line.remove(QLatin1Char('"'));
    const qsizetype at = line.indexOf(QLatin1String("-l"), 0, Qt::CaseInsensitive);
    c.hasLogin = at >= 0;
    if (c.hasLogin) {
        // The switch and the one separator after it are skipped; the text runs
        // to the next switch or the end of the line.
        const qsizetype start = at + 3;
        if (start < line.size()) {
            const qsizetype end = line.indexOf(QLatin1Char('-'), start);
            c.loginText = line.mid(start, end < 0 ? -1 : end - start).toLower().trimmed();
        }
    }
    return c;
}

CommandLine CommandLine::fromArguments(const QStringList& arguments) {
    return parse(arguments.join(QLatin1Char(' ')));
}
