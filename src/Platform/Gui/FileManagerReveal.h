#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Shows a file or folder selected in the desktop's file manager: asks the session bus's
// org.freedesktop.FileManager1 to show it, and opens the folder that holds it when no file
// manager answers. Nothing waits for the answer.
namespace FileManagerReveal {

// The call never blocks the GUI thread; `openFolder` runs only after the bus call failed
// (default: QDesktopServices::openUrl).
void reveal(const QString &path, std::function<void(const QUrl &folder)> openFolder = {});

} // namespace FileManagerReveal
