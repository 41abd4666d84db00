/*
 * Resolves a bare tool name to an absolute path by walking a folder list built from the stored
 * PATH and HOME values plus fixed install folders, and asking the stored executable test about
 * each candidate in turn. The default constructor takes a copy of the process environment once, so
 * later changes to the real environment are not seen. When no test is given, the test falls back
 * to stat plus access on the real file system.
 */
#include "Services/Hosting/CLIExecutableLocator.h"

#include <QDir>
#include <QProcessEnvironment>

#include <sys/stat.h>
#include <unistd.h>

CLIExecutableLocator::CLIExecutableLocator()
    : CLIExecutableLocator(applicationEnvironment())
{
}

// An empty std::function falls back to the static file-system test, so m_isExecutableFile is never
// empty and locate() calls it without a check.
CLIExecutableLocator::CLIExecutableLocator(QHash<QString, QString> environment, ExecutableCheck isExecutableFile)
    : m_environment(std::move(environment))
    , m_isExecutableFile(isExecutableFile ? std::move(isExecutableFile)
                                          : ExecutableCheck(&CLIExecutableLocator::isExecutableFile))
{
}

QHash<QString, QString> CLIExecutableLocator::applicationEnvironment()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QHash<QString, QString> out;
    for (const QString &key : env.keys())
        out.insert(key, env.value(key));
    return out;
}

bool CLIExecutableLocator::isExecutableFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // stat follows symlinks, so a link to a regular file passes and a link to a folder fails;
    // access with X_OK checks execute permission for the current user.
    return ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(native.constData(), X_OK) == 0;
}

QStringList CLIExecutableLocator::searchPaths() const
{
    QStringList entries = m_environment.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The fixed folders come after PATH, so a tool found through PATH wins; a fixed folder that
    // PATH already lists is dropped below as a repeat.
    entries << QStringLiteral("/opt/homebrew/bin") << QStringLiteral("/usr/local/bin") << QStringLiteral("/usr/bin")
            << QStringLiteral("/bin");

    QString home = m_environment.value(QStringLiteral("HOME"));
    if (home.isEmpty())
        home = QDir::homePath();

    QStringList folders;
    for (QString entry : entries) {
        // Only "~" alone or a leading "~/" is expanded; "~user/bin" is left as it is and then
        // skipped because it is not absolute.
        if (entry == QLatin1String("~") || entry.startsWith(QLatin1String("~/")))
            entry = home + entry.mid(1);
        // A relative entry would resolve against whatever folder the application runs in.
        if (entry.isEmpty() || !QDir::isAbsolutePath(entry))
            continue;
        // Cleaning before the repeat check makes "/usr/bin/" and "/usr//bin" count as the same
        // folder as "/usr/bin".
        entry = QDir::cleanPath(entry);
        if (!folders.contains(entry))
            folders << entry;
    }
    return folders;
}

std::optional<QString> CLIExecutableLocator::locate(const QString &name) const
{
    if (name.isEmpty())
        return std::nullopt;
    for (const QString &folder : searchPaths()) {
        // After cleanPath only the root folder "/" still ends with a slash; this check keeps it
        // from becoming "//name".
        const QString candidate = folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
        if (m_isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}
