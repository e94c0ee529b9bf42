/*
 * Scans server SQL one character at a time. splitBatch cuts a batch into statements at the ";"
 * found outside quoted text, comments and dollar-quoted bodies, and counts each statement's "?"
 * markers. positionalMarkers turns ":name" variable markers into "?" and lists, in marker order,
 * the variable each marker takes. Both use skipQuoted, so a doubled quote never ends a quoted run.
 * Neither function keeps state between calls.
 */
#include "BatchText.h"

#include <QRegularExpression>

namespace db::odbc {

namespace {

// Index just past a quoted run that starts at i with the quote character q
// (a doubled quote stays inside).
qsizetype skipQuoted(const QString& s, qsizetype i, QChar q) {
    // Scanning begins just after the opening quote, and an unclosed run reaches s.size(). For
    // 'it''s' starting at 0, the pair at 3 and 4 is stepped over and 7 is returned.
    for (++i; i < s.size(); ++i) {
        if (s[i] != q)
            continue;
        if (i + 1 < s.size() && s[i + 1] == q) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return s.size();
}

// A "$tag$" opening at i, or empty when none starts there.
QString dollarTag(const QString& s, qsizetype i) {
    // \G anchors the match at i, so only a tag that starts exactly there counts. Both "$$" and
    // "$body$" match.
    static const QRegularExpression tag(QStringLiteral("\\G\\$[A-Za-z_]?[A-Za-z0-9_]*\\$"));
    const auto m = tag.match(s, i);
    return m.hasMatch() ? m.captured() : QString();
}

void finish(QString text, int parameters, QVector<BatchStatement>& out) {
    text = text.trimmed();
    if (text.isEmpty())
        return;
    static const QRegularExpression firstWord(QStringLiteral("^\\s*(\\w+)"));
    // Text that starts with a comment or a non-word character has no first word, so it is not
    // counted as changing rows.
    const QString word = firstWord.match(text).captured(1).toLower();
    const bool changes = word == QLatin1String("insert") || word == QLatin1String("update") ||
                         word == QLatin1String("delete");
    out.append({text, parameters, changes});
}

// Batch variables are named as host words are: letters, digits, _ @ # $.
bool isVariableChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') ||
           c == QLatin1Char('#') || c == QLatin1Char('$');
}

} // namespace

QVector<BatchStatement> splitBatch(const QString& sql) {
    QVector<BatchStatement> out;
    qsizetype start = 0;
    int parameters = 0;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = skipQuoted(sql, i, c);
        } else if (c == QLatin1Char('-') && sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == QLatin1Char('/') && sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else if (c == QLatin1Char('$') && !dollarTag(sql, i).isEmpty()) {
            const QString tag = dollarTag(sql, i);
            const qsizetype end = sql.indexOf(tag, i + tag.size());
            i = end < 0 ? sql.size() : end + tag.size();
        } else if (c == QLatin1Char('?')) {
            // The count is kept per statement and reset at each ";". For "insert into t values (?,
            // '?'); select 1" the first statement gets 1 and the second gets 0.
            ++parameters;
            ++i;
        } else if (c == QLatin1Char(';')) {
            finish(sql.mid(start, i - start), parameters, out);
            parameters = 0;
            start = ++i;
        } else {
            ++i;
        }
    }
    // The text after the last ";" is a statement too. A trailing ";" leaves only blank text there,
    // which finish drops.
    finish(sql.mid(start), parameters, out);
    return out;
}

QString positionalMarkers(const QString& sql, QStringList* markers) {
    QString out;
    out.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = skipQuoted(sql, i, c);
            out += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('?')) {
            markers->append(QString());
            out += c;
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && isVariableChar(sql[i + 1]) &&
                   !sql[i + 1].isDigit() && (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            // A colon starts a marker only when a non-digit variable character follows it and no
            // colon comes before it, so "::int" and ":1" stay as they are. For "select :a, ?,
            // 'x:y'" the output is "select ?, ?, 'x:y'", and markers gains "a" and then an empty
            // name.
            qsizetype end = i + 1;
            while (end < sql.size() && isVariableChar(sql[end]))
                ++end;
            markers->append(sql.mid(i + 1, end - i - 1));
            out += QLatin1Char('?');
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace db::odbc
