// Queries and data changes: FROM lists, owner names, select-list aliases and
// the target tables of insert, update and delete.

#include "Rewrite.h"

#include <algorithm>

namespace db::dialect {
namespace {

// A word from this list after a table name ends the table reference and is never taken as its
// alias. So orders where ... gets no alias, while orders o does.
bool isReservedAfterTable(const Token& t) {
    return t.isWordIn({"on",        "where", "group", "having", "order",  "union",  "except",
                       "intersect", "left",  "right", "full",   "inner",  "outer",  "cross",
                       "natural",   "join",  "key",   "set",    "values", "select", "from",
                       "with",      "limit", "into",  "using"});
}

// These are the words that may precede JOIN. readFromItem also ends an ON or USING condition at
// the first of them.
bool isJoinWord(const Token& t) {
    return t.isWordIn(
        {"left", "right", "full", "inner", "outer", "cross", "natural", "join", "key"});
}

bool isNamePart(const Token& t) {
    return t.is(TokenKind::Word) || t.is(TokenKind::QuotedName);
}

// Aliases are always emitted as quoted names, so the engine keeps their spelling.
Token nameToken(const QString& text) {
    return makeQuotedName(text);
}

// A system table stands for an engine query, read once.
Tokens derivedTable(const Tokens& query, const QString& correlation) {
    Tokens t = query;
    // The correlation name is appended as a bare word, as in (SELECT ...) AS syscolumns.
    t << makeWord(QStringLiteral("AS")) << makeWord(correlation);
    return t;
}

// The host's catalog of columns, over every table and view; a segregate's view
// "OWNER.table" is listed as table of that owner. Names compare without regard
// to case, as the host's do.
const char* kSysColumns =
    "SELECT CASE WHEN instr(m.name, '.') > 0 THEN substr(m.name, 1, instr(m.name, '.') - 1) "
    "ELSE 'qv' END AS creator, "
    "CASE WHEN instr(m.name, '.') > 0 THEN substr(m.name, instr(m.name, '.') + 1) "
    "ELSE m.name END COLLATE NOCASE AS tname, "
    "p.name COLLATE NOCASE AS cname, p.type AS coltype, p.cid + 1 AS colno, "
    "CASE p.\"notnull\" WHEN 0 THEN 'Y' ELSE 'N' END AS nulls, "
    "CASE p.pk WHEN 0 THEN 'N' ELSE 'Y' END AS in_primary_key "
    "FROM sqlite_schema AS m JOIN pragma_table_info(m.name) AS p "
    "WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
    "AND m.name NOT LIKE 'sys\\_%' ESCAPE '\\'";

// Lists tables and views as BASE or VIEW, all with creator qv. Internal names starting with
// sqlite_ or sys_ are left out.
const char* kSysTables =
    "SELECT name COLLATE NOCASE AS table_name, CASE type WHEN 'view' THEN 'VIEW' ELSE 'BASE' END "
    "AS table_type, 'qv' AS creator FROM sqlite_schema WHERE type IN ('table', 'view') "
    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE 'sys\\_%' ESCAPE '\\'";

// The host's catalog of indexes, by index and table name.
const char* kSysIndexes =
    "SELECT name COLLATE NOCASE AS iname, tbl_name COLLATE NOCASE AS tname, 'qv' AS creator, "
    "'qv' AS icreator FROM sqlite_schema WHERE type = 'index' "
    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";

// The same catalogues on PostgreSQL: owners are schemas, the system manager's
// is qv, a segregate's is its name in lower case.
const char* kPgSysColumns =
    "SELECT CASE n.nspname WHEN 'qv' THEN 'qv' ELSE upper(n.nspname) END AS creator, "
    "CAST(c.relname AS citext) AS tname, CAST(a.attname AS citext) AS cname, "
    "format_type(a.atttypid, a.atttypmod) AS coltype, CAST(a.attnum AS int) AS colno, "
    "CASE WHEN a.attnotnull THEN 'N' ELSE 'Y' END AS nulls, "
    "CASE WHEN EXISTS (SELECT 1 FROM pg_index AS x WHERE x.indrelid = c.oid AND x.indisprimary "
    "AND a.attnum = ANY (x.indkey)) THEN 'Y' ELSE 'N' END AS in_primary_key "
    "FROM pg_class AS c JOIN pg_namespace AS n ON n.oid = c.relnamespace "
    "JOIN pg_attribute AS a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
    "WHERE c.relkind IN ('r', 'v') AND n.nspname NOT IN ('pg_catalog', 'information_schema', "
    "'public', 'pg_toast')";

// Lists tables (relkind r) and views (relkind v) of every schema except public and the system
// schemas. The schema name gives the creator by the same rule as kPgSysColumns.
const char* kPgSysTables =
    "SELECT CAST(c.relname AS citext) AS table_name, CASE c.relkind WHEN 'v' THEN 'VIEW' "
    "ELSE 'BASE' END AS table_type, CASE n.nspname WHEN 'qv' THEN 'qv' ELSE upper(n.nspname) END "
    "AS creator FROM pg_class AS c JOIN pg_namespace AS n ON n.oid = c.relnamespace "
    "WHERE c.relkind IN ('r', 'v') AND n.nspname NOT IN ('pg_catalog', 'information_schema', "
    "'public', 'pg_toast')";

// The same owner rule gives both creator and icreator. Names are cast to citext so that they
// compare without regard to case.
const char* kPgSysIndexes =
    "SELECT CAST(indexname AS citext) AS iname, CAST(tablename AS citext) AS tname, "
    "CASE schemaname WHEN 'qv' THEN 'qv' ELSE upper(schemaname) END AS creator, "
    "CASE schemaname WHEN 'qv' THEN 'qv' ELSE upper(schemaname) END AS icreator "
    "FROM pg_indexes WHERE schemaname NOT IN ('pg_catalog', 'information_schema', 'pg_toast')";

// One join after the first table of a FROM item. It holds the upper-cased join words ending with
// JOIN, the joined table, and the ON or USING condition as written, which is rewritten only when
// rendered.
struct JoinPart {
    Tokens joinWords;
    TableRef ref;
    Tokens condition;
    bool hasCondition = false;
    bool usingClause = false;
};

// One comma-separated entry of a FROM list. names holds the lower-case correlation of the first
// table and of each joined table, and is used to find an earlier entry for the same table.
struct FromItem {
    TableRef first;
    QVector<JoinPart> joins;
    QStringList names; // correlation names, lower case
};

// Reads the first table, then repeated [join words] JOIN table [ON or USING condition]. A word
// before JOIN that is not a join word is rejected, as is KEY as the first join word. A condition
// runs to the next join word, so ON a = b LEFT JOIN ... ends before LEFT.
FromItem readFromItem(const Tokens& item, Context& ctx) {
    FromItem f;
    int pos = 0;
    f.first = readTableRef(item, pos, ctx, true);
    f.names << f.first.correlation.toLower();
    while (pos < item.size()) {
        JoinPart j;
        while (pos < item.size() && !item[pos].isWord("join")) {
            if (!isJoinWord(item[pos]))
                reject(QStringLiteral("unexpected \"%1\" in the FROM list")
                           .arg(render({item[pos]}).left(40)));
            j.joinWords << makeWord(item[pos].text.toUpper());
            ++pos;
        }
        if (pos >= item.size())
            reject(QStringLiteral("JOIN without a table in the FROM list"));
        if (!j.joinWords.isEmpty() && j.joinWords.first().isWord("key"))
            reject(QStringLiteral("KEY JOIN is not supported; name the join condition with ON"));
        j.joinWords << makeWord(QStringLiteral("JOIN"));
        ++pos;
        j.ref = readTableRef(item, pos, ctx, true);
        f.names << j.ref.correlation.toLower();
        if (pos < item.size() && item[pos].isWordIn({"on", "using"})) {
            j.hasCondition = true;
            j.usingClause = item[pos].isWord("using");
            ++pos;
            while (pos < item.size() && !isJoinWord(item[pos]))
                j.condition << item[pos++];
        }
        f.joins << j;
    }
    return f;
}

// A table named twice in one FROM list stands for one table: the joins of the
// second mention are joined onto the first.
Tokens translateFromList(const Tokens& from, Context& ctx, Scope& scope) {
    QVector<FromItem> items;
    // For example, in FROM a JOIN b ON ..., b JOIN c ON ..., the second entry starts with b,
    // already named by the first entry. Its join to c is appended to the first entry, and the
    // comma disappears.
    for (const Tokens& part : splitCommas(from)) {
        if (part.isEmpty())
            continue; // a trailing comma before WHERE
        FromItem item = readFromItem(part, ctx);
        const QString key = item.first.correlation.toLower();
        FromItem* earlier = nullptr;
        // When several earlier entries name the table, the last of them receives the joins.
        for (FromItem& e : items)
            if (e.names.contains(key))
                earlier = &e;
        if (earlier) {
            earlier->joins += item.joins;
            // The merged entry's first name is already present, so only its joined names are
            // added.
            earlier->names += item.names.mid(1);
        } else {
            items << item;
        }
    }
    if (items.isEmpty())
        reject(QStringLiteral("FROM without a table"));
    // All correlation names enter the scope before any condition is rewritten, so an ON can refer
    // to any table in the list.
    for (const FromItem& item : items) {
        scope.add(item.first.correlation, item.first.engine);
        for (const JoinPart& j : item.joins)
            scope.add(j.ref.correlation, j.ref.engine);
    }
    QVector<Tokens> rendered;
    for (const FromItem& item : items) {
        Tokens out = item.first.tokens;
        for (const JoinPart& j : item.joins) {
            out += j.joinWords;
            out += j.ref.tokens;
            if (j.hasCondition) {
                out << makeWord(j.usingClause ? QStringLiteral("USING") : QStringLiteral("ON"));
                out += rewriteExpression(j.condition, ctx, scope);
            }
        }
        rendered << out;
    }
    return joinCommas(rendered);
}

// A text after an expression names it; so does a quoted name where the
// engine must not fold it (PostgreSQL would read it as a folded column).
bool isAliasLiteral(const Tokens& item, bool quotedNamesToo) {
    if (item.size() < 2 || !(item.last().is(TokenKind::String) ||
                             (quotedNamesToo && item.last().is(TokenKind::QuotedName))))
        return false;
    const Token& prev = item[item.size() - 2];
    // After AS or END, a trailing string is always an alias, as in case ... end 'kind'.
    if (prev.isWord("as") || prev.isWord("end"))
        return true;
    switch (prev.kind) {
    // After any other word, the string is an alias unless the word takes a string operand. So name
    // 'n' names a column, while x like 'n' is a condition.
    case TokenKind::Word:
        return !prev.isWordIn({"then", "else", "when", "like", "and", "or", "not", "is", "in",
                               "between", "case", "select", "distinct", "all", "escape", "by", "on",
                               "from"});
    // After a value, a name or a closed group, a trailing string can only be a name, as in
    // count(*) 'total'.
    case TokenKind::QuotedName:
    case TokenKind::Number:
    case TokenKind::Group:
    case TokenKind::String:
    case TokenKind::Param:
        return true;
    // After a symbol, as in a = 'x', the string is an operand.
    default:
        return false;
    }
}

// True for name or q.name. The words null, true and false are values, not columns.
bool isBareColumn(const Tokens& item) {
    const bool name = item.size() == 1 && isNamePart(item[0]);
    const bool qualified =
        item.size() == 3 && isNamePart(item[0]) && item[1].isSymbol(".") && isNamePart(item[2]);
    return (name || qualified) && !item.last().isWordIn({"null", "true", "false"});
}

// Strips an alias, either a trailing string or a name after AS, rewrites the rest, and appends AS
// with the alias as a quoted name. An item that is a lone variable is named after the variable as
// written. On PostgreSQL, any other item without an alias, except one ending in *, gets one. A
// bare column gets its written name, and an expression its source text, so a + b gets AS "a + b".
Tokens translateSelectItem(Tokens item, Context& ctx, const Scope& scope) {
    QString alias;
    bool hasAlias = false;
    if (isAliasLiteral(item, ctx.postgres())) {
        alias = item.last().text;
        hasAlias = true;
        item.removeLast();
        // This handles both 'x' and AS 'x': an AS before the string is removed too.
        if (item.last().isWord("as"))
            item.removeLast();
    } else if (item.size() >= 3 && item[item.size() - 2].isWord("as")) {
        alias = item.last().text;
        hasAlias = true;
        item.removeLast();
        item.removeLast();
    }
    // Tested on the item as written, because rewriteExpression turns the variable into a :name
    // parameter.
    const bool lonelyVariable =
        item.size() == 1 && item[0].is(TokenKind::Word) && ctx.isVariable(item[0].text);
    Tokens out = rewriteExpression(item, ctx, scope);
    if (!hasAlias && lonelyVariable) {
        alias = item[0].text;
        hasAlias = true;
    }
    // A column is named as the statement wrote it, not folded: a bare column
    // by its name, an expression by its text, as on the embedded engine.
    if (!hasAlias && ctx.postgres() && !lonelyVariable && !item.last().isSymbol("*")) {
        // The test reads the rewritten tokens, but the name comes from the original. So
        // owner.t.col, reduced to t.col, is named col as written.
        alias = isBareColumn(out) ? item.last().text : render(item);
        hasAlias = true;
    }
    if (hasAlias)
        out << makeWord(QStringLiteral("AS")) << nameToken(alias);
    return out;
}

// Searches this token level only: words inside groups are children and never match, so a
// subquery's FROM is not found. Returns the first match at or after from, or -1.
int findTopLevel(const Tokens& t, int from, const char* word) {
    for (int i = from; i < t.size(); ++i)
        if (t[i].isWord(word))
            return i;
    return -1;
}

// The host orders nulls before every value; PostgreSQL after, unless told.
// A select-list alias named in any case is the alias as written, which the
// server keeps apart from folded names.
Tokens hostOrder(const Tokens& orderBy, const QStringList& aliases) {
    QVector<Tokens> items = splitCommas(orderBy);
    for (Tokens& item : items) {
        // A one-word item, optionally with ASC or DESC, that matches a select-list alias ignoring
        // case is replaced by the alias quoted as written. With alias Total, ORDER BY total desc
        // becomes "Total" desc.
        if (!item.isEmpty() && item[0].is(TokenKind::Word) &&
            (item.size() == 1 || (item.size() == 2 && item[1].isWordIn({"asc", "desc"})))) {
            for (const QString& alias : aliases)
                if (alias.compare(item[0].text, Qt::CaseInsensitive) == 0)
                    item[0] = makeQuotedName(alias);
        }
        // An item that already contains NULLS keeps its own choice.
        if (item.isEmpty() || std::any_of(item.cbegin(), item.cend(),
                                          [](const Token& t) { return t.isWord("nulls"); }))
            continue;
        // Ascending items get NULLS FIRST and descending items NULLS LAST, so nulls sort as the
        // lowest values. For example, a desc becomes a desc NULLS LAST.
        const bool descending = item.last().isWord("desc");
        item << makeWord(QStringLiteral("NULLS"))
             << makeWord(descending ? QStringLiteral("LAST") : QStringLiteral("FIRST"));
    }
    return joinCommas(items);
}

// Translates one SELECT without set operators; a SELECT wholly in parentheses is translated inside
// them. Clause positions are found at this level, and FROM is translated first, so its scope is
// ready for the select list and later clauses. The parts are then emitted in fixed order. into
// collects INTO variables, and a null into refuses INTO.
Tokens translateSingleSelect(const Tokens& in, Context& ctx, QStringList* into) {
    if (in.size() == 1 && in[0].is(TokenKind::Group))
        return {makeGroup(translateQuery(in[0].children, ctx, into))};
    if (in.isEmpty() || !in[0].isWord("select"))
        reject(QStringLiteral("expected SELECT"));
    Tokens out{makeWord(QStringLiteral("SELECT"))};
    int i = 1;
    QString limit;
    while (i < in.size()) {
        // DISTINCT or ALL, TOP n and FIRST may lead the list in any order. TOP and FIRST become a
        // LIMIT at the end, FIRST meaning one row, and a later one overwrites an earlier one.
        if (in[i].isWordIn({"distinct", "all"})) {
            out << makeWord(in[i].text.toUpper());
            ++i;
        } else if (in[i].isWord("top") && i + 1 < in.size() && in[i + 1].is(TokenKind::Number)) {
            limit = in[i + 1].text;
            i += 2;
        } else if (in[i].isWord("first")) {
            limit = QStringLiteral("1");
            ++i;
        } else {
            break;
        }
    }
    // Clause boundaries at this level, in the order the host allows them.
    struct Clause {
        const char* word;
        int at = -1;
    };
    // Each clause is searched only after the last one found, so clauses are recognised in this
    // order only.
    Clause clauses[] = {{"into"}, {"from"}, {"where"}, {"group"}, {"having"}, {"order"}};
    int searchFrom = i;
    for (Clause& c : clauses) {
        c.at = findTopLevel(in, searchFrom, c.word);
        if (c.at >= 0)
            searchFrom = c.at + 1;
    }
    // A clause body runs to the next clause found, or to the end. With FROM at 5, no WHERE and
    // ORDER at 12, the FROM body is tokens 6 to 11.
    auto clauseEnd = [&](int index) {
        for (int k = index + 1; k < int(std::size(clauses)); ++k)
            if (clauses[k].at >= 0)
                return clauses[k].at;
        return int(in.size());
    };
    // The select list ends at the first clause found, INTO included.
    int selectEnd = in.size();
    for (const Clause& c : clauses)
        if (c.at >= 0) {
            selectEnd = c.at;
            break;
        }
    const Tokens selectList = in.mid(i, selectEnd - i);
    Scope scope;
    Tokens fromTokens;
    // clauses[1] is FROM. Translating it fills scope before any expression is rewritten.
    if (clauses[1].at >= 0)
        fromTokens = translateFromList(in.mid(clauses[1].at + 1, clauseEnd(1) - clauses[1].at - 1),
                                       ctx, scope);
    if (clauses[0].at >= 0) {
        // INTO needs a caller-supplied list. Each target must be exactly one declared variable,
        // and is stored in lower case in written order.
        if (!into)
            reject(QStringLiteral("SELECT .. INTO is allowed only in a BEGIN batch"));
        for (const Tokens& var :
             splitCommas(in.mid(clauses[0].at + 1, clauseEnd(0) - clauses[0].at - 1))) {
            if (var.size() != 1 || !var[0].is(TokenKind::Word) || !ctx.isVariable(var[0].text))
                reject(QStringLiteral("SELECT .. INTO names an undeclared variable"));
            into->append(var[0].text.toLower());
        }
    }
    QVector<Tokens> items;
    QStringList aliases;
    for (const Tokens& item : splitCommas(selectList)) {
        if (item.isEmpty())
            reject(QStringLiteral("an empty item in the select list"));
        items << translateSelectItem(item, ctx, scope);
        const Tokens& t = items.last();
        // An aliased item ends with AS and the alias, so aliases gathers the alias texts for ORDER
        // BY.
        if (t.size() >= 2 && t[t.size() - 2].isWord("AS"))
            aliases << t.last().text;
    }
    out += joinCommas(items);
    if (clauses[1].at >= 0) {
        out << makeWord(QStringLiteral("FROM"));
        out += fromTokens;
    }
    // Indexed like clauses. Entries 0 and 1, INTO and FROM, are handled above.
    static const char* words[] = {nullptr, nullptr, "WHERE", "GROUP", "HAVING", "ORDER"};
    for (int k = 2; k < 6; ++k) {
        if (clauses[k].at < 0)
            continue;
        Tokens body = in.mid(clauses[k].at + 1, clauseEnd(k) - clauses[k].at - 1);
        out << makeWord(QString::fromLatin1(words[k]));
        // GROUP and ORDER must be followed by BY. It is taken off the body and written back in
        // upper case.
        if (k == 3 || k == 5) {
            if (body.isEmpty() || !body[0].isWord("by"))
                reject(QStringLiteral("%1 without BY").arg(QString::fromLatin1(words[k])));
            body.removeFirst();
            out << makeWord(QStringLiteral("BY"));
        }
        Tokens clause = rewriteExpression(body, ctx, scope);
        // Only on PostgreSQL does ORDER BY get the host's null order and alias spelling.
        if (k == 5 && ctx.postgres())
            clause = hostOrder(clause, aliases);
        out += clause;
    }
    if (!limit.isEmpty())
        out << makeWord(QStringLiteral("LIMIT")) << makeWord(limit);
    return out;
}

QString bareColumn(const Tokens& target) {
    // "col" or "table.col": the engine wants the bare column after SET.
    if (target.isEmpty() || !isNamePart(target.last()))
        reject(QStringLiteral("a column name is missing"));
    return target.last().text;
}

// Only a single string literal going into a column whose declared type begins with date or
// timestamp is normalised. If normaliseDateLiteral returns empty, or in any other case, the value
// is returned as given.
Tokens normalisedValue(Tokens value, const QString& type) {
    if (value.size() == 1 && value[0].is(TokenKind::String) && isDateTypeName(type)) {
        const QString d = normaliseDateLiteral(value[0].text);
        if (!d.isEmpty())
            value[0].text = d;
    }
    return value;
}

// With no catalog the type is empty, and normalisedValue then leaves values alone.
QString catalogType(Context& ctx, const QString& table, const QString& column) {
    return ctx.catalog ? ctx.catalog->columnType(table, column) : QString();
}

// Writes UPDATE table SET col = value, ... [WHERE ...] and stores the table's engine name in
// target. Each assigned column loses any qualifier. Its value is rewritten and, for a date column,
// normalised. The WHERE part runs to the end of the statement.
Tokens translateUpdate(const Tokens& in, Context& ctx, QString* target) {
    int pos = 1;
    const TableRef ref = readTableRef(in, pos, ctx, true);
    *target = ref.engine;
    Scope scope;
    scope.add(ref.correlation, ref.engine);
    if (pos >= in.size() || !in[pos].isWord("set"))
        reject(QStringLiteral("UPDATE without SET"));
    ++pos;
    const int where = findTopLevel(in, pos, "where");
    const int end = where >= 0 ? where : int(in.size());
    // FROM is looked for only at the top level between SET and WHERE.
    if (findTopLevel(in.mid(pos, end - pos), 0, "from") >= 0)
        reject(QStringLiteral("UPDATE .. FROM is not supported"));
    QVector<Tokens> assignments;
    for (const Tokens& a : splitCommas(in.mid(pos, end - pos))) {
        int eq = 0;
        // An assignment splits at its first =, so a = b = c gives column a and value b = c.
        while (eq < a.size() && !a[eq].isSymbol("="))
            ++eq;
        // Rejects when nothing stands before the =, nothing stands after it, or there is no = at
        // all.
        if (eq == 0 || eq >= a.size() - 1)
            reject(QStringLiteral("an assignment after SET is incomplete"));
        const QString column = bareColumn(a.mid(0, eq));
        Tokens value = rewriteExpression(a.mid(eq + 1), ctx, scope);
        Tokens out{engineName(ctx, column), makeSymbol(QStringLiteral("="))};
        out += normalisedValue(value, catalogType(ctx, ref.engine, column));
        assignments << out;
    }
    Tokens out{makeWord(QStringLiteral("UPDATE"))};
    out += ref.tokens;
    out << makeWord(QStringLiteral("SET"));
    out += joinCommas(assignments);
    if (where >= 0) {
        out << makeWord(QStringLiteral("WHERE"));
        out += rewriteExpression(in.mid(where + 1), ctx, scope);
    }
    return out;
}

// FROM after DELETE is optional. The table may take an alias, and only WHERE may follow it.
Tokens translateDelete(const Tokens& in, Context& ctx, QString* target) {
    int pos = 1;
    if (pos < in.size() && in[pos].isWord("from"))
        ++pos;
    const TableRef ref = readTableRef(in, pos, ctx, true);
    *target = ref.engine;
    Scope scope;
    scope.add(ref.correlation, ref.engine);
    Tokens out{makeWord(QStringLiteral("DELETE")), makeWord(QStringLiteral("FROM"))};
    out += ref.tokens;
    if (pos < in.size()) {
        if (!in[pos].isWord("where"))
            reject(QStringLiteral("unexpected \"%1\" after DELETE FROM").arg(in[pos].text));
        out << makeWord(QStringLiteral("WHERE"));
        out += rewriteExpression(in.mid(pos + 1), ctx, scope);
    }
    return out;
}

// Reads INSERT INTO table [(columns)] followed by VALUES (...) or a query. Column names lose any
// qualifier. When columns are given, the number of values must match, and each value is rewritten
// and, for a date column found by position, normalised.
Tokens translateInsert(const Tokens& in, Context& ctx, QString* target) {
    int pos = 1;
    if (pos >= in.size() || !in[pos].isWord("into"))
        reject(QStringLiteral("INSERT without INTO"));
    ++pos;
    const TableRef ref = readTableRef(in, pos, ctx, false);
    if (ref.engine.isEmpty())
        reject(QStringLiteral("INSERT into a derived table"));
    *target = ref.engine;
    Scope scope;
    scope.add(ref.correlation, ref.engine);
    // Insert targets take no alias, so a segregate's view is named alone.
    Tokens out{makeWord(QStringLiteral("INSERT")), makeWord(QStringLiteral("INTO"))};
    // On SQLite the target is the quoted engine name alone, such as "OWNER.t", without the AS
    // alias that readTableRef adds.
    if (ctx.postgres())
        out += ref.tokens;
    else
        out << makeQuotedName(ref.engine);
    QStringList columns;
    // A group that begins with SELECT is a query, not a column list.
    if (pos < in.size() && in[pos].is(TokenKind::Group) &&
        !(in[pos].children.size() > 0 && in[pos].children[0].isWord("select"))) {
        QVector<Tokens> names;
        for (const Tokens& c : splitCommas(in[pos].children)) {
            columns << bareColumn(c);
            names << Tokens{engineName(ctx, columns.last())};
        }
        out << makeGroup(joinCommas(names));
        ++pos;
    }
    if (pos < in.size() && in[pos].isWord("values")) {
        if (pos + 1 >= in.size() || !in[pos + 1].is(TokenKind::Group))
            reject(QStringLiteral("VALUES without a value list"));
        const QVector<Tokens> values = splitCommas(in[pos + 1].children);
        if (!columns.isEmpty() && values.size() != columns.size())
            reject(QStringLiteral("INSERT names %1 columns but gives %2 values")
                       .arg(columns.size())
                       .arg(values.size()));
        QVector<Tokens> rendered;
        for (int k = 0; k < values.size(); ++k) {
            Tokens v = rewriteExpression(values[k], ctx, scope);
            if (k < columns.size())
                v = normalisedValue(v, catalogType(ctx, ref.engine, columns[k]));
            rendered << v;
        }
        out << makeWord(QStringLiteral("VALUES")) << makeGroup(joinCommas(rendered));
        pos += 2;
        // Nothing may follow the single VALUES list, so VALUES (...), (...) is rejected.
        if (pos != in.size())
            reject(QStringLiteral("unexpected text after the VALUES list"));
        return out;
    }
    // A SELECT or a parenthesised query is translated as a query with no INTO allowed.
    if (pos < in.size() && (in[pos].isWord("select") || in[pos].is(TokenKind::Group))) {
        out += translateQuery(in.mid(pos), ctx);
        return out;
    }
    reject(QStringLiteral("INSERT needs VALUES or SELECT"));
}

} // namespace

// Reads a table at pos and moves pos past it and any alias. A parenthesised SELECT becomes a
// derived table, and sys tables and dummy become built-in queries. An unqualified or qv-owned name
// is an own table. Any other owner names a segregate: a schema on PostgreSQL, a view called
// OWNER.table on SQLite. engine stays empty for derived and built-in tables. correlation defaults
// to the table name, and an alias replaces it.
TableRef readTableRef(const Tokens& tokens, int& pos, Context& ctx, bool allowAlias) {
    TableRef ref;
    if (pos >= tokens.size())
        reject(QStringLiteral("a table name is missing"));
    if (tokens[pos].is(TokenKind::Group)) {
        const Token& g = tokens[pos++];
        if (g.children.isEmpty() || !g.children[0].isWord("select"))
            reject(QStringLiteral("a parenthesised table must be a SELECT"));
        ref.tokens << makeGroup(translateQuery(g.children, ctx));
    } else {
        QStringList parts;
        if (!isNamePart(tokens[pos]))
            reject(
                QStringLiteral("\"%1\" is not a table name").arg(render({tokens[pos]}).left(40)));
        parts << tokens[pos++].text;
        while (pos + 1 < tokens.size() && tokens[pos].isSymbol(".") &&
               isNamePart(tokens[pos + 1])) {
            parts << tokens[pos + 1].text;
            pos += 2;
        }
        // Only table or owner.table is accepted.
        if (parts.size() > 2)
            reject(QStringLiteral("the table name %1 has too many parts")
                       .arg(parts.join(QLatin1Char('.'))));
        const QString owner = parts.size() == 2 ? parts[0] : QString();
        const QString name = parts.last();
        ref.correlation = name;
        // sys.x and an unqualified dummy name built-in tables. dummy is one row with one column,
        // and the others are catalogue queries for the running engine.
        if (owner.compare(QLatin1String("sys"), Qt::CaseInsensitive) == 0 ||
            (owner.isEmpty() && name.compare(QLatin1String("dummy"), Qt::CaseInsensitive) == 0)) {
            const QString n = name.toLower();
            // Each static tokenizes its query once, on first use.
            static const Tokens dummy = tokenize(QStringLiteral("(SELECT 0 AS dummy_col)"));
            const auto parenthesised = [](const char* query) {
                return tokenize(QLatin1Char('(') + QString::fromLatin1(query) + QLatin1Char(')'));
            };
            static const Tokens sqliteColumns = parenthesised(kSysColumns);
            static const Tokens sqliteTables = parenthesised(kSysTables);
            static const Tokens sqliteIndexes = parenthesised(kSysIndexes);
            static const Tokens pgColumns = parenthesised(kPgSysColumns);
            static const Tokens pgTables = parenthesised(kPgSysTables);
            static const Tokens pgIndexes = parenthesised(kPgSysIndexes);
            const Tokens& sysColumns = ctx.postgres() ? pgColumns : sqliteColumns;
            const Tokens& sysTables = ctx.postgres() ? pgTables : sqliteTables;
            const Tokens& sysIndexes = ctx.postgres() ? pgIndexes : sqliteIndexes;
            if (n == QLatin1String("dummy"))
                ref.tokens = derivedTable(dummy, name);
            else if (n == QLatin1String("syscolumns"))
                ref.tokens = derivedTable(sysColumns, name);
            else if (n == QLatin1String("systable") || n == QLatin1String("systab"))
                ref.tokens = derivedTable(sysTables, name);
            else if (n == QLatin1String("sysindexes"))
                ref.tokens = derivedTable(sysIndexes, name);
            else
                reject(QStringLiteral("the system table sys.%1 is not available").arg(name));
        } else if (owner.isEmpty() ||
                   owner.compare(QLatin1String("qv"), Qt::CaseInsensitive) == 0) {
            ref.engine = name;
            ref.tokens += ownTable(ctx, name);
        } else if (ctx.postgres()) {
            // A segregate is a schema of its own holding views of the host's tables.
            ref.engine = owner.toLower() + QLatin1Char('.') + name.toLower();
            ref.tokens << engineName(ctx, owner) << makeSymbol(QStringLiteral("."))
                       << engineName(ctx, name);
        } else {
            // A segregate's table is a view named after owner and table.
            ref.engine = owner + QLatin1Char('.') + name;
            ref.tokens << makeQuotedName(ref.engine) << makeWord(QStringLiteral("AS"))
                       << makeQuotedName(name);
        }
    }
    if (allowAlias && pos < tokens.size()) {
        int p = pos;
        if (tokens[p].isWord("as"))
            ++p;
        if (p < tokens.size() && isNamePart(tokens[p]) && !isReservedAfterTable(tokens[p])) {
            ref.correlation = tokens[p].text;
            // When the tokens already end in AS name, as a SQLite segregate view or a built-in
            // table does, only the name is replaced. For example, "OWNER.t" AS "t" with alias x
            // becomes "OWNER.t" AS "x".
            if (ref.tokens.size() >= 3 && ref.tokens[ref.tokens.size() - 2].isWord("AS"))
                ref.tokens.removeLast();
            else
                ref.tokens << makeWord(QStringLiteral("AS"));
            ref.tokens << makeQuotedName(ref.correlation);
            pos = p + 1;
        } else if (p != pos) {
            reject(QStringLiteral("AS without an alias"));
        }
    }
    // Only a derived table can arrive here without a correlation, so a parenthesised SELECT must
    // carry an alias.
    if (ref.correlation.isEmpty())
        reject(QStringLiteral("a derived table needs an alias"));
    return ref;
}

// Splits at top-level UNION, EXCEPT and INTERSECT and translates each SELECT alone. The operator
// is written in upper case between them, with ALL kept. Only the first SELECT may take INTO.
Tokens translateQuery(const Tokens& in, Context& ctx, QStringList* into) {
    if (!in.isEmpty() && in[0].isWord("with"))
        reject(QStringLiteral("WITH is not supported"));
    // Set operators join several selects; each is translated on its own.
    Tokens out;
    out.reserve(in.size() + 8);
    Tokens part;
    part.reserve(in.size());
    bool first = true;
    auto flush = [&]() {
        out += translateSingleSelect(part, ctx, first ? into : nullptr);
        first = false;
        part.clear();
    };
    for (int i = 0; i < in.size(); ++i) {
        if (in[i].isWordIn({"union", "except", "intersect"})) {
            flush();
            out << makeWord(in[i].text.toUpper());
            if (i + 1 < in.size() && in[i + 1].isWord("all"))
                out << makeWord(QStringLiteral("ALL")), ++i;
            continue;
        }
        part << in[i];
    }
    flush();
    return out;
}

// Chooses by the first word, so in must hold at least one token. Anything other than UPDATE or
// DELETE goes to translateInsert, which rejects it when INTO is missing. A null target is allowed.
Tokens translateDml(const Tokens& in, Context& ctx, QString* target) {
    QString ignored;
    QString* t = target ? target : &ignored;
    if (in[0].isWord("update"))
        return translateUpdate(in, ctx, t);
    if (in[0].isWord("delete"))
        return translateDelete(in, ctx, t);
    return translateInsert(in, ctx, t);
}

// On SQLite an own table is its quoted name. On PostgreSQL it lives in the qv schema, as in
// "qv".orders, with the table name passed through engineName.
Tokens ownTable(const Context& ctx, const QString& table) {
    if (!ctx.postgres())
        return {makeQuotedName(table)};
    return {makeQuotedName(QStringLiteral("qv")), makeSymbol(QStringLiteral(".")),
            engineName(ctx, table)};
}

// Splits one level at commas; commas inside groups stay inside them. Empty input gives no parts,
// but a stray comma gives an empty part, so a, gives [a] and [], which callers reject or skip.
QVector<Tokens> splitCommas(const Tokens& tokens) {
    QVector<Tokens> parts;
    parts.reserve(8);
    Tokens current;
    for (const Token& t : tokens) {
        if (t.isSymbol(",")) {
            parts << current;
            current.clear();
        } else {
            current << t;
        }
    }
    if (!current.isEmpty() || !parts.isEmpty())
        parts << current;
    return parts;
}

Tokens joinCommas(const QVector<Tokens>& parts) {
    Tokens out;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out << makeSymbol(QStringLiteral(","));
        out += parts[i];
    }
    return out;
}

