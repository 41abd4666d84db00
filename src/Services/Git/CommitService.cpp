/*
 * Reads commit history, references, a commit's changed files and diffs, and the working-tree
 * status by running read-only git commands through the shared runner. gitCommand builds each
 * command, and failed() treats a refused run or any nonzero exit as failure. loadHistory streams
 * the log into a HistoryStore parser while show-ref and symbolic-ref run in a parallel task; it
 * can hand an early first page to a callback. Changed files join the name-status and numstat
 * outputs of the same diff by path. Each diff is taken against the first parent, or is a root
 * diff-tree when there is none.
 */
#include "Services/Git/CommitService.h"

#include "Platform/Async.h"
#include "Platform/GitCommandRunner.h"
#include "Platform/Redaction.h"
#include "Services/Git/GitNameValidation.h"
#include "Services/Git/UnifiedDiffParser.h"
#include "Utilities/NaturalOrder.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace {

// Kept of a streamed listing for the failure text; a failing log prints little.
constexpr qsizetype kFailureTextBytes = 64 * 1024;

GitCommand gitCommand(const QStringList &arguments, const QString &repositoryPath)
{
    // Every command here only reads (the read-only profile), so git may print a warning on
    // standard error: it stays apart from the output that parsers read.
    GitCommand command{arguments, repositoryPath};
    command.acceptedExitCodes = {};
    // Paths given here name one file each; "*.txt" must not match every text file.
    command.environment.insert(QStringLiteral("GIT_LITERAL_PATHSPECS"), QStringLiteral("1"));
    return command;
}

GitCommandResult runCommand(const GitCommand &command)
{
    return GitCommandRunner::shared().run(command);
}

// Git's output and error together, trimmed; the arguments when git said nothing.
GitError failure(const QStringList &arguments, const QByteArray &output, const QByteArray &error)
{
    // Output and error are joined before decoding. When both are blank, the redacted argument list
    // is used; otherwise user info in URLs is masked.
    const QString text = Process::decodeLossy(output + error).trimmed();
    return GitError::gitCommandFailed(text.isEmpty() ? Redaction::argumentsText(arguments)
                                                     : Redaction::maskUrlUserInfo(text));
}

bool failed(const GitCommandResult &result)
{
    // Both conditions are checked because a run the runner accepts can still have a nonzero exit
    // status.
    return !result.accepted || result.exitCode != 0;
}

bool isNewline(QChar c)
{
    const char16_t u = c.unicode();
    // Treats LF, CR, vertical tab, form feed, NEL, line separator and paragraph separator as line
    // ends.
    return u == u'\n' || u == u'\r' || u == 0x0b || u == 0x0c || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    // The loop runs one step past the end so that a last line with no newline is still emitted.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isNewline(text[i])) {
            // Empty lines are skipped: "a\n\nb" gives ["a", "b"].
            if (i > start)
                lines.append(text.mid(start, i - start));
            // A CRLF pair ends one line.
            if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
                ++i;
            // After a CRLF pair, i already points at the LF, so the next line starts just past it.
            start = i + 1;
        }
    }
    return lines;
}

