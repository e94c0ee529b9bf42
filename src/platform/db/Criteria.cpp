/*
 * Parses filter and find text into a tree of And, Or and Compare nodes stored in flat vectors and
 * linked by index, then tests rows against it. Parser is recursive descent, parseOr over parseAnd
 * over parsePrimary, so AND binds tighter than OR. Each comparison resolves its field to a column
 * index at parse time and precomputes the number and date readings of its literal and a reduced
 * LIKE pattern. Evaluation decides nulls first, then compares booleans, numbers and moments
 * numerically when the literal allows, and otherwise as case-blind text. Matcher reads stored
 * columns directly and caches outcomes per distinct text entry.
 */
#include "Criteria.h"

#include "CellValue.h"
#include "DbError.h"
#include "TextCompare.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <vector>

namespace db {

int findField(const FieldList& fields, QStringView name) {
    for (int i = 0; i < fields.size(); ++i) {
        if (QStringView(fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    // Second pass only when no exact match: "RMA #" finds a field named "RMA #   " here.
    const QStringView trimmed = name.trimmed();
    for (int i = 0; i < fields.size(); ++i) {
        if (QStringView(fields[i].name).trimmed().compare(trimmed, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like, NotLike, IsNull, IsNotNull };

struct Literal {
    QString text;             // as written, without quotes
    bool dateLiteral = false; // written as #...#
    bool hasNumber = false;
    // number is meaningful only when hasNumber is set, moment only when hasMoment is.
    double number = 0;
    bool hasMoment = false;
    double moment = 0; // cell::momentKey of the date the text names
};

// A LIKE pattern reduced to the forms that can be tested without a general
// match; Glob keeps the full pattern for the rest.
struct Pattern {
    // Any is a pattern made only of wildcards; Exact with empty text comes from an empty pattern
    // and matches only empty values.
    enum Kind { Any, Exact, Prefix, Suffix, Contains, Glob };
    Kind kind = Exact;
    QString text;
};

struct Comparison {
    int column = -1;
    Op op = Op::Eq;
    Literal literal;
    Pattern pattern;
};

// For And and Or, left and right index nodes; for Compare, comparison indexes comparisons; unused
// fields stay -1.
struct Node {
    enum Kind { And, Or, Compare };
    Kind kind = Compare;
    int left = -1;
    int right = -1;
    int comparison = -1;
};

bool isWildcard(QChar c) {
    return c == QLatin1Char('*') || c == QLatin1Char('%');
}

// Examples: "AB*" gives Prefix "AB", "*AB" Suffix, "*AB%" Contains "AB", "***" Any, and "A*B" Glob
// with the whole text.
Pattern makePattern(const QString& text) {
    int begin = 0;
    int end = text.size();
    while (begin < end && isWildcard(text[begin]))
        ++begin;
    if (begin == end)
        return {text.isEmpty() ? Pattern::Exact : Pattern::Any, QString()};
    while (end > begin && isWildcard(text[end - 1]))
        --end;
    const QString core = text.mid(begin, end - begin);
    // A wildcard left inside the core needs a general match, so Glob keeps the original text,
    // outer stars included.
    for (QChar c : core) {
        if (isWildcard(c))
            return {Pattern::Glob, text};
    }
    const bool lead = begin > 0;
    const bool trail = end < text.size();
    if (lead && trail)
        return {Pattern::Contains, core};
    if (lead)
        return {Pattern::Suffix, core};
    if (trail)
        return {Pattern::Prefix, core};
    return {Pattern::Exact, core};
}

// Case-blind match of text against a pattern whose * and % stand for any run
// of characters; backtracks to the last star only, which is enough for stars.
bool globMatch(QStringView text, QStringView pattern) {
    // starP is the pattern position just after the last star, starT the text position that star's
    // run currently ends at. Trace "abc" against "a*c": a matches, the star sets starP 2 and starT
    // 1, b fails against c so t becomes 2, c matches, and p ends at 3, the pattern's length.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && isWildcard(pattern[p])) {
            starP = ++p;
            starT = t;
        } else if (p < pattern.size() && text[t].toCaseFolded() == pattern[p].toCaseFolded()) {
            ++t;
            ++p;
        } else if (starP >= 0) {
            // On a mismatch after a star, the star swallows one more text character and the
            // pattern resumes just after it.
            p = starP;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest.
    while (p < pattern.size() && isWildcard(pattern[p]))
        ++p;
    return p == pattern.size();
}

bool likeMatch(QStringView text, const Pattern& pattern) {
    switch (pattern.kind) {
    case Pattern::Any:
        return true;
    case Pattern::Exact:
        return text.compare(pattern.text, Qt::CaseInsensitive) == 0;
    case Pattern::Prefix:
        return text.startsWith(pattern.text, Qt::CaseInsensitive);
    case Pattern::Suffix:
        return text.endsWith(pattern.text, Qt::CaseInsensitive);
    case Pattern::Contains:
        return text.contains(pattern.text, Qt::CaseInsensitive);
    case Pattern::Glob:
        return globMatch(text, pattern.text);
    }
    return false;
}

// order is negative when the value sorts before the literal. LIKE and the null tests never rely on
// this switch; they are decided before it is reached.
bool holds(Op op, int order) {
    switch (op) {
    case Op::Eq:
        return order == 0;
    case Op::Ne:
        return order != 0;
    case Op::Lt:
        return order < 0;
    case Op::Gt:
        return order > 0;
    case Op::Le:
        return order <= 0;
    case Op::Ge:
        return order >= 0;
    default:
        return false;
    }
}

template <typename T> int threeWay(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool compareText(QStringView value, const Comparison& c) {
    if (c.op == Op::Like)
        return likeMatch(value, c.pattern);
    if (c.op == Op::NotLike)
        return !likeMatch(value, c.pattern);
    // Equal texts are equal as QString compares them ignoring case; the order is
    // the one sorting uses.
    if (c.op == Op::Eq || c.op == Op::Ne)
        return holds(c.op, value.compare(c.literal.text, Qt::CaseInsensitive));
    // Ordering operators use text::compare, the sort order, while = and <> use case-blind QString
    // comparison.
    return holds(c.op, text::compare(value, c.literal.text));
}

// How a comparison holds for a value that is not text: decided, or to be
// decided on the value's text (LIKE on a number, a literal of another kind).
enum class Verdict { False, True, ByText };

Verdict verdict(bool holdsIt) {
    return holdsIt ? Verdict::True : Verdict::False;
}

// A boolean compares as 0 or 1 against a literal whose number is reduced to 1 when nonzero, so a
// true cell satisfies "= 5". A literal with no number or date reading, such as 'abc' against a
// number column, returns ByText.
Verdict compareTyped(const Comparison& c, cell::Class kind, double value) {
    const bool like = c.op == Op::Like || c.op == Op::NotLike;
    if (like)
        return Verdict::ByText;
    switch (kind) {
    case cell::Class::Boolean:
        if (c.literal.hasNumber)
            return verdict(holds(c.op, threeWay(value, c.literal.number != 0 ? 1.0 : 0.0)));
        break;
    case cell::Class::Number:
        if (c.literal.hasNumber)
            return verdict(holds(c.op, threeWay(value, c.literal.number)));
        break;
    case cell::Class::Moment:
        if (c.literal.hasMoment)
            return verdict(holds(c.op, threeWay(value, c.literal.moment)));
        break;
    default:
        break;
    }
    return Verdict::ByText;
}

bool compareTextValue(const Comparison& c, QStringView s) {
    // Text that does not read as a date fails every comparison with a date literal, including <>.
    if (c.literal.dateLiteral && c.op != Op::Like && c.op != Op::NotLike) {
        // A date literal against text that holds a date compares dates.
        const double m = cell::momentOfText(s.toString());
        return !std::isnan(m) && holds(c.op, threeWay(m, c.literal.moment));
    }
    return compareText(s, c);
}

// Null and the null tests; -1 when the value itself decides.
int nullVerdict(const Comparison& c, bool isNull) {
    // A null value satisfies only IS NULL: "<> 'x'" on a null is false.
    if (isNull)
        return c.op == Op::IsNull ? 1 : 0;
    if (c.op == Op::IsNull)
        return 0;
    if (c.op == Op::IsNotNull)
        return 1;
    return -1;
}

// Text values go to text comparison directly; other classes try the typed comparison and fall back
// to their display text.
bool evaluate(const Comparison& c, const QVariant& v) {
    const int n = nullVerdict(c, cell::isNull(v));
    if (n >= 0)
        return n == 1;
    const cell::Class kind = cell::classOf(v);
    Verdict result = Verdict::ByText;
    switch (kind) {
    case cell::Class::Text:
        return compareTextValue(c, cell::text(v));
    case cell::Class::Boolean:
    case cell::Class::Number:
        result = compareTyped(c, kind, cell::number(v));
        break;
    case cell::Class::Moment:
        result = compareTyped(c, kind, cell::momentKey(v));
        break;
    case cell::Class::Other:
        break;
    }
    if (result != Verdict::ByText)
        return result == Verdict::True;
    return compareText(cell::displayText(v), c);
}

// Storage kinds not listed here compare as Other, that is by display text.
cell::Class classOfKind(ResultColumn::Kind kind) {
    switch (kind) {
    case ResultColumn::Kind::Boolean:
        return cell::Class::Boolean;
    case ResultColumn::Kind::Int32:
    case ResultColumn::Kind::Int64:
    case ResultColumn::Kind::Double:
        return cell::Class::Number;
    case ResultColumn::Kind::Date:
    case ResultColumn::Kind::DateTime:
    case ResultColumn::Kind::Time:
        return cell::Class::Moment;
    case ResultColumn::Kind::Text:
        return cell::Class::Text;
    default:
        return cell::Class::Other;
    }
}

} // namespace

// Children are pushed before their parent, and root is the index parseAll returns.
struct Criteria::Tree {
    std::vector<Node> nodes;
    std::vector<Comparison> comparisons;
    int root = -1;

    // test(comparison) tells whether the row satisfies one comparison.
    template <typename Test> bool eval(int n, const Test& test) const {
        const Node& node = nodes[size_t(n)];
        switch (node.kind) {
        case Node::And:
            return eval(node.left, test) && eval(node.right, test);
        case Node::Or:
            return eval(node.left, test) || eval(node.right, test);
        case Node::Compare:
            return test(comparisons[size_t(node.comparison)]);
        }
        return false;
    }
};

namespace {

class Parser {
public:
    Parser(const QString& text, const FieldList& fields, Criteria::Tree& tree)
        : mText(text), mFields(fields), mTree(tree) {}

    // Text left after a complete expression is rejected: "a = 1 b" fails at the b.
    int parseAll() {
        const int root = parseOr();
        skipBlanks();
        if (mPos < mText.size())
            fail(QStringLiteral("unexpected text"));
        return root;
    }

private:
    // The reported position is one-based.
    [[noreturn]] void fail(const QString& what) const {
        throw DbError(err::StatementRejected,
                      QStringLiteral("The filter \"%1\" cannot be applied: %2 at position %3.")
                          .arg(mText, what)
                          .arg(mPos + 1));
    }

    void skipBlanks() {
        while (mPos < mText.size() && mText[mPos].isSpace())
            ++mPos;
    }

    // # and . count as name characters, so an unbracketed name such as RMA# reads as one word.
    static bool isNameChar(QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
               c == QLatin1Char('#') || c == QLatin1Char('@') || c == QLatin1Char('.');
    }

    // The word at the current position, without moving past it.
    QStringView peekWord() {
        skipBlanks();
        int end = mPos;
        while (end < mText.size() && isNameChar(mText[end]))
            ++end;
        return QStringView(mText).mid(mPos, end - mPos);
    }

    // The whole word must match, so a field named ORDER is not taken as OR; on no match only
    // blanks are consumed.
    bool takeKeyword(const char* keyword) {
        const QStringView word = peekWord();
        if (word.compare(QLatin1String(keyword), Qt::CaseInsensitive) != 0)
            return false;
        mPos += int(word.size());
        return true;
    }

    int addNode(Node::Kind kind, int left, int right) {
        mTree.nodes.push_back({kind, left, right, -1});
        return int(mTree.nodes.size()) - 1;
    }

    // Left-associative: "a OR b OR c" builds Or(Or(a, b), c).
    int parseOr() {
        int left = parseAnd();
        while (takeKeyword("OR"))
            left = addNode(Node::Or, left, parseAnd());
        return left;
    }

    int parseAnd() {
        int left = parsePrimary();
        while (takeKeyword("AND"))
            left = addNode(Node::And, left, parsePrimary());
        return left;
    }

    int parsePrimary() {
        skipBlanks();
        if (mPos < mText.size() && mText[mPos] == QLatin1Char('(')) {
            ++mPos;
            const int inner = parseOr();
            skipBlanks();
            if (mPos >= mText.size() || mText[mPos] != QLatin1Char(')'))
                fail(QStringLiteral("missing \")\""));
            ++mPos;
            return inner;
        }
        return parseComparison();
    }

    // A bracketed name is taken verbatim up to the first ], blanks included, with no escape for a
    // ] inside.
    QString parseFieldName() {
        skipBlanks();
        if (mPos < mText.size() && mText[mPos] == QLatin1Char('[')) {
            const int close = mText.indexOf(QLatin1Char(']'), mPos + 1);
            if (close < 0)
                fail(QStringLiteral("missing \"]\""));
            const QString name = mText.mid(mPos + 1, close - mPos - 1);
            mPos = close + 1;
            return name;
        }
        const QStringView word = peekWord();
        if (word.isEmpty())
            fail(QStringLiteral("a field name is expected"));
        mPos += int(word.size());
        return word.toString();
    }

    Op parseOperator() {
        skipBlanks();
        // Two-character operators come before their one-character prefixes, so "<=" is not read as
        // "<" followed by a stray "=".
        static const struct {
            const char* text;
            Op op;
        } symbols[] = {{"<=", Op::Le}, {">=", Op::Ge}, {"<>", Op::Ne}, {"!=", Op::Ne},
                       {"=", Op::Eq},  {"<", Op::Lt},  {">", Op::Gt}};
        const QStringView rest = QStringView(mText).mid(mPos);
        for (const auto& s : symbols) {
            if (rest.startsWith(QLatin1String(s.text))) {
                mPos += int(qstrlen(s.text));
                return s.op;
            }
        }
        if (takeKeyword("LIKE"))
            return Op::Like;
        if (takeKeyword("NOT")) {
            if (takeKeyword("LIKE"))
                return Op::NotLike;
            fail(QStringLiteral("LIKE is expected after NOT"));
        }
        if (takeKeyword("IS")) {
            const bool negated = takeKeyword("NOT");
            if (!takeKeyword("NULL"))
                fail(QStringLiteral("NULL is expected after IS"));
            return negated ? Op::IsNotNull : Op::IsNull;
        }
        fail(QStringLiteral("a comparison operator is expected"));
    }

    // Either quote character opens a value, the other one is ordinary inside it, and a doubled
    // quote stands for one: 'O''Brien' gives O'Brien.
    QString takeQuoted(QChar quote) {
        QString text;
        ++mPos;
        while (mPos < mText.size()) {
            const QChar c = mText[mPos++];
            if (c != quote) {
                text += c;
            } else if (mPos < mText.size() && mText[mPos] == quote) {
                text += quote;
                ++mPos;
            } else {
                return text;
            }
        }
        fail(QStringLiteral("a quoted value is not closed"));
    }

    // Fills in the number and date the literal's text can also be read as.
    static void interpret(Literal& lit) {
        bool ok = false;
        const double n = lit.text.trimmed().toDouble(&ok);
        if (ok && std::isfinite(n)) {
            lit.hasNumber = true;
            lit.number = n;
        } else if (lit.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            lit.hasNumber = true;
            lit.number = 1;
        } else if (lit.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            lit.hasNumber = true;
            lit.number = 0;
        }
        const double m = cell::momentOfText(lit.text);
        if (!std::isnan(m)) {
            lit.hasMoment = true;
            lit.moment = m;
        }
    }

    // Returns false for NULL.
    bool parseLiteral(Literal& lit) {
        skipBlanks();
        if (mPos >= mText.size())
            fail(QStringLiteral("a value is expected"));
        const QChar c = mText[mPos];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            lit.text = takeQuoted(c);
        } else if (c == QLatin1Char('#')) {
            const int close = mText.indexOf(QLatin1Char('#'), mPos + 1);
            if (close < 0)
                fail(QStringLiteral("a date value is not closed with \"#\""));
            // A #...# literal must read as a date, and its number reading is dropped so that
            // against a number column it falls back to text comparison.
            lit.text = mText.mid(mPos + 1, close - mPos - 1).trimmed();
            lit.dateLiteral = true;
            interpret(lit);
            if (!lit.hasMoment)
                fail(QStringLiteral("\"%1\" is not a date").arg(lit.text));
            lit.hasNumber = false;
            mPos = close + 1;
            return true;
        } else {
            // An unquoted literal runs to a blank or a parenthesis and must be NULL, a number,
            // true or false; anything else fails.
            int end = mPos;
            while (end < mText.size() && !mText[end].isSpace() && mText[end] != QLatin1Char(')') &&
                   mText[end] != QLatin1Char('('))
                ++end;
            lit.text = mText.mid(mPos, end - mPos);
            if (lit.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
                mPos = end;
                return false;
            }
            interpret(lit);
            if (!lit.hasNumber)
                fail(QStringLiteral("text values must be quoted"));
            mPos = end;
            return true;
        }
        // Quoted text is interpreted too, so '4201' compares as a number against a numeric field.
        interpret(lit);
        return true;
    }

    int parseComparison() {
        const QString name = parseFieldName();
        // An unknown field raises ItemNotFound rather than a grammar error.
        const int column = findField(mFields, name);
        if (column < 0) {
            throw DbError(err::ItemNotFound,
                          QStringLiteral("Item cannot be found in the collection corresponding to "
                                         "the requested name or ordinal."));
        }
        Comparison c;
        c.column = column;
        c.op = parseOperator();
        if (c.op != Op::IsNull && c.op != Op::IsNotNull) {
            // "= NULL" becomes IS NULL and "<> NULL" or "!= NULL" becomes IS NOT NULL; any other
            // operator with NULL fails.
            if (!parseLiteral(c.literal)) {
                if (c.op == Op::Eq)
                    c.op = Op::IsNull;
                else if (c.op == Op::Ne)
                    c.op = Op::IsNotNull;
                else
                    fail(QStringLiteral("NULL can only be tested with = or <>"));
            } else if (c.op == Op::Like || c.op == Op::NotLike) {
                c.pattern = makePattern(c.literal.text);
            }
        }
        mTree.comparisons.push_back(std::move(c));
        mTree.nodes.push_back({Node::Compare, -1, -1, int(mTree.comparisons.size()) - 1});
        return int(mTree.nodes.size()) - 1;
    }

    const QString& mText;
    const FieldList& mFields;
    Criteria::Tree& mTree;
    int mPos = 0;
};

} // namespace

Criteria::Criteria() = default;

Criteria Criteria::parse(const QString& text, const FieldList& fields, Mode mode) {
    Criteria result;
    // Blank text yields a criterion with no tree, which matches every row.
    if (text.trimmed().isEmpty())
        return result;
    auto tree = std::make_shared<Tree>();
    tree->root = Parser(text, fields, *tree).parseAll();
    // Parentheses add no node, so a find written as "(Qty = 1)" is still one comparison.
    if (mode == Mode::Find && tree->nodes[size_t(tree->root)].kind != Node::Compare) {
        throw DbError(err::StatementRejected,
                      QStringLiteral("The search \"%1\" cannot be applied: a search takes one "
                                     "comparison only.")
                          .arg(text));
    }
    result.mTree = std::move(tree);
    return result;
}

bool Criteria::matches(const QVariant* row) const {
    // With no tree, every row matches.
    return !mTree || mTree->eval(mTree->root,
                                 [row](const Comparison& c) { return evaluate(c, row[c.column]); });
}

// data is referenced, not owned, so the ResultData must outlive the Matcher.
struct Criteria::Matcher::State {
    const ResultData& data;
    // Per comparison of a text column, per text entry: -1 not yet tested, else
    // the outcome.
    std::vector<std::vector<qint8>> seen;
    QString scratch;

    // index is the comparison's position in the tree, selecting its outcome cache in seen.
    bool evaluateStored(size_t index, const Comparison& c, int row) {
        const ResultColumn& column = data.column(c.column);
        const int n = nullVerdict(c, column.isNull(row));
        if (n >= 0)
            return n == 1;
        // Values the column holds outside its typed storage are evaluated through the QVariant
        // path.
        if (column.isOdd(row))
            return evaluate(c, column.odd(row));
        const cell::Class kind = classOfKind(column.kind());
        Verdict result = Verdict::ByText;
        switch (kind) {
        case cell::Class::Text: {
            std::vector<qint8>& outcomes = seen[index];
            // The cache is sized to the column's entry count on first use, one slot per distinct
            // text.
            if (outcomes.empty())
                outcomes.assign(size_t(column.entryCount()), -1);
            const quint32 id = column.textId(row);
            if (outcomes[id] < 0) {
                // scratch gives the view storage when the entry must be converted.
                const QStringView text = ResultColumn::view(column.entry(id), scratch);
                outcomes[id] = compareTextValue(c, text) ? 1 : 0;
            }
            return outcomes[id] == 1;
        }
        case cell::Class::Boolean:
        case cell::Class::Number:
            result = compareTyped(c, kind, column.number(row));
            break;
        case cell::Class::Moment:
            result = compareTyped(c, kind, column.momentKey(row));
            break;
        case cell::Class::Other:
            break;
        }
        if (result != Verdict::ByText)
            return result == Verdict::True;
        return compareText(cell::displayText(column.value(row)), c);
    }
};

Criteria::Matcher::Matcher(const Criteria& criteria, const ResultData& data)
    : mTree(criteria.mTree), mState(std::make_unique<State>(State{data, {}, {}})) {
    if (mTree)
        mState->seen.resize(mTree->comparisons.size());
}

Criteria::Matcher::~Matcher() = default;

bool Criteria::Matcher::matches(int row, const QVariant* values) {
    if (!mTree)
        return true;
    // Edited or added rows use their QVariants and neither read nor fill the text cache.
    if (values) {
        return mTree->eval(mTree->root,
                           [values](const Comparison& c) { return evaluate(c, values[c.column]); });
    }
    // eval passes references into the comparisons vector, so the distance from its start recovers
    // each comparison's index.
    const Comparison* first = mTree->comparisons.data();
    return mTree->eval(mTree->root, [this, row, first](const Comparison& c) {
        return mState->evaluateStored(size_t(&c - first), c, row);
    });
}

} // namespace db
