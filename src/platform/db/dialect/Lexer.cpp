/*
 * Turns host-dialect SQL text into a tree of tokens and writes such a tree back as text for the
 * engine. Scanner walks the text once with a single cursor. Each call to level reads tokens up to
 * a closing parenthesis and recurses at an opening one, so a parenthesised span becomes one Group
 * token holding its children. Errors leave through reject as a DbError. render walks the tree the
 * other way, quoting strings and names again and deciding where a space goes. The make functions
 * build tokens for rewrites to insert.
 */
#include "Lexer.h"

#include "platform/db/DbError.h"

namespace db::dialect {
namespace {

// A lexing error leaves as a DbError of kind StatementRejected, and this function never returns.
[[noreturn]] void reject(const QString& what) {
    throw DbError(err::StatementRejected, what);
}

// Besides letters and underscore, @, # and $ can start a word, so @x or #t reads as one Word.
bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') ||
           c == QLatin1Char('#') || c == QLatin1Char('$');
}

bool isWordChar(QChar c) {
    return isWordStart(c) || c.isDigit();
}

// Reads one level of tokens up to a closing parenthesis (or the end at depth 0).
class Scanner {
public:
    explicit Scanner(const QString& sql) : s(sql) {}

    Tokens level(int depth) {
        Tokens out;
        // Reserves about one token per six characters at the top level, and a small fixed amount
        // inside parentheses.
        out.reserve(depth == 0 ? int(s.size() / 6) : 8);
        // Set by a newline or a line comment. It is stored on the next token read and then reset.
        bool lineBreak = false;
        while (i < s.size()) {
            const QChar c = s[i];
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                lineBreak = true;
                ++i;
                continue;
            }
            if (c.isSpace()) {
                ++i;
                continue;
            }
            // A -- comment, like a // comment, runs to the end of the line. The newline itself is
            // left for the next round.
            if (c == QLatin1Char('-') && peek(1) == QLatin1Char('-')) {
                skipLine();
                lineBreak = true;
                continue;
            }
            if (c == QLatin1Char('/') && peek(1) == QLatin1Char('/')) {
                skipLine();
                lineBreak = true;
                continue;
            }
            if (c == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
                const int end = s.indexOf(QLatin1String("*/"), i + 2);
                if (end < 0)
                    reject(QStringLiteral("Unterminated comment in the statement"));
                i = end + 2;
                continue;
            }
            Token t;
            // The recursive call reads the group's content and stops at the matching ), which this
            // level then steps over.
            if (c == QLatin1Char('(')) {
                ++i;
                t.kind = TokenKind::Group;
                t.children = level(depth + 1);
                if (i >= s.size() || s[i] != QLatin1Char(')'))
                    reject(QStringLiteral("Unbalanced parentheses: a \"(\" is never closed"));
                ++i;
            } else if (c == QLatin1Char(')')) {
                // At depth 0 a ) has no opening partner. Deeper down it ends this level without
                // being consumed, so the caller can check it.
                if (depth == 0)
                    reject(QStringLiteral("Unbalanced parentheses: \")\" without \"(\""));
                return out;
            } else if (c == QLatin1Char('\'')) {
                t.kind = TokenKind::String;
                t.text = quoted(QLatin1Char('\''), QStringLiteral("string literal"));
            } else if (c == QLatin1Char('"')) {
                t.kind = TokenKind::QuotedName;
                t.text = quoted(QLatin1Char('"'), QStringLiteral("quoted name"));
            } else if (c == QLatin1Char('[')) {
                // A [name] ends at the first ], and no doubled bracket is read as an escape inside
                // it.
                const int end = s.indexOf(QLatin1Char(']'), i + 1);
                if (end < 0)
                    reject(QStringLiteral("Unterminated [name] in the statement"));
                t.kind = TokenKind::QuotedName;
                t.text = s.mid(i + 1, end - i - 1);
                i = end + 1;
            } else if (c.isDigit() || (c == QLatin1Char('.') && peek(1).isDigit())) {
                t.kind = TokenKind::Number;
                const int start = i;
                while (i < s.size() && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                    ++i;
                if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E')) &&
                    (peek(1).isDigit() ||
                     ((peek(1) == QLatin1Char('-') || peek(1) == QLatin1Char('+')) &&
                      peek(2).isDigit()))) {
                    i += 2;
                    while (i < s.size() && s[i].isDigit())
                        ++i;
                }
                t.text = s.mid(start, i - start);
            } else if (isWordStart(c)) {
                t.kind = TokenKind::Word;
                const int start = i;
                while (i < s.size() && isWordChar(s[i]))
                    ++i;
                t.text = s.mid(start, i - start);
            } else if (c == QLatin1Char('?')) {
                t.kind = TokenKind::Param;
                t.text = QStringLiteral("?");
                ++i;
            } else if (c == QLatin1Char(':') && isWordStart(peek(1))) {
                // a named parameter or batch variable
                t.kind = TokenKind::Param;
                const int start = i++;
                while (i < s.size() && isWordChar(s[i]))
                    ++i;
                t.text = s.mid(start, i - start);
            } else {
                // A two-character operator wins when both of its characters match. The cursor then
                // moves by the text's length, 1 or 2.
                t.kind = TokenKind::Symbol;
                static const char* twoChar[] = {"<>", "<=", ">=", "!=", "||", "!<", "!>", "*="};
                t.text = QString(c);
                for (const char* op : twoChar)
                    if (c == QLatin1Char(op[0]) && peek(1) == QLatin1Char(op[1]))
                        t.text = QString::fromLatin1(op);
                i += int(t.text.size());
            }
            t.lineBreakBefore = lineBreak;
            lineBreak = false;
            out.append(std::move(t));
        }
        if (depth > 0)
            reject(QStringLiteral("Unbalanced parentheses: a \"(\" is never closed"));
        return out;
    }

private:
    QChar peek(int ahead) const { return i + ahead < s.size() ? s[i + ahead] : QChar(); }

