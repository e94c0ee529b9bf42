/*
 * Exercises the ui facade, mostly with a ScriptedUi in place, which records each message box,
 * dialog, file request, pause and outside call and answers from queues instead of showing
 * anything. Message boxes take queued answers in order or fall back to their default button. Modal
 * dialogs run their real exec while registered handlers act on them from inside it. endProgram
 * throws ProgramEnded instead of leaving the process. One live test shows a real message box with
 * no script, and the last checks the twip-to-pixel conversion.
 */
#include "platform/Twips.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A small dialog with a label, a box and OK, as screens are built.
class SampleDialog : public QDialog {
    Q_OBJECT

public:
    SampleDialog() {
        setObjectName(QStringLiteral("dlgSample"));
        setWindowTitle(QStringLiteral("Sample"));
        label = new QLabel(QStringLiteral("Name:"), this);
        // Kept hidden so the dialog record, whose labels hold only "Name:", shows that hidden
        // labels are left out.
        hidden = new QLabel(QStringLiteral("not shown"), this);
        hidden->hide();
        box = new QLineEdit(this);
        ok = new QPushButton(QStringLiteral("&OK"), this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label);
        layout->addWidget(hidden);
        layout->addWidget(box);
        layout->addWidget(ok);
        // Clicking OK accepts, which ends the exec that a modal handler runs inside.
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    QLabel* label;
    QLabel* hidden;
    QLineEdit* box;
    QPushButton* ok;
};

class UiFacade : public ::testing::Test {
protected:
    // Turns the busy pointer off after every test, so an override cursor left on does not carry
    // into the next one.
    void TearDown() override { ui::setBusy(false); }
    // Lives as long as the test; the facade calls made in the test go to it and not to real
    // windows.
    ui::ScriptedUi script;
};

TEST_F(UiFacade, RecordsEveryPromptAsShown) {
    EXPECT_EQ(ui::msgBox(QStringLiteral("Plain")), ui::Answer::Ok);
    ui::msgBox(QStringLiteral("Really clear item list?"), ui::Buttons::OkCancel, ui::Icon::Question,
               QStringLiteral("Notice"), ui::Answer::Cancel);

    ASSERT_EQ(script.prompts().size(), 2);
    const ui::Prompt& plain = script.prompts().at(0);
    EXPECT_EQ(plain.text, QStringLiteral("Plain"));
    // A box given no title takes the program's title.
    EXPECT_EQ(plain.title, ui::programTitle());
    EXPECT_EQ(plain.icon, ui::Icon::None);
    EXPECT_EQ(plain.buttons, ui::Buttons::Ok);

    const ui::Prompt& ask = script.prompts().at(1);
    EXPECT_EQ(ask.title, QStringLiteral("Notice"));
    EXPECT_EQ(ask.icon, ui::Icon::Question);
    EXPECT_EQ(ask.buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(ask.defaultButton, ui::Answer::Cancel);
    EXPECT_EQ(ask.answer, ui::Answer::Cancel);
    EXPECT_EQ(script.promptTexts(),
              QStringList({QStringLiteral("Plain"), QStringLiteral("Really clear item list?")}));
}

TEST_F(UiFacade, AnswersPromptsInOrderAndFallsBackToTheDefaultButton) {
    // Two answers are queued; each box takes one, in order.
    script.answer({ui::Answer::No, ui::Answer::Cancel});
    EXPECT_EQ(ui::msgBox(QStringLiteral("1"), ui::Buttons::YesNo), ui::Answer::No);
    EXPECT_EQ(ui::msgBox(QStringLiteral("2"), ui::Buttons::OkCancel), ui::Answer::Cancel);
    // Nothing queued: the default button, the first one unless another is named.
    EXPECT_EQ(ui::msgBox(QStringLiteral("3"), ui::Buttons::YesNo), ui::Answer::Yes);
    // No is named as the default of the three buttons, so with the queue empty it is the answer.
    EXPECT_EQ(ui::msgBox(QStringLiteral("4"), ui::Buttons::YesNoCancel, ui::Icon::None, {},
                         ui::Answer::No),
              ui::Answer::No);
    // A default that is not one of the buttons is ignored.
    EXPECT_EQ(
        ui::msgBox(QStringLiteral("5"), ui::Buttons::OkCancel, ui::Icon::None, {}, ui::Answer::Yes),
        ui::Answer::Ok);
    EXPECT_EQ(script.unusedAnswers(), 0);
}

TEST_F(UiFacade, AnAnswerTheBoxDoesNotOfferStaysQueued) {
    script.answer(ui::Answer::Yes);
    // Yes cannot answer an OK-only box, so that box gets OK and Yes waits; the next box offers it,
    // and it wins over the named default No.
    EXPECT_EQ(ui::msgBox(QStringLiteral("only OK")), ui::Answer::Ok);
    EXPECT_EQ(script.unusedAnswers(), 1);
    EXPECT_EQ(
        ui::msgBox(QStringLiteral("now"), ui::Buttons::YesNo, ui::Icon::None, {}, ui::Answer::No),
        ui::Answer::Yes);
}

TEST_F(UiFacade, ModalHandlerDrivesTheRealDialogFromInsideExec) {
    SampleDialog dialog;
    bool wasModal = false;
    // The handler runs while exec is under way, with the dialog shown and the active modal widget.
    script.onModal<SampleDialog>([&](SampleDialog& d) {
        wasModal = d.isVisible() && QApplication::activeModalWidget() == &d;
        d.box->setText(QStringLiteral("typed"));
        d.ok->click();
    });
    EXPECT_EQ(ui::execModal(dialog), QDialog::Accepted);
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(dialog.box->text(), QStringLiteral("typed"));
    ASSERT_EQ(script.dialogs().size(), 1);
    const ui::DialogRecord& r = script.dialogs().first();
    EXPECT_EQ(r.className, QStringLiteral("SampleDialog"));
    EXPECT_EQ(r.objectName, QStringLiteral("dlgSample"));
    EXPECT_EQ(r.title, QStringLiteral("Sample"));
    EXPECT_EQ(r.labels, QStringList{QStringLiteral("Name:")});
    EXPECT_TRUE(r.handled);
}

TEST_F(UiFacade, DialogWithoutHandlerOrLeftOpenIsRejected) {
    SampleDialog unhandled;
    // With no handler the dialog is rejected, and its record says it was not handled.
    EXPECT_EQ(ui::execModal(unhandled), QDialog::Rejected);
    EXPECT_FALSE(script.dialogs().last().handled);

    SampleDialog leftOpen;
    script.onModal<SampleDialog>([](SampleDialog& d) { d.box->setText(QStringLiteral("x")); });
    // A handler that neither accepts nor rejects leaves the dialog open; exec still returns,
    // rejected, and the dialog is hidden.
    EXPECT_EQ(ui::execModal(leftOpen), QDialog::Rejected);
    EXPECT_FALSE(leftOpen.isVisible());
}

TEST_F(UiFacade, OnceHandlersComeFirstThenTheStandingOne) {
    QStringList seen;
    script.onEveryModal<SampleDialog>([&](SampleDialog& d) {
        seen << QStringLiteral("every");
        d.accept();
    });
    script.onModal<SampleDialog>([&](SampleDialog& d) {
        seen << QStringLiteral("once");
        d.reject();
    });
    // a takes the once handler and is rejected; b and c find it spent and take the standing
    // handler, which accepts.
    SampleDialog a, b, c;
    EXPECT_EQ(ui::execModal(a), QDialog::Rejected);
    EXPECT_EQ(ui::execModal(b), QDialog::Accepted);
    EXPECT_EQ(ui::execModal(c), QDialog::Accepted);
    EXPECT_EQ(seen, QStringList({QStringLiteral("once"), QStringLiteral("every"),
                                 QStringLiteral("every")}));
}

TEST_F(UiFacade, ExceptionInsideTheDialogReachesTheCallerAfterItCloses) {
    SampleDialog dialog;
    script.onModal<SampleDialog>([](SampleDialog&) { throw std::runtime_error("inside"); });
    // The exception leaves exec only after the dialog is hidden.
    EXPECT_THROW(ui::execModal(dialog), std::runtime_error);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(UiFacade, EndingInsideADialogEndsTheTestRunNotTheProcess) {
    SampleDialog dialog;
    script.onModal<SampleDialog>([](SampleDialog&) { ui::endProgram(3); });
    // endProgram called inside the dialog comes out of execModal as ProgramEnded, and the script
    // keeps its code.
    EXPECT_THROW(ui::execModal(dialog), ui::ProgramEnded);
    EXPECT_TRUE(script.ended());
    EXPECT_EQ(script.exitCode(), 3);
}

TEST_F(UiFacade, EndProgramThrowsWithItsCode) {
    try {
        ui::endProgram(1);
        FAIL() << "endProgram returned";
    } catch (const ui::ProgramEnded& e) {
        EXPECT_EQ(e.code(), 1);
    }
    EXPECT_TRUE(script.ended());
}

TEST_F(UiFacade, PausesTakeNoTimeAndAreRecorded) {
    // Neither pause waits; the script only records the milliseconds.
    ui::pause(3000);
    ui::pause(250);
    EXPECT_EQ(script.pauses(), QList<int>({3000, 250}));
}

TEST_F(UiFacade, BusyPointerIsOneSwitch) {
    ui::setBusy(true);
    // A second true adds nothing: the single false below turns the pointer off, so calls are not
    // counted.
    ui::setBusy(true);
    EXPECT_TRUE(ui::isBusy());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui::setBusy(false);
    EXPECT_FALSE(ui::isBusy());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        ui::BusyPointer busy;
        EXPECT_TRUE(ui::isBusy());
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(UiFacade, ModalScreensShowTheNormalPointerAndTheHourglassReturnsAfter) {
    ui::setBusy(true);
    bool busyInside = true;
    script.onModal<SampleDialog>([&](SampleDialog& d) {
        busyInside = ui::isBusy();
        d.accept();
    });
    SampleDialog dialog;
    // Inside the modal the busy state is off, and it is on again once exec returns.
    ui::execModal(dialog);
    EXPECT_FALSE(busyInside);
    EXPECT_TRUE(ui::isBusy());
}

TEST_F(UiFacade, CommonDialogsTakeScriptedAnswers) {
    // The three file answers go to the three file calls in order, and the one print answer goes to
    // the first printSetup.
    script.answerFile(QStringLiteral("/tmp/out.csv"));
    script.answerFile(QString());
    script.answerFile(QStringLiteral("/tmp/certs"));
    script.answerPrint(true);
    EXPECT_EQ(ui::getSaveFileName(QStringLiteral("Export"), QStringLiteral("/tmp"),
                                  QStringLiteral("CSV (*.csv)")),
              QStringLiteral("/tmp/out.csv"));
    EXPECT_EQ(ui::getOpenFileName(QStringLiteral("Open")), QString());
    EXPECT_EQ(ui::getExistingDirectory(QStringLiteral("Folder")), QStringLiteral("/tmp/certs"));
    QPrinter printer;
    EXPECT_TRUE(ui::printSetup(printer, QStringLiteral("Print")));
    // No print answer is left, so this setup reports cancel; it is still recorded as the fifth
    // request, with an empty answer.
    EXPECT_FALSE(ui::printSetup(printer));

    const auto& r = script.fileRequests();
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0].kind, ui::FileRequest::Kind::Save);
    EXPECT_EQ(r[0].caption, QStringLiteral("Export"));
    EXPECT_EQ(r[0].dir, QStringLiteral("/tmp"));
    EXPECT_EQ(r[0].filter, QStringLiteral("CSV (*.csv)"));
    EXPECT_EQ(r[1].kind, ui::FileRequest::Kind::Open);
    EXPECT_EQ(r[2].kind, ui::FileRequest::Kind::Folder);
    EXPECT_EQ(r[3].kind, ui::FileRequest::Kind::Print);
    EXPECT_EQ(r[4].answer, QString());
}

TEST_F(UiFacade, ShellClipboardAndProgramsAreRecorded) {
    // Both calls report success and end up in the script's records.
    EXPECT_TRUE(ui::shellOpen(QStringLiteral("https://example.org/map?q=x")));
    EXPECT_TRUE(ui::startProgram(QStringLiteral("/opt/quorvel.exe"),
                                 {QStringLiteral("-l"), QStringLiteral("dsn = x")}));
    ui::setClipboardText(QStringLiteral("begin ... end"));
    EXPECT_EQ(script.shellOpens(), QStringList{QStringLiteral("https://example.org/map?q=x")});
    ASSERT_EQ(script.startedPrograms().size(), 1);
    EXPECT_EQ(script.startedPrograms().first().arguments.size(), 2);
    EXPECT_EQ(ui::clipboardText(), QStringLiteral("begin ... end"));
}

TEST(UiFacadeNames, ButtonSetsAndNamesReadAsTheyShow) {
    // A button set expands to its answers in the order the box shows them.
    EXPECT_EQ(ui::answersOf(ui::Buttons::AbortRetryIgnore),
              QList<ui::Answer>({ui::Answer::Abort, ui::Answer::Retry, ui::Answer::Ignore}));
    EXPECT_EQ(ui::toString(ui::Buttons::OkCancel), QStringLiteral("OK+Cancel"));
    EXPECT_EQ(ui::toString(ui::Icon::Error), QStringLiteral("Error"));
}

// Without a script the facade shows a real message box; a timer presses a
// button once the box is up.
TEST(UiFacadeLive, RealMessageBoxReturnsTheButtonPressed) {
    // Outside the fixture no script is in place, so the real QMessageBox is shown.
    ASSERT_EQ(ui::ScriptedUi::current(), nullptr);
    bool pressed = false;
    // msgBox blocks in the box's event loop; this timer runs there every 5 ms until the box is the
    // active modal widget, then checks it and clicks OK.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        EXPECT_EQ(box->text(), QStringLiteral("Try again?"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Notice"));
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
        box->button(QMessageBox::Ok)->click();
        pressed = true;
        poll.stop();
    });
    // If the box never appears or is never clicked, this closes whatever modal is up after 10 s,
    // so the test fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    poll.start();
    guard.start(10000);
    const ui::Answer a =
        ui::msgBox(QStringLiteral("Try again?"), ui::Buttons::OkCancel, ui::Icon::Question,
                   QStringLiteral("Notice"), ui::Answer::Cancel);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(a, ui::Answer::Ok);
}

TEST(Twips, FifteenToAPixelAtNinetySixDotsPerInch) {
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    // 1440 twips are one inch, so they equal the logical dpi in pixels and convert back to 1440.
    EXPECT_EQ(Twips::toPixelsX(1440), qRound(dpi));
    EXPECT_EQ(Twips::fromPixelsX(Twips::toPixelsX(1440)), 1440);
    // At 96 dpi a pixel is 15 twips: 5475/15 = 365, 3825/15 = 255, and 20 twips is 1.33 pixels,
    // which comes out as 1.
    if (qFuzzyCompare(dpi, 96.0)) {
        EXPECT_EQ(Twips::toPixels(5475, 3825), QSize(365, 255));
        EXPECT_EQ(Twips::toPixels(60, 20, 1215, 1095), QRect(4, 1, 81, 73));
    }
}

} // namespace

#include "ui_facade_test.moc"
