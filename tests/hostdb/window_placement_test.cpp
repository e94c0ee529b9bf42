/*
 * Tests CenterForm's position arithmetic, which works in whole twips. It halves the screen or
 * main-window size and the form size separately, then converts the difference back to pixels, so
 * the expected points are rebuilt the same way with the half helpers. A top-level dialog is
 * centred on the primary screen. A form inside an MDI sub-window moves its sub-window instead: it
 * is centred across the screen width and, vertically, in the main window's height less the
 * toolbar.
 */
#include "hostdb/WindowPlacement.h"
#include "platform/Twips.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Whole twips, as the placement counts, back in pixels.
int half(int pixelsX) {
    // Integer division truncates in twips, after the conversion and not before. That is why odd
    // sizes such as 301x199 are among the cases.
    return Twips::fromPixelsX(pixelsX) / 2;
}
int halfY(int pixelsY) {
    return Twips::fromPixelsY(pixelsY) / 2;
}

TEST(CenterForm, PutsAWindowInTheMiddleOfTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The last size is 40 pixels wider than the screen, so the expected x falls left of the
    // screen's edge.
    const QSize sizes[] = {{300, 200}, {301, 199}, {screen.width() + 40, 10}};
    for (const QSize& size : sizes) {
        QDialog dialog;
        dialog.resize(size);
        General::CenterForm(dialog);
        const QPoint expected(
            screen.x() + Twips::toPixelsX(half(screen.width()) - half(size.width())),
            screen.y() + Twips::toPixelsY(halfY(screen.height()) - halfY(size.height())));
        EXPECT_EQ(dialog.pos(), expected) << size.width() << "x" << size.height();
        // The same, roughly, in pixels.
        EXPECT_NEAR(dialog.pos().x(), screen.x() + (screen.width() - size.width()) / 2, 1);
    }
}

TEST(CenterForm, PutsAnMdiChildInTheMainWindowBelowTheToolbar) {
    QMainWindow main;
    main.resize(900, 700);
    QToolBar* toolbar = main.addToolBar(QStringLiteral("Toolbar1"));
    toolbar->setFixedHeight(42);
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    auto* form = new QWidget;
    QMdiSubWindow* sub = area->addSubWindow(form);
    sub->resize(300, 200);
    main.show();

    // The form itself is passed, but the position checked is its sub-window's.
    General::CenterForm(*form);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The vertical span is the main window's height less the toolbar; the horizontal one is still
    // the screen width.
    const int top = (Twips::fromPixelsY(main.height()) - Twips::fromPixelsY(42)) / 2 - halfY(200);
    EXPECT_EQ(sub->pos(),
              QPoint(Twips::toPixelsX(half(screen.width()) - half(300)), Twips::toPixelsY(top)));
    // Worked: 700 less the 42-pixel toolbar leaves 658; half of that is 329, and less half the
    // 200-pixel form it gives 229.
    EXPECT_EQ(sub->pos().y(), (700 - 42) / 2 - 100);
}

} // namespace
