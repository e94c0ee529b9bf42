// Several workstations at once on one host, each a process of its own running
// the program's own writes: shipments of items from a shared pool (so that
// they collide), closings, vendor and work-order corrections. Afterwards the
// host must hold no item out twice, every item's status must follow its work
// orders, every click must have written all its rows or none, and every edit
// must be stored or refused, never lost. A short run, on both engines; the
// full one is bench/load-run.sh.

#include "PgHost.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kWorkstations = 3;
constexpr int kRounds = 30;

class LoadOnEachEngine : public OnEachEngineTest {
protected:
    QString dsn() const { return onServer() ? pgDsn() : HostFixture::dsn(); }

    std::unique_ptr<QProcess> workstation(const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ODBCINI"), host.odbcIniPath());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(SENDAWAY_WORKSTATION_PATH), args);
        return p;
    }
    // Runs one to its end; its exit code, its output in `output`.
    int run(const QStringList& args, QString* output = nullptr) {
        auto p = workstation(args);
        EXPECT_TRUE(p->waitForStarted());
        p->waitForFinished(-1);
        if (output)
            *output = QString::fromUtf8(p->readAll());
        return p->exitCode();
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, LoadOnEachEngine, ::testing::Values("embedded", "server"));

TEST_P(LoadOnEachEngine, WorkstationsAtOnceLeaveTheDataRight) {
    host.closeRaw();
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    QString output;
    ASSERT_EQ(run({QStringLiteral("prepare"), dsn()}, &output), 0) << output.toStdString();

    std::vector<std::unique_ptr<QProcess>> stations;
    QStringList logFiles;
    for (int id = 1; id <= kWorkstations; ++id) {
        logFiles << QDir(logs.path()).filePath(QStringLiteral("ws%1.log").arg(id));
        stations.push_back(workstation({QStringLiteral("load"), dsn(), QString::number(kRounds),
                                        QString::number(id), logFiles.last()}));
    }
    // The ctest time-out bounds the run; a workstation that fails says why.
    for (auto& p : stations) {
        ASSERT_TRUE(p->waitForStarted());
        ASSERT_TRUE(p->waitForFinished(-1));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }

    const int checked = run(QStringList{QStringLiteral("check"), dsn()} + logFiles, &output);
    EXPECT_EQ(checked, 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("FAILED"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("FIGURES clicks="))) << output.toStdString();
    std::printf("%s", qPrintable(output));
}

} // namespace
