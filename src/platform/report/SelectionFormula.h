#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

// A record selection formula that limits the rows of a report:
//
//     {ODQ_WorkOrders.mtag} in ["A", "B"]  and {ODQ_WorkOrders.WorkOrderStatus} = "open"
//
// Fields in braces, string literals in double quotes (a double quote inside
// written twice), the operators =, <>, in [...], and, or, not and
// parentheses. Text compares without regard to case, as the host does. The
// formula is evaluated over the rows the query returned; nothing of it
// reaches SQL.
namespace report {

class FormulaError : public std::runtime_error {
public:
    FormulaError(int position, const QString& message);
    int position() const { return mPosition; } // 1-based character; 0: none
    QString message() const { return mMessage; }
    // "The record selection formula ... at position N: MESSAGE".
    QString text() const;

private:
    int mPosition;
    QString mMessage;
};

class SelectionFormula {
public:
    struct Node;

    // An empty or blank formula selects every row. Throws FormulaError.
    explicit SelectionFormula(const QString& formula = {});
    ~SelectionFormula();
    SelectionFormula(SelectionFormula&&) noexcept;
    SelectionFormula& operator=(SelectionFormula&&) noexcept;

    bool isEmpty() const { return !mRoot; }
    // The fields the formula names, as written between the braces.
    QStringList fields() const;

    // Ties each field to a column: columnOf returns the column of a field
    // name, or -1; a field without a column throws FormulaError.
    void bind(const std::function<int(const QString& field)>& columnOf);
    // Whether a row passes; text gives the text of a bound column.
    bool matches(const std::function<QString(int column)>& text) const;

private:
    std::unique_ptr<Node> mRoot;
    bool mBound = false;
};

} // namespace report
