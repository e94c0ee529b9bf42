// CREATE TABLE in the host's flavour: its column types, its special defaults
// (current user, last user, current timestamp, timestamp) and references.

#include "Rewrite.h"

namespace db::dialect {
namespace {

// Words that end a column's type words in translateColumn; "null" is one of them, so "int null"
// has the type int.
bool isConstraintWord(const Token& t) {
    return t.isWordIn({"default", "not", "null", "primary", "references", "unique", "check",
                       "constraint", "collate", "identity", "compute"});
}

struct ColumnType {
    // Includes the size for sized types, for example "VARCHAR(30)" or "NUMERIC(10,2)".
    QString declared; // what the engine records as the declared type
    bool text = false;
    // Set only for sized text types; on PostgreSQL it becomes the length check that
    // translateColumn adds.
    QString size; // a text column's declared length
};

// PostgreSQL has no case-blind char(n): text columns are citext, held to
// their length by a check. The host's one-byte integers, money and bits are
// domains of the host database (made with it), so that results can tell them.
QString postgresType(const QString& engineType, const ColumnType& t) {
    // Every text type becomes citext whatever its length; translateColumn enforces the declared
    // length with a CHECK.
    if (t.text)
        return QStringLiteral("citext");
    struct Rename {
        const char* from;
        const char* to;
    };
    static const Rename renames[] = {
        {"BIT", "qv_bit"},     {"TINYINT", "tinyint"},
        {"MONEY", "currency"}, {"DOUBLE", "double precision"},
        {"INT", "integer"},
    };
    // Matches the exact engine name from mapType's table: "INT" becomes integer, but "INTEGER"
    // stays as declared. A sized type such as NUMERIC keeps its size, since it falls through to
    // t.declared.
    for (const Rename& r : renames)
        if (engineType == QLatin1String(r.from))
            return QString::fromLatin1(r.to);
    return t.declared;
}

// Lowercases and joins the words, so "Character Varying" matches "character varying". A group
// supplies the size with blanks removed, so "(10, 2)" gives "10,2"; a later group replaces an
// earlier one. Any other token is rejected.
ColumnType mapType(const Tokens& words, const QString& column, const Context& ctx) {
    QStringList parts;
    QString size;
    for (const Token& w : words) {
        if (w.is(TokenKind::Group))
            size = render(w.children).remove(QLatin1Char(' '));
        else if (w.is(TokenKind::Word))
            parts << w.text.toLower();
        else
            reject(QStringLiteral("the type of column %1 is not understood").arg(column));
    }
    const QString name = parts.join(QLatin1Char(' '));
    const QString withSize = size.isEmpty() ? QString() : QStringLiteral("(%1)").arg(size);
    struct Known {
        const char* host;
        const char* engine;
        bool text;
        bool sized;
    };
    // The host name, the engine name, whether the type is text, and whether it takes a size.
    static const Known known[] = {
        {"char", "CHAR", true, true},
        {"character", "CHAR", true, true},
        {"varchar", "VARCHAR", true, true},
        {"character varying", "VARCHAR", true, true},
        {"long varchar", "LONG VARCHAR", true, false},
        {"text", "LONG VARCHAR", true, false},
        {"bit", "BIT", false, false},
        {"tinyint", "TINYINT", false, false},
        {"smallint", "SMALLINT", false, false},
        {"int", "INT", false, false},
        {"integer", "INTEGER", false, false},
        {"unsigned int", "INTEGER", false, false},
        {"bigint", "BIGINT", false, false},
        {"money", "MONEY", false, false},
        {"double", "DOUBLE", false, false},
        {"float", "FLOAT", false, true},
        {"real", "REAL", false, false},
        {"numeric", "NUMERIC", false, true},
        {"decimal", "DECIMAL", false, true},
        {"date", "DATE", false, false},
        {"time", "TIME", false, false},
        {"timestamp", "TIMESTAMP", false, false},
        {"datetime", "TIMESTAMP", false, false},
    };
    for (const Known& k : known) {
        if (name != QLatin1String(k.host))
            continue;
        // "int(4)" is rejected here. A sized type written without a size, such as "char", is
        // declared bare as "CHAR".
        if (!k.sized && !size.isEmpty())
            reject(QStringLiteral("the type %1 of column %2 takes no size").arg(name, column));
        ColumnType t;
        // "varchar(30)" gives declared "VARCHAR(30)", text true and size "30".
        t.declared = QString::fromLatin1(k.engine) + (k.sized ? withSize : QString());
        t.text = k.text;
        t.size = k.text && k.sized ? size : QString();
        if (ctx.postgres())
            t.declared = postgresType(QString::fromLatin1(k.engine), t);
        return t;
    }
    // A name missing from the table, for example "nvarchar", is rejected.
    reject(
        QStringLiteral("the column type \"%1\" of column %2 is not supported").arg(name, column));
}

// A column set to value by a trigger whenever its row is updated; translateCreateTable builds that
// trigger.
struct Maintained {
    QString column;
    QString value; // engine expression
};

// Advances pos past the tokens it uses, so translateColumn goes on at the next constraint.
Tokens translateDefault(const Tokens& def, int& pos, const QString& column,
                        QVector<Maintained>& maintained) {
    // pos points after DEFAULT
    if (pos >= def.size())
        reject(QStringLiteral("DEFAULT without a value for column %1").arg(column));
    const Token& v = def[pos];
    auto next = [&](const char* w) { return pos + 1 < def.size() && def[pos + 1].isWord(w); };
    Tokens out{makeWord(QStringLiteral("DEFAULT"))};
    if (v.isWord("current") && next("user")) {
        // The call is wrapped in a group, so the default is written as a parenthesised expression
        // followed by an empty argument list.
        out << makeGroup({makeWord(QStringLiteral("qv_current_user")), makeGroup({})});
        pos += 2;
    } else if (v.isWord("last") && next("user")) {
        // Gives the same default as current user, but also records the column as maintained, so
        // later updates rewrite it; a current user default is set only on insert.
        out << makeGroup({makeWord(QStringLiteral("qv_current_user")), makeGroup({})});
        maintained << Maintained{column, QStringLiteral("qv_current_user()")};
        pos += 2;
    } else if (v.isWord("current") && next("timestamp")) {
        out << makeGroup({makeWord(QStringLiteral("qv_now")), makeGroup({})});
        pos += 2;
    } else if (v.isWord("current") && next("date")) {
        out << makeGroup({makeWord(QStringLiteral("qv_today")), makeGroup({})});
        pos += 2;
    } else if (v.isWord("timestamp")) {
        // a timestamp default also follows every later change of the row
        out << makeGroup({makeWord(QStringLiteral("qv_now")), makeGroup({})});
        maintained << Maintained{column, QStringLiteral("qv_now()")};
        pos += 1;
    } else if (v.isWord("autoincrement")) {
        reject(QStringLiteral("DEFAULT AUTOINCREMENT of column %1 is not supported").arg(column));
    } else if (v.is(TokenKind::String) || v.is(TokenKind::Number) || v.isWord("null")) {
        out << v;
        pos += 1;
    } else if (v.isSymbol("-") && pos + 1 < def.size() && def[pos + 1].is(TokenKind::Number)) {
        out << v << def[pos + 1];
        pos += 2;
    } else {
        reject(QStringLiteral("the default \"%1\" of column %2 is not supported")
                   .arg(render({v}), column));
    }
    return out;
}

// A parenthesised list of column names, as the engine knows them.
Token nameList(const Token& group, const Context& ctx) {
    // On other engines the list is kept as written. On PostgreSQL each name is mapped by
    // engineName, while asc, desc and the commas are kept.
    if (!ctx.postgres())
        return group;
    Token g = group;
    for (Token& t : g.children)
        if (t.is(TokenKind::QuotedName) || (t.is(TokenKind::Word) && !t.isWordIn({"asc", "desc"})))
            t = engineName(ctx, t.text);
    return g;
}

Tokens translateReferences(const Tokens& def, int& pos, Context& ctx) {
    // pos points after REFERENCES
    Tokens out{makeWord(QStringLiteral("REFERENCES"))};
    const TableRef ref = readTableRef(def, pos, ctx, false);
    // The referenced table must be unqualified.
    if (ref.engine.isEmpty() || ref.engine.contains(QLatin1Char('.')))
        reject(QStringLiteral("REFERENCES must name a table of the database"));
    out += ownTable(ctx, ref.engine);
    if (pos < def.size() && def[pos].is(TokenKind::Group))
        out << nameList(def[pos++], ctx);
    // Copies each ON DELETE or ON UPDATE clause with its action word by word, so "on delete set
    // null" passes through whole. The clause needs at least one word after delete or update.
    while (pos + 2 < def.size() && def[pos].isWord("on") &&
           def[pos + 1].isWordIn({"delete", "update"})) {
        out << def[pos] << def[pos + 1];
        pos += 2;
        while (pos < def.size() &&
               def[pos].isWordIn({"cascade", "restrict", "set", "null", "default", "no", "action"}))
            out << def[pos++];
    }
    return out;
}

// "Qty numeric(10,2) not null default 0" gives the type words numeric and (10,2), then NOT NULL,
// then DEFAULT 0.
Tokens translateColumn(const Tokens& def, Context& ctx, QVector<Maintained>& maintained) {
    const QString column = def[0].text;
    int pos = 1;
    Tokens typeWords;
    while (pos < def.size() && !isConstraintWord(def[pos]))
        typeWords << def[pos++];
    if (typeWords.isEmpty())
        reject(QStringLiteral("column %1 has no type").arg(column));
    const ColumnType type = mapType(typeWords, column, ctx);
    Tokens out{engineName(ctx, column)};
    out += tokenize(type.declared);
    // Non-PostgreSQL text columns always get COLLATE NOCASE, so a written "collate nocase" is
    // dropped below and not doubled.
    if (type.text && !ctx.postgres())
        out << makeWord(QStringLiteral("COLLATE")) << makeWord(QStringLiteral("NOCASE"));
    // Name char(30) on PostgreSQL gives citext CHECK (char_length(<engine name of Name>) <= 30).
    if (!type.size.isEmpty() && ctx.postgres())
        out += tokenize(QStringLiteral("CHECK (char_length(%1) <= %2)")
                            .arg(render({engineName(ctx, column)}), type.size));
    while (pos < def.size()) {
        const Token& w = def[pos];
        if (w.isWord("default")) {
            ++pos;
            out += translateDefault(def, pos, column, maintained);
        } else if (w.isWord("not") && pos + 1 < def.size() && def[pos + 1].isWord("null")) {
            out << makeWord(QStringLiteral("NOT")) << makeWord(QStringLiteral("NULL"));
            pos += 2;
        } else if (w.isWord("null")) {
            ++pos;
        } else if (w.isWord("collate") && type.text && pos + 1 < def.size() &&
                   def[pos + 1].isWord("nocase")) {
            pos += 2; // text columns are case-blind already
        } else if (w.isWord("primary") && pos + 1 < def.size() && def[pos + 1].isWord("key")) {
            out << makeWord(QStringLiteral("PRIMARY")) << makeWord(QStringLiteral("KEY"));
            pos += 2;
        } else if (w.isWord("unique")) {
            out << makeWord(QStringLiteral("UNIQUE"));
            ++pos;
        } else if (w.isWord("references")) {
            ++pos;
            out += translateReferences(def, pos, ctx);
        } else if (w.isWord("check") && pos + 1 < def.size() && def[pos + 1].is(TokenKind::Group)) {
            // A copy, so that ctx keeps its date for the other columns and statements.
            Context checkCtx = ctx;
            checkCtx.today.clear(); // checked on every later write, not today
            out << makeWord(QStringLiteral("CHECK"))
                << makeGroup(rewriteExpression(def[pos + 1].children, checkCtx, Scope()));
            pos += 2;
        } else {
            // A word that none of the branches above take, for example "identity" or "compute", is
            // rejected.
            reject(QStringLiteral("\"%1\" in the definition of column %2 is not supported")
                       .arg(render({w}), column));
        }
    }
    return out;
}

// Copies the tokens as they come, except that REFERENCES is translated and name lists are mapped.
// def[pos - 1] cannot precede the start, because def[0] is a word and never a group.
Tokens translateTableConstraint(const Tokens& def, Context& ctx) {
    Tokens out;
    int pos = 0;
    if (def[pos].isWord("constraint")) {
        // value() gives an empty token when CONSTRAINT is the last token.
        out << makeWord(QStringLiteral("CONSTRAINT")) << def.value(pos + 1);
        pos += 2;
    }
    while (pos < def.size()) {
        if (def[pos].isWord("references")) {
            ++pos;
            out += translateReferences(def, pos, ctx);
        } else if (def[pos].is(TokenKind::Group) && !def[pos - 1].isWord("check")) {
            out << nameList(def[pos++], ctx);
        } else {
            out << def[pos++];
        }
    }
    return out;
}

// A row's maintained columns are set before every update writes it.
std::vector<Step> postgresMaintenance(const Context& ctx, const QString& table,
                                      const QVector<Maintained>& maintained) {
    QStringList sets;
    for (const Maintained& m : maintained)
        sets << QStringLiteral("NEW.%1 := %2;").arg(render({engineName(ctx, m.column)}), m.value);
    // For table Orders the function is named "orders_maintain" in schema "qv".
    const QString name = table.toLower() + QStringLiteral("_maintain");
    const QString function = render({makeQuotedName(QStringLiteral("qv")),
                                     makeSymbol(QStringLiteral(".")), makeQuotedName(name)});
    Step body;
    body.isDdl = true;
    body.table = table;
    body.sql = QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                              "AS $maintain$ BEGIN %2 RETURN NEW; END $maintain$")
                   .arg(function, sets.join(QLatin1Char(' ')));
    // A copy of the function step, so only the SQL differs. The function step comes first in the
    // result, since the trigger names it.
    Step trigger = body;
    trigger.sql = QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW EXECUTE "
                                 "FUNCTION %3()")
                      .arg(render({makeQuotedName(name)}), render(ownTable(ctx, table)), function);
    return {body, trigger};
}

} // namespace

