#pragma once

#include "Field.h"

#include <QVariant>
#include <memory>
#include <vector>

namespace db {

// The rows of one result, fully read: values row after row, each already the
// typed value its field promises (typedValue), null as an invalid QVariant.
struct ResultData {
    FieldList fields;
    std::vector<QVariant> values;
    int rowCount = 0;

    const QVariant& at(int row, int column) const {
        return values[size_t(row) * size_t(fields.size()) + size_t(column)];
    }
};

using ResultPtr = std::shared_ptr<ResultData>;

} // namespace db
