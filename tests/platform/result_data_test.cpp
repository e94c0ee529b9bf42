#include "platform/db/Recordset.h"
#include "platform/db/ResultData.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>
#include <vector>

using db::FieldType;
using db::ResultData;

namespace {

db::FieldList fieldsOf(std::initializer_list<FieldType> types) {
    db::FieldList fields;
    int i = 0;
    for (FieldType t : types) {
        db::Field f;
        f.name = QStringLiteral("c%1").arg(i++);
        f.type = t;
        fields << f;
    }
    return fields;
}

void addRow(ResultData& data, const std::vector<QVariant>& values) {
    data.beginRow();
    for (size_t c = 0; c < values.size(); ++c)
        data.setValue(int(c), values[c]);
}

QVariant text(const char* s) {
    return QVariant(QString::fromUtf8(s));
}

// Every value comes back as it went in, of the same type.
void expectSame(const QVariant& got, const QVariant& want) {
    if (!want.isValid() || want.isNull()) {
        EXPECT_TRUE(!got.isValid() || got.isNull()) << got.toString().toStdString();
        return;
    }
    EXPECT_EQ(got.metaType(), want.metaType()) << want.toString().toStdString();
    EXPECT_EQ(got, want) << want.toString().toStdString();
}

} // namespace

TEST(ResultData, KeepsEveryKindOfValueAsItCame) {
    const std::vector<QVariant> values = {
        QVariant(true),
        QVariant(false),
        QVariant(-7),
        QVariant(qlonglong(1) << 40),
        QVariant(12.5),
        QVariant(QDate(1899, 12, 30)),
        QVariant(QDateTime(QDate(2024, 3, 15), QTime(23, 59, 58, 125))),
        QVariant(QDateTime(QDate(1, 1, 1), QTime(0, 0))),
        QVariant(QTime(7, 30)),
        text("Acme Calibration"),
        text("Ärzte Zenith"),
        text(""),
        QVariant(QByteArray("\x01\x02", 2)),
        QVariant(),
    };
    ResultData data;
    for (size_t i = 0; i < values.size(); ++i)
        data.fields << fieldsOf({FieldType::Empty}).front();
    // Twice: the second row is read by a column that already has its kind, and
    // a null row in between.
    addRow(data, values);
    addRow(data, std::vector<QVariant>(values.size()));
    addRow(data, values);
    ASSERT_EQ(data.rowCount, 3);
    for (int row : {0, 2}) {
        for (size_t c = 0; c < values.size(); ++c)
            expectSame(data.value(row, int(c)), values[c]);
    }
    for (size_t c = 0; c < values.size(); ++c)
        EXPECT_TRUE(data.isNull(1, int(c)));
    EXPECT_FALSE(data.value(0, 11).toString().isNull()) << "empty text is not null";
}

TEST(ResultData, AValueOfAnotherKindThanItsColumnIsKeptAsItCame) {
    ResultData data;
    data.fields = fieldsOf({FieldType::Date, FieldType::Integer, FieldType::VarChar});
    addRow(data, {QVariant(QDate(2024, 1, 15)), QVariant(4), text("x")});
    addRow(data, {text("TBD"), text("four"), QVariant(5)});
    addRow(data, {QVariant(QDate(2024, 1, 16)), QVariant(6), text("y")});
    expectSame(data.value(1, 0), text("TBD"));
    expectSame(data.value(1, 1), text("four"));
    expectSame(data.value(1, 2), QVariant(5));
    expectSame(data.value(2, 0), QVariant(QDate(2024, 1, 16)));
    expectSame(data.value(2, 2), text("y"));
}

