/*
 * Builds a result column by column and joins results read in steps. beginRow adds a null to every
 * column, and the set calls then fill it. append moves the other result's text blocks into this
 * one before its columns, so their text stays valid.
 */
#include "ResultData.h"

namespace db {

void ResultData::beginRow() {
    // Columns follow fields, which must be set before the first row.
    if (mColumns.size() != size_t(fields.size()))
        mColumns.resize(size_t(fields.size()));
    for (ResultColumn& c : mColumns)
        c.pushNull();
    ++rowCount;
}

void ResultData::continueAfter(const ResultData& previous) {
    fields = previous.fields;
    mColumns.resize(previous.mColumns.size());
    for (size_t c = 0; c < mColumns.size(); ++c)
        mColumns[c].continueAfter(previous.mColumns[c]);
}

void ResultData::append(ResultData&& more) {
    if (fields.isEmpty())
        fields = more.fields;
    for (int c = 0; c < fields.size() && c < more.fields.size(); ++c) {
        if (fields[c].type == FieldType::Empty)
            fields[c].type = more.fields[c].type;
    }
    if (more.rowCount == 0)
        return;
    if (mColumns.size() != size_t(fields.size()))
        mColumns.resize(size_t(fields.size()));
    // ResultColumn::append needs the other's text already in this arena.
    mText.take(std::move(more.mText));
    for (size_t c = 0; c < mColumns.size(); ++c) {
        if (c < more.mColumns.size()) {
            mColumns[c].append(std::move(more.mColumns[c]), mText);
        } else {
            // Columns the other result lacks get nulls, so each column keeps rowCount rows.
            for (int r = 0; r < more.rowCount; ++r)
                mColumns[c].pushNull();
        }
    }
    rowCount += more.rowCount;
    more.mColumns.clear();
    more.rowCount = 0;
}

} // namespace db
