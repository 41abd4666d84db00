// A new worktree in a chosen parent folder: the folder made, its place checked on disk, and
// a worktree inside the repository listed in the repository's own exclude file first.
#include "Services/Git/GitWorkspaceService.h"

#include "Models/FilePaths.h"
#include "Services/Git/WorkspaceFileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

// A gitignore pattern that matches exactly this folder, anchored at the top.
QString excludePattern(const QString &relative)
{
    QString escaped;
    for (const QChar c : relative) {
        if (c == u'\\' || c == u'*' || c == u'?' || c == u'[')
            escaped += u'\\';
        escaped += c;
    }
    // Trailing blanks would be dropped by git.
    qsizetype blanks = 0;
    while (blanks < escaped.size() && escaped.at(escaped.size() - 1 - blanks) == u' ')
        ++blanks;
    if (blanks > 0)
        escaped = escaped.left(escaped.size() - blanks) + QStringLiteral("\\ ").repeated(blanks);
    return QLatin1Char('/') + escaped + QLatin1Char('/');
}

void makeFolder(const QString &path)
{
    std::error_code error;
    std::filesystem::create_directories(path.toStdString(), error);
    if (error)
        throw WorkspaceFileError(WorkspaceFileError::Action::createFolder, path,
                                 QString::fromLocal8Bit(error.message()));
}

// A worktree placed inside the repository would show up as untracked and could be staged
// with everything else: it goes into the repository's own exclude file first.
void excludeWorktreeInsideRepository(const QString &target, const QString &repositoryPath)
{
    const QString root = FilePaths::resolvingSymlinks(repositoryPath);
    const QString resolved = FilePaths::resolvingSymlinks(target);
    if (root.isEmpty() || !resolved.startsWith(root + QLatin1Char('/')))
        return;
    const QString relative = resolved.mid(root.size() + 1);
    // One pattern per line: a line break would add a second rule that hides other files.
    if (relative.contains(u'\n') || relative.contains(u'\r'))
        throw WorkspaceFileError(WorkspaceFileError::Action::createFolder, resolved,
                                 QStringLiteral("目录名称不能包含换行符"));
    const QString pattern = excludePattern(relative);

    QString excludeFile =
        GitWorkspaceService::runGit(
            {QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QStringLiteral("info/exclude")}, repositoryPath)
            .output.trimmed();
    if (QFileInfo(excludeFile).isRelative())
        excludeFile = QDir(repositoryPath).filePath(excludeFile);

    QFile file(excludeFile);
    QByteArray existing;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw WorkspaceFileError(WorkspaceFileError::Action::createFolder, excludeFile, file.errorString());
        existing = file.readAll();
        file.close();
        for (const QByteArray &line : existing.split('\n')) {
            if (line.trimmed() == pattern.toUtf8())
                return;
        }
    }
    makeFolder(QFileInfo(excludeFile).absolutePath());
    if (!file.open(QIODevice::Append))
        throw WorkspaceFileError(WorkspaceFileError::Action::createFolder, excludeFile, file.errorString());
    QByteArray line;
    if (!existing.isEmpty() && !existing.endsWith('\n'))
        line += '\n';
    line += pattern.toUtf8() + '\n';
    file.write(line);
}

} // namespace

void GitWorkspaceService::addWorktreeInFolder(const QString &parentFolder, const QString &path,
                                              const std::optional<QString> &newBranch, const QString &commitish,
                                              const QString &repositoryPath)
{
    makeFolder(parentFolder);
    // The name was checked as text; a folder on the way may be a link that leads out of the
    // parent, which only the file system can tell.
    const QString realParent = FilePaths::resolvingSymlinks(parentFolder);
    if (!FilePaths::resolvingSymlinks(path).startsWith(realParent + QLatin1Char('/')))
        throw WorkspaceFileError(WorkspaceFileError::Action::createFolder, path,
                                 QStringLiteral("Worktree 必须创建在指定父级目录内"));
    excludeWorktreeInsideRepository(path, repositoryPath);
    addWorktree(path, newBranch, commitish, repositoryPath);
}
