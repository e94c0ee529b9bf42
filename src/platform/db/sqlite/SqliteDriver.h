#pragma once

#include "platform/db/Driver.h"
#include "platform/db/dialect/Translator.h"

#include <QHash>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace db::sqlite {

// The embedded engine: a SQLite file that stands in for the host database. It
// authenticates against the file's account list, lets only the system manager
// change the schema, enforces references, and runs host-dialect SQL through the
// dialect translator.
class SqliteDriver : public Driver, private dialect::Catalog {
public:
    SqliteDriver();
    ~SqliteDriver() override;

    void open(const ConnectionInfo& info) override;
    void close() override;
    bool isOpen() const override { return mDb != nullptr; }
    bool isReadOnly() const override { return mReadOnly; }

    ExecOutcome execute(const QString& sql, const QVariantList& params) override;
    ExecOutcome executeReadOnly(const QString& sql, const QVariantList& params) override;
    void executeInSteps(const QString& sql, const QVariantList& params, StepSizes sizes,
                        const RowSink& sink) override;
    void interrupt() override;

    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    bool inTransaction() const override;

    void callProcedure(const QString& name, QVector<Parameter>& params) override;
    QString explain(const QString& sql) override;

    const QString& userName() const { return mUser; }
    bool isSystemManager() const { return mSystemManager; }

private:
    QString columnType(const QString& table, const QString& column) override;

    // How a file is opened: for writing where the file and folder allow it,
    // only for reading, or as a file that nothing changes meanwhile (needing no
    // write-ahead log index beside it).
    enum class OpenMode { ReadWrite, ReadOnly, Immutable };
    // A handle on path ready for the accounts check. Throws DbError.
    sqlite3* openFile(const QString& path, OpenMode mode);

    struct Run;
    struct Stepping {
        StepSizes sizes;
        const RowSink* sink = nullptr;
    };
    ExecOutcome runPlan(const QString& sql, const QVariantList& params, const Stepping* stepping);
    void runStep(const dialect::Step& step, Run& run);
    void runStatement(const QString& sql, Run& run, bool wantRows, QVariantList* intoValues);
    void countChanges(const QString& target, qint64 changesWithTriggers, Run& run);
    void bindParameters(sqlite3_stmt* stmt, Run& run);
    // All rows at once; with stepping, every row through its sink instead.
    ResultPtr readRows(sqlite3_stmt* stmt, const Stepping* stepping);
    void fillKeyInfo(FieldList& fields);
    void recordTableNote(const char* table, const QString& tableName, const QStringList& values);
    void exec(const char* sql);
    QString journalMode();
    [[noreturn]] void fail(int rc, const QString& context = {});
    void requireSystemManager(const QString& what);

    sqlite3* mDb = nullptr;
    QString mUser;
    bool mSystemManager = false;
    bool mReadOnly = false;
    QString mPath;
    int mBusyTimeoutMs = 0;
    // table (lower case) -> column (lower case) -> declared type / key flag
    struct TableInfo {
        QHash<QString, QString> types;
        QStringList keys;
        bool view = false;
    };
    QHash<QString, TableInfo> mCatalog;
    const TableInfo* tableInfo(const QString& table);
};

} // namespace db::sqlite
