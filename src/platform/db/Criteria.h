#pragma once

#include "Field.h"
#include "ResultData.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <memory>

namespace db {

// The field a filter, find or sort text names: the name exactly as written but
// ignoring case first, then ignoring blanks around either name (result aliases
// such as "RMA #   " keep trailing blanks). -1 when there is none.
int findField(const FieldList& fields, QStringView name);

// A filter or find criterion in the grammar of ADO's client cursor, parsed once
// and then tested against many rows:
//
//   [Vendor Name] LIKE 'AB*'       FldNum = '4201' and fform = '7'
//   Qty >= 10 OR (Due < #2024-05-01# AND Name <> 'x')       Notes IS NULL
//
// Operators = <> != < > <= >= LIKE, NOT LIKE, IS [NOT] NULL, joined by AND and OR
// (AND binds tighter) with optional parentheses. Literals are 'text' (a quote
// inside written twice), numbers, #date# and NULL. Text compares without regard
// to case; a quoted number against a numeric field compares as a number, and a
// date literal or date text against a date field as a date. LIKE takes * or % as
// "any characters". A null value satisfies only IS NULL.
class Criteria {
public:
    // Find accepts a single comparison only, as ADO's Find does.
    enum class Mode { Filter, Find };

    // Matches every row.
    Criteria();

    // Throws DbError: err::ItemNotFound for a field that is not in fields,
    // err::StatementRejected for text that is not a criterion.
    static Criteria parse(const QString& text, const FieldList& fields, Mode mode = Mode::Filter);

    bool isEmpty() const { return !mTree; }
    // row points at the row's values in field order.
    bool matches(const QVariant* row) const;

    struct Tree;

    // Tests the rows of one result, reading the stored values without making
    // QVariants; a text that many rows share is tested once.
    class Matcher {
    public:
        Matcher(const Criteria& criteria, const ResultData& data);
        ~Matcher();
        // values: the row's values when they are no longer the stored ones
        // (edited or added), else null.
        bool matches(int row, const QVariant* values);

    private:
        struct State;
        std::shared_ptr<const Tree> mTree;
        std::unique_ptr<State> mState;
    };

private:
    std::shared_ptr<const Tree> mTree;
};

} // namespace db
