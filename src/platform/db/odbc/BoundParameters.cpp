/*
 * Copies parameter values into the C buffers that ODBC binds, one Slot per parameter, and reads
 * output values back from them after a call. bindInput picks the ODBC type from the QVariant's own
 * type, while bind uses a procedure parameter's declared type and direction. Both append a Slot
 * and pass it to bindSlot, which maps its Kind to C and SQL types and binds pointers into that
 * Slot. Because slots are appended in binding order, output(n) finds parameter n only when
 * parameters were bound as 1, 2, 3 and so on, on the one object.
 */
#include "BoundParameters.h"

#include "platform/db/Field.h"

#include <QDate>
#include <QDateTime>

namespace db::odbc {

namespace {

void setText(std::vector<SQLWCHAR>& buffer, const QString& text, qsizetype room) {
    // The buffer is zero-filled and one unit longer than both the text and the room, so it always
    // ends in a zero and an output has space for room characters. For "abc" with room 0 it holds
    // four units.
    buffer.assign(size_t(qMax(room, text.size()) + 1), 0);
    std::copy(text.utf16(), text.utf16() + text.size(), buffer.begin());
}

SQL_DATE_STRUCT dateOf(const QDate& d) {
    return {SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
}

} // namespace

void BoundParameters::bindInput(const Handle& stmt, SQLUSMALLINT number, const QVariant& value) {
    // Appending to the deque leaves earlier slots where they are, so pointers already handed to
    // the driver stay valid.
    Slot& slot = mSlots.emplace_back();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        slot.kind = Kind::Flag;
        slot.flag = value.toBool() ? 1 : 0;
        break;
    case QMetaType::Int:
        slot.kind = Kind::Int32;
        slot.int32 = value.toInt();
        break;
    case QMetaType::UInt:
    // UInt goes to the 64-bit slot because its values above 2147483647 do not fit a signed 32-bit
    // integer.
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        slot.kind = Kind::Int64;
        slot.int64 = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        slot.kind = Kind::Real;
        slot.real = value.toDouble();
        break;
    case QMetaType::QDate:
        slot.kind = Kind::Date;
        slot.date = dateOf(value.toDate());
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        slot.kind = Kind::Stamp;
        // The fraction field counts nanoseconds, so 250 ms becomes 250000000.
        slot.stamp = {SQLSMALLINT(dt.date().year()),           SQLUSMALLINT(dt.date().month()),
                      SQLUSMALLINT(dt.date().day()),           SQLUSMALLINT(dt.time().hour()),
                      SQLUSMALLINT(dt.time().minute()),        SQLUSMALLINT(dt.time().second()),
                      SQLUINTEGER(dt.time().msec()) * 1000000u};
        break;
    }
    // Strings and every other type, an invalid QVariant included, are sent as text.
    default:
        setText(slot.text, value.toString(), 0);
        break;
    }
    // A null value of any type is sent as SQL NULL, whatever its slot holds.
    slot.indicator = value.isNull() ? SQL_NULL_DATA : 0;
    bindSlot(stmt, number, slot, SQL_PARAM_INPUT, 0);
}

void BoundParameters::bind(const Handle& stmt, SQLUSMALLINT number, const Parameter& parameter) {
    Slot& slot = mSlots.emplace_back();
    const QVariant& value = parameter.value;
    // An output parameter sends nothing. Its text buffer starts empty and its indicator is not
    // NULL.
    const bool sendsValue = parameter.direction != ParamDirection::Output;
    switch (parameter.type) {
    case ParamType::Integer:
        slot.kind = Kind::Int32;
        slot.int32 = value.toInt();
        break;
    case ParamType::Double:
        slot.kind = Kind::Real;
        slot.real = value.toDouble();
        break;
    case ParamType::Date: {
        slot.kind = Kind::Date;
        const QDate d = value.metaType().id() == QMetaType::QDate ? value.toDate()
                                                                  : parseDateText(value.toString());
        slot.date = dateOf(d);
        break;
    }
    default:
        setText(slot.text, sendsValue ? value.toString() : QString(), parameter.size);
        break;
    }
    slot.indicator = sendsValue && value.isNull() ? SQL_NULL_DATA : 0;
    // Any direction other than Input or Output is bound as input-output.
    const SQLSMALLINT direction = parameter.direction == ParamDirection::Input ? SQL_PARAM_INPUT
                                  : parameter.direction == ParamDirection::Output
                                      ? SQL_PARAM_OUTPUT
                                      : SQL_PARAM_INPUT_OUTPUT;
    bindSlot(stmt, number, slot, direction, SQLULEN(qMax(parameter.size, 1)));
}

