// Expressions: owner-qualified column names, the host's functions and special
// values, text joined with "+", date literals compared with date columns, and
// batch variables.

#include "Rewrite.h"

#include <algorithm>

namespace db::dialect {
namespace {

// A plain word or a quoted name can both be part of a dotted name. Keywords pass this test too, so
// callers that must exclude them also call isExpressionKeyword.
bool isNamePart(const Token& t) {
    return t.is(TokenKind::Word) || t.is(TokenKind::QuotedName);
}

// These are words that occur inside an expression without being a name or a function. A word from
// this list followed by a group, such as in (1, 2) or exists (select ...), is not read as a
// function call. A column search refuses these words.
bool isExpressionKeyword(const Token& t) {
    return t.isWordIn({"and",  "or",     "not",      "then", "else",    "when",   "case",
                       "end",  "is",     "in",       "like", "between", "exists", "null",
                       "as",   "on",     "select",   "from", "where",   "by",     "asc",
                       "desc", "escape", "distinct", "all",  "any",     "some",   "values"});
}

// Maps the host's spellings of a date part, in any case, to one name per part. For example, YYYY,
// yy and Year all give year. An unknown part gives an empty string, which datePartArgs rejects.
QString canonicalDatePart(const Token& t) {
    const QString p = t.text.toLower();
    if (p == QLatin1String("yy") || p == QLatin1String("yyyy") || p == QLatin1String("year"))
        return QStringLiteral("year");
    if (p == QLatin1String("mm") || p == QLatin1String("m") || p == QLatin1String("month"))
        return QStringLiteral("month");
    if (p == QLatin1String("dd") || p == QLatin1String("d") || p == QLatin1String("day"))
        return QStringLiteral("day");
    if (p == QLatin1String("wk") || p == QLatin1String("ww") || p == QLatin1String("week"))
        return QStringLiteral("week");
    if (p == QLatin1String("dw") || p == QLatin1String("weekday"))
        return QStringLiteral("weekday");
    if (p == QLatin1String("dy") || p == QLatin1String("dayofyear"))
        return QStringLiteral("dayofyear");
    return QString();
}

// Replaces the first argument (a date-part keyword) by its canonical text.
Tokens datePartArgs(const QString& function, Tokens args) {
    // Rejects before reading the part when the first argument is missing or is not a bare word, so
    // a quoted or computed part never reaches canonicalDatePart.
    if (args.isEmpty() || !args[0].is(TokenKind::Word))
        reject(QStringLiteral("%1 needs a date part as its first argument").arg(function));
    const QString part = canonicalDatePart(args[0]);
    if (part.isEmpty())
        reject(QStringLiteral("the date part \"%1\" of %2 is not supported")
                   .arg(args[0].text, function));
    // The part becomes a string literal. For example, dateadd(mm, 1, d) becomes dateadd('month',
    // 1, d), with the other arguments kept as rewritten.
    args[0] = makeString(part);
    return args;
}

// Host function -> engine function; the arguments are already rewritten.
bool mapFunction(const QString& name, Tokens& args, QString* engineName) {
    // The lookup folds case, so LEN and len map alike. An unmapped name returns false and leaves
    // *engineName untouched, which rewriteTerms has already set to the name as written.
    const QString n = name.toLower();
    struct Rename {
        const char* host;
        const char* engine;
    };
    // These are plain renames: only the name changes and the arguments stay. For example,
    // isnull(a, 0) becomes coalesce(a, 0).
    static const Rename renames[] = {
        {"year", "qv_year"},    {"month", "qv_month"},   {"day", "qv_day"},
        {"isnull", "coalesce"}, {"len", "length"},       {"char_length", "length"},
        {"ucase", "upper"},     {"lcase", "lower"},      {"left", "qv_left"},
        {"right", "qv_right"},  {"substring", "substr"}, {"date", "qv_date"},
    };
    for (const Rename& r : renames)
        if (n == QLatin1String(r.host)) {
            *engineName = QString::fromLatin1(r.engine);
            return true;
        }
    // Any written arguments are dropped, so both getdate() and now(x) become qv_now().
    if (n == QLatin1String("today") || n == QLatin1String("now") || n == QLatin1String("getdate")) {
        *engineName =
            n == QLatin1String("today") ? QStringLiteral("qv_today") : QStringLiteral("qv_now");
        args.clear();
        return true;
    }
    // The engine name is the lower-cased host name with the qv_ prefix. For example, DATEDIFF(dd,
    // a, b) becomes qv_datediff('day', a, b).
    if (n == QLatin1String("datepart") || n == QLatin1String("datediff") ||
        n == QLatin1String("dateadd")) {
        *engineName = QStringLiteral("qv_") + n;
        args = datePartArgs(n, args);
        return true;
    }
    return false;
}

// Pass 1: names, functions, special values and variables, depth first.
Tokens rewriteTerms(const Tokens& in, Context& ctx, const Scope& scope) {
    Tokens out;
    out.reserve(in.size());
    for (int i = 0; i < in.size(); ++i) {
        const Token& t = in[i];
        // A parenthesised part is rewritten by itself before anything around it. A subquery goes
        // through translateQuery, which builds its own scope. Any other group is a nested
        // expression that shares this scope.
        if (t.is(TokenKind::Group)) {
            if (!t.children.isEmpty() && t.children[0].isWord("select"))
                out << makeGroup(translateQuery(t.children, ctx));
            else
                out << makeGroup(rewriteExpression(t.children, ctx, scope));
            continue;
        }
        if (!isNamePart(t)) {
            out << t;
            continue;
        }
        // A word just after a dot is the column of qualifier.column. It is kept as written below,
        // so it is never taken for a function, a variable or a special value.
        const bool afterDot = i > 0 && in[i - 1].isSymbol(".");
        // owner.table.column: the engine knows tables by correlation name only.
        if (!afterDot && i + 4 < in.size() && in[i + 1].isSymbol(".") && isNamePart(in[i + 2]) &&
            in[i + 3].isSymbol(".") && isNamePart(in[i + 4])) {
            // The owner is dropped and table.column is kept, so dba.orders.id becomes orders.id.
            // Quoted parts pass through engineName, and i moves past all five tokens.
            out << (in[i + 2].is(TokenKind::QuotedName) ? engineName(ctx, in[i + 2].text)
                                                        : in[i + 2])
                << in[i + 3];
            out << (in[i + 4].is(TokenKind::QuotedName) ? engineName(ctx, in[i + 4].text)
                                                        : in[i + 4]);
            i += 4;
            continue;
        }
        // Outside the owner form, a quoted name is always a name and never a call or a variable.
        if (t.is(TokenKind::QuotedName)) {
            out << engineName(ctx, t.text);
            continue;
        }
        if (afterDot) {
            out << t;
            continue;
        }
        // current date, current timestamp and current user are two words that become one token or
        // one call, so i skips the second word. When ctx.today is set, current date becomes that
        // fixed text instead of qv_today().
        if (t.isWord("current") && i + 1 < in.size() && in[i + 1].is(TokenKind::Word)) {
            const QString what = in[i + 1].text.toLower();
            QString fn;
            if (what == QLatin1String("date") && !ctx.today.isEmpty()) {
                out << makeString(ctx.today);
                ++i;
                continue;
            }
            if (what == QLatin1String("timestamp"))
                fn = QStringLiteral("qv_now");
            else if (what == QLatin1String("date"))
                fn = QStringLiteral("qv_today");
            else if (what == QLatin1String("user"))
                fn = QStringLiteral("qv_current_user");
            // When another word follows current, no replacement is made and current falls through
            // to the checks below as an ordinary word.
            if (!fn.isEmpty()) {
                out << makeWord(fn) << makeGroup({});
                ++i;
                continue;
            }
        }
        // A word directly followed by a group is a function call, unless it is an expression
        // keyword. A keyword is copied below, and its group is handled on the next round as a
        // plain group.
        if (i + 1 < in.size() && in[i + 1].is(TokenKind::Group) && !isExpressionKeyword(t)) {
            // today(...) collapses, with its group, into one string literal when a fixed day is
            // set.
            if (t.isWord("today") && !ctx.today.isEmpty()) {
                out << makeString(ctx.today);
                ++i;
                continue;
            }
            Tokens args = in[i + 1].children;
            // A lone * argument, as in count(*), is kept as written rather than rewritten as an
            // expression.
            const bool star = args.size() == 1 && args[0].isSymbol("*");
            if (!star)
                args = rewriteExpression(args, ctx, scope);
            QString engineName = t.text;
            // The return value is not needed: for an unmapped name, engineName keeps the written
            // name and args stay as rewritten.
            mapFunction(t.text, args, &engineName);
            out << makeWord(engineName) << makeGroup(args);
            ++i;
            continue;
        }
        // A word before a dot is a qualifier, so it is never a variable. For example, with
        // variable x declared, x.col stays a column while x alone becomes the parameter :x.
        const bool beforeDot = i + 1 < in.size() && in[i + 1].isSymbol(".");
        if (!beforeDot && ctx.isVariable(t.text)) {
            Token p;
            p.kind = TokenKind::Param;
            // Variables become named parameters in lower case, so X and x bind to the same :x.
            p.text = QLatin1Char(':') + t.text.toLower();
            out << p;
            continue;
        }
        out << t;
    }
    return out;
}

bool isComparison(const Token& t) {
    return t.isSymbol("=") || t.isSymbol("<>") || t.isSymbol("!=") || t.isSymbol("<") ||
           t.isSymbol(">") || t.isSymbol("<=") || t.isSymbol(">=");
}

// A column name ending at index `last` (inclusive): its qualifier and column.
bool nameEndingAt(const Tokens& t, int last, QString* qualifier, QString* column) {
    // Looks back from the token before a comparison. Only column or qualifier.column counts, and
    // keywords such as null or end are refused. The qualifier is left empty when no dot precedes
    // the column.
    if (last < 0 || !isNamePart(t[last]) || isExpressionKeyword(t[last]))
        return false;
    *column = t[last].text;
    qualifier->clear();
    if (last >= 2 && t[last - 1].isSymbol(".") && isNamePart(t[last - 2]))
        *qualifier = t[last - 2].text;
    return true;
}

// Mirrors nameEndingAt for a name on the right side of a comparison. It reads column or
// qualifier.column forward from first.
bool nameStartingAt(const Tokens& t, int first, QString* qualifier, QString* column) {
    if (first >= t.size() || !isNamePart(t[first]) || isExpressionKeyword(t[first]))
        return false;
    // A function's result type is unknown, so a call never leads to normalisation.
    if (first + 1 < t.size() && t[first + 1].is(TokenKind::Group))
        return false; // a function call
    qualifier->clear();
    *column = t[first].text;
    if (first + 2 < t.size() && t[first + 1].isSymbol(".") && isNamePart(t[first + 2])) {
        *qualifier = t[first].text;
        *column = t[first + 2].text;
    }
    return true;
}

void normaliseLiteral(Token& literal) {
    // An empty result means the text was not read as a date, and the literal then stays as
    // written.
    const QString d = normaliseDateLiteral(literal.text);
    if (!d.isEmpty())
        literal.text = d;
}

// Pass 2: a date literal compared with a date column is brought into the form
// the engine stores, whatever separator the caller used.
void normaliseDateComparisons(Tokens& t, const Context& ctx, const Scope& scope) {
    // Without a catalog no column type is known, so the whole pass does nothing.
    if (!ctx.catalog)
        return;
    QString qualifier, column;
    // The lambda reads qualifier and column as last filled in. The && chains below call it only
    // after nameEndingAt or nameStartingAt has succeeded.
    auto isDateColumn = [&]() {
        return isDateTypeName(columnTypeInScope(ctx, scope, qualifier, column));
    };
    for (int i = 0; i < t.size(); ++i) {
        if (!t[i].is(TokenKind::String))
            continue;
        // A literal is normalised when a date column stands on either side of the comparison, as
        // in col = 'x' or 'x' = col. The left side is tried first, and the right side is tried
        // when the left does not qualify.
        if (i >= 2 && isComparison(t[i - 1]) && nameEndingAt(t, i - 2, &qualifier, &column) &&
            isDateColumn()) {
            normaliseLiteral(t[i]);
        } else if (i + 2 < t.size() && isComparison(t[i + 1]) &&
                   nameStartingAt(t, i + 2, &qualifier, &column) && isDateColumn()) {
            normaliseLiteral(t[i]);
        }
    }
    // name BETWEEN 'a' AND 'b'
    for (int i = 1; i + 3 < t.size(); ++i) {
        // The loop starts at 1 so that a name can stand at i - 1. Both bounds are normalised
        // together, and only when both are string literals.
        if (t[i].isWord("between") && t[i + 1].is(TokenKind::String) && t[i + 2].isWord("and") &&
            t[i + 3].is(TokenKind::String) && nameEndingAt(t, i - 1, &qualifier, &column) &&
            isDateColumn()) {
            normaliseLiteral(t[i + 1]);
            normaliseLiteral(t[i + 3]);
        }
    }
}

// Where the operand starting at i ends (exclusive); -1 when no operand starts.
int operandEnd(const Tokens& t, int i) {
    if (i >= t.size())
        return -1;
    const Token& s = t[i];
    // A literal, a parameter or a group is one token. A symbol never starts an operand.
    switch (s.kind) {
    case TokenKind::String:
    case TokenKind::Number:
    case TokenKind::Param:
    case TokenKind::Group:
        return i + 1;
    case TokenKind::Symbol:
        return -1;
    default:
        break;
    }
    // A CASE runs to its matching END, counting nested CASEs. For case when a then case b end end,
    // the depth goes 1, 2, 1, 0, and the operand ends after the second end. An unmatched CASE
    // gives -1.
    if (s.isWord("case")) {
        int depth = 0;
        for (int k = i; k < t.size(); ++k) {
            if (t[k].isWord("case"))
                ++depth;
            else if (t[k].isWord("end") && --depth == 0)
                return k + 1;
        }
        return -1;
    }
    // null is the one keyword that can be an operand, so 'a' + null can be joined.
    if (isExpressionKeyword(s) && !s.isWord("null"))
        return -1;
    // A call spans its name and group. Otherwise a dotted name such as a.b.c spans five tokens.
    if (i + 1 < t.size() && t[i + 1].is(TokenKind::Group))
        return i + 2;
    int end = i + 1;
    while (end + 1 < t.size() && t[end].isSymbol(".") && isNamePart(t[end + 1]))
        end += 2;
    return end;
}

bool isTextOperand(const Tokens& t, int from, int to) {
    // Only a string literal, or a group already joined with || by this pass, is known to be text.
    // No column types are looked up here.
    if (to - from == 1 && t[from].is(TokenKind::String))
        return true;
    // an operand that is itself text joined by this rewrite
    if (to - from == 1 && t[from].is(TokenKind::Group))
        for (const Token& c : t[from].children)
            if (c.isSymbol("||"))
                return true;
    return false;
}

// An operator from this list next to a run of + would take the run's edge operand. For example, in
// x * 'a' + 'b' the first operand belongs to x * 'a', so the run is left alone.
bool bindsTighter(const Token& t) {
    return t.isSymbol("*") || t.isSymbol("/") || t.isSymbol("%") || t.isSymbol("||");
}

// Pass 3: "+" between text joins text; a null side joins as empty text.
Tokens joinText(Tokens t) {
    // Most expressions join nothing; they pass through untouched.
    if (std::none_of(t.cbegin(), t.cend(), [](const Token& x) { return x.isSymbol("+"); }))
        return t;
    Tokens out;
    out.reserve(t.size());
    int i = 0;
    while (i < t.size()) {
        const int firstEnd = operandEnd(t, i);
        // A token that cannot start an operand is copied, and the scan moves on by one token.
        if (firstEnd < 0) {
            out << t[i++];
            continue;
        }
        QVector<QPair<int, int>> operands{{i, firstEnd}};
        int k = firstEnd;
        // Gathers a run of operands joined by +, for as long as an operand follows each +.
        while (k < t.size() && t[k].isSymbol("+")) {
            const int e = operandEnd(t, k + 1);
            // A + with no operand after it ends the run. That + is copied later as an ordinary
            // token.
            if (e < 0)
                break;
            operands.append({k + 1, e});
            k = e;
        }
        bool text = false;
        for (const auto& [from, to] : operands)
            text = text || isTextOperand(t, from, to);
        const bool isolated =
            (i == 0 || !bindsTighter(t[i - 1])) && (k >= t.size() || !bindsTighter(t[k]));
        // A run that is not joined copies only its first operand and resumes at firstEnd. For
        // example, a + b with no text copies a, then + alone, then b as a new run.
        if (operands.size() < 2 || !text || !isolated) {
            for (int x = i; x < firstEnd; ++x)
                out << t[x];
            i = firstEnd;
            continue;
        }
        // Each non-text operand is wrapped as coalesce(operand, ''), so a null joins as empty
        // text. For example, 'n=' + x becomes ('n=' || coalesce(x, '')).
        Tokens joined;
        for (int n = 0; n < operands.size(); ++n) {
            if (n > 0)
                joined << makeSymbol(QStringLiteral("||"));
            const auto [from, to] = operands[n];
            const Tokens operand = t.mid(from, to - from);
            if (isTextOperand(t, from, to)) {
                joined += operand;
            } else {
                Tokens args = operand;
                args << makeSymbol(QStringLiteral(",")) << makeString(QString());
                joined << makeWord(QStringLiteral("coalesce")) << makeGroup(args);
            }
        }
        // Wrapping the run in a group makes it one operand. An enclosing expression, joined
        // afterwards, then sees it as text through isTextOperand.
        out << makeGroup(joined);
        i = k;
    }
    return out;
}

} // namespace

Tokens rewriteExpression(const Tokens& in, Context& ctx, const Scope& scope) {
    // Names and owners are rewritten first, so the date passes see a three-part name already
    // reduced to table.column. Text joining runs last, on the final tokens.
    Tokens t = rewriteTerms(in, ctx, scope);
    normaliseDateComparisons(t, ctx, scope);
    rewriteDateRanges(t, ctx, scope);
    return joinText(std::move(t));
}

} // namespace db::dialect
