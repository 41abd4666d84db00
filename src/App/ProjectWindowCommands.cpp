/*
 * Builds each project window's menu bar from the struct's callbacks. The application menu holds
 * About, the update check and Quit; the File menu holds new window and close. Each action gets an
 * object name. Every connection uses the window as its context, so it ends when the window is
 * destroyed.
 */
#include "App/ProjectWindowCommands.h"

#include "App/RavidivAboutText.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

QString ProjectWindowCommands::updateCheckTitle()
{
    const QString translated = QCoreApplication::translate("Localizable", "pelnor.update.check");
    // translate returns the key itself when no translation is installed, which is how the fallback
    // is detected.
    return translated == QLatin1String("pelnor.update.check") ? QStringLiteral("Check for Updates…") : translated;
}

void ProjectWindowCommands::install(QMainWindow *window) const
{
    // Copies each callback at install time and skips it when empty, so unset members give inert
    // menu items.
    auto call = [](const std::function<void()> &f) {
        return [f] {
            if (f)
                f();
        };
    };
    QMenuBar *bar = window->menuBar();

    QMenu *app = bar->addMenu(QStringLiteral("Ravidiv"));
    QAction *about = app->addAction(RavidivAboutText::title);
    about->setObjectName(QStringLiteral("aboutAction"));
    // NoRole keeps Qt from moving the action into a platform application menu because of its text.
    about->setMenuRole(QAction::NoRole);
    QObject::connect(about, &QAction::triggered, window, call(openAbout));
    QAction *update = app->addAction(updateCheckTitle());
    update->setObjectName(QStringLiteral("checkForUpdatesAction"));
    update->setMenuRole(QAction::NoRole);
    QObject::connect(update, &QAction::triggered, window, call(checkForUpdates));
    app->addSeparator();
    QAction *quitAction = app->addAction(QStringLiteral("退出 Ravidiv"));
    quitAction->setObjectName(QStringLiteral("quitAction"));
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(quitAction, &QAction::triggered, window, call(quit));

    QMenu *file = bar->addMenu(QStringLiteral("文件"));
    QAction *newWindow = file->addAction(QStringLiteral("新建项目窗口"));
    newWindow->setObjectName(QStringLiteral("newProjectWindowAction"));
    newWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QObject::connect(newWindow, &QAction::triggered, window, call(openWindow));
    QAction *close = file->addAction(QStringLiteral("关闭窗口"));
    close->setObjectName(QStringLiteral("closeWindowAction"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // Close goes straight to the window's own close slot, with no callback involved.
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
}
