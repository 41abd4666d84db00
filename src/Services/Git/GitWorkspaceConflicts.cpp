// Operations in progress and conflict resolution of the workspace engine.
#include "Services/Git/GitWorkspaceService.h"

#include "Models/FilePaths.h"
#include "Platform/LocalFile.h"
#include "Platform/LosslessText.h"
#include "Platform/Process.h"
#include "Services/Git/WorkspaceFileError.h"

namespace {

const QString outsideRepository = QStringLiteral("冲突文件路径不在当前仓库内");

bool isInside(const QString &path, const QString &root)
{
    return path.startsWith(root + QLatin1Char('/'));
}

// Removes a file or a symbolic link; a folder is never removed. File operations go
// through LocalFile: a conflicted file's name may hold bytes that are not UTF-8.
void removeConflictFile(const QString &absolutePath, const QString &path)
{
    const LocalFile::Status info = LocalFile::status(absolutePath);
    if (!info.exists)
        return;
    if (info.isDirectory)
        throw GitError::gitCommandFailed(QStringLiteral("冲突路径是文件夹，不会删除：")
                                         + LosslessText::displayed(path));
    QString reason;
    if (!LocalFile::removeFile(absolutePath, &reason))
        throw WorkspaceFileError(WorkspaceFileError::Action::remove, LosslessText::displayed(absolutePath), reason);
}

// The index stages (1 base, 2 current, 3 incoming) recorded for exactly this path.
// Paths here are file names, never patterns ("--literal-pathspecs"): resolving a file
// named "*" must not reach every other file.
QSet<int> unmergedStages(const QString &path, const QString &repositoryPath)
{
    const auto raw =
        GitWorkspaceService::runGitRaw({QStringLiteral("--literal-pathspecs"), QStringLiteral("ls-files"),
                                        QStringLiteral("--unmerged"), QStringLiteral("-z"), QStringLiteral("--"), path},
                                       repositoryPath);
    QSet<int> stages;
    for (QByteArrayView record : Process::splitRecords(raw.output, '\0')) {
        // "<mode> <object> <stage>\t<path>"
        const qsizetype tab = record.indexOf('\t');
        if (tab < 0)
            continue;
        if (LosslessText::decode(record.sliced(tab + 1)) != path)
            continue;
        const QByteArrayView meta = record.first(tab);
        const qsizetype space = meta.lastIndexOf(' ');
        if (space >= 0)
            stages.insert(meta.sliced(space + 1).toByteArray().toInt());
    }
    return stages;
}

// Only a path git lists as unmerged right now is read or written as a conflict: anything
// else (a file named "-D", a path resolved a moment ago) is refused before it is touched.
void requireUnmerged(const QString &path, const QString &repositoryPath)
{
    if (unmergedStages(path, repositoryPath).isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("文件没有未解决的冲突：") + LosslessText::displayed(path));
}

bool isText(const QByteArray &bytes)
{
    return !bytes.contains('\0') && Process::decodeStrict(bytes).has_value();
}

// Writing an edited text over a binary or undecodable file would destroy it: such a file
// is resolved only by taking one side, which git copies byte for byte.
void requireTextConflict(const QString &file, const QString &path, const QString &repositoryPath)
{
    bool text = true;
    for (const QString &stage : {QStringLiteral(":2:"), QStringLiteral(":3:")}) {
        const auto side =
            GitWorkspaceService::runGitRaw({QStringLiteral("show"), stage + path}, repositoryPath, {0, 128});
        if (side.exitCode == 0)
            text = text && isText(side.output);
    }
    if (const auto bytes = LocalFile::readRegularFile(file))
        text = text && isText(*bytes);
    if (!text)
        throw GitError::gitCommandFailed(
            QStringLiteral("二进制或非 UTF-8 文件不能按文本编辑，请采用当前或传入一侧的版本"));
}

} // namespace

QStringList GitWorkspaceService::operationControlArguments(GitOperationKind kind, ControlAction action)
{
    QString word;
    switch (kind) {
    case GitOperationKind::merge: word = QStringLiteral("merge"); break;
    case GitOperationKind::rebase: word = QStringLiteral("rebase"); break;
    case GitOperationKind::cherryPick: word = QStringLiteral("cherry-pick"); break;
    case GitOperationKind::revert: word = QStringLiteral("revert"); break;
    }
    switch (action) {
    case ControlAction::continueOperation:
        // A merge goes on as a commit that keeps git's prepared message.
        if (kind == GitOperationKind::merge)
            return {QStringLiteral("commit"), QStringLiteral("--no-edit")};
        return {word, QStringLiteral("--continue")};
    case ControlAction::skip:
        if (!supportsSkip(kind))
            throw GitError::gitCommandFailed(QStringLiteral("合并操作不支持跳过"));
        return {word, QStringLiteral("--skip")};
    case ControlAction::abort: return {word, QStringLiteral("--abort")};
    }
    return {};
}

void GitWorkspaceService::continueOperation(GitOperationKind kind, const QString &repositoryPath)
{
    runGit(operationControlArguments(kind, ControlAction::continueOperation), repositoryPath);
}

void GitWorkspaceService::skipOperation(GitOperationKind kind, const QString &repositoryPath)
{
    runGit(operationControlArguments(kind, ControlAction::skip), repositoryPath);
}

