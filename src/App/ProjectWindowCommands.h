#pragma once

#include <QString>

#include <functional>

class QMainWindow;

// The menu commands of every project window. "Ravidiv": "关于 Ravidiv",
// "Check for Updates…", "退出 Ravidiv" (Ctrl+Q); "文件": "新建项目窗口" (Ctrl+N),
// "关闭窗口" (Ctrl+W).
struct ProjectWindowCommands
{
    std::function<void()> openAbout;
    std::function<void()> checkForUpdates;
    std::function<void()> openWindow;
    std::function<void()> quit;

    void install(QMainWindow *window) const;

    // The update item's title: the translation of "pelnor.update.check" when one is
    // installed, else "Check for Updates…".
    static QString updateCheckTitle();
};
