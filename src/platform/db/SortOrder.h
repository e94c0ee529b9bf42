#pragma once

#include "Field.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace db {

struct SortKey {
    int column = -1;
    bool descending = false;
};

// Reads a sort text: keys separated by commas, each a field name (in [brackets]
// when it holds blanks) optionally followed by ASC or DESC, for example
// "[Vendor Name] DESC, City". Throws DbError: err::ItemNotFound for a field
// that is not in fields, err::StatementRejected for a malformed text. Blank text
// gives no keys.
std::vector<SortKey> parseSortText(const QString& text, const FieldList& fields);

// Orders row numbers by keys: nulls before every value ascending, text without
// regard to case, numbers and dates by value. Ties keep ascending row numbers,
// so the order is stable against the order rows were read in. rowValues gives a
// row's values in field order; it is called a few times per row, never while
// comparing.
void sortRows(std::vector<int>& rows, const std::vector<SortKey>& keys,
              const std::function<const QVariant*(int row)>& rowValues);

} // namespace db
