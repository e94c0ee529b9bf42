// Two workstations on one PostgreSQL host: one ships while the other closes
// work orders, each in processes of their own, as two copies of the program.

#include "PgHost.h"
#include "platform/db/Connection.h"
#include "support/DbTestUtil.h"

#include <QProcess>

using testutil::scalar;

namespace {

constexpr int kRounds = 200;

std::unique_ptr<QProcess> workstation(const QString& role, const QString& dsn,
                                      const QString& odbcIni) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ODBCINI"), odbcIni);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QStringLiteral(SENDAWAY_WORKSTATION_PATH), {role, dsn, QString::number(kRounds)});
    return p;
}

} // namespace

TEST_F(BothEngines, OneShipsWhileTheOtherClosesAndNothingIsLost) {
    auto shipper = workstation(QStringLiteral("ship"), pgDsn(), host.odbcIniPath());
    auto closer = workstation(QStringLiteral("close"), pgDsn(), host.odbcIniPath());
    ASSERT_TRUE(shipper->waitForStarted() && closer->waitForStarted());
    // The ctest time-out bounds the run; a process that fails says why.
    ASSERT_TRUE(shipper->waitForFinished(-1));
    ASSERT_TRUE(closer->waitForFinished(-1));
    EXPECT_EQ(shipper->exitCode(), 0) << shipper->readAll().toStdString();
    EXPECT_EQ(closer->exitCode(), 0) << closer->readAll().toStdString();

    const auto c = server(QString::fromLatin1(hoststub::kDemoUid));
    const QString ws = QStringLiteral("from ODQ_WorkOrders where WorkOrderNumber like 'WS-%'");
    // Every work order exists once.
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) ") + ws).toInt(), kRounds);
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(distinct wTag) ") + ws).toInt(), kRounds);
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(distinct WorkOrderNumber) ") + ws).toInt(),
              kRounds);
    // Every one was closed once, with its receive date.
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) ") + ws +
                             QStringLiteral(" and WorkOrderStatus = 'closed' and ReceiveDate = "
                                            "'2024-03-20'"))
                  .toInt(),
              kRounds);
    // An item's status follows its last work order: back in service.
    EXPECT_EQ(scalar(*c, QStringLiteral("select count(*) from inventory where mtag in (select "
                                        "mTag ") +
                             ws + QStringLiteral(") and (I4225 <> 'In service' or I4225 is null)"))
                  .toInt(),
              0);
    EXPECT_GT(scalar(*c, QStringLiteral("select count(distinct mTag) ") + ws).toInt(), 1);
}
