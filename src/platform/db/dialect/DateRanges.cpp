// "year of a date column = a constant" as a range of dates. The engine cannot
// use an index for a function of a column, and the host's reports and status
// figures ask for "this year" (and "this month") of a large history. Dates are
// stored as "yyyy-mm-dd" text, so the first day of a year or month and the
// first day after it bound the same rows, nulls included (a null compares as
// null either way).

#include "Rewrite.h"

#include <QDate>
#include <optional>

namespace db::dialect {
namespace {

enum class Part { Year, Month };

// One side of the comparison: a year or month of a date column.
struct ColumnPart {
    Part part;
    Tokens column; // the (qualified) column name
};

bool isNamePart(const Token& t) {
    return t.is(TokenKind::Word) || t.is(TokenKind::QuotedName);
}

// A bare or qualified column name filling all of `tokens`.
bool isColumnName(const Tokens& tokens, QString* qualifier, QString* column) {
    if (tokens.size() == 1 && isNamePart(tokens[0])) {
        qualifier->clear();
        *column = tokens[0].text;
        return true;
    }
    if (tokens.size() == 3 && isNamePart(tokens[0]) && tokens[1].isSymbol(".") &&
        isNamePart(tokens[2])) {
        *qualifier = tokens[0].text;
        *column = tokens[2].text;
        return true;
    }
    return false;
}

// The argument of qv_year(x) / qv_month(x), or of qv_datepart('year'|'month', x).
std::optional<std::pair<Part, Tokens>> partCall(const Tokens& t, int i) {
    if (i + 1 >= t.size() || !t[i].is(TokenKind::Word) || !t[i + 1].is(TokenKind::Group))
        return std::nullopt;
    const Tokens& args = t[i + 1].children;
    if (t[i].isWord("qv_year"))
        return std::make_pair(Part::Year, args);
    if (t[i].isWord("qv_month"))
        return std::make_pair(Part::Month, args);
    if (t[i].isWord("qv_datepart") && args.size() >= 3 && args[0].is(TokenKind::String) &&
        args[1].isSymbol(",")) {
        const Tokens rest = args.mid(2);
        if (args[0].text == QLatin1String("year"))
            return std::make_pair(Part::Year, rest);
        if (args[0].text == QLatin1String("month"))
            return std::make_pair(Part::Month, rest);
    }
    return std::nullopt;
}

std::optional<ColumnPart> columnPartAt(const Tokens& t, int i, const Context& ctx,
                                       const Scope& scope) {
    const auto call = partCall(t, i);
    QString qualifier, column;
    if (!call || !isColumnName(call->second, &qualifier, &column) ||
        !isDateTypeName(columnTypeInScope(ctx, scope, qualifier, column)))
        return std::nullopt;
    return ColumnPart{call->first, call->second};
}

// The value of a constant operand for `part`: a whole number, or the year or
// month of a date literal (today(*) arrives here as one).
std::optional<int> constantAt(const Tokens& t, int i, Part part) {
    if (i >= t.size())
        return std::nullopt;
    if (t[i].is(TokenKind::Number)) {
        bool ok = false;
        const int n = t[i].text.toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }
    const auto call = partCall(t, i);
    if (!call || call->first != part || call->second.size() != 1 ||
        !call->second[0].is(TokenKind::String))
        return std::nullopt;
    const QString normal = normaliseDateLiteral(call->second[0].text);
    if (normal.isEmpty())
        return std::nullopt;
    const QDate d = QDate::fromString(normal.left(10), QStringLiteral("yyyy-MM-dd"));
    return part == Part::Year ? d.year() : d.month();
}

int operandLength(const Tokens& t, int i) {
    return t[i].is(TokenKind::Number) ? 1 : 2;
}

// Only a comparison that stands alone between AND/OR/NOT (or the clause's
// ends) may be replaced: "x + year(d) = 2024" compares something else.
bool opensTerm(const Tokens& t, int i) {
    return i == 0 ||
           t[i - 1].isWordIn({"and", "or", "not", "where", "on", "when", "then", "else", "having"});
}

bool closesTerm(const Tokens& t, int end) {
    return end >= t.size() || t[end].isWordIn({"and", "or", "then", "when", "else", "end", "order",
                                               "group", "having", "union"});
}

struct Term {
    int from = 0, to = 0; // tokens [from, to) hold the comparison
    ColumnPart column;
    int value = 0;
};

std::optional<Term> termAt(const Tokens& t, int i, const Context& ctx, const Scope& scope) {
    if (!opensTerm(t, i))
        return std::nullopt;
    // column part = constant
    if (const auto c = columnPartAt(t, i, ctx, scope);
        c && i + 2 < t.size() && t[i + 2].isSymbol("=")) {
        const auto v = constantAt(t, i + 3, c->part);
        if (v && closesTerm(t, i + 3 + operandLength(t, i + 3)))
            return Term{i, i + 3 + operandLength(t, i + 3), *c, *v};
    }
    // constant = column part
    for (const Part part : {Part::Year, Part::Month}) {
        const auto v = constantAt(t, i, part);
        if (!v)
            continue;
        const int eq = i + operandLength(t, i);
        if (eq + 1 >= t.size() || !t[eq].isSymbol("="))
            continue;
        const auto c = columnPartAt(t, eq + 1, ctx, scope);
        if (c && c->part == part && closesTerm(t, eq + 3))
            return Term{i, eq + 3, *c, *v};
    }
    return std::nullopt;
}

bool sameColumn(const Tokens& a, const Tokens& b) {
    return render(a).compare(render(b), Qt::CaseInsensitive) == 0;
}

bool hasTopLevelOr(const Tokens& t) {
    for (const Token& x : t)
        if (x.isWord("or"))
            return true;
    return false;
}

bool negated(const Tokens& t, const Term& term) {
    return term.from > 0 && t[term.from - 1].isWord("not");
}

// (column >= 'first' and column < 'after')
Tokens range(const Tokens& column, const QDate& first, const QDate& after) {
    const QString f = QStringLiteral("yyyy-MM-dd");
    Tokens r = column;
    r << makeSymbol(QStringLiteral(">=")) << makeString(first.toString(f))
      << makeWord(QStringLiteral("and"));
    r += column;
    r << makeSymbol(QStringLiteral("<")) << makeString(after.toString(f));
    return {makeGroup(r)};
}

} // namespace

void rewriteDateRanges(Tokens& t, const Context& ctx, const Scope& scope) {
    if (!ctx.catalog)
        return;
    std::vector<Term> terms;
    for (int i = 0; i < t.size(); ++i)
        if (auto term = termAt(t, i, ctx, scope)) {
            terms.push_back(*term);
            i = term->to - 1;
        }
    // Replaced from the back, so that earlier positions stay valid.
    const bool conjunction = !hasTopLevelOr(t);
    for (auto it = terms.rbegin(); it != terms.rend(); ++it) {
        if (it->column.part != Part::Year || it->value < 1 || it->value > 9998)
            continue; // a month alone is no range; its comparison stays
        QDate first(it->value, 1, 1);
        QDate after = first.addYears(1);
        // With "and month = m" on the same column the range narrows to that
        // month; the month comparison stays and costs little.
        if (conjunction && !negated(t, *it))
            for (const Term& other : terms)
                if (other.column.part == Part::Month && !negated(t, other) && other.value >= 1 &&
                    other.value <= 12 && sameColumn(other.column.column, it->column.column)) {
                    first = QDate(it->value, other.value, 1);
                    after = first.addMonths(1);
                }
        t.remove(it->from, it->to - it->from);
        const Tokens r = range(it->column.column, first, after);
        for (int k = 0; k < r.size(); ++k)
            t.insert(it->from + k, r[k]);
    }
}

} // namespace db::dialect
