/*
 * Starts the main window on a host that may only be read, and checks what the user is told. The
 * fixture seeds the database, then adds an ODBC entry that points at the same file with
 * ReadOnly=1. startReadOnly logs in through that entry. The first test then logs out, resets the
 * shared app state and starts again on the writable entry to compare.
 */
#include "StartedMainFixture.h"

#include <QFile>
#include <QStatusBar>

namespace {

// A host file opened through a data source that may only read it, as a copy
// on read-only media is opened.
class ReadOnlyStart : public StartedMain {
protected:
    void SetUp() override {
        StartedMain::SetUp();
        // The seed runs before the ini is appended to, so the host file already holds its tables
        // when the read-only entry is first opened.
        ownseed::seed(*this);
        QFile ini(odbcIniPath());
        // Append keeps the entries already in the ini; the new section only adds the ReadOnlyCopy
        // name beside them.
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write(QStringLiteral("\n[ReadOnlyCopy]\nDriver=SQLite3\nDatabase=%1\nReadOnly=1\n")
                      .arg(databasePath())
                      .toUtf8());
    }
    std::unique_ptr<frm_Main> startReadOnly() {
        writeLogin(QStringLiteral("dsn=ReadOnlyCopy;uid=demo;pwd=") + password("demo"));
        return start();
    }
};

TEST_F(ReadOnlyStart, SaysOnceAtStartUpAndOnTheStatusLineThatNothingCanBeSaved) {
    auto main = startReadOnly();
    EXPECT_TRUE(appState().gLoggedIn);
    ASSERT_TRUE(appState().gConn);
    EXPECT_TRUE(appState().gConn->isReadOnly());
    // Exactly one prompt: the read-only notice is the only message shown at start-up.
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(script.prompts().at(0).text,
              QStringLiteral("The host database can only be read on this computer: it is on "
                             "read-only media, or you may not write to the file or its folder."
                             "\n\nYou can look at everything, but nothing can be saved."));
    EXPECT_EQ(script.prompts().at(0).title, QStringLiteral("Notice..."));
    EXPECT_TRUE(main->lbl_ReadOnly->isVisibleTo(main.get()));
    EXPECT_EQ(managerDialogs(), 0);
    EXPECT_EQ(errorLocations(), QStringList());

    // The same host writable: no notice, no label.
    main->Log_out();
    // The window is destroyed and the app state reset before the second start, so neither the
    // connection nor gLoggedIn carries over.
    main.reset();
    resetAppState();
    auto writable = startAs(hoststub::kDemoUid);
    EXPECT_TRUE(appState().gLoggedIn);
    // The count stays at one because the prompt list is not cleared between the two starts: the
    // writable start adds nothing to it.
    EXPECT_EQ(script.prompts().size(), 1);
    EXPECT_FALSE(writable->lbl_ReadOnly->isVisibleTo(writable.get()));
}

TEST_F(ReadOnlyStart, OwnTablesMissingAreNotOfferedToBeMade) {
    exec(QStringLiteral("drop table ODQ_Options"));
    // The raw connection is closed after the drop so that the program's own read-only connection
    // sees the table gone.
    closeRaw();
    auto main = startReadOnly();
    EXPECT_EQ(managerDialogs(), 0);
    QStringList texts;
    for (const auto& p : script.prompts())
        texts << p.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("The tables for ODQ could not be created!")))
        << texts.join(QStringLiteral(" | ")).toStdString();
}

} // namespace