TEST(ResultData, RepeatedTextsAreKeptOnceAndDistinctOnesStopBeingLookedUp) {
    ResultData data;
    data.fields = fieldsOf({FieldType::VarChar, FieldType::VarChar});
    const int rows = 70000; // beyond the point where a column of distinct texts stops pooling
    for (int r = 0; r < rows; ++r) {
        const QByteArray vendor = "Vendor " + QByteArray::number(r % 7);
        const QByteArray number = "WO-" + QByteArray::number(r);
        data.beginRow();
        data.setText(0, vendor.constData(), vendor.size());
        data.setText(1, number.constData(), number.size());
    }
    EXPECT_EQ(data.column(0).entryCount(), 7);
    EXPECT_EQ(data.column(0).textId(3), data.column(0).textId(10));
    for (int r : {0, 6, 4095, 4096, 32767, 32768, 50000, rows - 1}) {
        EXPECT_EQ(data.value(r, 0).toString(), QStringLiteral("Vendor %1").arg(r % 7));
        EXPECT_EQ(data.value(r, 1).toString(), QStringLiteral("WO-%1").arg(r));
    }

    // Appended after a part that still pools: the distinct texts stay right.
    ResultData joined;
    joined.fields = data.fields;
    addRow(joined, {text("Vendor 3"), text("WO-first")});
    joined.append(std::move(data));
    ASSERT_EQ(joined.rowCount, rows + 1);
    EXPECT_EQ(joined.column(0).entryCount(), 7);
    EXPECT_EQ(joined.value(0, 1).toString(), QStringLiteral("WO-first"));
    for (int r : {0, 32768, rows - 1}) {
        EXPECT_EQ(joined.value(r + 1, 0).toString(), QStringLiteral("Vendor %1").arg(r % 7));
        EXPECT_EQ(joined.value(r + 1, 1).toString(), QStringLiteral("WO-%1").arg(r));
    }
}

// A step read after another starts with the other's fields and its
// columns' findings (distinct texts no longer pooled); joined, they read as one.
TEST(ResultData, AStepThatContinuesAnotherReadsAsOneWithIt) {
    ResultData first;
    first.fields = fieldsOf({FieldType::VarChar, FieldType::VarChar, FieldType::Integer});
    const int rows = 5000; // past the point where the distinct column stops pooling
    for (int r = 0; r < rows; ++r)
        addRow(first, {text(r % 2 ? "odd" : "even"), QVariant(QStringLiteral("WO-%1").arg(r)),
                       QVariant(r)});
    ResultData next;
    next.continueAfter(first);
    ASSERT_EQ(next.fields.size(), 3);
    addRow(next, {text("odd"), QVariant(QStringLiteral("WO-%1").arg(rows - 1)), QVariant()});
    addRow(next, {QVariant(), text("WO-new"), QVariant(-1)});

    first.append(std::move(next));
    ASSERT_EQ(first.rowCount, rows + 2);
    EXPECT_EQ(first.column(0).entryCount(), 2);
    expectSame(first.value(rows, 0), text("odd"));
    expectSame(first.value(rows, 1), QVariant(QStringLiteral("WO-%1").arg(rows - 1)));
    EXPECT_TRUE(first.isNull(rows, 2));
    EXPECT_TRUE(first.isNull(rows + 1, 0));
    expectSame(first.value(rows + 1, 1), text("WO-new"));
    expectSame(first.value(rows + 1, 2), QVariant(-1));
    expectSame(first.value(rows - 1, 1), QVariant(QStringLiteral("WO-%1").arg(rows - 1)));
}

// Texts of every length around the sizes the text store grows by: one longer
// than the store's next block but short enough to share blocks, one with a
// block of its own, and short ones before and after them.
TEST(ResultData, LongAndNonAsciiTextsSurvive) {
    ResultData data;
    data.fields = fieldsOf({FieldType::LongVarChar});
    QStringList texts{QStringLiteral("before")};
    for (const int length : {4095, 4097, 40000, 200000, 300000})
        texts << QString(length, QLatin1Char('n')) + QStringLiteral("é");
    texts << QStringLiteral("after");
    for (const QString& t : texts)
        addRow(data, {QVariant(t)});
    for (int r = 0; r < texts.size(); ++r)
        EXPECT_EQ(data.value(r, 0).toString(), texts[r]) << r;
}

