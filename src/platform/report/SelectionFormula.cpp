/*
 * Turns a record selection formula into a tree of nodes and tests rows against it. tokens() splits
 * the text into fields, quoted texts, lowercased words and symbols, each with its 1-based
 * position; Parser then builds the tree by recursive descent, with or binding loosest, then and,
 * then not. bind() must run before matches(): it resolves each comparison's field to a column
 * through the caller's lookup, and matches() throws if that has not happened. A blank formula has
 * no root and passes every row.
 */
#include "SelectionFormula.h"

#include <QList>

namespace report {

FormulaError::FormulaError(int position, const QString& message)
    : std::runtime_error(message.toStdString()), mPosition(position), mMessage(message) {}

QString FormulaError::text() const {
    // Position 0 ties the error to no place, as with the unbound error from matches(), so the text
    // leaves the position out.
    if (mPosition > 0)
        return QStringLiteral("The record selection formula cannot be used (position %1): %2")
            .arg(mPosition)
            .arg(mMessage);
    return QStringLiteral("The record selection formula cannot be used: %1").arg(mMessage);
}

struct SelectionFormula::Node {
    enum class Kind { Or, And, Not, Equal, NotEqual, In };
    Kind kind;
    // Not is built by join with a null right, so only left is evaluated for it.
    std::unique_ptr<Node> left, right; // Or, And; Not uses left
    QString field;                     // comparisons
    // Kept so that bindNode can point at where a field without a column was written.
    int fieldPosition = 0;
    int column = -1;
    // Equal and NotEqual hold exactly one value; In holds zero or more.
    QStringList values;
};

namespace {

using Node = SelectionFormula::Node;

struct Token {
    enum class Kind { Field, String, Word, Symbol, End };
    Kind kind;
    QString text;
    int position; // 1-based
};

// Positions are 1-based indexes of a token's first character; the End token sits one past the
// last, so for a 10-character formula it has position 11.
QList<Token> tokens(const QString& f) {
    QList<Token> out;
    int i = 0;
    while (i < f.size()) {
        const QChar c = f.at(i);
        const int pos = i + 1;
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('{')) {
            // A field name runs to the first "}", so it cannot contain one; it is trimmed, so "{ a
            // }" gives "a".
            const int close = f.indexOf(QLatin1Char('}'), i);
            if (close < 0)
                throw FormulaError(pos, QStringLiteral("a field's { is not closed"));
            const QString name = f.mid(i + 1, close - i - 1).trimmed();
            if (name.isEmpty())
                throw FormulaError(pos, QStringLiteral("an empty field {}"));
            out.append({Token::Kind::Field, name, pos});
            i = close + 1;
        } else if (c == QLatin1Char('"')) {
            QString text;
            int j = i + 1;
            for (;; ++j) {
                if (j >= f.size())
                    throw FormulaError(pos, QStringLiteral("a text in quotes is not closed"));
                if (f.at(j) == QLatin1Char('"')) {
                    // A doubled quote stands for one quote: "say ""hi""" yields say "hi", and j
                    // skips the second quote.
                    if (j + 1 < f.size() && f.at(j + 1) == QLatin1Char('"')) {
                        text += QLatin1Char('"');
                        ++j;
                        continue;
                    }
                    break;
                }
                text += f.at(j);
            }
            out.append({Token::Kind::String, text, pos});
            // Moves past the closing quote.
            i = j + 1;
        } else if (c.isLetter()) {
            int j = i;
            while (j < f.size() && f.at(j).isLetter())
                ++j;
            // Words are runs of letters only and are lowercased, so AND, And and and all match
            // isWord("and"); a digit is not part of any token and raises "unexpected".
            out.append({Token::Kind::Word, f.mid(i, j - i).toLower(), pos});
            i = j;
        } else if (c == QLatin1Char('<') && i + 1 < f.size() && f.at(i + 1) == QLatin1Char('>')) {
            out.append({Token::Kind::Symbol, QStringLiteral("<>"), pos});
            i += 2;
        } else if (QStringLiteral("=[](),").contains(c)) {
            out.append({Token::Kind::Symbol, QString(c), pos});
            ++i;
        } else {
            throw FormulaError(pos, QStringLiteral("unexpected \"%1\"").arg(c));
        }
    }
    out.append({Token::Kind::End, QString(), int(f.size()) + 1});
    return out;
}

class Parser {
public:
    explicit Parser(QList<Token> t) : mT(std::move(t)) {}

    std::unique_ptr<Node> parse() {
        auto root = orExpr();
        // After the whole expression only End may remain; for {a} = "x" "y" parsing stops here at
        // "y".
        if (peek().kind != Token::Kind::End)
            fail(QStringLiteral("expected and, or or the end"));
        return root;
    }

private:
    const Token& peek() const { return mT.at(mAt); }
    Token take() { return mT.at(mAt++); }
    bool isWord(const char* w) const {
        return peek().kind == Token::Kind::Word && peek().text == QLatin1String(w);
    }
    bool isSymbol(const char* s) const {
        return peek().kind == Token::Kind::Symbol && peek().text == QLatin1String(s);
    }
    // Every parse error reports the position of the token where parsing stopped, and names it or
    // "the end".
    [[noreturn]] void fail(const QString& what) const {
        const Token& t = peek();
        const QString found = t.kind == Token::Kind::End ? QStringLiteral("the end")
                                                         : QStringLiteral("\"%1\"").arg(t.text);
        throw FormulaError(t.position, QStringLiteral("%1, found %2").arg(what, found));
    }
    void expectSymbol(const char* s) {
        if (!isSymbol(s))
            fail(QStringLiteral("expected %1").arg(QLatin1String(s)));
        take();
    }

