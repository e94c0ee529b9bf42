// The Debian package as an administrator gets it: made by CPack from this build
// tree, unpacked with dpkg-deb, and its programs run from where they unpacked.
// The package is made once for all cases, in a folder of this process's own.

#include "hoststub/Host.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What a program run left behind. exitCode stays -1 unless the program reached a normal exit, so a
// crash, a timeout or a failed start never reads as success.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs program with args and env, feeds it input on standard input, and collects both outputs as
// UTF-8 text. Each call blocks the test for up to 30 s while the program starts and up to 120 s
// while it finishes.
Outcome run(const QString& program, const QStringList& args,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
            const QByteArray& input = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Outcome r;
    if (!p.waitForStarted(30000)) {
        // %1 and %2 are filled with the program and the process's own error text. out stays empty
        // and exitCode stays -1.
        r.err = QStringLiteral("cannot start %1 (scripts/install-deps.sh installs the tools): %2")
                    .arg(program, p.errorString());
        return r;
    }
    // The input is written and the channel closed, so a program reading standard input, such as
    // the SQL tool, sees its end. With no input it sees an empty stream at once.
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        // A hung program is killed and reaped before returning, so it does not outlive the test.
        p.kill();
        p.waitForFinished();
        r.err = program + QStringLiteral(" did not finish");
        return r;
    }
    // A crash counts as -1, not as the code QProcess reports for it.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    // Appended, not assigned, so any text already in err stays ahead of the program's own.
    r.err += QString::fromUtf8(p.readAllStandardError());
    return r;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so comparisons against it fail instead of
    // throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString describe(const Outcome& r) {
    // The exit code goes on the first line, then standard output and error run together, for
    // failure messages.
    return QStringLiteral("exit %1\n%2%3").arg(r.exitCode).arg(r.out, r.err);
}

// The four programs the package installs under usr/bin, each expected to be executable.
const QStringList kPrograms = {QStringLiteral("sendaway"), QStringLiteral("sendaway-sql"),
                               QStringLiteral("sendaway-demohost"),
                               QStringLiteral("sendaway-admin")};
// Each program's page in section 1, the template format's in section 5.
const QList<std::pair<QString, int>> kManualPages = {
    {QStringLiteral("sendaway"), 1},          {QStringLiteral("sendaway-sql"), 1},
    {QStringLiteral("sendaway-demohost"), 1}, {QStringLiteral("sendaway-admin"), 1},
    {QStringLiteral("sendaway-template"), 5},
};

// Every case shares one temporary folder, one package path and one build result. SetUpTestSuite
// sets each of these statics before any case runs.
class Package : public ::testing::Test {
protected:
    // problem keeps what make returned, so each case can report it.
    static void SetUpTestSuite() {
        work = std::make_unique<QTemporaryDir>();
        problem = make();
    }
    // Deleting the QTemporaryDir removes the folder together with the package and everything
    // unpacked into it.
    static void TearDownTestSuite() { work.reset(); }

    void SetUp() override {
        // A fatal failure in SetUp stops gtest from running the test body. Each case therefore
        // reports the build error instead of failing on files that are not there.
        if (!problem.isEmpty())
            GTEST_FAIL() << problem.toStdString();
    }

    // A path inside the unpacked package, e.g. "usr/bin/sendaway".
    static QString unpacked(const QString& relative) {
        // With an empty relative path this is the unpack target itself, as make passes it to
        // dpkg-deb -x.
        return work->filePath(QStringLiteral("root/") + relative);
    }

    static QString control(const QString& field) {
        // dpkg-deb -f prints one control field. trimmed drops the trailing newline. A field that
        // is not there, or a failed run, gives an empty string.
        return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, field}).out.trimmed();
    }

    static std::unique_ptr<QTemporaryDir> work;
    static QString deb;
    static QString problem;

