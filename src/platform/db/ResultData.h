#pragma once

#include "Field.h"
#include "ResultColumn.h"

#include <QVariant>
#include <memory>
#include <vector>

namespace db {

// The rows of one result, fully read, kept column by column (see ResultColumn):
// each value the typed value its field promises (typedValue), null as an
// invalid QVariant. A QString is made only for a text that is asked for.
//
// Readers write a row with beginRow() and one set call per value that is not
// null. fields are set before the first row; rowCount is for reading only.
class ResultData {
public:
    FieldList fields;
    int rowCount = 0;

    int columnCount() const { return int(mColumns.size()); }
    const ResultColumn& column(int c) const { return mColumns[size_t(c)]; }

    bool isNull(int row, int c) const { return mColumns[size_t(c)].isNull(row); }
    QVariant value(int row, int c) const { return mColumns[size_t(c)].value(row); }

    // Appends a row of nulls.
    void beginRow();
    void setBoolean(int c, bool v) { mColumns[size_t(c)].setBoolean(v); }
    void setInt32(int c, int v) { mColumns[size_t(c)].setInt32(v); }
    void setInt64(int c, qint64 v) { mColumns[size_t(c)].setInt64(v); }
    void setDouble(int c, double v) { mColumns[size_t(c)].setDouble(v); }
    void setDate(int c, qint64 julianDay) { mColumns[size_t(c)].setDate(julianDay); }
    // msecs: since the start of julian day 0, local time.
    void setDateTime(int c, qint64 msecs) { mColumns[size_t(c)].setDateTime(msecs); }
    // UTF-8 (or plain ASCII) bytes; they are copied.
    void setText(int c, const char* bytes, qsizetype size) {
        mColumns[size_t(c)].setText(mText, bytes, size);
    }
    void setValue(int c, const QVariant& v) { mColumns[size_t(c)].setValue(mText, v); }

    // Readies this empty result for the next step of the same read: the same
    // fields, room for as many rows, and the columns that found their texts
    // distinct no longer look them up.
    void continueAfter(const ResultData& previous);

    // Appends the rows of a result of the same statement (read in steps): its
    // blocks of text are taken over, its pooled texts looked up in ours. A
    // field whose type this result could not tell yet takes the other's.
    void append(ResultData&& more);

private:
    std::vector<ResultColumn> mColumns;
    TextArena mText;
};

using ResultPtr = std::shared_ptr<ResultData>;

} // namespace db
