/*
 * Turns a host SQL command into a Plan of Steps for SQLite or PostgreSQL. translate tokenizes the
 * text, strips a BEGIN..END wrapper from compound batches, splits the rest into statements,
 * registers declared variables, and passes each statement to translateOne. translateOne dispatches
 * on the leading words to the query, DML, DDL, comment, grant, declare or set handling, and
 * appends the resulting Steps. One Context carries the catalog, engine, variables and today's date
 * across every statement of a command. describe prints a plan for reading, and
 * normaliseDateLiteral rewrites loosely written date text in ISO form.
 */
#include "Translator.h"

#include "Rewrite.h"
#include "platform/Clock.h"
#include "platform/db/DbError.h"

#include <QDate>
#include <QRegularExpression>

namespace db::dialect {

// Every rejection throws DbError with StatementRejected and never returns. Code after a failed
// check may therefore assume the check passed.
void reject(const QString& what) {
    throw DbError(err::StatementRejected,
                  QStringLiteral("Syntax error or access violation: %1").arg(what));
}

namespace {

// Without a semicolon, "insert into t values (1)" followed on a new line by "update t set ..."
// still splits into two statements. A statement that began with create never splits this way. Nor
// does one whose last token is of, on, before, after or for, so "after" followed by a line break
// and "update" stays joined.
bool startsNewStatement(const Token& t, const Tokens& current) {
    if (!t.lineBreakBefore || current.isEmpty())
        return false;
    if (!t.isWordIn({"insert", "update", "delete"}))
        return false;
    // Trigger bodies and "instead of update" keep their words together.
    return !current.first().isWord("create") &&
           !current.last().isWordIn({"of", "on", "before", "after", "for"});
}

// Statements end at ";" or where a line break is followed by a new insert,
// update or delete.
QVector<Tokens> splitStatements(Tokens&& all) {
    QVector<Tokens> out;
    Tokens current;
    // Tokens are moved out of `all`, which is why it is taken by rvalue. A run such as ";;" adds
    // no empty statement, so every statement returned holds at least one token.
    for (Token& t : all) {
        if (t.isSymbol(";")) {
            if (!current.isEmpty())
                out.append(std::move(current));
            // Reassigning after the move leaves current in a known empty state for the next
            // statement.
            current = Tokens();
            continue;
        }
        if (startsNewStatement(t, current)) {
            out.append(std::move(current));
            current = Tokens();
        }
        current.append(std::move(t));
    }
    if (!current.isEmpty())
        out.append(std::move(current));
    return out;
}

// For "qv . orders" at pos 0 this returns "orders" with pos at 3, so the owner is dropped. For
// a.b.c the last part wins. A trailing dot with nothing after it ends the loop with pos left on
// the dot.
QString nameText(const Tokens& tokens, int& pos) {
    // owner.name or name; returns the bare name
    if (pos >= tokens.size() ||
        !(tokens[pos].is(TokenKind::Word) || tokens[pos].is(TokenKind::QuotedName)))
        reject(QStringLiteral("a table name is missing"));
    QString name = tokens[pos++].text;
    while (pos + 1 < tokens.size() && tokens[pos].isSymbol(".")) {
        name = tokens[pos + 1].text;
        pos += 2;
    }
    return name;
}

Step statementStep(Tokens tokens, bool query) {
    Step s;
    s.sql = render(tokens);
    s.isQuery = query;
    return s;
}

// st is never empty, because splitStatements only emits statements that hold tokens, so first() is
// always valid here.
void translateOne(const Tokens& st, Context& ctx, std::vector<Step>& steps) {
    const Token& first = st.first();
    if (first.isWordIn({"select", "with"}) || first.is(TokenKind::Group)) {
        QStringList into;
        Tokens q = translateQuery(st, ctx, &into);
        // Without INTO the step is a row-returning query. With INTO it becomes SelectInto, whose
        // result fills the listed variables instead of being returned.
        Step s = statementStep(q, into.isEmpty());
        if (!into.isEmpty()) {
            s.kind = Step::Kind::SelectInto;
            s.into = into;
        }
        steps.push_back(s);
        return;
    }
    if (first.isWordIn({"insert", "update", "delete"})) {
        // DML shares the expression and table rewrites of queries.
        QString target;
        Step s = statementStep(translateDml(st, ctx, &target), false);
        s.table = target;
        s.changesRows = true;
        steps.push_back(s);
        return;
    }
    if (first.isWord("create")) {
        if (st.size() > 1 && st[1].isWord("table")) {
            for (Step& s : translateCreateTable(st, ctx))
                steps.push_back(std::move(s));
            return;
        }
        if (st.size() > 2 &&
            (st[1].isWord("index") || (st[1].isWord("unique") && st[2].isWord("index")))) {
            for (Step& s : translateCreateIndex(st, ctx))
                steps.push_back(std::move(s));
            return;
        }
        // reject does not return, so an unsupported CREATE never falls through to the checks
        // below.
        reject(QStringLiteral("only CREATE TABLE and CREATE INDEX are supported, not CREATE %1")
                   .arg(st.size() > 1 ? st[1].text : QString()));
    }
    if (first.isWord("drop")) {
        if (st.size() < 3 || !st[1].isWord("table"))
            reject(QStringLiteral("only DROP TABLE is supported"));
        int pos = 2;
        bool ifExists = false;
        if (pos + 1 < st.size() && st[pos].isWord("if") && st[pos + 1].isWord("exists")) {
            ifExists = true;
            pos += 2;
        }
        const QString table = nameText(st, pos);
        // Any text after the name, e.g. "drop table t cascade", is rejected rather than ignored.
        if (pos != st.size())
            reject(QStringLiteral("unexpected text after DROP TABLE %1").arg(table));
        Step s;
        s.sql = QStringLiteral("DROP TABLE %1%2")
                    .arg(ifExists ? QStringLiteral("IF EXISTS ") : QString(),
                         render(ownTable(ctx, table)));
        s.isDdl = true;
        s.dropsTable = true;
        s.table = table;
        steps.push_back(s);
        return;
    }
    if (first.isWord("comment")) {
        // comment on table NAME is "text"
        if (st.size() < 6 || !st[1].isWord("on") || !st[2].isWord("table"))
            reject(QStringLiteral("only COMMENT ON TABLE is supported"));
        int pos = 3;
        const QString table = nameText(st, pos);
        // pos + 2 == size demands exactly IS and one value token after the name. The word null as
        // that value clears the comment, which is stored as empty text.
        if (pos + 2 != st.size() || !st[pos].isWord("is"))
            reject(QStringLiteral("COMMENT ON TABLE %1 needs IS and one text").arg(table));
        const Token& text = st[pos + 1];
        Step s;
        s.kind = Step::Kind::Comment;
        s.table = table;
        s.text = text.isWord("null") ? QString() : text.text;
        s.isDdl = true;
        // On SQLite the step stays a Comment for the caller to handle. On PostgreSQL it becomes a
        // plain statement with the text re-quoted as a string literal.
        if (ctx.postgres()) {
            // The server keeps comments itself.
            s.kind = Step::Kind::Statement;
            s.sql = QStringLiteral("COMMENT ON TABLE %1 IS %2")
                        .arg(render(ownTable(ctx, table)), text.isWord("null")
                                                               ? QStringLiteral("NULL")
                                                               : render({makeString(text.text)}));
        }
        steps.push_back(s);
        return;
    }
    if (first.isWord("grant")) {
        // Privileges are the words before the first ON, lower-cased; commas are skipped because
        // they are not words. The check rejects a missing ON and an ON with nothing after it. For
        // "grant select, insert on t to bob", text is "select, insert" and grantee is "bob".
        int on = 1;
        while (on < st.size() && !st[on].isWord("on"))
            ++on;
        if (on >= st.size() - 1)
            reject(QStringLiteral("GRANT needs ON and a table"));
        QStringList privileges;
        for (int i = 1; i < on; ++i)
            if (st[i].is(TokenKind::Word))
                privileges << st[i].text.toLower();
        int pos = on + 1;
        const QString table = nameText(st, pos);
        if (pos + 2 != st.size() || !st[pos].isWord("to"))
            reject(QStringLiteral("GRANT on %1 needs TO and one grantee").arg(table));
        Step s;
        s.kind = Step::Kind::Grant;
        s.table = table;
        s.text = privileges.join(QStringLiteral(", "));
        s.grantee = st[pos + 1].text;
        s.isDdl = true;
        if (ctx.postgres()) {
            // Host users are the server's roles, named in lower case.
            s.kind = Step::Kind::Statement;
            // The grantee public maps to the keyword PUBLIC rather than to a quoted role name.
            const bool everyone =
                s.grantee.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0;
            s.sql = QStringLiteral("GRANT %1 ON %2 TO %3")
                        .arg(s.text.toUpper(), render(ownTable(ctx, table)),
                             everyone ? QStringLiteral("PUBLIC")
                                      : render({engineName(ctx, s.grantee)}));
        }
        steps.push_back(s);
        return;
    }
    if (first.isWord("declare")) {
        // Only the variable name is kept; the type tokens after it are checked to exist but are
        // not used. The insert repeats translate's pre-pass, and the set makes that harmless.
        if (st.size() < 3 || !st[1].is(TokenKind::Word))
            reject(QStringLiteral("DECLARE needs a variable name and a type"));
        Step s;
        s.kind = Step::Kind::Declare;
        s.variable = st[1].text.toLower();
        ctx.variables.insert(s.variable);
        steps.push_back(s);
        return;
    }
    // "set v = expr" for a declared v becomes "SELECT expr", translated as a query whose one value
    // lands in v. A SET on anything else reaches the final reject.
    if (first.isWord("set") && st.size() >= 4 && st[1].is(TokenKind::Word) &&
        ctx.isVariable(st[1].text) && st[2].isSymbol("=")) {
        Tokens select{makeWord(QStringLiteral("SELECT"))};
        select += st.mid(3);
        Step s;
        s.kind = Step::Kind::SelectInto;
        s.into = QStringList{st[1].text.toLower()};
        s.sql = render(translateQuery(select, ctx));
        steps.push_back(s);
        return;
    }
    reject(QStringLiteral("the statement \"%1\" is not supported").arg(render(st).left(60)));
}

bool isCompound(const Tokens& all) {
    // "begin transaction", "begin tran" and "begin work" are not batches. A lone BEGIN is not one
    // either, since two tokens are required.
    return all.size() >= 2 && all.first().isWord("begin") &&
           !all[1].isWordIn({"transaction", "tran", "work"});
}

} // namespace

Plan translate(const QString& sql, Catalog* catalog, Engine engine) {
    Tokens all = tokenize(sql);
    dropTrailingCommas(all);
    Plan plan;
    Context ctx;
    ctx.catalog = catalog;
    ctx.engine = engine;
    // Reading the clock once gives every statement of the command the same today literal.
    ctx.today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    if (isCompound(all)) {
        plan.compound = true;
        all.removeFirst();
        // Semicolons after END are dropped before END is looked for, so "... end;" is accepted.
        // Semicolons inside the batch are left for splitStatements.
        while (!all.isEmpty() && all.last().isSymbol(";"))
            all.removeLast();
        if (all.isEmpty() || !all.last().isWord("end"))
            reject(QStringLiteral("a BEGIN batch must end with END"));
        all.removeLast();
    }
    const QVector<Tokens> statements = splitStatements(std::move(all));
    if (statements.isEmpty())
        reject(QStringLiteral("the command holds no statement"));
    // Declarations come first in a batch, but variables may be named anywhere.
    for (const Tokens& st : statements)
        if (st.size() >= 2 && st.first().isWord("declare") && st[1].is(TokenKind::Word))
            ctx.variables.insert(st[1].text.toLower());
    for (const Tokens& st : statements)
        translateOne(st, ctx, plan.steps);
    return plan;
}

// Yields one line per step. Steps the caller handles itself appear as "--" lines, so the result
// reads as an SQL script.
QString describe(const Plan& plan) {
    QStringList lines;
    for (const Step& s : plan.steps) {
        switch (s.kind) {
        case Step::Kind::Statement:
            lines << s.sql + QLatin1Char(';');
            break;
        case Step::Kind::SelectInto:
            lines
                << QStringLiteral("%1;  -- into %2").arg(s.sql, s.into.join(QStringLiteral(", ")));
            break;
        case Step::Kind::Declare:
            lines << QStringLiteral("-- declare %1").arg(s.variable);
            break;
        case Step::Kind::Comment:
            lines << QStringLiteral("-- comment on %1: %2").arg(s.table, s.text);
            break;
        case Step::Kind::Grant:
            lines << QStringLiteral("-- grant %1 on %2 to %3").arg(s.text, s.table, s.grantee);
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString normaliseDateLiteral(const QString& text) {
    // The pattern accepts a four-digit year, any separator that is not a letter or digit, a month
    // as a number or a 3 to 9 letter name, and a day. An optional time follows: hours, two-digit
    // minutes, optional seconds and up to six fraction digits.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})[^\\dA-Za-z](\\d{1,2}|[A-Za-z]{3,9})[^\\dA-Za-z](\\d{1,2})"
                       "(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(\\.\\d{1,6})?)?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return QString();
    // toInt gives 0 for a month name, which triggers the lookup on its first three letters. An
    // unknown name, or a numeric month of 00, stays 0, and QDate then reports the date invalid.
    int month = m.captured(2).toInt();
    if (month == 0) {
        static const char* names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
        const QString word = m.captured(2).left(3).toLower();
        for (int i = 0; i < 12; ++i)
            if (word == QLatin1String(names[i]))
                month = i + 1;
    }
    const QDate d(m.captured(1).toInt(), month, m.captured(3).toInt());
    // Impossible days, such as the 31st of a 30-day month, yield an empty result just like
    // unmatched text.
    if (!d.isValid())
        return QString();
    QString out = d.toString(QStringLiteral("yyyy-MM-dd"));
    // The hour is zero-padded to two digits, the minutes are kept as written, and missing seconds
    // become 00. A fraction is appended verbatim with its dot, so "yyyy/Mon/d h:mm" gives
    // "yyyy-MM-dd hh:mm:00".
    if (m.capturedLength(4) > 0) {
        out += QStringLiteral(" %1:%2:%3")
                   .arg(m.captured(4).toInt(), 2, 10, QLatin1Char('0'))
                   .arg(m.captured(5))
                   .arg(m.capturedLength(6) > 0 ? m.captured(6) : QStringLiteral("00"));
        out += m.captured(7);
    }
    return out;
}

} // namespace db::dialect