private:
    // Makes and unpacks the package; the text of what went wrong, else empty.
    static QString make() {
        // Checked first because every later step writes inside work.
        if (!work->isValid())
            return QStringLiteral("no temporary folder");
        const QString out = work->filePath(QStringLiteral("out"));
        // The build supplies SENDAWAY_CPACK and SENDAWAY_CPACK_CONFIG. -G DEB asks only for the
        // Debian generator, and -B puts its output in out.
        const Outcome cpack =
            run(QStringLiteral(SENDAWAY_CPACK),
                {QStringLiteral("--config"), QStringLiteral(SENDAWAY_CPACK_CONFIG),
                 QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out});
        if (cpack.exitCode != 0)
            return QStringLiteral("cpack failed: ") + describe(cpack);
        const QStringList debs =
            QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files, QDir::Name);
        // Exactly one .deb must appear, otherwise deb would be ambiguous. The names found go into
        // the message.
        if (debs.size() != 1)
            return QStringLiteral("cpack made %1 packages: %2")
                .arg(debs.size())
                .arg(debs.join(QLatin1Char(' ')));
        // deb is set only on this path. When make returns early, deb stays empty and SetUp fails
        // each case before deb is read.
        deb = QDir(out).filePath(debs.first());
        const Outcome unpack =
            run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, unpacked(QString())});
        if (unpack.exitCode != 0)
            return QStringLiteral("dpkg-deb -x failed: ") + describe(unpack);
        return {};
    }
};

std::unique_ptr<QTemporaryDir> Package::work;
QString Package::deb;
QString Package::problem;

TEST_F(Package, IsNamedAfterVersionAndArchitectureWithComputedDependencies) {
    // For example 1.4.0 when the three version macros are 1, 4 and 0.
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(SENDAWAY_VERSION_MAJOR)
                                .arg(SENDAWAY_VERSION_MINOR)
                                .arg(SENDAWAY_VERSION_PATCH);
    // The architecture dpkg reports for this machine, so the expected file name is, for example,
    // sendaway_1.4.0_amd64.deb.
    const QString arch =
        run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed();
    EXPECT_EQ(QFileInfo(deb).fileName(), QStringLiteral("sendaway_%1_%2.deb").arg(version, arch));
    EXPECT_EQ(control(QStringLiteral("Package")), QStringLiteral("sendaway"));
    EXPECT_EQ(control(QStringLiteral("Version")), version);
    EXPECT_EQ(control(QStringLiteral("Architecture")), arch);

    // Only the shared-library scan knows the libraries; the window-system
    // plugin and the help engine's database driver are named by hand.
    const QString depends = control(QStringLiteral("Depends"));
    // Depends is matched by substring, so a version constraint after a name, as in "libc6 (>=
    // 2.34)", still matches.
    for (const char* package :
         {"libc6", "libqt6core6", "libqt6widgets6", "libqt6network6", "libqt6printsupport6",
          "libsqlite3-0", "qt6-qpa-plugins", "libqt6help6", "libqt6sql6-sqlite", "libzint2"})
        EXPECT_TRUE(depends.contains(QLatin1String(package)))
            << package << " in " << depends.toStdString();

    // Without them "Connect to the laboratory's server" writes a data source
    // that nothing can open.
    const QString recommends = control(QStringLiteral("Recommends"));
    // Recommends is split on ", ", and each name must be a whole entry, so a longer package name
    // that contains it does not count.
    for (const char* package : {"odbc-postgresql", "unixodbc"})
        EXPECT_TRUE(recommends.split(QStringLiteral(", ")).contains(QLatin1String(package)))
            << package << " in " << recommends.toStdString();
}

