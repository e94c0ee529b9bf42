#pragma once

#include "MappedMemory.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <memory>
#include <unordered_map>
#include <vector>

namespace db {

// Bytes of text that never move once written, so that a text is kept as a
// pointer and a length; blocks are handed over whole when results are joined.
class TextArena {
public:
    TextArena() = default;
    TextArena(TextArena&& other) noexcept { swap(other); }
    TextArena& operator=(TextArena&& other) noexcept {
        swap(other);
        return *this;
    }
    ~TextArena();

    const char* add(const char* bytes, qsizetype size);
    void take(TextArena&& other);

private:
    struct Block {
        char* bytes;
        size_t size;
    };
    void swap(TextArena& other) noexcept;
    char* newBlock(size_t size);

    // Blocks grow from a few kilobytes for a small result to a megabyte.
    static constexpr size_t kFirstBlock = 4 * 1024;
    static constexpr size_t kLargestBlock = 1024 * 1024;
    std::vector<Block> mBlocks;
    size_t mNextBlock = kFirstBlock;
    char* mFree = nullptr;
    size_t mLeft = 0;
};

template <typename T> using Buffer = std::vector<T, mapped::Allocator<T>>;

// The values of one column of a result, kept by what they are: numbers, dates
// and timestamps as numbers, text as bytes (Latin-1 when plain ASCII, else
// UTF-8) in a shared arena, each distinct text once while the column repeats
// itself (vendor, maker, model...), and a bit per row for null. The kind is
// that of the first value written; a later value of another kind (a date
// column holding text that is no date) is kept aside as it came.
class ResultColumn {
public:
    enum class Kind : quint8 {
        Unset, // nothing but nulls so far
        Boolean,
        Int32,
        Int64,
        Double,
        Date,     // julian day
        DateTime, // milliseconds since the start of julian day 0, local time
        Time,     // milliseconds since midnight
        Text,
        Variant, // every value kept as it came
    };

    struct TextEntry {
        const char* bytes = nullptr;
        quint32 size = 0;
        bool ascii = true;
    };

    Kind kind() const { return mKind; }
    int size() const { return mRows; }

    bool isNull(int row) const { return (mNulls[size_t(row) >> 6] >> (row & 63)) & 1; }
    // A value not of the column's kind: read it with odd().
    bool isOdd(int row) const {
        return size_t(row) >> 6 < mOddBits.size() &&
               ((mOddBits[size_t(row) >> 6] >> (row & 63)) & 1);
    }
    const QVariant& odd(int row) const { return mOdd.at(row); }

    QVariant value(int row) const;

    // Boolean (0 or 1), Int32, Int64 and Double rows.
    double number(int row) const;
    // Date, DateTime and Time rows: the number db::cell::momentKey gives.
    double momentKey(int row) const;

    // Text rows: the entry that holds the text. Equal ids are equal texts; equal
    // texts may have different ids once the column stopped pooling them.
    quint32 textId(int row) const { return mTextIds[size_t(row)]; }
    int entryCount() const { return int(mEntries.size()); }
    const TextEntry& entry(quint32 id) const { return mEntries[id]; }
    static QString toString(const TextEntry& e);
    // The text of an entry, decoded into scratch (whose capacity is reused).
    static QStringView view(const TextEntry& e, QString& scratch);

    // Writing: pushNull() appends a null row; the set calls fill the last row.
    void pushNull();
    void setBoolean(bool v);
    void setInt32(int v);
    void setInt64(qint64 v);
    void setDouble(double v);
    void setDate(qint64 julianDay);
    void setDateTime(qint64 msecs);
    void setTime(int msecsOfDay);
    void setText(TextArena& arena, const char* bytes, qsizetype size);
    void setValue(TextArena& arena, const QVariant& v);

    // Readies this empty column to follow previous (continueAfter).
    void continueAfter(const ResultColumn& previous);

    // Appends the rows of another column; its text must already live in (or
    // have been handed to) the same arena.
    void append(ResultColumn&& more, TextArena& arena);

private:
    bool takeKind(Kind kind);
    void setNumber(Kind kind, quint64 bits);
    void setOdd(const QVariant& v);
    void clearNull() { mNulls[size_t(mRows - 1) >> 6] &= ~(quint64(1) << ((mRows - 1) & 63)); }
    static constexpr quint32 kNone = quint32(-1);
    quint32 find(const char* bytes, qsizetype size, quint32 hash) const;
    quint32 addEntry(const TextEntry& e, quint32 hash);
    void rehash(size_t slots);
    void stopPooling();

    Kind mKind = Kind::Unset;
    int mRows = 0;
    Buffer<quint64> mNulls;
    Buffer<quint64> mOddBits;
    std::unordered_map<int, QVariant> mOdd;
    Buffer<quint64> mNumbers; // the bits of the number of each row
    Buffer<quint32> mTextIds;
    Buffer<TextEntry> mEntries;
    // Open addressing over mEntries while the column pools: a slot holds the
    // text's hash above its id + 1 (0 free), so that a probe reads one word.
    bool mPooling = true;
    Buffer<quint64> mSlots;
};

} // namespace db
