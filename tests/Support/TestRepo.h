#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A real repository in a temporary folder, driven by real git with a fixed identity and
// fixed dates; the user's own git configuration is shut out. Helpers return *this to chain:
//
//   TestRepo repo;
//   repo.write("a.txt", "one\n").commitAll("first").branch("feature");
class TestRepo
{
public:
    // Creates and initialises a repository with "main" as its first branch.
    explicit TestRepo(bool init = true);
    // A bare repository (for remotes).
    static std::unique_ptr<TestRepo> bare();

    QString path() const { return m_path; }
    QString filePath(const QString &relative) const;

    // Runs git in the repository; fails the current test when the exit status is not 0.
    QString git(const QStringList &args) const;
    // Runs git and returns its exit status, stdout in *output when given.
    int gitStatus(const QStringList &args, QString *output = nullptr, QString *error = nullptr) const;

    TestRepo &write(const QString &relative, const QByteArray &content);
    // The file's bytes, or "<unreadable>".
    QByteArray read(const QString &relative) const;
    TestRepo &remove(const QString &relative);
    TestRepo &add(const QString &relative = QStringLiteral("."));
    // Stages everything and commits; each commit advances the fixed clock by one minute.
    TestRepo &commitAll(const QString &message);
    TestRepo &commitFile(const QString &relative, const QByteArray &content, const QString &message);
    TestRepo &branch(const QString &name);
    TestRepo &checkout(const QString &name);
    TestRepo &checkoutNew(const QString &name);
    TestRepo &tag(const QString &name, const QString &annotation = QString());
    // Merges without fast-forward; does not fail the test when the merge conflicts.
    TestRepo &merge(const QString &name, const QString &message = QString());
    // Adds a remote; pushUpstream() pushes a branch to it with tracking.
    TestRepo &addRemote(const QString &name, const QString &url);
    TestRepo &pushUpstream(const QString &remote, const QString &branch);

    // Leaves the repository in a conflicted merge of "ours" and "theirs" on one file.
    TestRepo &makeMergeConflict(const QString &file = QStringLiteral("conflict.txt"));

    // Submodules from another TestRepo (with at least one commit), in the states git's
    // submodule status marks with its first character. Adding clones over the file
    // transport, which this helper allows for its own git only.
    // Adds `source` at `path` and commits it: " " (initialised, at the recorded commit).
    TestRepo &addSubmodule(const TestRepo &source, const QString &path);
    // "-": declared and recorded, its working copy removed.
    TestRepo &deinitSubmodule(const QString &path);
    // "+": the submodule's working copy moved to another commit of `source` than recorded
    // (source gets a new commit for it).
    TestRepo &moveSubmoduleCheckout(TestRepo &source, const QString &path);
    // "U": added, then two branches record diverging commits of `source` and main merges
    // the other one, leaving the submodule in conflict.
    TestRepo &makeSubmoduleConflict(TestRepo &source, const QString &path);

    // Linked worktrees, made in a temporary folder of their own beside the repository and
    // removed with it. Returns the new worktree's path as git lists it. With `newBranch`
    // the worktree gets that new branch from `start`; without it, a detached HEAD at `start`.
    QString addWorktree(const QString &directoryName, const QString &newBranch,
                        const QString &start = QStringLiteral("HEAD"));

    QString head() const; // full hash of HEAD
    QString currentBranch() const; // empty when detached

    // The fixed environment applied to every git this helper runs (for tests that spawn git).
    static QStringList environment();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_worktrees;
    mutable int m_tick = 0;
};
