#pragma once

// Shared pieces of the dialect translator; not for use outside dialect/.

#include "Lexer.h"
#include "Translator.h"

#include <QHash>
#include <QSet>

namespace db::dialect {

[[noreturn]] void reject(const QString& what);

// The tables a statement names: correlation name (lower case) -> engine table.
struct Scope {
    QHash<QString, QString> tables;
    QStringList order;

    void add(const QString& correlation, const QString& engineTable) {
        const QString key = correlation.toLower();
        if (!tables.contains(key))
            order.append(key);
        tables.insert(key, engineTable);
    }
};

struct Context {
    Catalog* catalog = nullptr;
    Engine engine = Engine::Sqlite;
    QSet<QString> variables; // declared batch variables, lower case
    // today(*) as a "yyyy-mm-dd" literal, read from the clock once per command:
    // the engine then sees a constant it can compare with an index instead of
    // calling a function on every row. Empty where the value must stay a call
    // (a column's check in DDL is evaluated long after the statement).
    QString today;

    bool postgres() const { return engine == Engine::Postgres; }

    // Batches declare a handful of variables; comparing without a lower-case
    // copy keeps the common case (no variables) free.
    bool isVariable(const QString& name) const {
        for (const QString& v : variables)
            if (v.size() == name.size() && v.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
};

// A table or column name as the engine knows it. Host names compare without
// regard to case; PostgreSQL folds unquoted names to lower case, so its
// quoted names are lower case too.
inline Token engineName(const Context& ctx, const QString& name) {
    return makeQuotedName(ctx.postgres() ? name.toLower() : name);
}

// A table of owner qv as the engine names it: the schema qv on PostgreSQL.
Tokens ownTable(const Context& ctx, const QString& table);

// A query (select, possibly with union); `into` receives the variables of a
// "select .. into" when given.
Tokens translateQuery(const Tokens& in, Context& ctx, QStringList* into = nullptr);

// An insert, update or delete; target receives the engine table or view it writes.
Tokens translateDml(const Tokens& in, Context& ctx, QString* target = nullptr);

// An expression or condition, rewritten for the engine within `scope`.
Tokens rewriteExpression(const Tokens& in, Context& ctx, const Scope& scope);

// A table reference of a FROM list, an UPDATE or an INSERT target.
struct TableRef {
    QString correlation; // name the rest of the statement uses for it
    QString engine;      // engine table or view, empty for a derived table
    Tokens tokens;       // engine tokens for the reference
};

// Reads a table reference at tokens[pos]; advances pos past it (and its alias
// when allowAlias).
TableRef readTableRef(const Tokens& tokens, int& pos, Context& ctx, bool allowAlias);

// The declared type of a (possibly qualified) column in scope; empty when unknown.
QString columnTypeInScope(const Context& ctx, const Scope& scope, const QString& qualifier,
                          const QString& column);

bool isDateTypeName(const QString& declared);

// Comparisons of a date column's year (and month) with a constant become
// half-open date ranges the engine can answer from an index.
void rewriteDateRanges(Tokens& tokens, const Context& ctx, const Scope& scope);

// Splits at top-level commas.
QVector<Tokens> splitCommas(const Tokens& tokens);
Tokens joinCommas(const QVector<Tokens>& parts);

// Removes a comma standing right before a closing parenthesis, at every depth.
void dropTrailingCommas(Tokens& tokens);

// Host DDL and its companions.
std::vector<Step> translateCreateTable(const Tokens& statement, Context& ctx);
std::vector<Step> translateCreateIndex(const Tokens& statement, const Context& ctx);

} // namespace db::dialect
