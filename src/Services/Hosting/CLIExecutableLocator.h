#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Finds a command-line tool (gh, glab) in the folders of PATH, then in the usual install
// folders. The environment and the executable test are injectable so that tests never
// depend on the tools installed on the machine.
class CLIExecutableLocator
{
public:
    using ExecutableCheck = std::function<bool(const QString &path)>;

    // The application's environment as it is now, and the file system's executable test.
    CLIExecutableLocator();
    explicit CLIExecutableLocator(QHash<QString, QString> environment, ExecutableCheck isExecutableFile = {});

    // The absolute path of the first executable file named `name`, or nothing.
    std::optional<QString> locate(const QString &name) const;
    // The folders locate() tries, in order: PATH (empty, relative and repeated entries
    // dropped, "~" expanded), then "/opt/homebrew/bin", "/usr/local/bin", "/usr/bin", "/bin".
    QStringList searchPaths() const;

    // A regular file (after symlinks) the current user may execute.
    static bool isExecutableFile(const QString &path);
    static QHash<QString, QString> applicationEnvironment();

private:
    QHash<QString, QString> m_environment;
    ExecutableCheck m_isExecutableFile;
};
