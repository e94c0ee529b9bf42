#include "SortOrder.h"

#include "CellValue.h"
#include "Criteria.h"
#include "DbError.h"
#include "TextCompare.h"

#include <QRegularExpression>
#include <algorithm>
#include <bit>
#include <unordered_map>

namespace db {

namespace {

[[noreturn]] void rejectSort(const QString& text) {
    throw DbError(err::StatementRejected,
                  QStringLiteral("The sort \"%1\" cannot be applied: each key is a field name "
                                 "optionally followed by ASC or DESC.")
                      .arg(text));
}

QStringList splitKeys(const QString& text) {
    QStringList parts;
    QString part;
    bool inBrackets = false;
    for (QChar c : text) {
        if (c == QLatin1Char('['))
            inBrackets = true;
        else if (c == QLatin1Char(']'))
            inBrackets = false;
        if (c == QLatin1Char(',') && !inBrackets) {
            parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    parts << part;
    return parts;
}

SortKey parseKey(const QString& part, const QString& text, const FieldList& fields) {
    const QString key = part.trimmed();
    if (key.isEmpty())
        rejectSort(text);
    QString name;
    QString direction;
    if (key.startsWith(QLatin1Char('['))) {
        const int close = key.indexOf(QLatin1Char(']'));
        if (close < 0)
            rejectSort(text);
        name = key.mid(1, close - 1);
        direction = key.mid(close + 1).trimmed();
    } else {
        // Without brackets the last word is the direction when it is one, so
        // "Vendor Name DESC" still names the field "Vendor Name".
        const int blank = key.lastIndexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString last = blank < 0 ? QString() : key.mid(blank + 1);
        if (last.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ||
            last.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) {
            name = key.left(blank).trimmed();
            direction = last;
        } else {
            name = key;
        }
    }
    SortKey result;
    if (direction.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
        result.descending = true;
    else if (!direction.isEmpty() && direction.compare(QLatin1String("ASC"), Qt::CaseInsensitive))
        rejectSort(text);
    result.column = findField(fields, name);
    if (result.column < 0) {
        throw DbError(err::ItemNotFound,
                      QStringLiteral("Item cannot be found in the collection corresponding to the "
                                     "requested name or ordinal."));
    }
    return result;
}

// A double as an unsigned number of the same order.
quint64 orderedBits(double d) {
    const quint64 bits = std::bit_cast<quint64>(d + 0.0); // -0.0 counts as 0.0
    return (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
}

// Texts ranked in the order of db::text::compare, equal texts sharing a rank:
// the distinct texts a column holds are ranked once, after which rows compare
// as numbers. Texts are kept as their primary letters (case-folded, accents set
// aside) in one buffer, and their first four letters also form a number of the
// same order, so that most comparisons of two texts never reach the texts. A
// text whose primary letters differ from its folded form (accents, sharp s)
// also keeps that form, which decides between texts of the same letters.
class TextRanks {
public:
    // Returns the item number of the text.
    quint32 add(QStringView t) {
        const auto item = quint32(mStart.size());
        const size_t from = mLetters.size();
        mStart.push_back(quint32(from));
        quint64 prefix = 0;
        qsizetype i = 0;
        // Plain ASCII, by far the most text, is read here without further ado.
        for (; i < t.size(); ++i) {
            char16_t unit = t[i].unicode();
            if (unit >= 0x80)
                break;
            if (unit >= u'A' && unit <= u'Z')
                unit += u'a' - u'A';
            mLetters.push_back(unit);
            if (i < 4)
                prefix = (prefix << 16) | unit;
        }
        if (i < t.size()) {
            mLetters.resize(from);
            if (text::appendPrimary(t, mLetters))
                mOriginal.emplace(item, t.toString());
            prefix = 0;
            for (size_t k = 0; k < 4; ++k)
                prefix = (prefix << 16) | (from + k < mLetters.size() ? mLetters[from + k] : 0);
        } else {
            for (qsizetype k = t.size(); k < 4; ++k)
                prefix <<= 16;
        }
        mLength.push_back(quint32(mLetters.size() - from));
        mPrefix.push_back(prefix);
        return item;
    }

    // The rank of every item, 0 for the first in order.
    std::vector<quint32> ranks() const {
        std::vector<quint32> items(mStart.size());
        for (size_t i = 0; i < items.size(); ++i)
            items[i] = quint32(i);
        auto compare = [this](quint32 a, quint32 b) {
            if (mPrefix[a] != mPrefix[b])
                return mPrefix[a] < mPrefix[b] ? -1 : 1;
            return compareTexts(a, b);
        };
        std::sort(items.begin(), items.end(),
                  [&compare](quint32 a, quint32 b) { return compare(a, b) < 0; });
        std::vector<quint32> rank(items.size());
        quint32 current = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (i > 0 && compare(items[i - 1], items[i]) != 0)
                ++current;
            rank[items[i]] = current;
        }
        return rank;
    }

private:
    QStringView letters(quint32 item) const {
        return QStringView(mLetters.data() + mStart[item], qsizetype(mLength[item]));
    }

    int compareTexts(quint32 a, quint32 b) const {
        const int c = letters(a).compare(letters(b), Qt::CaseSensitive);
        if (c != 0 || mOriginal.empty())
            return c;
        return compareOriginals(a, b);
    }

    // Texts of the same letters: their folded forms decide, as they do for
    // db::text::compare. The letters of a text without accents are that form.
    Q_NEVER_INLINE int compareOriginals(quint32 a, quint32 b) const {
        const auto fa = mOriginal.find(a);
        const auto fb = mOriginal.find(b);
        if (fa == mOriginal.end() && fb == mOriginal.end())
            return 0;
        const QStringView x = fa != mOriginal.end() ? QStringView(fa->second) : letters(a);
        const QStringView y = fb != mOriginal.end() ? QStringView(fb->second) : letters(b);
        return text::compare(x, y);
    }

    std::vector<char16_t> mLetters;
    std::vector<quint32> mStart;
    std::vector<quint32> mLength;
    std::vector<quint64> mPrefix;
    std::unordered_map<quint32, QString> mOriginal;
};

// One sort key's values for every row, read once: comparing two rows touches
// no QVariant and no text.
struct KeyColumn {
    enum Rank : quint8 { Null, Value, Text };
    bool descending = false;
    std::vector<quint8> rank;
    std::vector<quint64> order; // orderedBits of a value, rank of a text

    int compare(int a, int b) const {
        const auto ra = rank[size_t(a)];
        const auto rb = rank[size_t(b)];
        if (ra != rb)
            return ra < rb ? -1 : 1;
        const quint64 oa = order[size_t(a)];
        const quint64 ob = order[size_t(b)];
        if (oa != ob)
            return oa < ob ? -1 : 1;
        return 0;
    }
};

void readKey(KeyColumn& k, const std::vector<int>& rows, size_t rowLimit, const SortKey& key,
             const ResultData& data, const std::function<const QVariant*(int)>& overlay) {
    k.descending = key.descending;
    k.rank.assign(rowLimit, KeyColumn::Null);
    k.order.assign(rowLimit, 0);
    const ResultColumn* column =
        key.column < data.columnCount() ? &data.column(key.column) : nullptr;
    const bool storedText = column && column->kind() == ResultColumn::Kind::Text;
    TextRanks texts;
    QString scratch;
    // Rows whose text is an item of texts; stored texts become items once.
    std::vector<quint32> itemOfEntry(storedText ? size_t(column->entryCount()) : 0, quint32(-1));
    std::vector<std::pair<int, quint32>> textRows;
    auto readValue = [&](int row, const QVariant& v) {
        const auto r = size_t(row);
        if (cell::isNull(v))
            return;
        switch (cell::classOf(v)) {
        case cell::Class::Text:
            textRows.emplace_back(row, texts.add(cell::text(v)));
            break;
        case cell::Class::Other:
            textRows.emplace_back(row, texts.add(cell::displayText(v)));
            break;
        case cell::Class::Moment:
            k.rank[r] = KeyColumn::Value;
            k.order[r] = orderedBits(cell::momentKey(v));
            break;
        case cell::Class::Boolean:
        case cell::Class::Number:
            k.rank[r] = KeyColumn::Value;
            k.order[r] = orderedBits(cell::number(v));
            break;
        }
    };
    for (int row : rows) {
        if (const QVariant* values = overlay(row)) {
            readValue(row, values[key.column]);
            continue;
        }
        const auto r = size_t(row);
        if (column->isNull(row))
            continue;
        if (column->isOdd(row)) {
            readValue(row, column->odd(row));
            continue;
        }
        switch (column->kind()) {
        case ResultColumn::Kind::Text: {
            quint32& item = itemOfEntry[column->textId(row)];
            if (item == quint32(-1))
                item = texts.add(ResultColumn::view(column->entry(column->textId(row)), scratch));
            textRows.emplace_back(row, item);
            break;
        }
        case ResultColumn::Kind::Date:
        case ResultColumn::Kind::DateTime:
        case ResultColumn::Kind::Time:
            k.rank[r] = KeyColumn::Value;
            k.order[r] = orderedBits(column->momentKey(row));
            break;
        default:
            k.rank[r] = KeyColumn::Value;
            k.order[r] = orderedBits(column->number(row));
            break;
        }
    }
    if (textRows.empty())
        return;
    const std::vector<quint32> ranks = texts.ranks();
    for (const auto& [row, item] : textRows) {
        k.rank[size_t(row)] = KeyColumn::Text;
        k.order[size_t(row)] = ranks[item];
    }
}

} // namespace

std::vector<SortKey> parseSortText(const QString& text, const FieldList& fields) {
    std::vector<SortKey> keys;
    if (text.trimmed().isEmpty())
        return keys;
    for (const QString& part : splitKeys(text))
        keys.push_back(parseKey(part, text, fields));
    return keys;
}

void sortRows(std::vector<int>& rows, const std::vector<SortKey>& keys, const ResultData& data,
              const std::function<const QVariant*(int row)>& overlay) {
    if (keys.empty() || rows.size() < 2)
        return;
    const size_t rowLimit = size_t(*std::max_element(rows.begin(), rows.end())) + 1;

    // The first key travels with each row, so that most comparisons read only
    // the two entries at hand instead of looking rows up in the key columns.
    KeyColumn first;
    readKey(first, rows, rowLimit, keys.front(), data, overlay);
    struct Entry {
        quint64 order;
        int row;
        quint8 rank;
    };
    auto compareFirst = [](const Entry& a, const Entry& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank ? -1 : 1;
        if (a.order != b.order)
            return a.order < b.order ? -1 : 1;
        return 0;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (int row : rows)
        entries.push_back({first.order[size_t(row)], row, first.rank[size_t(row)]});
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        const int c = compareFirst(a, b);
        if (c != 0)
            return first.descending ? c > 0 : c < 0;
        return a.row < b.row;
    });

    // Further keys only decide among rows that tie on the first, so only those
    // rows are read for them.
    std::vector<std::pair<size_t, size_t>> runs;
    std::vector<int> tied;
    for (size_t i = 0; i < entries.size();) {
        size_t end = i + 1;
        while (end < entries.size() && compareFirst(entries[i], entries[end]) == 0)
            ++end;
        for (size_t k = i; k < end; ++k)
            rows[k] = entries[k].row;
        if (end - i > 1 && keys.size() > 1) {
            runs.emplace_back(i, end);
            tied.insert(tied.end(), rows.begin() + qsizetype(i), rows.begin() + qsizetype(end));
        }
        i = end;
    }
    if (runs.empty())
        return;
    std::vector<KeyColumn> rest(keys.size() - 1);
    for (size_t k = 0; k < rest.size(); ++k)
        readKey(rest[k], tied, rowLimit, keys[k + 1], data, overlay);
    for (const auto& [begin, end] : runs) {
        std::sort(rows.begin() + qsizetype(begin), rows.begin() + qsizetype(end),
                  [&rest](int a, int b) {
                      for (const KeyColumn& k : rest) {
                          const int c = k.compare(a, b);
                          if (c != 0)
                              return k.descending ? c > 0 : c < 0;
                      }
                      return a < b;
                  });
    }
}

} // namespace db
