/*
 * Converts number texts: binary digit strings to decimal and back, and the next value of an
 * alphanumeric counter. Each is wrapped in reportErrors, so a failure gives an empty text.
 */
#include "Numbers.h"

#include "core/AppError.h"
#include "core/ErrorReporting.h"
#include "core/VbConvert.h"

namespace General {
namespace {

AppError overflow() {
    return AppError(6, QStringLiteral("Overflow"));
}

bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

// Adds a power of two for each 1, counted from the right, so "101" gives 1 + 4 = 5. Only a 1 at
// distance 64 or more overflows (error 6), so leading zeros never do. Distinct powers below 64
// always fit in quint64.
QString Bin2Num(QString& text) {
    return reportErrors("General.Bin2Num", QString(), [&] {
        text = text.trimmed();
        quint64 sum = 0;
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            if (text.at(i) != QLatin1Char('1'))
                continue;
            const qsizetype power = text.size() - 1 - i;
            if (power >= 64)
                throw overflow();
            sum += quint64(1) << power;
        }
        return QString::number(sum);
    });
}

QString Bin2Num(QString&& text) {
    return Bin2Num(text);
}

QString Num2Bin(const QString& text, int width) {
    return reportErrors("General.Num2Bin", QString(), [&] {
        if (text.isEmpty())
            return QString();
        const qint32 number = vb::CLng(text);
        if (number < 0)
            throw AppError(vberr::InvalidProcedureCall,
                           QStringLiteral("Invalid procedure call or argument"));
        // Zero gives no digits, so the padding alone makes the result. rightJustified never
        // truncates, so ("5", 2) gives "101".
        const QString digits = number == 0 ? QString() : QString::number(number, 2);
        return digits.rightJustified(width, QLatin1Char('0'));
    });
}

QString Sequence(QString& text) {
    return reportErrors("General.Sequence", QString(), [&] {
        if (text.trimmed().isEmpty())
            return QString();
        // Carries leftward. A wrapping character keeps the loop going; any other letter or digit
        // is raised by one and stops it. A leading non-alphanumeric takes the carry just behind
        // it, so " 9" becomes " 10".
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            const char16_t c = text.at(i).unicode();
            if (!isAsciiDigit(c) && !isAsciiLetter(c)) {
                if (i == 0)
                    text.insert(1, QLatin1Char('1'));
                continue;
            }
            if (c != u'9' && c != u'Z' && c != u'z') {
                text[i] = QChar(char16_t(c + 1));
                break;
            }
            const QChar wrapped = c == u'9'   ? QLatin1Char('0')
                                  : c == u'Z' ? QLatin1Char('A')
                                              : QLatin1Char('a');
            text[i] = wrapped;
            if (i == 0)
                text.prepend(c == u'9' ? QLatin1Char('1') : wrapped);
        }
        ui::setBusy(false);
        return text;
    });
}

QString Sequence(QString&& text) {
    return Sequence(text);
}

} // namespace General
