/*
 * Shows the user manual from a Qt help collection and opens it on F1. installKey puts a HelpKey
 * filter on the application. On F1 with no modifier, the filter finds the screen in front, and
 * sectionOf walks up from it to the first object name HelpTopics knows. show then creates or
 * reuses the single viewer held in gViewer, parented to that screen's window, and points its
 * browser at the section's qthelp address. ManualBrowser serves those pages from the engine's
 * collection.
 */
#include "HelpViewer.h"

#include "HelpTopics.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

const QString kNamespace = QStringLiteral("org.sendaway.manual");
const QString kFolder = QStringLiteral("manual");

// Pages come out of the help collection, not from files.
class ManualBrowser : public QTextBrowser {
public:
    ManualBrowser(QHelpEngine* engine, QWidget* parent) : QTextBrowser(parent), mEngine(engine) {}

    QVariant loadResource(int type, const QUrl& name) override {
        // Any other scheme goes to QTextBrowser's own lookup.
        if (name.scheme() == QLatin1String("qthelp"))
            return mEngine->fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngine* mEngine;
};

// Turns null once the viewer is deleted, for example with the window it belongs to.
QPointer<HelpViewer> gViewer;

// The screen F1 speaks of: the modal screen in front, else the active window.
QWidget* screenInFront() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    // Falls back to the focus widget's window, and to null when nothing has focus.
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->window() : nullptr;
}

QString sectionOf(QWidget* screen) {
    // Walks up the parents; for example, an unnamed group box inside frm_Ship_Stuff reaches
    // "shipping.html#shipping". The walk stops at a HelpViewer, which then gets the contents.
    for (QWidget* w = screen; w; w = w->parentWidget()) {
        if (qobject_cast<HelpViewer*>(w))
            break;
        const QString section = HelpTopics::sectionFor(w->objectName());
        if (!section.isEmpty())
            return section;
    }
    return HelpTopics::contents();
}

void show(QWidget* from, const QString& section) {
    // A viewer inside the viewer's own window stays where it is.
    QWidget* owner = from ? from->window() : nullptr;
    if (qobject_cast<HelpViewer*>(owner)) {
        gViewer->showSection(section);
        return;
    }
    const QString collection = HelpViewer::collectionFile();
    // Checked before any viewer is made, and the message names the folder that was searched.
    if (collection.isEmpty()) {
        ui::msgBox(QStringLiteral("The user manual is not installed.\n\nIt is looked for as "
                                  "sendaway.qhc in ") +
                       QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                                QStringLiteral("/../share/sendaway/doc")),
                   ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Help"));
        return;
    }
    // A viewer belongs to the screen it opened from, so that the screen being
    // modal does not shut it out; one from another screen makes way.
    if (gViewer && gViewer->parentWidget() != owner)
        delete gViewer.data();
    // After the delete the QPointer is null, so a new viewer is made for this owner; a null owner
    // makes it a top-level window.
    if (!gViewer)
        gViewer = new HelpViewer(collection, owner);
    gViewer->showSection(section);
    gViewer->show();
    gViewer->raise();
    gViewer->activateWindow();
}

class HelpKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
                Help::showFor(screenInFront());
                // Consumes F1 so the focused widget does not also act on it.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

HelpViewer::HelpViewer(const QString& collection, QWidget* parent)
    : QWidget(parent, Qt::Window), mEngine(new QHelpEngine(collection, this)) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Sendaway Help"));
    // The collection is installed read-only and shared by every user.
    mEngine->setReadOnly(true);
    // Reads the collection; its table of contents is filled in later, hence the contentsCreated
    // connection below.
    mEngine->setupData();

    browser = new ManualBrowser(mEngine, this);
    browser->setObjectName(QStringLiteral("browser"));
    auto* back = new QPushButton(QStringLiteral("&Back"), this);
    back->setObjectName(QStringLiteral("cmd_Back"));
    auto* home = new QPushButton(QStringLiteral("&Contents"), this);
    home->setObjectName(QStringLiteral("cmd_Contents"));
    connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    // Back is on only while the browser has an earlier page, and starts off because nothing is
    // shown yet.
    connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(home, &QPushButton::clicked, this, [this] { showSection(HelpTopics::contents()); });
    back->setEnabled(false);

    auto* splitter = new QSplitter(this);
    QHelpContentWidget* toc = mEngine->contentWidget();
    toc->setObjectName(QStringLiteral("toc"));
    splitter->addWidget(toc);
    splitter->addWidget(browser);
    // Extra width goes mostly to the page, not the table of contents.
    splitter->setStretchFactor(1, 3);
    connect(toc, &QHelpContentWidget::linkActivated, browser,
            [this](const QUrl& url) { browser->setSource(url); });
    // The chapters show at once; the engine lists them once it has read them.
    connect(mEngine->contentModel(), &QHelpContentModel::contentsCreated, toc,
            [toc] { toc->expandToDepth(0); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(home);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    resize(900, 650);
}

HelpViewer::~HelpViewer() = default;

QUrl HelpViewer::urlOf(const QString& section) {
    return QUrl(QStringLiteral("qthelp://") + kNamespace + QLatin1Char('/') + kFolder +
                QLatin1Char('/') + section);
}

void HelpViewer::showSection(const QString& section) {
    browser->setSource(urlOf(section));
}

QUrl HelpViewer::source() const {
    return browser->source();
}

QString HelpViewer::collectionFile() {
    const QDir programs(QCoreApplication::applicationDirPath());
    // Installed beside the program's shared files, or in the build tree.
    for (const char* relative : {"../share/sendaway/doc/sendaway.qhc", "../doc/sendaway.qhc"}) {
        const QString file = programs.absoluteFilePath(QString::fromLatin1(relative));
        if (QFileInfo::exists(file))
            return QDir::cleanPath(file);
    }
    return {};
}

namespace Help {

void showFor(QWidget* screen) {
    show(screen, sectionOf(screen));
}

void showContents(QWidget* from) {
    show(from, HelpTopics::contents());
}

HelpViewer* viewer() {
    return gViewer.data();
}

void installKey() {
    // The static pointer makes repeated calls install only one filter, owned by the application.
    static HelpKey* key = nullptr;
    if (key)
        return;
    key = new HelpKey(qApp);
    qApp->installEventFilter(key);
}

} // namespace Help
