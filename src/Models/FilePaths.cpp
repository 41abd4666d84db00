/*
 * Converts paths between the forms users type, the stored form and the display form: tilde
 * expansion through the home folder or the password database, tilde abbreviation, lexical
 * cleaning, and symbolic-link resolution that reads the file system only up to the first missing
 * component. standardized and resolvingSymlinks both start from absolute, which prefixes the
 * current folder, and resolvingSymlinks hands a missing tail to standardized. The split and join
 * helpers trim repeated slashes, so their results can be fed back in.
 */
#include "Models/FilePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace FilePaths {

namespace {

QString homeOfUser(const QString &user)
{
    // sysconf gives -1 when the system sets no limit, so a 16384-byte buffer is used instead; a
    // lookup error, an unknown user or a missing home all give empty, and expandingTilde then
    // keeps the path as typed.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    const QByteArray name = user.toLocal8Bit();
    if (getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return QString::fromLocal8Bit(found->pw_dir);
}

QString absolute(const QString &path)
{
    if (path.startsWith(u'/'))
        return path;
    const QString current = QDir::currentPath();
    return path.isEmpty() ? current : current + u'/' + path;
}

} // namespace

QString abbreviatingTilde(const QString &path, const QString &home)
{
    const QString base = home.endsWith(u'/') && home.size() > 1 ? home.chopped(1) : home;
    if (base.isEmpty() || base == QLatin1String("/"))
        return path;
    if (path == base)
        return QStringLiteral("~");
    // The equality case above means path is longer than base here, so at(base.size()) is in range;
    // with home /home/al, /home/al/x becomes ~/x while /home/alice fails the slash test.
    if (path.startsWith(base) && path.at(base.size()) == u'/')
        return u'~' + path.mid(base.size());
    return path;
}

QString expandingTilde(const QString &path)
{
    if (!path.startsWith(u'~'))
        return path;
    const qsizetype slash = path.indexOf(u'/');
    // The user is the text between ~ and the first slash: ~bob/src gives user bob and rest /src,
    // while ~ and ~/x give an empty user and so the current home.
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : path.mid(slash);
    const QString home = user.isEmpty() ? QDir::homePath() : homeOfUser(user);
    if (home.isEmpty())
        return path;
    // A home of / would otherwise give //x; the rest already begins with a slash.
    if (home == u"/" && !rest.isEmpty())
        return rest;
    return home + rest;
}

QString standardized(const QString &path)
{
    // cleanPath keeps a leading ".." of an absolute path; the root has no parent.
    QString clean = QDir::cleanPath(absolute(path));
    // For /../../x cleanPath leaves /../../x, two passes drop one /.. each and give /x, and a bare
    // /.. becomes /.
    while (clean.startsWith(u"/.."))
        clean = clean.size() == 3 ? QStringLiteral("/") : clean.mid(3);
    return clean;
}

QString resolvingSymlinks(const QString &path)
{
    const QStringList parts = absolute(path).split(u'/', Qt::SkipEmptyParts);
    QString resolved = QStringLiteral("/");
    for (qsizetype index = 0; index < parts.size(); ++index) {
        const QString &part = parts.at(index);
        if (part == u".")
            continue;
        if (part == u"..") {
            // After a resolved link ".." means the link target's parent, as the kernel sees it.
            resolved = deletingLastPathComponent(resolved);
            continue;
        }
        const QString candidate = appending(resolved, part);
        const QFileInfo info(candidate);
        // A dangling link fails exists() but passes isSymLink, so the walk goes on; a missing
        // component ends it, and the rest, its own .. included, is cleaned lexically: with /a/link
        // pointing at /data and new missing, /a/link/new/../x gives /data/x.
        if (!info.exists() && !info.isSymLink()) {
            QStringList rest = parts.mid(index);
            return standardized(resolved + u'/' + rest.join(u'/'));
        }
        const QString canonical = info.canonicalFilePath();
        // A dangling link has no canonical path; keep it as written.
        resolved = canonical.isEmpty() ? candidate : canonical;
    }
    return resolved;
}

QString lastPathComponent(const QString &path)
{
    if (path.isEmpty())
        return {};
    // Trailing slashes are skipped by moving end back, so a/b// gives b, and a path made only of
    // slashes gives /.
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == u'/')
        --end;
    if (end == 0)
        return QStringLiteral("/");
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

QString deletingLastPathComponent(const QString &path)
{
    qsizetype end = path.size();
    // end stops at 1 so the root keeps its slash; a single relative component has no slash and
    // gives empty.
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString appending(const QString &base, const QString &component)
{
    // Both sides are trimmed, so /a/ plus /b gives /a/b; with an empty base the component comes
    // back without its leading slashes, that is, relative.
    QString head = base;
    while (head.size() > 1 && head.endsWith(u'/'))
        head.chop(1);
    QString tail = component;
    while (tail.startsWith(u'/'))
        tail.remove(0, 1);
    if (tail.isEmpty())
        return head;
    if (head.isEmpty())
        return tail;
    return head.endsWith(u'/') ? head + tail : head + u'/' + tail;
}

bool hasGitFolderComponent(const QString &path)
{
    // Empty parts from doubled slashes never match; only a whole component counts, so .gitignore
    // and x.git do not.
    for (const QStringView part : QStringView(path).split(u'/')) {
        if (part.compare(u".git", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace FilePaths
