#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace db::dialect {

// What the translator may ask of the engine about its tables. Names are engine
// names (owner removed; a segregate's view keeps its "OWNER.table" name).
class Catalog {
public:
    virtual ~Catalog() = default;
    // The declared type of a column; empty when the table or column is unknown.
    virtual QString columnType(const QString& table, const QString& column) = 0;
};

// One step of a translated command, run in order by the driver.
struct Step {
    enum class Kind {
        Statement,  // run sql; a query's rows become the command's rows
        SelectInto, // run sql, store the first row's values into `into`
        Declare,    // create batch variable `variable`
        Comment,    // remember `text` as the comment of `table`
        Grant,      // record a grant of `text` on `table` to `grantee`
    };
    Kind kind = Kind::Statement;
    QString sql;
    QStringList into;
    QString variable;
    QString table;
    QString text;
    QString grantee;
    bool isQuery = false;
    bool isDdl = false;
    bool dropsTable = false;
    bool changesRows = false; // an insert, update or delete of `table`
};

// The engine a plan is written for.
enum class Engine {
    Sqlite,   // the embedded engine
    Postgres, // a PostgreSQL server: owners are schemas, names folded to lower case
};

struct Plan {
    std::vector<Step> steps;
    bool compound = false; // a begin .. end batch
};

// Turns host-dialect SQL (one statement, several separated by ";" or line
// breaks, or a begin .. end batch) into engine SQL steps. Throws DbError
// (StatementRejected) naming what it cannot translate; it never returns a
// partial translation.
Plan translate(const QString& sql, Catalog* catalog = nullptr, Engine engine = Engine::Sqlite);

// The plan as readable engine SQL, one step a line.
QString describe(const Plan& plan);

// Normalises a date literal the host accepts ("yyyy/mm/dd" with any separator,
// "yyyy-mm-dd", "yyyy-Mmm-dd", optionally with a time) to "yyyy-mm-dd[ hh:mm:ss]";
// empty when the text is not such a date.
QString normaliseDateLiteral(const QString& text);

} // namespace db::dialect