    void skipLine() {
        while (i < s.size() && s[i] != QLatin1Char('\n'))
            ++i;
    }

    // Reads from the opening quote q to the closing one. A doubled q stands for one q, so 'it''s'
    // gives it's. The text returned has no quotes, and render doubles them again.
    QString quoted(QChar q, const QString& what) {
        QString text;
        ++i;
        while (true) {
            if (i >= s.size())
                reject(QStringLiteral("Unterminated %1 in the statement").arg(what));
            if (s[i] == q) {
                if (peek(1) == q) {
                    text += q;
                    i += 2;
                    continue;
                }
                ++i;
                return text;
            }
            text += s[i++];
        }
    }

    // The scanner refers to the caller's text, which must outlive it; tokenize keeps the text
    // alive for the whole scan.
    const QString& s;
    int i = 0;
};

// After one of these words a group is not an argument list, so render keeps a space before it, as
// in in (1, 2).
bool isKeyword(const Token& t) {
    return t.isWordIn({"select", "values", "default",  "and",  "or",         "not",     "in",
                       "exists", "from",   "where",    "on",   "when",       "then",    "else",
                       "as",     "join",   "by",       "into", "references", "check",   "key",
                       "table",  "using",  "set",      "is",   "like",       "between", "case",
                       "union",  "all",    "distinct", "end"});
}

bool needsSpace(const Token& prev, const Token& next) {
    // One space separates each pair of tokens, except around a dot, before a comma or semicolon,
    // and between a non-keyword word and a group. So count ( * ) renders as count(*) and a . b as
    // a.b.
    if (prev.isSymbol(".") || next.isSymbol(".") || next.isSymbol(",") || next.isSymbol(";"))
        return false;
    // a function call or a sized type: name(args)
    if (next.is(TokenKind::Group) && prev.is(TokenKind::Word) && !isKeyword(prev))
        return false;
    return true;
}

} // namespace

bool Token::isWord(const char* keyword) const {
    // Keywords are plain ASCII: compare letter by letter, folding case, without
    // building any text.
    if (kind != TokenKind::Word)
        return false;
    // fold lowers only A to Z by adding 32. Every other character must match exactly, which is
    // enough because keywords are ASCII.
    const auto fold = [](ushort c) { return c >= 'A' && c <= 'Z' ? ushort(c + 32) : c; };
    const qsizetype n = text.size();
    const QChar* p = text.constData();
    qsizetype i = 0;
    // The loop stops at the keyword's terminating zero, and the lengths must then be equal, so
    // select does not match selected.
    for (; keyword[i]; ++i)
        if (i >= n || fold(p[i].unicode()) != fold(uchar(keyword[i])))
            return false;
    return i == n;
}

bool Token::isSymbol(const char* symbol) const {
    return kind == TokenKind::Symbol && text == QLatin1String(symbol);
}

bool Token::isWordIn(std::initializer_list<const char*> keywords) const {
    for (const char* k : keywords)
        if (isWord(k))
            return true;
    return false;
}

Tokens tokenize(const QString& sql) {
    return Scanner(sql).level(0);
}

namespace {

// Reverses Scanner::quoted: each q inside the text is doubled, so the text reads back as the same
// token.
void appendQuoted(QString& out, const QString& text, QChar q) {
    out += q;
    for (QChar c : text) {
        if (c == q)
            out += q;
        out += c;
    }
    out += q;
}

// Groups render recursively between parentheses, and the space rule applies within each level
// only. So no space follows ( or comes before ).
void renderInto(QString& out, const Tokens& tokens) {
    for (int i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (i > 0 && needsSpace(tokens[i - 1], t))
            out += QLatin1Char(' ');
        switch (t.kind) {
        case TokenKind::String:
            appendQuoted(out, t.text, QLatin1Char('\''));
            break;
        case TokenKind::QuotedName:
            appendQuoted(out, t.text, QLatin1Char('"'));
            break;
        case TokenKind::Group:
            out += QLatin1Char('(');
            renderInto(out, t.children);
            out += QLatin1Char(')');
            break;
        default:
            out += t.text;
        }
    }
}

} // namespace

QString render(const Tokens& tokens) {
    QString out;
    // Reserves 16 characters per top-level token plus a margin. Nested tokens may need more, and
    // the string then grows as needed.
    out.reserve(16 * int(tokens.size()) + 64);
    renderInto(out, tokens);
    return out;
}

namespace {
Token make(TokenKind kind, const QString& text) {
    Token t;
    t.kind = kind;
    t.text = text;
    return t;
}
} // namespace

Token makeWord(const QString& text) {
    return make(TokenKind::Word, text);
}

Token makeSymbol(const QString& text) {
    return make(TokenKind::Symbol, text);
}

Token makeString(const QString& text) {
    return make(TokenKind::String, text);
}

Token makeQuotedName(const QString& text) {
    return make(TokenKind::QuotedName, text);
}

Token makeGroup(Tokens children) {
    Token t;
    t.kind = TokenKind::Group;
    t.children = std::move(children);
    return t;
}

} // namespace db::dialect