// Reads handed over in steps are joined; the joined result reads as one.
TEST(ResultData, AppendJoinsResultsOfTheSameStatement) {
    const db::FieldList fields = fieldsOf({FieldType::VarChar, FieldType::Integer, FieldType::Empty,
                                           FieldType::Date, FieldType::Char});
    auto part = [&](int from, int count) {
        ResultData d;
        d.fields = fields;
        for (int r = from; r < from + count; ++r) {
            // Column 2 is null in the first part, so that part cannot tell its
            // kind; column 4 holds text in one part and a number in another.
            const QVariant later = from == 0 ? QVariant() : QVariant(qlonglong(r));
            const QVariant mixed = from == 0 ? text("t") : QVariant(r);
            addRow(d, {QVariant(QStringLiteral("Vendor %1").arg(r % 3)),
                       r % 5 == 0 ? QVariant() : QVariant(r), later,
                       QVariant(QDate(2024, 1, 1).addDays(r)), mixed});
        }
        if (from > 0)
            d.fields[2].type = FieldType::BigInt;
        return d;
    };
    ResultData all;
    all.append(part(0, 70));  // into an empty result
    all.append(part(70, 50)); // not on a word of the null bits
    all.append(part(120, 0));
    all.append(part(120, 200));
    ASSERT_EQ(all.rowCount, 320);
    EXPECT_EQ(all.fields[2].type, FieldType::BigInt);
    for (int r = 0; r < all.rowCount; ++r) {
        const int from = r < 70 ? 0 : (r < 120 ? 70 : 120);
        EXPECT_EQ(all.value(r, 0).toString(), QStringLiteral("Vendor %1").arg(r % 3)) << r;
        expectSame(all.value(r, 1), r % 5 == 0 ? QVariant() : QVariant(r));
        expectSame(all.value(r, 2), from == 0 ? QVariant() : QVariant(qlonglong(r)));
        expectSame(all.value(r, 3), QVariant(QDate(2024, 1, 1).addDays(r)));
        expectSame(all.value(r, 4), from == 0 ? text("t") : QVariant(r));
    }
    // Texts the parts shared are kept once.
    EXPECT_EQ(all.column(0).entryCount(), 3);
}

TEST(ResultData, AppendedRowsSortAndFilterInARecordset) {
    auto part = [](const std::vector<const char*>& names) {
        auto d = std::make_shared<ResultData>();
        d->fields = fieldsOf({FieldType::VarChar});
        for (const char* n : names)
            addRow(*d, {n ? text(n) : QVariant()});
        return d;
    };
    auto all = part({"beta", "Alpha", nullptr});
    all->append(std::move(*part({"ALPHA", "Ärzte", "gamma", "alpha"})));
    db::Recordset rs(all, nullptr);
    rs.setSort(QStringLiteral("c0"));
    std::vector<int> order;
    for (int i = 0; i < rs.recordCount(); ++i)
        order.push_back(rs.bookmarkAt(i));
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 6, 4, 0, 5}));
    rs.setFilter(QStringLiteral("c0 = 'alpha'"));
    EXPECT_EQ(rs.recordCount(), 3);
}

// An edited row is sorted and filtered by its new value among the stored ones.
TEST(ResultData, EditedRowsSortAndFilterAmongStoredRows) {
    auto d = std::make_shared<ResultData>();
    d->fields = fieldsOf({FieldType::VarChar, FieldType::Integer});
    for (const char* n : {"delta", "alpha", "charlie"})
        addRow(*d, {text(n), QVariant(int(qstrlen(n)))});
    db::Recordset rs(d, nullptr);
    rs.setBookmark(0);
    rs.setValue(0, text("Bravo"));
    rs.setValue(1, 2);
    rs.update();
    rs.setSort(QStringLiteral("c0"));
    std::vector<int> order;
    for (int i = 0; i < rs.recordCount(); ++i)
        order.push_back(rs.bookmarkAt(i));
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2}));
    rs.setSort(QStringLiteral("c1 DESC"));
    EXPECT_EQ(rs.bookmarkAt(2), 0);
    rs.setFilter(QStringLiteral("c0 LIKE 'b*' or c1 < 3"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.valueAt(0, 0).toString(), QStringLiteral("Bravo"));
}
