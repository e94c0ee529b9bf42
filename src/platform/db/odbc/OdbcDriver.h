#pragma once

#include "ColumnCatalog.h"
#include "OdbcHandles.h"
#include "platform/db/Driver.h"

namespace db::odbc {

// A host on a database server, reached through the unixODBC driver manager by
// the data source's name. Statements go to the server as they are given; a
// batch is split into its statements so that each one's rows are counted.
class OdbcDriver : public Driver {
public:
    OdbcDriver();
    ~OdbcDriver() override;

    void open(const ConnectionInfo& info) override;
    void close() override;
    bool isOpen() const override { return mConnected; }

    ExecOutcome execute(const QString& sql, const QVariantList& params) override;

    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    bool inTransaction() const override { return mInTransaction; }

    void callProcedure(const QString& name, QVector<Parameter>& params) override;
    QString explain(const QString& sql) override;

private:
    void endTransaction(SQLSMALLINT completion, const QString& context);
    void setAutocommit(bool on);

    Handle mEnv;
    Handle mDbc;
    bool mConnected = false;
    bool mInTransaction = false;
    ColumnCatalog mCatalog;
};

// "DSN=name;UID=user;PWD=password;", a value braced ({a;b}) when it holds a
// character that would otherwise end it early or add keys of its own.
QString odbcConnectionString(const ConnectionInfo& info);

} // namespace db::odbc
