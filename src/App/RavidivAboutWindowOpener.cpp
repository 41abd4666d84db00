/*
 * Keeps a single About window in a static QPointer. open builds it on first use, and every call
 * recentres it and brings it to the front. configure sizes and centres a window on its screen. It
 * does so at once and again on the next event-loop turn.
 */
#include "App/RavidivAboutWindowOpener.h"

#include "App/RavidivAboutText.h"
#include "App/RavidivAboutView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

QPointer<QWidget> RavidivAboutWindowOpener::s_window;

QWidget *RavidivAboutWindowOpener::window()
{
    return s_window;
}

void RavidivAboutWindowOpener::open()
{
    if (!s_window) {
        auto *window = new RavidivAboutView();
        window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                               | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
        window->setWindowTitle(RavidivAboutText::title);
        window->setObjectName(QStringLiteral("aboutWindow"));
        // Closing only hides it; it lives until the program ends.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // Closing it does not count toward quitting the application.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->setFixedSize(windowSize);
        s_window = window;
    }
    configure(s_window);
    s_window->show();
    s_window->raise();
    s_window->activateWindow();
}

void RavidivAboutWindowOpener::configure(QWidget *window)
{
    if (!window)
        return;
    auto centre = [](QWidget *w) {
        w->setFixedSize(windowSize);
        // Falls back to the primary screen before the window has one; with no screen at all the
        // position is left as it is.
        const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame = w->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            w->move(frame.topLeft());
        }
        // Clears focus so no control starts out focused.
        if (QWidget *focused = w->focusWidget())
            focused->clearFocus();
    };
    centre(window);
    // Once more after the window has its final frame.
    QPointer<QWidget> guard(window);
    // The guard skips the deferred pass if the window is destroyed first.
    QTimer::singleShot(0, window, [guard, centre] {
        if (guard)
            centre(guard);
    });
}