std::vector<Step> translateCreateTable(const Tokens& st, Context& ctx) {
    // Skips "create table".
    int pos = 2;
    if (pos + 2 < st.size() && st[pos].isWord("if") && st[pos + 1].isWord("not") &&
        st[pos + 2].isWord("exists"))
        reject(QStringLiteral("CREATE TABLE IF NOT EXISTS is not supported"));
    const TableRef ref = readTableRef(st, pos, ctx, false);
    if (ref.engine.isEmpty() || ref.engine.contains(QLatin1Char('.')))
        reject(QStringLiteral("tables are created for the system manager's owner only"));
    if (pos >= st.size() || !st[pos].is(TokenKind::Group))
        reject(QStringLiteral("CREATE TABLE %1 needs its column list").arg(ref.engine));
    // The column list must be the statement's last token.
    if (pos + 1 != st.size())
        reject(QStringLiteral("unexpected text after the column list of %1").arg(ref.engine));
    QVector<Maintained> maintained;
    QVector<Tokens> defs;
    for (const Tokens& def : splitCommas(st[pos].children)) {
        if (def.isEmpty())
            reject(QStringLiteral("an empty column definition in %1").arg(ref.engine));
        // A definition that starts with one of these words is a table constraint; any other
        // definition must start with a name.
        if (def[0].isWordIn({"primary", "foreign", "unique", "check", "constraint"}))
            defs << translateTableConstraint(def, ctx);
        else if (def[0].is(TokenKind::Word) || def[0].is(TokenKind::QuotedName))
            defs << translateColumn(def, ctx, maintained);
        else
            reject(QStringLiteral("a column definition of %1 does not start with a name")
                       .arg(ref.engine));
    }
    std::vector<Step> steps;
    Step create;
    create.sql = QStringLiteral("CREATE TABLE %1 (%2)")
                     .arg(render(ownTable(ctx, ref.engine)), render(joinCommas(defs)));
    create.isDdl = true;
    create.table = ref.engine;
    steps.push_back(create);
    // On PostgreSQL, a BEFORE UPDATE trigger assigns NEW, so the row is written once with the
    // maintained values.
    if (!maintained.isEmpty() && ctx.postgres()) {
        for (Step& s : postgresMaintenance(ctx, ref.engine, maintained))
            steps.push_back(std::move(s));
    } else if (!maintained.isEmpty()) {
        // On other engines, an AFTER UPDATE trigger updates the row again by rowid. Here the
        // maintained columns are quoted as written, not mapped by engineName.
        QStringList sets;
        for (const Maintained& m : maintained)
            sets << QStringLiteral("%1 = %2").arg(render({makeQuotedName(m.column)}), m.value);
        const QString table = render({makeQuotedName(ref.engine)});
        Step trigger;
        trigger.isDdl = true;
        trigger.table = ref.engine;
        trigger.sql = QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 FOR EACH ROW BEGIN "
                                     "UPDATE %2 SET %3 WHERE rowid = NEW.rowid; END")
                          .arg(render({makeQuotedName(ref.engine + QStringLiteral("_maintain"))}),
                               table, sets.join(QStringLiteral(", ")));
        steps.push_back(trigger);
    }
    return steps;
}