void BoundParameters::bindSlot(const Handle& stmt, SQLUSMALLINT number, Slot& slot,
                               SQLSMALLINT direction, SQLULEN columnSize) {
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    void* data = nullptr;
    SQLLEN bufferLength = 0;
    switch (slot.kind) {
    case Kind::Flag:
        cType = SQL_C_BIT, sqlType = SQL_BIT, data = &slot.flag;
        break;
    case Kind::Int32:
        cType = SQL_C_SLONG, sqlType = SQL_INTEGER, data = &slot.int32;
        break;
    case Kind::Int64:
        cType = SQL_C_SBIGINT, sqlType = SQL_BIGINT, data = &slot.int64;
        break;
    case Kind::Real:
        cType = SQL_C_DOUBLE, sqlType = SQL_DOUBLE, data = &slot.real;
        break;
    case Kind::Date:
        // 10 and 23 are the character lengths of "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss.fff".
        cType = SQL_C_TYPE_DATE, sqlType = SQL_TYPE_DATE, data = &slot.date, columnSize = 10;
        break;
    case Kind::Stamp:
        cType = SQL_C_TYPE_TIMESTAMP, sqlType = SQL_TYPE_TIMESTAMP, data = &slot.stamp;
        columnSize = 23;
        break;
    case Kind::Text: {
        data = slot.text.data();
        // The buffer length in bytes includes the terminating zero. The indicator gives only the
        // bytes before the first zero unit, so text is sent up to its first zero character. For
        // "abc" the buffer is four units and the indicator is three units' bytes.
        bufferLength = SQLLEN(slot.text.size() * sizeof(SQLWCHAR));
        const SQLLEN used =
            SQLLEN(std::find(slot.text.begin(), slot.text.end(), SQLWCHAR(0)) - slot.text.begin());
        if (slot.indicator != SQL_NULL_DATA)
            slot.indicator = used * SQLLEN(sizeof(SQLWCHAR));
        // The column size is at least the used length and at least 1, so an empty value is bound
        // with size 1.
        columnSize = qMax<SQLULEN>(columnSize, SQLULEN(qMax<SQLLEN>(used, 1)));
        break;
    }
    }
    stmt.check(SQLBindParameter(stmt.get(), number, direction, cType, sqlType, columnSize, 0, data,
                                bufferLength, &slot.indicator),
               QStringLiteral("Binding a parameter"));
}

QVariant BoundParameters::output(SQLUSMALLINT number) const {
    // number is 1-based and the slots are 0-based.
    const Slot& slot = mSlots[number - 1];
    if (slot.indicator == SQL_NULL_DATA)
        return QVariant();
    switch (slot.kind) {
    case Kind::Flag:
        return QVariant(slot.flag != 0);
    case Kind::Int32:
        return QVariant(int(slot.int32));
    case Kind::Int64:
        return QVariant(qlonglong(slot.int64));
    case Kind::Real:
        return QVariant(slot.real);
    case Kind::Date:
        return QVariant(QDate(slot.date.year, slot.date.month, slot.date.day));
    case Kind::Stamp:
        // The fraction field is not carried back, so the time keeps whole seconds only.
        return QVariant(QDateTime(QDate(slot.stamp.year, slot.stamp.month, slot.stamp.day),
                                  QTime(slot.stamp.hour, slot.stamp.minute, slot.stamp.second)));
    case Kind::Text:
        break;
    }
    const qsizetype length =
        std::find(slot.text.begin(), slot.text.end(), SQLWCHAR(0)) - slot.text.begin();
    return QVariant(fromWide(slot.text.data(), length));
}

} // namespace db::odbc
