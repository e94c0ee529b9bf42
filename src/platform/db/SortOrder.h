#pragma once

#include "Field.h"
#include "ResultData.h"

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
// regard to case (db::text::compare), numbers and dates by value. Ties keep
// ascending row numbers, so the order is stable against the order rows were
// read in. A row's values are data's, unless overlay gives them (a row edited
// or added since reading; null otherwise); overlay is called once per row and
// key, never while comparing.
void sortRows(std::vector<int>& rows, const std::vector<SortKey>& keys, const ResultData& data,
              const std::function<const QVariant*(int row)>& overlay);

} // namespace db
