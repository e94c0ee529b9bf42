#pragma once

#include <QString>
#include <QVector>

namespace db::dialect {

enum class TokenKind {
    Word,       // identifier or keyword
    QuotedName, // "double quoted identifier"
    String,     // 'text', with '' inside
    Number,
    Param,  // ?
    Symbol, // punctuation and operators
    Group,  // ( ... ) with its content in Token::children
};

// One token of host-dialect SQL. Parenthesised text becomes one Group token
// whose children hold its content, so rewrites can treat a sub-expression or a
// column list as a unit.
struct Token {
    TokenKind kind = TokenKind::Symbol;
    QString text;                 // as written (strings/quoted names without the quotes)
    bool lineBreakBefore = false; // a line break stood between this and the previous token
    QVector<Token> children;      // for Group

    bool is(TokenKind k) const { return kind == k; }
    // A Word equal to keyword, ignoring case.
    bool isWord(const char* keyword) const;
    bool isSymbol(const char* symbol) const;
    bool isWordIn(std::initializer_list<const char*> keywords) const;
};

using Tokens = QVector<Token>;

// Splits SQL into tokens; comments and blanks are dropped. Throws DbError
// (StatementRejected) on an unterminated string, name or comment, or on
// unbalanced parentheses.
Tokens tokenize(const QString& sql);

// Writes tokens back as SQL text for the engine.
QString render(const Tokens& tokens);

Token makeWord(const QString& text);
Token makeSymbol(const QString& text);
Token makeString(const QString& text);
Token makeQuotedName(const QString& text);
Token makeGroup(Tokens children);

} // namespace db::dialect

// Tokens move by memory copy: their members are all relocatable.
Q_DECLARE_TYPEINFO(db::dialect::Token, Q_RELOCATABLE_TYPE);