TEST_F(Package, HoldsEachFileWhereTheSystemLooksForIt) {
    struct Expected {
        QString path;
        bool executable;
    };
    // Each path under the unpack root, paired with whether it should carry an execute bit.
    QList<Expected> expected = {
        {QStringLiteral("usr/share/applications/sendaway.desktop"), false},
        {QStringLiteral("usr/share/icons/hicolor/scalable/apps/sendaway.svg"), false},
        {QStringLiteral("usr/share/icons/hicolor/48x48/apps/sendaway.png"), false},
        {QStringLiteral("usr/share/icons/hicolor/256x256/apps/sendaway.png"), false},
        {QStringLiteral("usr/share/doc/sendaway/copyright"), false},
        {QStringLiteral("usr/share/doc/sendaway/changelog.gz"), false},
        // The user manual, where the program's help viewer looks for it.
        {QStringLiteral("usr/share/sendaway/doc/sendaway.qhc"), false},
        {QStringLiteral("usr/share/sendaway/doc/sendaway.qch"), false},
    };
    // The program binaries are the only entries expected to be executable.
    for (const QString& program : kPrograms)
        expected.append({QStringLiteral("usr/bin/") + program, true});
    // %2 is the section and %1 the page. For example, sendaway-template in section 5 gives
    // usr/share/man/man5/sendaway-template.5.gz.
    for (const auto& [page, section] : kManualPages)
        expected.append(
            {QStringLiteral("usr/share/man/man%2/%1.%2.gz").arg(page).arg(section), false});
    for (const Expected& e : expected) {
        const QFileInfo info(unpacked(e.path));
        EXPECT_TRUE(info.isFile()) << e.path.toStdString();
        // Equality, not just truth, so the check fails for a data file packed as executable as
        // well as for a program packed without the bit.
        EXPECT_EQ(info.isExecutable(), e.executable) << e.path.toStdString();
    }

    // Everything belongs to root, as dpkg will install it.
    const Outcome listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
    ASSERT_EQ(listing.exitCode, 0) << describe(listing).toStdString();
    // Each dpkg-deb -c line starts with the permissions, then owner/group. Section 1, with empty
    // parts skipped, picks that second field past runs of spaces.
    for (const QString& line : listing.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(line.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty) ==
                    QLatin1String("root/root"))
            << line.toStdString();
}

TEST_F(Package, ManualPagesAreRoffCompressedWithoutNameOrTime) {
    for (const auto& [program, section] : kManualPages) {
        const QString path =
            unpacked(QStringLiteral("usr/share/man/man%2/%1.%2.gz").arg(program).arg(section));
        const QByteArray gz = readAll(path);
        // Ten bytes is the fixed gzip header. A shorter file would make the indexed reads below go
        // out of range.
        ASSERT_GE(gz.size(), 10) << path.toStdString();
        // gzip header: magic, method, flags (bit 3: original name), then the time.
        EXPECT_EQ(gz.left(3), QByteArray("\x1f\x8b\x08"));
        // Byte 3 is the flags byte. Bit 0x08 set means an original file name follows the header.
        EXPECT_EQ(gz.at(3) & 0x08, 0) << program.toStdString() << " keeps its file name";
        // Bytes 4 to 7 hold the modification time. All zero means no time was stored, so the
        // compressed page is the same on every build.
        EXPECT_EQ(gz.mid(4, 4), QByteArray(4, '\0')) << program.toStdString() << " keeps a time";
        // gzip -dc writes the decompressed page to standard output and leaves the file as it is.
        const Outcome text = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
        ASSERT_EQ(text.exitCode, 0) << describe(text).toStdString();
        // A roff page's .TH line names the page and section in quotes, for example .TH
        // "sendaway-sql" "1".
        EXPECT_TRUE(
            text.out.contains(QStringLiteral(".TH \"%1\" \"%2\"").arg(program).arg(section)))
            << text.out.left(300).toStdString();
        EXPECT_TRUE(text.out.contains(QStringLiteral(".SH NAME"))) << program.toStdString();
    }
}