// create [unique] index [if not exists] NAME on [qv.]TABLE (col [asc|desc], ...)
//   [where CONDITION]
// A condition makes a partial index: a unique one then holds only among the
// rows it keeps (one open work order per item, however many closed ones).
std::vector<Step> translateCreateIndex(const Tokens& st, const Context& ctx) {
    int pos = 1;
    // value() gives an empty token past the end, so a short statement reaches the reject below and
    // is not read out of range.
    const bool unique = st.value(pos).isWord("unique");
    if (unique)
        ++pos;
    ++pos; // index
    const bool ifNotExists = st.value(pos).isWord("if") && st.value(pos + 1).isWord("not") &&
                             st.value(pos + 2).isWord("exists");
    if (ifNotExists)
        pos += 3;
    const Token name = st.value(pos++);
    if (!(name.is(TokenKind::Word) || name.is(TokenKind::QuotedName)) ||
        !st.value(pos).isWord("on"))
        reject(QStringLiteral("CREATE INDEX needs a name and ON"));
    ++pos;
    QString table = st.value(pos++).text;
    // A qualified table must have the owner qv, in any case; only the name after the dot is kept.
    if (st.value(pos).isSymbol(".")) {
        if (table.compare(QLatin1String("qv"), Qt::CaseInsensitive) != 0)
            reject(QStringLiteral("an index can only be made on a table of owner qv"));
        table = st.value(pos + 1).text;
        pos += 2;
    }
    // WHERE directly after the column list makes a partial index; all the tokens after WHERE are
    // its condition.
    const bool partial = pos + 2 < st.size() && st[pos + 1].isWord("where");
    // "create index ix on T (a) x" is rejected, as is a statement with no column list.
    if (table.isEmpty() || (pos + 1 != st.size() && !partial) || !st[pos].is(TokenKind::Group))
        reject(QStringLiteral("CREATE INDEX %1 needs one table and a column list").arg(name.text));
    Tokens columns;
    // Each part is one name, optionally followed by asc or desc; expressions are rejected.
    for (const Tokens& part : splitCommas(st[pos].children)) {
        if (part.isEmpty() || part.size() > 2 ||
            !(part[0].is(TokenKind::Word) || part[0].is(TokenKind::QuotedName)) ||
            (part.size() == 2 && !part[1].isWordIn({"asc", "desc"})))
            reject(QStringLiteral("the columns of index %1 must be plain names").arg(name.text));
        if (!columns.isEmpty())
            columns << makeSymbol(QStringLiteral(","));
        columns << engineName(ctx, part[0].text);
        const bool descending = part.size() == 2 && part[1].isWord("desc");
        if (part.size() == 2)
            columns << makeWord(part[1].text.toUpper());
        // Queries ask the server for the host's null order (nulls before every
        // value); an index kept in that order serves them in both directions,
        // so "order by ShipDate desc" reads its first rows off the index
        // instead of sorting the whole table first.
        if (ctx.postgres())
            columns << makeWord(QStringLiteral("NULLS"))
                    << makeWord(descending ? QStringLiteral("LAST") : QStringLiteral("FIRST"));
    }
    QString where;
    if (partial) {
        // Evaluated on every later write, like a column's check: no today's
        // literal, names as the engine knows them.
        Context conditionCtx = ctx;
        conditionCtx.today.clear();
        Scope scope;
        // The scope holds the indexed table under its own name, so the condition's columns are
        // looked up in it.
        scope.add(table, table);
        where = QStringLiteral(" WHERE ") +
                render(rewriteExpression(st.mid(pos + 2), conditionCtx, scope));
    }
    Step s;
    // "create unique index ix on qv.Items (Code desc)" on PostgreSQL gives CREATE UNIQUE INDEX
    // <ix> ON <own Items> (<Code> DESC NULLS LAST).
    s.sql = QStringLiteral("CREATE %1INDEX %2%3 ON %4 %5%6")
                .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                     ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(),
                     render({engineName(ctx, name.text)}), render(ownTable(ctx, table)),
                     render({makeGroup(columns)}), where);
    s.isDdl = true;
    s.table = table;
    return {s};
}

} // namespace db::dialect
