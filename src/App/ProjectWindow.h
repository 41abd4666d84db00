#pragma once

#include <QString>

// The project-window group: every window that opens or shows a repository.
struct ProjectWindow
{
    static inline const QString id = QStringLiteral("project-window");
};
