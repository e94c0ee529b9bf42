#include "TypeChecks.h"

#include "platform/db/DbError.h"
#include "platform/db/dialect/Translator.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <sqlite3.h>

namespace db::sqlite {
namespace {

// These numbers are written as integers into trigger text stored in the database file, so triggers
// already created depend on them and renumbering would make them check the wrong kind.
enum Kind { Unchecked = 0, Number = 1, Date = 2, SizedText = 3 };

struct ColumnCheck {
    Kind kind = Unchecked;
    int length = 0; // SizedText: the most characters the column takes
};

// The sized pattern is anchored only at the start, so "VARCHAR (20) NOT NULL" becomes "varchar
// (20) not null" and gives SizedText with length 20; a bare "char" with no length falls through
// and is Unchecked.
ColumnCheck checkOf(const QString& declared) {
    const QString t = declared.simplified().toLower();
    static const QRegularExpression sized(
        QStringLiteral("^(?:char|character|varchar|character varying)\\s*\\(\\s*(\\d+)\\s*\\)"));
    const auto m = sized.match(t);
    if (m.hasMatch())
        return {SizedText, m.captured(1).toInt()};
    // Takes the text before the first space or parenthesis: "double precision" gives "double",
    // "numeric(10,2)" gives "numeric", "timestamp with time zone" gives "timestamp".
    const QString word = t.section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0);
    static const QStringList numbers{
        QStringLiteral("money"),   QStringLiteral("numeric"), QStringLiteral("decimal"),
        QStringLiteral("double"),  QStringLiteral("float"),   QStringLiteral("real"),
        QStringLiteral("int"),     QStringLiteral("integer"), QStringLiteral("smallint"),
        QStringLiteral("tinyint"), QStringLiteral("bigint"),  QStringLiteral("bit"),
        QStringLiteral("unsigned")};
    if (numbers.contains(word))
        return {Number, 0};
    if (word == QLatin1String("date") || word == QLatin1String("timestamp") ||
        word == QLatin1String("datetime"))
        return {Date, 0};
    return {};
}

// Table and column names are spliced into trigger SQL, so embedded double quotes are doubled to
// keep the identifier whole.
QString quotedName(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString literal(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// Text is fetched before the byte count so the count is the length of the UTF-8 form; a numeric
// value comes back as its text.
QString valueText(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

bool isNumberText(const QString& text) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    // The isfinite test refuses infinity and NaN even when the parse reports success.
    return ok && std::isfinite(d);
}

// Why value cannot go into the column; empty when it can.
QString refusal(Kind kind, int length, const QString& declared, sqlite3_value* value) {
    const int type = sqlite3_value_type(value);
    // NULL passes every kind; whether a column takes NULL is left to its own constraints.
    if (type == SQLITE_NULL)
        return QString();
    const bool text = type == SQLITE_TEXT;
    switch (kind) {
    case Number:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT ||
            (text && isNumberText(valueText(value))))
            return QString();
        return QStringLiteral("Cannot convert '%1' to %2")
            .arg(valueText(value), declared.toLower());
    case Date:
        // Only text is checked here, so an integer or real stored into a date column is refused.
        if (text && !dialect::normaliseDateLiteral(valueText(value)).isEmpty())
            return QString();
        return QStringLiteral("Cannot convert '%1' to %2")
            .arg(valueText(value), declared.toLower());
    case SizedText: {
        const QString s = valueText(value);
        // size() counts UTF-16 units and toUcs4 counts code points: three emoji in a varchar(3)
        // are 6 units but 3 code points, so they pass. Any storage type reaches here as text, so
        // 12345 into char(3) is refused.
        if (s.size() <= length || s.toUcs4().size() <= length)
            return QString();
        return QStringLiteral("Right truncation of string data: '%1' (%2 characters) does not fit "
                              "into %3")
            .arg(s.size() > 40 ? s.left(40) + QStringLiteral("...") : s)
            .arg(s.toUcs4().size())
            .arg(declared.toLower());
    }
    default:
        return QString();
    }
}

// qv_check_value(table, column, declared type, kind, length, value): null, or an
// error naming what was refused.
void checkValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Arguments are table, column, declared type, kind, length and the new value, in the order the
    // trigger text writes them.
    const QString why = refusal(Kind(sqlite3_value_int(argv[3])), sqlite3_value_int(argv[4]),
                                valueText(argv[2]), argv[5]);
    if (why.isEmpty()) {
        // A NULL result lets the trigger's SELECT finish and the write go on.
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray message = QStringLiteral("%1 for column '%2' of table '%3'")
                                   .arg(why, valueText(argv[1]), valueText(argv[0]))
                                   .toUtf8();
    sqlite3_result_error(ctx, message.constData(), int(message.size()));
}

struct Stmt {
    sqlite3_stmt* s = nullptr;
    // Finalizing on destruction releases the statement on every exit, including the throw paths
    // below.
    ~Stmt() { sqlite3_finalize(s); }
};

} // namespace

void registerTypeCheckFunction(sqlite3* db) {
    sqlite3_create_function_v2(db, "qv_check_value", 6,
                               SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC, nullptr,
                               checkValue, nullptr, nullptr, nullptr);
}

void installTypeChecks(sqlite3* db, const QString& table) {
    Stmt st;
    if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?)", -1, &st.s, nullptr) !=
        SQLITE_OK)
        throw DbError(err::StatementRejected, QString::fromUtf8(sqlite3_errmsg(db)));
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(st.s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    QStringList onInsert, onUpdate;
    while (sqlite3_step(st.s) == SQLITE_ROW) {
        const QString column =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)));
        const QString declared =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1)));
        const ColumnCheck check = checkOf(declared);
        if (check.kind == Unchecked)
            continue;
        // For a money column price of table orders this yields qv_check_value('orders', 'price',
        // 'money', 1, 0, NEW."price").
        const QString call = QStringLiteral("qv_check_value(%1, %2, %3, %4, %5, NEW.%6)")
                                 .arg(literal(table), literal(column), literal(declared))
                                 .arg(int(check.kind))
                                 .arg(check.length)
                                 .arg(quotedName(column));
        onInsert << call;
        // A row keeps the values it has; only what an update changes is checked.
        onUpdate << QStringLiteral("CASE WHEN NEW.%1 IS NOT OLD.%1 THEN %2 END")
                        .arg(quotedName(column), call);
    }
    // A table with no checked columns gets no triggers.
    if (onInsert.isEmpty())
        return;
    // IF NOT EXISTS keeps triggers already present, so a second call changes nothing even if
    // declared types were altered since.
    const QString sql =
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 BEFORE INSERT ON %2 FOR EACH ROW BEGIN "
                       "SELECT %3; END; "
                       "CREATE TRIGGER IF NOT EXISTS %4 BEFORE UPDATE ON %2 FOR EACH ROW BEGIN "
                       "SELECT %5; END;")
            .arg(quotedName(table + QStringLiteral("_check_insert")), quotedName(table),
                 onInsert.join(QStringLiteral(", ")),
                 quotedName(table + QStringLiteral("_check_update")),
                 onUpdate.join(QStringLiteral(", ")));
    char* message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The engine's message is copied before it is freed, then wrapped with the table name.
        const QString error = QString::fromUtf8(message);
        sqlite3_free(message);
        throw DbError(err::StatementRejected,
                      QStringLiteral("Adding the column checks of %1: %2").arg(table, error));
    }
}

} // namespace db::sqlite
