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

    // Appends the rows of a result with the same fields (the next part of a
    // result read in steps); more is left empty. A field whose type only a
    // value could tell, and none had so far, takes the type more found.
    void append(ResultData&& more) {
        for (size_t c = 0; c < width() && c < size_t(more.fields.size()); ++c)
            if (fields[c].type == FieldType::Empty)
                fields[c].type = more.fields[c].type;
        for (int r = 0; r < more.rowCount; ++r) {
            QVariant* from = more.mBlocks[size_t(r / kRowsPerBlock)].get() +
                             size_t(r % kRowsPerBlock) * more.width();
            QVariant* to = appendRow();
            for (size_t c = 0; c < width(); ++c)
                to[c].swap(from[c]);
        }
        more.mBlocks.clear();
        more.rowCount = 0;
    }

private:
    static constexpr int kRowsPerBlock = 1024;
    size_t width() const { return size_t(fields.size()); }
    std::vector<std::unique_ptr<QVariant[]>> mBlocks;
};

using ResultPtr = std::shared_ptr<ResultData>;

} // namespace db