void GitWorkspaceService::abortOperation(GitOperationKind kind, const QString &repositoryPath)
{
    runGit(operationControlArguments(kind, ControlAction::abort), repositoryPath);
}

QString GitWorkspaceService::validatedConflictPath(const QString &path, const QString &repositoryPath)
{
    const QString root = FilePaths::resolvingSymlinks(repositoryPath);
    if (path.isEmpty() || root.isEmpty() || FilePaths::hasGitFolderComponent(path))
        throw GitError::gitCommandFailed(outsideRepository);
    const QString file = FilePaths::standardized(root + QLatin1Char('/') + path);
    if (!isInside(file, root))
        throw GitError::gitCommandFailed(outsideRepository);
    // Also after ".." is taken away: the git folder of this or of a nested repository
    // is never read or written as a conflict.
    const QString relative = file.mid(root.size() + 1);
    if (FilePaths::hasGitFolderComponent(relative))
        throw GitError::gitCommandFailed(outsideRepository);
    // The folders on the way may be symbolic links; where they really lead must stay
    // inside. The last component is handled as itself, never followed.
    const QString folder = LocalFile::resolvingSymlinks(FilePaths::deletingLastPathComponent(file));
    if (folder.isEmpty() || (folder != root && !isInside(folder, root)))
        throw GitError::gitCommandFailed(outsideRepository);
    if (folder != root && FilePaths::hasGitFolderComponent(folder.mid(root.size() + 1)))
        throw GitError::gitCommandFailed(outsideRepository);
    return folder + QLatin1Char('/') + FilePaths::lastPathComponent(file);
}

GitConflictContent GitWorkspaceService::conflictContent(const QString &path, const QString &repositoryPath)
{
    const QString file = validatedConflictPath(path, repositoryPath);
    requireUnmerged(path, repositoryPath);
    GitConflictContent content;
    content.path = path;
    // A stage that is not valid UTF-8 (a binary file) is not offered as text.
    const auto current = runGitRaw({QStringLiteral("show"), QStringLiteral(":2:") + path}, repositoryPath, {0, 128});
    content.currentExists = current.exitCode == 0;
    content.currentIsText = !content.currentExists || isText(current.output);
    if (content.currentIsText)
        content.current = Process::decodeStrict(current.output).value_or(QString());
    const auto incoming = runGitRaw({QStringLiteral("show"), QStringLiteral(":3:") + path}, repositoryPath, {0, 128});
    content.incomingExists = incoming.exitCode == 0;
    content.incomingIsText = !content.incomingExists || isText(incoming.output);
    if (content.incomingIsText)
        content.incoming = Process::decodeStrict(incoming.output).value_or(QString());

    if (const auto bytes = LocalFile::readRegularFile(file)) {
        content.resultIsText = isText(*bytes);
        if (content.resultIsText)
            content.result = Process::decodeStrict(*bytes).value_or(QString());
    }
    return content;
}

void GitWorkspaceService::resolveConflict(const QString &path, const std::optional<QString> &resolution,
                                          const QString &repositoryPath)
{
    const QString file = validatedConflictPath(path, repositoryPath);
    requireUnmerged(path, repositoryPath);
    if (!resolution) {
        removeConflictFile(file, path);
        runGit({QStringLiteral("--literal-pathspecs"), QStringLiteral("rm"), QStringLiteral("--ignore-unmatch"),
                QStringLiteral("--"), path},
               repositoryPath);
        return;
    }

    const LocalFile::Status info = LocalFile::status(file);
    if (info.isDirectory)
        throw GitError::gitCommandFailed(QStringLiteral("冲突路径是文件夹，不能写入：")
                                         + LosslessText::displayed(path));
    requireTextConflict(file, path, repositoryPath);
    // A link is replaced by the file, never written through; a file keeps its mode.
    std::optional<unsigned> mode;
    if (info.isRegularFile)
        mode = info.permissions;
    QString reason;
    if (!LocalFile::replaceAtomically(file, resolution->toUtf8(), mode, &reason))
        throw WorkspaceFileError(WorkspaceFileError::Action::write, LosslessText::displayed(file), reason);
    runGit({QStringLiteral("--literal-pathspecs"), QStringLiteral("add"), QStringLiteral("--"), path}, repositoryPath);
}

void GitWorkspaceService::acceptConflictSide(const QString &path, ConflictSide side, const QString &repositoryPath)
{
    const QString file = validatedConflictPath(path, repositoryPath);
    const QSet<int> stages = unmergedStages(path, repositoryPath);
    if (stages.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("文件没有未解决的冲突：") + LosslessText::displayed(path));
    const int stage = side == ConflictSide::current ? 2 : 3;
    if (stages.contains(stage)) {
        // git writes the recorded blob itself: bytes, line endings and mode as stored.
        runGit({QStringLiteral("--literal-pathspecs"), QStringLiteral("checkout"),
                side == ConflictSide::current ? QStringLiteral("--ours") : QStringLiteral("--theirs"),
                QStringLiteral("--"), path},
               repositoryPath);
        runGit({QStringLiteral("--literal-pathspecs"), QStringLiteral("add"), QStringLiteral("--"), path},
               repositoryPath);
        return;
    }
    // That side deleted the file.
    removeConflictFile(file, path);
    runGit({QStringLiteral("--literal-pathspecs"), QStringLiteral("rm"), QStringLiteral("--ignore-unmatch"),
            QStringLiteral("--"), path},
           repositoryPath);
}
