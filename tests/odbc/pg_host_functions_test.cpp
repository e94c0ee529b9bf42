/*
 * Checks that each host date function gives the same value on the embedded engine as its
 * translated form gives on the PostgreSQL server once the server's function script is loaded. The
 * embedded values are gathered first, on a scratch host, with ODBCINI saved beforehand and put
 * back afterwards. Only then is the server connection opened and the script run. comparable()
 * reduces dates, whether handed over as QDate or as text, to ISO text, so the two engines' result
 * types do not decide the outcome.
 */
#include "PgServer.h"
#include "platform/db/Recordset.h"
#include "support/DbTestUtil.h"
#include "support/ScratchHost.h"

#include <QDate>
#include <QFile>

using testutil::scalar;

namespace {

// One host-dialect expression, as the translator sends it to a PostgreSQL
// host, and the value both engines must give.
struct Case {
    // The host-dialect expression, run on the embedded engine inside "select ... from dummy".
    const char* host;
    // The expected translated text, run directly on the server after the function script is
    // loaded.
    const char* server;
    // A null QVariant means the expression must yield null.
    QVariant expected;
};

// Worked values: 2026-01-31 to 2026-03-01 is 29 days because February 2026 has 28. Month and year
// differences count one boundary crossed, so Dec 31 to Jan 1 gives 1 for both. Adding a month to
// Jan 31, or a year to Feb 29, lands on Feb 28. A null argument gives null.
const Case kCases[] = {
    {"datediff(day, '2026-01-31', '2026-03-01')", "qv_datediff('day', '2026-01-31', '2026-03-01')",
     29},
    {"datediff(dd, '2026-03-01', '2026-01-31')", "qv_datediff('day', '2026-03-01', '2026-01-31')",
     -29},
    {"datediff(mm, '2025-12-31', '2026-01-01')", "qv_datediff('month', '2025-12-31', '2026-01-01')",
     1},
    {"datediff(yy, '2025-12-31', '2026-01-01')", "qv_datediff('year', '2025-12-31', '2026-01-01')",
     1},
    {"datediff(day, null, '2026-01-01')", "qv_datediff('day', null, '2026-01-01')", QVariant()},
    {"dateadd(day, 3, '2026-02-27')", "qv_dateadd('day', 3, '2026-02-27')", QDate(2026, 3, 2)},
    {"dateadd(mm, 1, '2026-01-31')", "qv_dateadd('month', 1, '2026-01-31')", QDate(2026, 2, 28)},
    {"dateadd(yy, 1, '2024-02-29')", "qv_dateadd('year', 1, '2024-02-29')", QDate(2025, 2, 28)},
    {"datepart(yy, '2026-07-04')", "qv_datepart('year', '2026-07-04')", 2026},
    {"datepart(mm, '2026-07-04')", "qv_datepart('month', '2026-07-04')", 7},
    {"datepart(dd, '2026-07-04')", "qv_datepart('day', '2026-07-04')", 4},
    {"year('2026-07-04')", "qv_year('2026-07-04')", 2026},
    {"month('2026-07-04 10:11:12')", "qv_month('2026-07-04 10:11:12')", 7},
    {"day('2026-07-04')", "qv_day('2026-07-04')", 4},
    {"year(null)", "qv_year(null)", QVariant()},
};

QString hostFunctions() {
    // The path comes from the SENDAWAY_PG_HOST_FUNCTIONS build definition. An unreadable file
    // gives an empty string, which the test asserts against before using it.
    QFile file(QStringLiteral(SENDAWAY_PG_HOST_FUNCTIONS));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The same value whatever type the engine handed it over as.
QString comparable(const QVariant& v) {
    // A fixed marker lets a null result equal an expected QVariant().
    if (v.isNull())
        return QStringLiteral("<null>");
    const QDate d =
        v.metaType().id() == QMetaType::QDate ? v.toDate() : db::parseDateText(v.toString());
    return d.isValid() ? d.toString(Qt::ISODate) : v.toString();
}

} // namespace

TEST_F(PgServerTest, HostFunctionsGiveTheEmbeddedEnginesResults) {
    QStringList embedded;
    {
        // Saved before the scratch host is made and restored after its scope, so the server
        // connection sees the ODBCINI the fixture started with.
        const QByteArray serverIni = qgetenv("ODBCINI");
        {
            ScratchHost host;
            db::Connection local;
            local.open(host.userText());
            for (const Case& c : kCases)
                embedded << comparable(scalar(
                    local,
                    QStringLiteral("select %1 from dummy").arg(QString::fromLatin1(c.host))));
        }
        qputenv("ODBCINI", serverIni);
    }
    const QString functions = hostFunctions();
    // Without the script the qv_ functions would not exist, so the test stops here.
    ASSERT_FALSE(functions.isEmpty());
    conn.open(goodText());
    conn.execute(functions);
    for (qsizetype i = 0; i < qsizetype(std::size(kCases)); ++i) {
        const Case& c = kCases[i];
        const QString expected = comparable(c.expected);
        // Each case is checked against the expected value twice, once per engine, and each failure
        // names the engine.
        EXPECT_EQ(embedded[i], expected) << "embedded: " << c.host;
        EXPECT_EQ(comparable(
                      scalar(conn, QStringLiteral("select %1").arg(QString::fromLatin1(c.server)))),
                  expected)
            << "server: " << c.server;
    }
}
