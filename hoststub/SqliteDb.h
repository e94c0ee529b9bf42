#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// A thin owner of a sqlite3 handle and its prepared statements, used by the
// host builder. Every failure throws hoststub::HostError with the engine's text.
namespace hoststub::detail {

class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds by 1-based position; a null QString or QVariant binds NULL.
    void bind(int index, const QString& value);
    void bind(int index, int value);
    void bind(int index, double value);
    void bind(int index, const QVariant& value);
    void bindNull(int index);
    // Runs the statement to completion and resets it for the next row.
    void run();

private:
    sqlite3* mDb;
    sqlite3_stmt* mStmt = nullptr;
    QString mSql;
};

class Database {
public:
    explicit Database(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return mDb; }
    void exec(const QString& sql);

private:
    sqlite3* mDb = nullptr;
};

// A host file opened for reading only: never made where it is missing, and
// waiting for a workstation's lock as the program waits.
class ReadOnlyDatabase {
public:
    explicit ReadOnlyDatabase(const QString& path);
    ~ReadOnlyDatabase();
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

    sqlite3* handle() const { return mDb; }
    // The first column of every row of sql, as text.
    QStringList column(const QString& sql) const;

private:
    sqlite3* mDb = nullptr;
};

} // namespace hoststub::detail