TEST_F(Package, DesktopEntryIsValidAndNamesTheInstalledProgramAndIcon) {
    const QString desktop = unpacked(QStringLiteral("usr/share/applications/sendaway.desktop"));
    // Any output at all from desktop-file-validate counts against the entry, not just a nonzero
    // exit.
    const Outcome validate = run(QStringLiteral("desktop-file-validate"), {desktop});
    EXPECT_EQ(validate.exitCode, 0) << describe(validate).toStdString();
    EXPECT_EQ(validate.out + validate.err, QString()) << "hints or warnings";

    QString exec, icon;
    for (const QByteArray& line : readAll(desktop).split('\n')) {
        if (line.startsWith("Exec="))
            exec = QString::fromUtf8(line.mid(5)).section(QLatin1Char(' '), 0, 0);
        if (line.startsWith("Icon="))
            icon = QString::fromUtf8(line.mid(5));
    }
    // The command must be one the package puts in usr/bin, so the menu entry launches the
    // installed program.
    EXPECT_TRUE(QFileInfo(unpacked(QStringLiteral("usr/bin/") + exec)).isExecutable())
        << exec.toStdString();
    ASSERT_FALSE(icon.isEmpty());
    // Both PNG sizes are looked up under the Icon name. %1 appears twice, giving 48x48 and
    // 256x256.
    for (int size : {48, 256}) {
        const QImage image(unpacked(
            QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(icon)));
        EXPECT_EQ(image.size(), QSize(size, size)) << size;
        // A drawn icon, not a blank square: its corners are see-through.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
        // The middle pixel, for example (24, 24) at 48 px, must be fully opaque.
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size;
    }
    QXmlStreamReader svg(readAll(
        unpacked(QStringLiteral("usr/share/icons/hicolor/scalable/apps/%1.svg").arg(icon))));
    // readNextStartElement stops at the root element. A file that is not XML fails here with the
    // reader's error text.
    ASSERT_TRUE(svg.readNextStartElement()) << svg.errorString().toStdString();
    EXPECT_EQ(svg.name(), QLatin1String("svg"));
}

TEST_F(Package, HoldsEverySampleTemplateOfTheSourceTree) {
    const QDir source(QStringLiteral(SENDAWAY_SAMPLES_DIR));
    ASSERT_TRUE(source.exists());
    int files = 0;
    // Walks every file below the source tree's samples folder, however deep.
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = source.relativeFilePath(file);
        // The package must hold the same bytes at the same relative path under
        // usr/share/sendaway/samples.
        EXPECT_EQ(readAll(unpacked(QStringLiteral("usr/share/sendaway/samples/") + relative)),
                  readAll(file))
            << relative.toStdString();
        ++files;
    }
    // If the samples folder were empty or misplaced, the loop would check nothing, so at least one
    // file must be found.
    EXPECT_GT(files, 0);
}

