/*
 * Holds one column of a result in typed form: a null bitmap, 64-bit patterns in mNumbers for the
 * boolean, integer, double, date and time kinds, ids into text entries whose bytes live in a
 * TextArena, and QVariants for values that do not fit the column's kind, flagged in a second
 * bitmap and kept in mOdd by row. The column takes its kind from its first non-null value. Each
 * row is started with pushNull and then filled by a setter that writes the last row. Texts are
 * pooled through an open-addressing table until the column proves mostly distinct. append joins
 * the next part of a result read in steps, whose text bytes TextArena::take keeps in place.
 */
#include "ResultColumn.h"

#include <QDateTime>
#include <bit>
#include <cstring>

namespace db {

namespace {

// DateTime values are stored as julianDay * kMsPerDay + milliseconds of the day, so this splits
// them back into a date and a time.
constexpr qint64 kMsPerDay = 86400000;

// ORs every byte together: a result below 0x80 means no byte has its high bit set, so the bytes
// read the same as Latin-1 and as UTF-8. An empty text counts as ASCII.
bool isAscii(const char* p, qsizetype n) {
    unsigned char any = 0;
    for (qsizetype i = 0; i < n; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return any < 0x80;
}

// A quick hash of short texts, eight bytes at a time: pooling looks up every
// text of a column, and a general-purpose hash was a tenth of reading a result.
quint32 hashOf(const char* p, qsizetype n) {
    // The length goes into the seed because the tail is zero-padded: "a" and "a\0" feed the same
    // last word and differ only through n.
    quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(n);
    for (; n >= 8; p += 8, n -= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    // The one to seven bytes left over are copied into a zeroed word.
    if (n > 0) {
        quint64 w = 0;
        std::memcpy(&w, p, size_t(n));
        h = (h ^ w) * 0x94D049BB133111EBull;
        h ^= h >> 29;
    }
    // Folds the high half into the low half before cutting to 32 bits, so both halves of the state
    // reach the result.
    h = (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;
    return quint32(h ^ (h >> 32));
}

// Row 70 sets bit 6 of word 1. The word must already exist; pushNull and setOdd make it.
void setBit(Buffer<quint64>& bits, int row) {
    bits[size_t(row) >> 6] |= quint64(1) << (row & 63);
}

// Appends count bits of src after the first at bits of dst.
void appendBits(Buffer<quint64>& dst, int at, const Buffer<quint64>& src, int count) {
    // Bits are ORed in, so dst must have no bits set at or after at; resizing fills only new words
    // with zeros.
    dst.resize((size_t(at) + size_t(count) + 63) >> 6, 0);
    const int shift = at & 63;
    const size_t base = size_t(at) >> 6;
    // With at = 70 the shift is 6 and base is 1: each source word goes 6 bits up into dst[base +
    // w] and its top 6 bits into the next word.
    const size_t words = (size_t(count) + 63) >> 6;
    // A source with fewer words than count needs reads the missing ones as zeros.
    for (size_t w = 0; w < words && w < src.size(); ++w) {
        quint64 word = src[w];
        // Masks the last word to its count & 63 bits, so bits past count in the source do not land
        // in dst.
        if (w == words - 1 && (count & 63))
            word &= (quint64(1) << (count & 63)) - 1;
        dst[base + w] |= word << shift;
        if (shift && base + w + 1 < dst.size())
            dst[base + w + 1] |= word >> (64 - shift);
    }
}

} // namespace

TextArena::~TextArena() {
    // Every text handed out by add points into these blocks and is gone after this.
    for (const Block& b : mBlocks)
        mapped::release(b.bytes, b.size);
}

void TextArena::swap(TextArena& other) noexcept {
    std::swap(mBlocks, other.mBlocks);
    std::swap(mNextBlock, other.mNextBlock);
    std::swap(mFree, other.mFree);
    std::swap(mLeft, other.mLeft);
}

char* TextArena::newBlock(size_t size) {
    // Reserving first means push_back cannot throw after the mapped block is allocated, so the
    // block is never lost.
    mBlocks.reserve(mBlocks.size() + 1);
    auto* bytes = static_cast<char*>(mapped::allocate(size));
    mBlocks.push_back({bytes, size});
    return bytes;
}

// Hands out a copy of the bytes that lives as long as the arena. An empty text gets nullptr, which
// toString reads as empty.
const char* TextArena::add(const char* bytes, qsizetype size) {
    if (size == 0)
        return nullptr;
    const auto n = size_t(size);
    // When the text does not fit in what is left of the open block, that remainder is given up for
    // a new block.
    if (n > mLeft) {
        if (n > kLargestBlock / 4) {
            // A long text gets a block of its own, leaving the current one open.
            char* at = newBlock(n);
            std::memcpy(at, bytes, n);
            return at;
        }
        // A text longer than the next block's size makes that block larger.
        const size_t blockSize = std::max(mNextBlock, n);
        mFree = newBlock(blockSize);
        mLeft = blockSize;
        // Block sizes double with each new block up to kLargestBlock, so a column of many texts
        // needs few blocks.
        mNextBlock = std::min(mNextBlock * 2, kLargestBlock);
    }
    char* at = mFree;
    std::memcpy(at, bytes, n);
    mFree += n;
    mLeft -= n;
    return at;
}

void TextArena::take(TextArena&& other) {
    // Texts stay where they are; only the ownership of their blocks moves. Our
    // open block stays open.
    mBlocks.insert(mBlocks.end(), other.mBlocks.begin(), other.mBlocks.end());
    other.mBlocks.clear();
    // Whichever open block has more room stays the one filled next; the other's remainder goes
    // unused.
    if (mLeft < other.mLeft) {
        mFree = other.mFree;
        mLeft = other.mLeft;
    }
    mNextBlock = std::max(mNextBlock, other.mNextBlock);
    // The other arena owns nothing afterwards and hands out new blocks of its own if used again.
    other.mFree = nullptr;
    other.mLeft = 0;
}

// Null is checked before odd, and odd before the kind, since odd and null rows hold only
// placeholders in the typed buffers.
QVariant ResultColumn::value(int row) const {
    if (isNull(row))
        return QVariant();
    if (isOdd(row))
        return odd(row);
    const quint64 bits = mKind == Kind::Text ? 0 : mNumbers[size_t(row)];
    switch (mKind) {
    case Kind::Boolean:
        return QVariant(bits != 0);
    case Kind::Int32:
        // Int32 values were stored sign-extended to 64 bits, so the cast back restores negatives.
        return QVariant(int(qint64(bits)));
    case Kind::Int64:
        return QVariant(qint64(bits));
    case Kind::Double:
        return QVariant(std::bit_cast<double>(bits));
    case Kind::Date:
        return QVariant(QDate::fromJulianDay(qint64(bits)));
    case Kind::DateTime: {
        const qint64 ms = qint64(bits);
        // Floors the division for times before day 0: ms = -1 gives day (-1 - 86400000 + 1) /
        // 86400000 = -1 and 86399999 ms into that day.
        const qint64 day = ms >= 0 ? ms / kMsPerDay : (ms - kMsPerDay + 1) / kMsPerDay;
        return QVariant(QDateTime(QDate::fromJulianDay(day),
                                  QTime::fromMSecsSinceStartOfDay(int(ms - day * kMsPerDay))));
    }
    case Kind::Time:
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(qint64(bits))));
    case Kind::Text:
        return QVariant(toString(mEntries[mTextIds[size_t(row)]]));
    default:
        return QVariant();
    }
}

// Only for non-null, non-odd rows of a kind kept in mNumbers; the integer-backed kinds, including
// dates and times, read as their stored integer.
double ResultColumn::number(int row) const {
    const quint64 bits = mNumbers[size_t(row)];
    switch (mKind) {
    case Kind::Double:
        return std::bit_cast<double>(bits);
    case Kind::Boolean:
        return bits ? 1 : 0;
    default:
        return double(qint64(bits));
    }
}

double ResultColumn::momentKey(int row) const {
    const qint64 v = qint64(mNumbers[size_t(row)]);
    // Scales Julian days to milliseconds, the scale of stored DateTime values, so dates and
    // date-times compare as moments.
    return mKind == Kind::Date ? double(v) * double(kMsPerDay) : double(v);
}

QString ResultColumn::toString(const TextEntry& e) {
    // An empty text is empty, not null, as the engine gave it.
    const char* bytes = e.bytes ? e.bytes : "";
    // Latin-1 gives the same text as UTF-8 for ASCII bytes and needs no decoding.
    return e.ascii ? QString::fromLatin1(bytes, qsizetype(e.size))
                   : QString::fromUtf8(bytes, qsizetype(e.size));
}

// The view points into scratch and holds only until scratch changes. ASCII bytes are widened in
// place, reusing scratch's capacity.
QStringView ResultColumn::view(const TextEntry& e, QString& scratch) {
    if (!e.ascii) {
        scratch = QString::fromUtf8(e.bytes, qsizetype(e.size));
        return scratch;
    }
    scratch.resize(qsizetype(e.size));
    QChar* out = scratch.data();
    for (quint32 i = 0; i < e.size; ++i)
        out[i] = QChar(uchar(e.bytes[i]));
    return scratch;
}

void ResultColumn::pushNull() {
    // A new word starts every 64 rows, at rows 0, 64, 128 and so on.
    if ((mRows & 63) == 0)
        mNulls.push_back(0);
    setBit(mNulls, mRows);
    ++mRows;
    // A placeholder keeps one typed slot per row, so row numbers index mNumbers and mTextIds
    // directly.
    if (mKind == Kind::Text)
        mTextIds.push_back(0);
    else if (mKind != Kind::Unset && mKind != Kind::Variant)
        mNumbers.push_back(0);
}

// Takes the kind of the first value; false when the column is of another kind.
bool ResultColumn::takeKind(Kind kind) {
    if (mKind == kind)
        return true;
    if (mKind != Kind::Unset)
        return false;
    mKind = kind;
    // When the first value comes after null rows, the typed buffer is filled for them so it stays
    // one slot per row.
    if (kind == Kind::Text)
        mTextIds.assign(size_t(mRows), 0);
    else if (kind != Kind::Variant)
        mNumbers.assign(size_t(mRows), 0);
    return true;
}

// Callers have made sure the column is of the kind or still unset.
void ResultColumn::setNumber(Kind kind, quint64 bits) {
    takeKind(kind);
    // Writes the last row, so pushNull must have started it.
    mNumbers.back() = bits;
    clearNull();
}

void ResultColumn::setOdd(const QVariant& v) {
    const int row = mRows - 1;
    // The odd bitmap is grown only once an odd value appears; rows past its end read as not odd.
    if (mOddBits.size() < mNulls.size())
        mOddBits.resize(mNulls.size(), 0);
    setBit(mOddBits, row);
    mOdd[row] = v;
    clearNull();
}

void ResultColumn::setBoolean(bool v) {
    // A value of another kind than the column's is kept as a QVariant, not converted.
    if (mKind != Kind::Unset && mKind != Kind::Boolean)
        return setOdd(QVariant(v));
    setNumber(Kind::Boolean, v ? 1 : 0);
}

void ResultColumn::setInt32(int v) {
    if (mKind != Kind::Unset && mKind != Kind::Int32)
        return setOdd(QVariant(v));
    setNumber(Kind::Int32, quint64(qint64(v)));
}

void ResultColumn::setInt64(qint64 v) {
    if (mKind != Kind::Unset && mKind != Kind::Int64)
        return setOdd(QVariant(v));
    setNumber(Kind::Int64, quint64(v));
}

void ResultColumn::setDouble(double v) {
    if (mKind != Kind::Unset && mKind != Kind::Double)
        return setOdd(QVariant(v));
    setNumber(Kind::Double, std::bit_cast<quint64>(v));
}

void ResultColumn::setDate(qint64 julianDay) {
    if (mKind != Kind::Unset && mKind != Kind::Date)
        return setOdd(QVariant(QDate::fromJulianDay(julianDay)));
    setNumber(Kind::Date, quint64(julianDay));
}

void ResultColumn::setDateTime(qint64 msecs) {
    if (mKind != Kind::Unset && mKind != Kind::DateTime) {
        const qint64 day = msecs >= 0 ? msecs / kMsPerDay : (msecs - kMsPerDay + 1) / kMsPerDay;
        return setOdd(
            QVariant(QDateTime(QDate::fromJulianDay(day),
                               QTime::fromMSecsSinceStartOfDay(int(msecs - day * kMsPerDay)))));
    }
    setNumber(Kind::DateTime, quint64(msecs));
}

void ResultColumn::setTime(int msecsOfDay) {
    if (mKind != Kind::Unset && mKind != Kind::Time)
        return setOdd(QVariant(QTime::fromMSecsSinceStartOfDay(msecsOfDay)));
    setNumber(Kind::Time, quint64(qint64(msecsOfDay)));
}

void ResultColumn::setText(TextArena& arena, const char* bytes, qsizetype size) {
    if (!takeKind(Kind::Text))
        return setOdd(QVariant(QString::fromUtf8(bytes, size)));
    clearNull();
    // The hash is only needed while pooling; 0 is a placeholder otherwise.
    const quint32 hash = mPooling ? hashOf(bytes, size) : 0;
    const quint32 pooled = mPooling ? find(bytes, size, hash) : kNone;
    if (pooled != kNone) {
        mTextIds.back() = pooled;
        return;
    }
    TextEntry e;
    e.bytes = arena.add(bytes, size);
    e.size = quint32(size);
    e.ascii = isAscii(bytes, size);
    mTextIds.back() = addEntry(e, hash);
}

quint32 ResultColumn::find(const char* bytes, qsizetype size, quint32 hash) const {
    if (mSlots.empty())
        return kNone;
    const size_t mask = mSlots.size() - 1;
    // Linear probing; the table is kept at most half full, so an empty slot always ends a miss.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const quint64 slot = mSlots[i];
        if (slot == 0)
            return kNone;
        // The high half of a slot holds the hash and the low half id + 1, so that 0 marks an empty
        // slot.
        if (quint32(slot >> 32) != hash)
            continue;
        const quint32 id = quint32(slot) - 1;
        const TextEntry& e = mEntries[id];
        if (e.size == quint32(size) &&
            (size == 0 || std::memcmp(e.bytes, bytes, size_t(size)) == 0))
            return id;
    }
}

namespace {

void putSlot(Buffer<quint64>& slots, quint32 hash, quint32 id) {
    const size_t mask = slots.size() - 1;
    size_t i = size_t(hash) & mask;
    while (slots[i] != 0)
        i = (i + 1) & mask;
    slots[i] = (quint64(hash) << 32) | quint64(id + 1);
}

} // namespace

quint32 ResultColumn::addEntry(const TextEntry& e, quint32 hash) {
    const auto id = quint32(mEntries.size());
    mEntries.push_back(e);
    if (!mPooling)
        return id;
    // Pooling pays while texts repeat; a column of mostly distinct texts (work
    // order numbers, serial numbers) stops looking its texts up, as soon as a
    // few thousand rows show it: every lookup of such a column misses the cache.
    const size_t entries = mEntries.size();
    // At exactly 4096 entries pooling stops if more than three quarters of the rows brought a new
    // text: 4096 entries after 5000 rows gives 16384 > 15000. From 32768 entries on it stops once
    // entries exceed half the rows. Later texts are stored without lookup, duplicates included.
    if ((entries == 4096 && entries * 4 > size_t(mRows) * 3) ||
        (entries >= 32768 && entries * 2 > size_t(mRows))) {
        stopPooling();
        return id;
    }
    // Doubling from 64 keeps the size a power of two, which the mask in find and putSlot needs.
    if (mEntries.size() * 2 > mSlots.size())
        rehash(std::max<size_t>(64, mSlots.size() * 2));
    putSlot(mSlots, hash, id);
    return id;
}

void ResultColumn::stopPooling() {
    mPooling = false;
    // Swapping with an empty buffer frees the slots' memory, which clearing would keep.
    Buffer<quint64>().swap(mSlots);
}

// Grows the slots; the hashes kept in them spare reading the texts again. The
// entry being added is put in by the caller.
void ResultColumn::rehash(size_t slots) {
    Buffer<quint64> grown(slots, 0);
    for (const quint64 slot : mSlots)
        if (slot != 0)
            putSlot(grown, quint32(slot >> 32), quint32(slot) - 1);
    mSlots.swap(grown);
}

void ResultColumn::setValue(TextArena& arena, const QVariant& v) {
    // The row stays null as pushNull left it.
    if (!v.isValid() || v.isNull())
        return;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return setBoolean(v.toBool());
    case QMetaType::Int:
        return setInt32(v.toInt());
    case QMetaType::LongLong:
        return setInt64(v.toLongLong());
    case QMetaType::Double:
        return setDouble(v.toDouble());
    case QMetaType::QDate:
        return setDate(v.toDate().toJulianDay());
    case QMetaType::QTime:
        return setTime(v.toTime().msecsSinceStartOfDay());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Only local times are kept as numbers; UTC or offset date-times become odd values and
        // keep their time spec.
        if (dt.timeSpec() != Qt::LocalTime)
            break;
        return setDateTime(dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay());
    }
    case QMetaType::QString: {
        const QByteArray bytes = v.toString().toUtf8();
        return setText(arena, bytes.constData(), bytes.size());
    }
    default:
        break;
    }
    // A column whose first value has no typed form becomes Variant, and every later value is odd.
    if (mKind == Kind::Unset)
        takeKind(Kind::Variant);
    setOdd(v);
}

