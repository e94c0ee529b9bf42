/*
 * Centres a form. It finds the MDI sub-window or top-level window to move and its screen. Left and
 * top are half the available size minus half the window's own size, worked out in twips and
 * converted back to pixels.
 */
#include "WindowPlacement.h"

#include "core/ErrorReporting.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolBar>

namespace General {
namespace {

// The window itself when it is a sub-window, otherwise its parent when that is one. Gives null for
// anything outside an MDI area.
QMdiSubWindow* mdiFrameOf(QWidget& window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(&window))
        return sub;
    return qobject_cast<QMdiSubWindow*>(window.parentWidget());
}

// Height of the band of toolbars docked at the top of a main window.
int topToolbarHeight(const QMainWindow& main) {
    // Unites the geometry of visible toolbars docked at the top. With none, the empty rectangle
    // gives height 0.
    QRect band;
    for (const QToolBar* bar : main.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (bar->isVisibleTo(&main) && main.toolBarArea(bar) == Qt::TopToolBarArea)
            band |= bar->geometry();
    return band.height();
}

} // namespace

void CenterForm(QWidget& window) {
    reportErrors("General.CenterForm", [&] {
        QMdiSubWindow* sub = mdiFrameOf(window);
        QWidget& target = sub ? *sub : *window.window();
        const QScreen* screen =
            target.screen() ? target.screen() : QGuiApplication::primaryScreen();
        // When there is no screen at all, an 800 by 600 area at the origin is assumed.
        const QRect screenArea = screen ? screen->geometry() : QRect(0, 0, 800, 600);
        const QSize own = target.frameGeometry().size();

        const int left =
            Twips::fromPixelsX(screenArea.width()) / 2 - Twips::fromPixelsX(own.width()) / 2;
        const int halfOwnHeight = Twips::fromPixelsY(own.height()) / 2;
        // A sub-window moves within its MDI area, so no screen offset is added. A top-level window
        // adds the screen origin, so it lands on its own monitor.
        if (sub && sub->mdiArea()) {
            const QWidget* host = sub->mdiArea()->window();
            int inner = Twips::fromPixelsY(host->height());
            if (const auto* main = qobject_cast<const QMainWindow*>(host))
                inner -= Twips::fromPixelsY(topToolbarHeight(*main));
            const int top = inner / 2 - halfOwnHeight;
            target.move(Twips::toPixelsX(left), Twips::toPixelsY(top));
        } else {
            const int top = Twips::fromPixelsY(screenArea.height()) / 2 - halfOwnHeight;
            target.move(screenArea.x() + Twips::toPixelsX(left),
                        screenArea.y() + Twips::toPixelsY(top));
        }
    });
}

} // namespace General