TEST_F(Package, SqlToolHelpsFromTheUnpackedPackage) {
    // Runs the binary from the unpack root rather than the build tree, so the case shows the
    // unpacked program starts.
    const Outcome help =
        run(unpacked(QStringLiteral("usr/bin/sendaway-sql")), {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0) << describe(help).toStdString();
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: sendaway-sql [--explain] DSN UID\n")))
        << help.out.toStdString();
}

TEST_F(Package, DemoHostLaysOutAnInstallationTheSqlToolReads) {
    QTemporaryDir temp;
    const QString dir = temp.filePath(QStringLiteral("demo"));
    // --items 12 sets how many items the demo host lays out. The count query below expects that
    // number back.
    const Outcome layOut = run(unpacked(QStringLiteral("usr/bin/sendaway-demohost")),
                               {dir, QStringLiteral("--items"), QStringLiteral("12")});
    ASSERT_EQ(layOut.exitCode, 0) << describe(layOut).toStdString();
    // The paths of the laid-out installation, which the checks below expect on disk.
    const hoststub::Installation inst = hoststub::installationAt(dir);
    for (const QString& file : inst.files())
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    EXPECT_TRUE(QFileInfo(inst.reportDir).isDir());
    // The program prints the export line that points ODBC at this installation.
    EXPECT_TRUE(layOut.out.contains(QStringLiteral("export ODBCINI=") + inst.odbcIniPath));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // ODBCINI points ODBC at the demo's data sources. SENDAWAY_PWD gives the SQL tool the demo
    // user's password.
    env.insert(QStringLiteral("ODBCINI"), inst.odbcIniPath);
    env.insert(QStringLiteral("SENDAWAY_PWD"),
               hoststub::demoUser(QString::fromLatin1(hoststub::kDemoUid)).password);
    const Outcome count =
        run(unpacked(QStringLiteral("usr/bin/sendaway-sql")),
            {QString::fromLatin1(hoststub::kDemoDsn), QString::fromLatin1(hoststub::kDemoUid)}, env,
            "select count(*) from qv.assetlist\n");
    EXPECT_EQ(count.exitCode, 0) << describe(count).toStdString();
    EXPECT_EQ(count.out, QStringLiteral("count(*)\n12\n"));
}

TEST_F(Package, AdminToolAddsUsersAndBacksUpAHostFile) {
    QTemporaryDir temp;
    const QString dir = temp.filePath(QStringLiteral("demo"));
    ASSERT_EQ(run(unpacked(QStringLiteral("usr/bin/sendaway-demohost")),
                  {dir, QStringLiteral("--items"), QStringLiteral("12")})
                  .exitCode,
              0);
    const hoststub::Installation inst = hoststub::installationAt(dir);
    const QString tool = unpacked(QStringLiteral("usr/bin/sendaway-admin"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The new user's password goes in through the environment, so it appears in no argument list.
    env.insert(QStringLiteral("SENDAWAY_NEW_PASSWORD"), QStringLiteral("pw-seven"));
    const QStringList add{QStringLiteral("add-user"), inst.databasePath, QStringLiteral("lab7tech"),
                          QStringLiteral("--qvlevel"), QStringLiteral("0")};
    const Outcome added = run(tool, add, env);
    EXPECT_EQ(added.exitCode, 0) << describe(added).toStdString();
    // The password must not be echoed on either output.
    EXPECT_FALSE((added.out + added.err).contains(QStringLiteral("pw-seven")));
    // The same arguments again must be refused with exit 1, because the user now exists.
    EXPECT_EQ(run(tool, add, env).exitCode, 1) << "a user was added twice";

    const QString backup = temp.filePath(QStringLiteral("backup.db"));
    const Outcome made = run(tool, {QStringLiteral("backup"), inst.databasePath, backup});
    EXPECT_EQ(made.exitCode, 0) << describe(made).toStdString();
    // The tool's report of the backup names the inventory it copied.
    EXPECT_TRUE(made.out.contains(QStringLiteral("inventory"))) << made.out.toStdString();
    // The backup file now exists, so a second run to the same path must fail rather than overwrite
    // it.
    EXPECT_EQ(run(tool, {QStringLiteral("backup"), inst.databasePath, backup}).exitCode, 1)
        << "a backup was written over unasked";
    // Leaving out the destination is a usage error, reported with exit 2, apart from the 1 of a
    // refused action.
    EXPECT_EQ(run(tool, {QStringLiteral("backup"), inst.databasePath}).exitCode, 2);
    const Outcome help = run(tool, {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: sendaway-admin COMMAND")));
}

TEST_F(Package, LintianReportsNoError) {
    // --allow-root lets lintian run even when the tests run as root. --fail-on makes warnings as
    // well as errors give a nonzero exit.
    const Outcome lint =
        run(QStringLiteral("lintian"), {QStringLiteral("--allow-root"), QStringLiteral("--fail-on"),
                                        QStringLiteral("error,warning"), deb});
    EXPECT_EQ(lint.exitCode, 0) << describe(lint).toStdString();
    // Lines starting "E: " are lintian's errors. They are checked as well as the exit code so they
    // appear in the failure message.
    EXPECT_FALSE(lint.out.contains(QStringLiteral("E: "))) << lint.out.toStdString();
}

} // namespace