// Reserves room for as many rows as the previous part had, and carries over a decision to stop
// pooling.
void ResultColumn::continueAfter(const ResultColumn& previous) {
    const auto rows = size_t(previous.mRows);
    mNulls.reserve((rows + 63) >> 6);
    if (previous.mKind == Kind::Text) {
        mTextIds.reserve(rows);
        if (!previous.mPooling) {
            mPooling = false;
            mEntries.reserve(rows);
        }
    } else if (previous.mKind != Kind::Unset && previous.mKind != Kind::Variant) {
        mNumbers.reserve(rows);
    }
}

void ResultColumn::append(ResultColumn&& more, TextArena& arena) {
    const int at = mRows;
    const bool sameKind = more.mKind == mKind || more.mKind == Kind::Unset;
    if (!sameKind && mKind != Kind::Unset) {
        // Columns of different kinds: the other's values are written one by one.
        for (int r = 0; r < more.mRows; ++r) {
            pushNull();
            setValue(arena, more.value(r));
        }
        return;
    }
    if (mKind == Kind::Unset && more.mKind != Kind::Unset)
        takeKind(more.mKind);
    // Null and odd bits of the other part are shifted to start at our old row count; odd rows in
    // mOdd move by the same amount.
    appendBits(mNulls, at, more.mNulls, more.mRows);
    if (!more.mOddBits.empty()) {
        if (mOddBits.size() < mNulls.size())
            mOddBits.resize(mNulls.size(), 0);
        appendBits(mOddBits, at, more.mOddBits,
                   std::min(more.mRows, int(more.mOddBits.size() * 64)));
        for (auto& [row, v] : more.mOdd)
            mOdd.emplace(at + row, std::move(v));
    }
    mRows += more.mRows;
    if (mKind == Kind::Text) {
        // An Unset other part holds only nulls, so its rows get placeholder ids.
        if (more.mKind == Kind::Unset) {
            mTextIds.resize(size_t(mRows), 0);
        } else {
            // The other's entries become ours: pooled ones are looked up, unless
            // the other part found its texts mostly distinct.
            if (!more.mPooling)
                stopPooling();
            // Entries are copied with their byte pointers, not their bytes; remap turns the
            // other's ids into ours.
            Buffer<quint32> remap(more.mEntries.size());
            for (size_t id = 0; id < more.mEntries.size(); ++id) {
                const TextEntry& e = more.mEntries[id];
                const quint32 hash = mPooling ? hashOf(e.bytes, qsizetype(e.size)) : 0;
                const quint32 found = mPooling ? find(e.bytes, qsizetype(e.size), hash) : kNone;
                remap[id] = found != kNone ? found : addEntry(e, hash);
            }
            // Room for the rows as a vector grows by itself: reserving just
            // enough at every step copied the whole column each time.
            const size_t at = mTextIds.size();
            mTextIds.resize(size_t(mRows));
            for (int r = 0; r < more.mRows; ++r)
                mTextIds[at + size_t(r)] =
                    more.isNull(r) || more.isOdd(r) ? 0 : remap[more.mTextIds[size_t(r)]];
        }
    } else if (mKind != Kind::Unset && mKind != Kind::Variant) {
        if (more.mKind == Kind::Unset)
            mNumbers.resize(size_t(mRows), 0);
        else
            mNumbers.insert(mNumbers.end(), more.mNumbers.begin(), more.mNumbers.end());
    }
    // The other column is left empty.
    more = ResultColumn();
}

} // namespace db
