#pragma once

#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QTextBrowser;

// The program's help viewer: the user manual (a Qt help collection built with
// the program) with its table of contents beside the page.
class HelpViewer : public QWidget {
    Q_OBJECT

public:
    explicit HelpViewer(const QString& collection, QWidget* parent = nullptr);
    ~HelpViewer() override;

    QTextBrowser* browser;

    // Shows a page of the manual at a section ("shipping.html#picker").
    void showSection(const QString& section);
    QUrl source() const;

    // The address of a section inside the collection.
    static QUrl urlOf(const QString& section);
    // The installed or built collection; empty when there is none.
    static QString collectionFile();

private:
    QHelpEngine* mEngine;
};

namespace Help {

// Opens the manual at the section of `screen` (found by object name, the
// screen's own or the nearest of its parents'), or at its contents when the
// manual has no section for it. The viewer opens in front of the screen and
// stays usable while the screen is modal.
void showFor(QWidget* screen);
// Opens the manual at its contents.
void showContents(QWidget* from);
// The viewer last opened, if it is still there.
HelpViewer* viewer();

// F1 anywhere in the program opens the section of the screen in front.
// Installed once on the application.
void installKey();

} // namespace Help
