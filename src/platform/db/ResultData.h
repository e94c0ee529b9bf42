#pragma once

#include "Field.h"

#include <QVariant>
#include <memory>
#include <vector>

namespace db {

// The rows of one result, fully read: each value already the typed value its
// field promises (typedValue), null as an invalid QVariant. Rows are kept in
// blocks, so reading a large result never moves what was already read; the
// values of one row stand side by side.
class ResultData {
public:
    FieldList fields;
    int rowCount = 0;

    const QVariant* row(int r) const {
        return mBlocks[size_t(r / kRowsPerBlock)].get() + size_t(r % kRowsPerBlock) * width();
    }
    const QVariant& at(int r, int column) const { return row(r)[column]; }

    // Appends a row of nulls (as many as there are fields) for the reader to fill.
    QVariant* appendRow() {
        if (rowCount % kRowsPerBlock == 0)
            mBlocks.emplace_back(new QVariant[size_t(kRowsPerBlock) * width()]);
        QVariant* r = mBlocks.back().get() + size_t(rowCount % kRowsPerBlock) * width();
        ++rowCount;
        return r;
    }

private:
    static constexpr int kRowsPerBlock = 1024;
    size_t width() const { return size_t(fields.size()); }
    std::vector<std::unique_ptr<QVariant[]>> mBlocks;
};

using ResultPtr = std::shared_ptr<ResultData>;

} // namespace db