std::optional<qint64> readCount(QByteArrayView part)
{
    // numstat prints "-" instead of counts for binary files; that fails the conversion below and
    // gives no count.
    if (part.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 v = part.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

// ---- Runner -------------------------------------------------------------------------------

CommitService::GitOutput CommitService::runGit(const QStringList &arguments, const QString &repositoryPath,
                                               bool acceptAnyStatus)
{
    // Standard error stays apart from the output that parsers read (a git warning must not
    // become part of a record) and joins it in the failure text.
    const GitCommandResult result = runCommand(gitCommand(arguments, repositoryPath));
    // With acceptAnyStatus, a failing run still returns its output and exit code, so the caller
    // decides from exitStatus.
    if (failed(result) && !acceptAnyStatus)
        throw failure(arguments, result.standardOutput, result.standardError);
    return {Process::decodeLossy(result.standardOutput), result.exitCode};
}

QByteArray CommitService::runGitBytes(const QStringList &arguments, const QString &repositoryPath)
{
    GitCommandResult result = runCommand(gitCommand(arguments, repositoryPath));
    if (failed(result))
        throw failure(arguments, result.standardOutput, result.standardError);
    // Returns the raw bytes, undecoded, for the -z and diff parsers.
    return std::move(result.standardOutput);
}

// ---- History ------------------------------------------------------------------------------

namespace {

// Whether `show-ref --head` listed HEAD itself, i.e. HEAD points at a commit.
bool resolvesHead(const QByteArray &showRefOutput)
{
    for (QByteArrayView line : Process::splitRecords(showRefOutput, '\n')) {
        // show-ref --head prints a "<hash> HEAD" line only when HEAD resolves to a commit.
        if (line.endsWith(" HEAD"))
            return true;
    }
    return false;
}

} // namespace

QStringList CommitService::logArguments(std::optional<int> limit, GitHistoryScope scope)
{
    QStringList args{QStringLiteral("log")};
    if (limit)
        args << QStringLiteral("--max-count=") + QString::number(qint64(*limit) + 1);
    if (scope == GitHistoryScope::allReferences)
        args << QStringLiteral("--branches") << QStringLiteral("--remotes") << QStringLiteral("--tags");
    // Fields are separated by 0x1f and each record ends with 0x1e, so a subject cannot break a
    // record apart; %P lists all parent hashes.
    args << QStringLiteral("--topo-order") << QStringLiteral("--format=%H%x1f%h%x1f%s%x1f%an%x1f%ae%x1f%ct%x1f%P%x1e");
    return args;
}

HistoryStore CommitService::loadHistory(const QString &repositoryPath, std::optional<int> limit, GitHistoryScope scope,
                                       const FirstPage &firstPage)
{
    // A limit of zero or below becomes 1; no limit stays unlimited.
    if (limit)
        limit = std::max(*limit, 1);
    HistoryStore::Parser parser(limit);
    QByteArray failureText;

    // The two reference listings run beside the log in a task of their own, so that a first
    // page can carry its branch labels while git is still writing.
    const QFuture<std::vector<GitCommandResult>> referenceReads = Async::run([repositoryPath] {
        return GitCommandRunner::shared().runAll(
            {gitCommand({QStringLiteral("show-ref"), QStringLiteral("--head"), QStringLiteral("--dereference")},
                        repositoryPath),
             gitCommand({QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"),
                         QStringLiteral("HEAD")},
                        repositoryPath)});
    });
    // references() blocks on the reference task, whether it is called from the chunk callback or
    // after the log has finished.
    const auto references = [&referenceReads] {
        const std::vector<GitCommandResult> &results = referenceReads.result();
        std::optional<QString> current;
        // When symbolic-ref fails, as on a detached HEAD, no branch name is passed and HEAD itself
        // is labelled.
        if (!failed(results[1]))
            current = Process::decodeLossy(results[1].standardOutput).trimmed();
        return parseReferenceMap(Process::decodeLossy(results[0].standardOutput), current);
    };

    // The first page is parsed a second time into a store of its own: it costs a few
    // milliseconds once, and the full parse never has to hand out a part of itself.
    std::optional<HistoryStore::Parser> page;
    // A separate page parser exists only when a callback is set, rows is positive, and the log can
    // be longer than the page. With limit 50 and rows 100, no page is built.
    if (firstPage.ready && firstPage.rows > 0 && (!limit || *limit > firstPage.rows))
        page.emplace(firstPage.rows);

    // The log is parsed chunk by chunk while git writes it, so little is left to do once git
    // has finished.
    GitCommand log = gitCommand(logArguments(limit, scope), repositoryPath);
    // git flushes its output after every commit when it writes into a pipe; that costs a
    // write and a wake-up per commit. Letting stdio buffer halves the time of a long log.
    log.environment.insert(QStringLiteral("GIT_FLUSH"), QStringLiteral("0"));
    log.onStandardOutputChunk = [&](QByteArrayView chunk) {
        // At most 64 KiB of the log is kept for the failure text: with 60 KiB already kept, only 4
        // KiB of the next chunk is appended.
        if (failureText.size() < kFailureTextBytes)
            failureText.append(chunk.first(std::min(chunk.size(), kFailureTextBytes - failureText.size())));
        parser.feed(chunk);
        if (page) {
            page->feed(chunk);
            // Once the page parser has its rows, its store is finished, labelled and handed out;
            // resetting page makes this happen at most once.
            if (page->isCutOff()) {
                auto rows = std::make_shared<HistoryStore>(page->finish());
                page.reset();
                rows->setReferences(references());
                firstPage.ready(std::move(rows));
            }
        }
    };
    // The arguments are copied before the run, for use in the failure text.
    const QStringList logArgs = log.arguments;
    const GitCommandResult result = GitCommandRunner::shared().run(log);
    // The reference task must finish before either result is judged, and before the store is
    // labelled.
    const std::vector<GitCommandResult> &referenceResults = referenceReads.result();

    result.throwIfNotRun();
    referenceResults[0].throwIfNotRun();
    referenceResults[1].throwIfNotRun();
    // A branch without commits yet (a new repository, an orphan branch) has an empty history;
    // git's log refuses it. Decided from the references: HEAD names a branch that doesn't resolve.
    const bool unbornHead = !failed(referenceResults[1]) && !resolvesHead(referenceResults[0].standardOutput);
    if (failed(result) && !unbornHead)
        throw failure(logArgs, failureText, result.standardError);
    // For an unborn HEAD, the failed log's partial parse is dropped and an empty store from a
    // fresh parser is used.
    HistoryStore store = failed(result) ? HistoryStore::Parser(limit).finish() : parser.finish();
    store.setReferences(references());
    return store;
}

QFuture<std::shared_ptr<const HistoryStore>> CommitService::loadHistoryAsync(const QString &repositoryPath,
                                                                             std::optional<int> limit,
                                                                             GitHistoryScope scope,
                                                                             FirstPage firstPage)
{
    // firstPage is moved into the task, so its callback is called from the worker thread.
    return Async::run([repositoryPath, limit, scope, firstPage = std::move(firstPage)] {
        return std::shared_ptr<const HistoryStore>(
            std::make_shared<HistoryStore>(loadHistory(repositoryPath, limit, scope, firstPage)));
    });
}

GitHistorySnapshot CommitService::getHistory(const QString &repositoryPath, std::optional<int> limit,
                                             GitHistoryScope scope)
{
    return loadHistory(repositoryPath, limit, scope).snapshot();
}

QFuture<GitHistorySnapshot> CommitService::getHistoryAsync(const QString &repositoryPath, std::optional<int> limit,
                                                           GitHistoryScope scope)
{
    return Async::run([repositoryPath, limit, scope] { return getHistory(repositoryPath, limit, scope); });
}

QList<Commit> CommitService::getCommits(const QString &repositoryPath, int limit)
{
    // Always limited to the current branch.
    return loadHistory(repositoryPath, limit, GitHistoryScope::currentBranch).commits();
}

QFuture<QList<Commit>> CommitService::getCommitsAsync(const QString &repositoryPath, int limit)
{
    return Async::run([repositoryPath, limit] { return getCommits(repositoryPath, limit); });
}

QHash<QString, QList<GitReference>> CommitService::loadReferenceMap(const QString &repositoryPath)
{
    // Both reads accept any exit status: show-ref fails when there are no refs, and symbolic-ref
    // fails on a detached HEAD.
    const GitOutput refs = runGit(
        {QStringLiteral("show-ref"), QStringLiteral("--head"), QStringLiteral("--dereference")}, repositoryPath, true);
    const GitOutput head = runGit(
        {QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"), QStringLiteral("HEAD")},
        repositoryPath, true);
    std::optional<QString> current;
    // Only exit status 0 gives a branch name; otherwise HEAD is labelled on its own.
    if (head.exitStatus == 0)
        current = head.output.trimmed();
    return parseReferenceMap(refs.output, current);
}

QHash<QString, QList<GitReference>> CommitService::parseReferenceMap(const QString &showRefOutput,
                                                                     const std::optional<QString> &currentBranch)
{
    // Name -> hash in line order; a peeled "^{}" line moves an annotated tag to its commit.
    QStringList names;
    QHash<QString, QString> hashOf;
    for (const QString &line : splitLines(showRefOutput)) {
        qsizetype b = 0;
        while (b < line.size() && line[b].isSpace())
            ++b;
        qsizetype e = b;
        while (e < line.size() && !line[e].isSpace())
            ++e;
        // A line needs a hash, one separator and at least one character of name; "abc
        // refs/heads/main" gives hash "abc" and name "refs/heads/main".
        if (e >= line.size() - 1)
            continue;
        const QString hash = line.mid(b, e - b);
        QString name = line.mid(e + 1);
        // A peeled line "refs/tags/v1^{}" replaces the tag object's hash with the commit hash,
        // because insert overwrites.
        if (name.endsWith(QLatin1String("^{}"))) {
            name.chop(3);
            // names keeps the order in which names were first seen, without duplicates, even when
            // the peeled line comes first.
            if (!hashOf.contains(name))
                names.append(name);
            hashOf.insert(name, hash);
        } else if (!hashOf.contains(name)) {
            names.append(name);
            hashOf.insert(name, hash);
        }
    }

    QHash<QString, QList<GitReference>> map;
    for (const QString &name : std::as_const(names)) {
        GitReference ref;
        ref.fullName = name;
        if (name == QLatin1String("HEAD")) {
            // HEAD is listed as its own reference only when no branch is current.
            if (currentBranch)
                continue;
            ref = {name, name, GitReference::Kind::head, true};
        } else if (name.startsWith(QLatin1String("refs/heads/"))) {
            // 11 is the length of "refs/heads/".
            ref.displayName = name.mid(11);
            ref.kind = GitReference::Kind::localBranch;
            ref.isCurrent = currentBranch && ref.displayName == *currentBranch;
        } else if (name.startsWith(QLatin1String("refs/remotes/"))) {
            // 13 is the length of "refs/remotes/"; "refs/remotes/origin/HEAD" is dropped just
            // below.
            ref.displayName = name.mid(13);
            if (ref.displayName.endsWith(QLatin1String("/HEAD")))
                continue;
            ref.kind = GitReference::Kind::remoteBranch;
        } else if (name.startsWith(QLatin1String("refs/tags/"))) {
            // 10 is the length of "refs/tags/".
            ref.displayName = name.mid(10);
            ref.kind = GitReference::Kind::tag;
        } else {
            // Refs outside heads, remotes and tags are not shown.
            continue;
        }
        // References are grouped by the commit hash they point at.
        map[hashOf.value(name)].append(ref);
    }

    for (auto it = map.begin(); it != map.end(); ++it) {
        // Each commit's references are sorted by display name in natural order, with a comparator
        // that puts a current reference first and then lower kind values.
        NaturalOrder::sort(
            *it, [](const GitReference &reference) { return reference.displayName; },
            [](const GitReference &a, const GitReference &b) {
                if (a.isCurrent != b.isCurrent)
                    return a.isCurrent;
                return int(a.kind) < int(b.kind);
            });
    }
    return map;
}

// ---- Commit changes -----------------------------------------------------------------------

std::optional<QString> CommitService::firstParentHash(const QString &commitHash, const QString &repositoryPath)
{
    // A revision typed or read elsewhere must never reach git as an option.
    GitNameValidation::requireRevision(commitHash);
    // rev-list --parents prints the commit's hash followed by its parents' hashes on one line.
    const GitOutput out = runGit({QStringLiteral("rev-list"), QStringLiteral("--parents"), QStringLiteral("-n"),
                                  QStringLiteral("1"), commitHash},
                                 repositoryPath);
    const QStringList words = out.output.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // A root commit prints only its own hash, so it has no first parent.
    if (words.size() < 2)
        return std::nullopt;
    // For a merge only the first parent is returned, so its diff covers the changes relative to
    // that parent.
    return words[1];
}

QStringList CommitService::diffArguments(const std::optional<QString> &firstParent, const QString &commitHash,
                                         const QStringList &options)
{
    QStringList args;
    // With a parent, a two-commit diff is used; without one, diff-tree --root shows every file of
    // the root commit. --no-ext-diff keeps configured external drivers from replacing the output.
    if (firstParent) {
        args << QStringLiteral("diff") << QStringLiteral("--find-renames") << QStringLiteral("--no-ext-diff") << options
             << *firstParent << commitHash;
    } else {
        args << QStringLiteral("diff-tree") << QStringLiteral("--root") << QStringLiteral("--no-commit-id")
             << QStringLiteral("-r") << QStringLiteral("--find-renames") << QStringLiteral("--no-ext-diff") << options
             << commitHash;
    }
    return args;
}

QList<ChangedFile> CommitService::getChangedFiles(const QString &commitHash, const QString &repositoryPath)
{
    const auto parent = firstParentHash(commitHash, repositoryPath);
    // The same diff runs twice, once per format; -z separates fields with NUL, so paths are not
    // quoted.
    const QByteArray nameStatus = runGitBytes(
        diffArguments(parent, commitHash, {QStringLiteral("--name-status"), QStringLiteral("-z")}), repositoryPath);
    const QByteArray numstat = runGitBytes(
        diffArguments(parent, commitHash, {QStringLiteral("--numstat"), QStringLiteral("-z")}), repositoryPath);
    return parseNameStatusAndNumstat(nameStatus, numstat);
}

QFuture<QList<ChangedFile>> CommitService::getChangedFilesAsync(const QString &commitHash,
                                                                const QString &repositoryPath)
{
    return Async::run([commitHash, repositoryPath] { return getChangedFiles(commitHash, repositoryPath); });
}

FileDiff CommitService::getCommitDiff(const QString &commitHash, const ChangedFile &file, const QString &repositoryPath)
{
    const auto parent = firstParentHash(commitHash, repositoryPath);
    QStringList args = diffArguments(
        parent, commitHash, {QStringLiteral("--unified=3"), QStringLiteral("--no-color"), QStringLiteral("-p")});
    // "--" ends the revisions so the file names are never read as revisions or options.
    args << QStringLiteral("--");
    // Both names of a renamed file, so git can pair them.
    if (file.oldPath && *file.oldPath != file.path)
        args << *file.oldPath;
    args << file.path;
    const QByteArray text = runGitBytes(args, repositoryPath);
    return parseUnifiedDiff(text, file.path, file.status);
}

QFuture<FileDiff> CommitService::getCommitDiffAsync(const QString &commitHash, const ChangedFile &file,
                                                    const QString &repositoryPath)
{
    return Async::run([commitHash, file, repositoryPath] { return getCommitDiff(commitHash, file, repositoryPath); });
}

QList<FileChange> CommitService::getWorkingTreeStatus(const QString &repositoryPath)
{
    const GitCommandResult result =
        runCommand(gitCommand({QStringLiteral("status"), QStringLiteral("--porcelain")}, repositoryPath));
    // A failed status gives an empty list rather than an exception.
    if (failed(result))
        return {};
    return parsePorcelainStatus(result.standardOutput);
}

QFuture<QList<FileChange>> CommitService::getWorkingTreeStatusAsync(const QString &repositoryPath)
{
    return Async::run([repositoryPath] { return getWorkingTreeStatus(repositoryPath); });
}

// ---- Parsers ------------------------------------------------------------------------------

QList<ChangedFile> CommitService::parseNameStatusAndNumstat(QByteArrayView nameStatus, QByteArrayView numstat)
{
    struct Counts
    {
        std::optional<qint64> added, deleted;
    };
    QHash<QString, Counts> counts;
    const auto numFields = Process::splitRecords(numstat, '\0');
    for (size_t i = 0; i < numFields.size();) {
        const QByteArrayView field = numFields[i];
        const qsizetype t1 = field.indexOf('\t');
        const qsizetype t2 = t1 < 0 ? -1 : field.sliced(t1 + 1).indexOf('\t');
        // A field without two tabs is not a count record and is skipped on its own.
        if (t2 < 0) {
            ++i;
            continue;
        }
        const QByteArrayView added = field.first(t1);
        const QByteArrayView deleted = field.sliced(t1 + 1, t2);
        QByteArrayView path = field.sliced(t1 + 1 + t2 + 1);
        // For a rename, numstat -z leaves the path empty and gives the old and new paths as the
        // next two fields; the new path is used and all three fields are consumed.
        if (path.isEmpty() && i + 2 < numFields.size()) {
            path = numFields[i + 2];
            i += 3;
        } else {
            ++i;
        }
        if (!path.isEmpty())
            counts.insert(Process::decodeLossy(path), {readCount(added), readCount(deleted)});
    }

    QList<ChangedFile> files;
    const auto fields = Process::splitRecords(nameStatus, '\0');
    for (size_t i = 0; i < fields.size();) {
        const QByteArrayView token = fields[i];
        if (token.isEmpty()) {
            ++i;
            continue;
        }
        ChangedFile file;
        const char code = token[0];
        // Both renames and copies ("R100", "C75") carry two paths and are both shown as renamed.
        if (code == 'R' || code == 'C') {
            if (i + 2 >= fields.size())
                break;
            file.status = FileStatus::renamed;
            file.oldPath = Process::decodeLossy(fields[i + 1]);
            file.path = Process::decodeLossy(fields[i + 2]);
            i += 3;
        } else {
            if (i + 1 >= fields.size())
                break;
            // Any other letter, such as M or T, counts as modified.
            file.status = code == 'A' ? FileStatus::added : code == 'D' ? FileStatus::deleted : FileStatus::modified;
            file.path = Process::decodeLossy(fields[i + 1]);
            i += 2;
        }
        // A file with an empty path is dropped.
        if (file.path.isEmpty())
            continue;
        // Files with no numstat entry keep unset additions and deletions.
        const auto c = counts.constFind(file.path);
        if (c != counts.cend()) {
            file.additions = c->added;
            file.deletions = c->deleted;
        }
        files.append(file);
    }
    return files;
}

FileDiff CommitService::parseUnifiedDiff(QByteArrayView text, const QString &path, FileStatus status)
{
    return UnifiedDiffParser::parse(text, path, status);
}

QList<FileChange> CommitService::parsePorcelainStatus(QByteArrayView output)
{
    QList<FileChange> changes;
    // Each line is decoded on its own, so one odd file name does not empty the list.
    for (const QByteArrayView raw : Process::splitRecords(output, '\n')) {
        for (const QString &line : splitLines(Process::decodeLossy(raw))) {
            // Lines with fewer than three characters after trimming cannot hold a two-letter code
            // and a path, so they are skipped.
            if (line.trimmed().size() < 3)
                continue;
            const QString code = line.left(2);
            // The code takes two columns and the path starts after the separating space: " M
            // src/a.cpp" gives code " M" and path "src/a.cpp".
            QString path = line.mid(3);
            while (!path.isEmpty() && (path.back().isSpace() || isNewline(path.back())))
                path.chop(1);
            std::optional<FileStatus> status;
            if (code == QLatin1String("??")) {
                status = FileStatus::untracked;
            } else {
                // The first letter left after trimming decides the status: "MD" counts as
                // modified, " D" as deleted.
                const QString letters = code.trimmed();
                const QChar first = letters.isEmpty() ? QChar() : letters[0];
                if (first == u'M')
                    status = FileStatus::modified;
                else if (first == u'A')
                    status = FileStatus::added;
                else if (first == u'D')
                    status = FileStatus::deleted;
                else if (first == u'R')
                    status = FileStatus::renamed;
            }
            // Codes whose first letter is none of M, A, D or R, such as "UU", are left out.
            if (!status)
                continue;
            FileChange change;
            change.path = path;
            change.status = *status;
            changes.append(change);
        }
    }
    return changes;
}