// Removes the commas that close a group at any depth, so (a, b,) becomes (a, b). Top-level tokens
// are not trimmed.
void dropTrailingCommas(Tokens& tokens) {
    for (Token& t : tokens) {
        if (!t.is(TokenKind::Group))
            continue;
        dropTrailingCommas(t.children);
        while (!t.children.isEmpty() && t.children.last().isSymbol(","))
            t.children.removeLast();
    }
}

// With a qualifier, the table is the one the scope maps it to, or the qualifier itself when the
// scope lacks it. Without one, tables are tried in the order they entered the scope, and the first
// that declares the column gives the type. Tables with an empty engine name, such as derived
// tables, are skipped.
QString columnTypeInScope(const Context& ctx, const Scope& scope, const QString& qualifier,
                          const QString& column) {
    if (!ctx.catalog)
        return QString();
    if (!qualifier.isEmpty()) {
        const QString table = scope.tables.value(qualifier.toLower(), qualifier);
        return table.isEmpty() ? QString() : ctx.catalog->columnType(table, column);
    }
    for (const QString& key : scope.order) {
        const QString table = scope.tables.value(key);
        if (table.isEmpty())
            continue;
        const QString type = ctx.catalog->columnType(table, column);
        if (!type.isEmpty())
            return type;
    }
    return QString();
}

// Matches by prefix, ignoring case and surrounding blanks, so date, datetime and timestamp with
// time zone all count.
bool isDateTypeName(const QString& declared) {
    const QString t = declared.trimmed().toLower();
    return t.startsWith(QLatin1String("date")) || t.startsWith(QLatin1String("timestamp"));
}

} // namespace db::dialect