    static std::unique_ptr<Node> join(Node::Kind kind, std::unique_ptr<Node> l,
                                      std::unique_ptr<Node> r) {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    std::unique_ptr<Node> orExpr() {
        auto left = andExpr();
        // The loop builds left-leaning chains: a or b or c becomes Or(Or(a, b), c).
        while (isWord("or")) {
            take();
            left = join(Node::Kind::Or, std::move(left), andExpr());
        }
        return left;
    }
    std::unique_ptr<Node> andExpr() {
        auto left = notExpr();
        while (isWord("and")) {
            take();
            left = join(Node::Kind::And, std::move(left), notExpr());
        }
        return left;
    }
    std::unique_ptr<Node> notExpr() {
        if (isWord("not")) {
            take();
            // Recursing into notExpr lets not repeat, as in not not {a} = "x".
            return join(Node::Kind::Not, notExpr(), nullptr);
        }
        return primary();
    }
    QString string() {
        if (peek().kind != Token::Kind::String)
            fail(QStringLiteral("expected a text in double quotes"));
        return take().text;
    }
    std::unique_ptr<Node> primary() {
        if (isSymbol("(")) {
            take();
            auto inner = orExpr();
            expectSymbol(")");
            return inner;
        }
        // Only a field or "(" may start a comparison, so a word such as "in" or a quoted text here
        // fails.
        if (peek().kind != Token::Kind::Field)
            fail(QStringLiteral("expected a {field}, not or ("));
        auto n = std::make_unique<Node>();
        n->fieldPosition = peek().position;
        n->field = take().text;
        // Both operators take exactly one quoted text; a number or another field on the right is
        // rejected by string().
        if (isSymbol("=") || isSymbol("<>")) {
            n->kind = take().text == QLatin1String("=") ? Node::Kind::Equal : Node::Kind::NotEqual;
            n->values << string();
        } else if (isWord("in")) {
            take();
            n->kind = Node::Kind::In;
            expectSymbol("[");
            // An empty list "in []" is accepted and matches no row.
            if (!isSymbol("]")) {
                n->values << string();
                while (isSymbol(",")) {
                    take();
                    n->values << string();
                }
            }
            expectSymbol("]");
        } else {
            fail(QStringLiteral("expected =, <> or in"));
        }
        return n;
    }

    QList<Token> mT;
    int mAt = 0;
};

// Collects names in pre-order, one per comparison, so a field used twice appears twice.
void collect(const Node* n, QStringList& out) {
    if (!n)
        return;
    if (!n->field.isEmpty())
        out << n->field;
    collect(n->left.get(), out);
    collect(n->right.get(), out);
}

void bindNode(Node* n, const std::function<int(const QString&)>& columnOf) {
    if (!n)
        return;
    if (!n->field.isEmpty()) {
        // Binding stops at the first field without a column; columns already set on earlier nodes
        // stay set.
        n->column = columnOf(n->field);
        if (n->column < 0)
            throw FormulaError(
                n->fieldPosition,
                QStringLiteral("{%1} is not a column of the report's rows").arg(n->field));
    }
    bindNode(n->left.get(), columnOf);
    bindNode(n->right.get(), columnOf);
}

// Or and And short-circuit, so the right side is not evaluated when the left decides.
bool eval(const Node* n, const std::function<QString(int)>& text) {
    switch (n->kind) {
    case Node::Kind::Or:
        return eval(n->left.get(), text) || eval(n->right.get(), text);
    case Node::Kind::And:
        return eval(n->left.get(), text) && eval(n->right.get(), text);
    case Node::Kind::Not:
        return !eval(n->left.get(), text);
    case Node::Kind::Equal:
    case Node::Kind::NotEqual:
    case Node::Kind::In: {
        const QString value = text(n->column);
        bool found = false;
        for (const QString& v : n->values)
            found = found || value.compare(v, Qt::CaseInsensitive) == 0;
        // NotEqual has one value, so it is true exactly when that value differs.
        return n->kind == Node::Kind::NotEqual ? !found : found;
    }
    }
    // Reached only for a kind outside the enum.
    return false;
}

} // namespace

SelectionFormula::SelectionFormula(const QString& formula) {
    // A blank formula leaves mRoot null; otherwise tokenizing and parsing errors propagate out of
    // the constructor.
    if (!formula.trimmed().isEmpty())
        mRoot = Parser(tokens(formula)).parse();
}
SelectionFormula::~SelectionFormula() = default;
SelectionFormula::SelectionFormula(SelectionFormula&&) noexcept = default;
SelectionFormula& SelectionFormula::operator=(SelectionFormula&&) noexcept = default;

QStringList SelectionFormula::fields() const {
    QStringList out;
    collect(mRoot.get(), out);
    return out;
}

void SelectionFormula::bind(const std::function<int(const QString&)>& columnOf) {
    bindNode(mRoot.get(), columnOf);
    // Set only after every field got a column; if bindNode throws, mBound keeps its previous
    // value.
    mBound = true;
}

bool SelectionFormula::matches(const std::function<QString(int)>& text) const {
    // A formula without a root passes every row, even without bind().
    if (!mRoot)
        return true;
    if (!mBound)
        throw FormulaError(0, QStringLiteral("the formula's fields are not bound"));
    return eval(mRoot.get(), text);
}

} // namespace report
