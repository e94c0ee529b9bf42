#pragma once

#include "ColumnCatalog.h"
#include "OdbcHandles.h"
#include "platform/db/Driver.h"
#include "platform/db/dialect/Translator.h"

#include <QHash>

namespace db::odbc {

// A host on a database server, reached through the unixODBC driver manager by
// the data source's name. On a PostgreSQL host, host-dialect SQL is
// translated and its plan run step by step; other servers, and a source whose
// "Dialect" is "native", get statements as they are given. A batch is split
// into its statements so that each one's rows are counted.
class OdbcDriver : public Driver, private dialect::Catalog {
public:
    OdbcDriver();
    ~OdbcDriver() override;

    void open(const ConnectionInfo& info) override;
    void close() override;
    bool isOpen() const override { return mConnected; }

    ExecOutcome execute(const QString& sql, const QVariantList& params) override;
    ExecOutcome executeReadOnly(const QString& sql, const QVariantList& params) override;
    // The rows of the plan's last query come in steps as the driver fetches
    // them; with the data source's "UseDeclareFetch=1" the server sends them in
    // blocks, so that the first step comes at once on a long history.
    void executeInSteps(const QString& sql, const QVariantList& params, StepSizes sizes,
                        const RowSink& sink) override;

    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    bool inTransaction() const override { return mInTransaction; }

    void callProcedure(const QString& name, QVector<Parameter>& params) override;
    QString explain(const QString& sql) override;

    // Whether statements are translated from the host dialect.
    bool translatesHostDialect() const { return mHostDialect; }

private:
    QString columnType(const QString& table, const QString& column) override;

    struct PlanRun;
    ExecOutcome executeNative(const QString& sql, const QVariantList& params);
    ExecOutcome executePlan(const QString& sql, const QVariantList& params);
    void runStep(const dialect::Step& step, PlanRun& run);
    void applySessionSettings(const ConnectionInfo& info);
    void endTransaction(SQLSMALLINT completion, const QString& context);
    void setAutocommit(bool on);

    Handle mEnv;
    Handle mDbc;
    bool mConnected = false;
    bool mInTransaction = false;
    bool mHostDialect = false;
    ColumnCatalog mCatalog;
};

// "DSN=name;UID=user;PWD=password;", a value braced ({a;b}) when it holds a
// character that would otherwise end it early or add keys of its own.
QString odbcConnectionString(const ConnectionInfo& info);

// Whether a data source is a PostgreSQL host spoken to in the host dialect.
bool isPostgresHost(const QMap<QString, QString>& source);

} // namespace db::odbc
