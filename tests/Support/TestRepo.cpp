/*
 * Runs the real /usr/bin/git inside a temporary folder through Process::run. Every call goes
 * through gitStatus with a fixed environment built from m_tick. git() wraps gitStatus and records
 * a test failure on a nonzero status, and the chaining helpers mostly build one command line and
 * return *this. Each helper that commits advances m_tick first, so a new commit is dated one
 * minute after the one before. With a fixed identity and fixed content, the hashes repeat from run
 * to run. The scenario builders combine these helpers in a set order that leaves the repository in
 * the middle of a merge.
 */
#include "Support/TestRepo.h"

#include "Platform/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Dates are in git's "<seconds> <offset>" form and move 60 seconds per tick: tick 0 gives the base
// second, tick 3 gives the base plus 180. The two config variables keep system and user settings
// out. No prompt and the editor "true" mean git never waits for a person, and disabling merge
// autoedit lets a merge take its message unasked.
QHash<QString, QString> fixedEnvironment(int tick)
{
    const QString date = QStringLiteral("%1 +0000").arg(1700000000 + tick * 60);
    return {
        {QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1")},
        {QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null")},
        {QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("Test User")},
        {QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("test@example.com")},
        {QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("Test User")},
        {QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("test@example.com")},
        {QStringLiteral("GIT_AUTHOR_DATE"), date},
        {QStringLiteral("GIT_COMMITTER_DATE"), date},
        {QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")},
        {QStringLiteral("GIT_EDITOR"), QStringLiteral("true")},
        {QStringLiteral("GIT_MERGE_AUTOEDIT"), QStringLiteral("no")},
    };
}

} // namespace

TestRepo::TestRepo(bool init)
    : m_dir(std::make_unique<QTemporaryDir>())
{
    // Canonical, so the stored path has its symlinks resolved like the paths git reports.
    m_path = QDir(m_dir->path()).canonicalPath();
    if (init) {
        // The identity and signing setting are also written into the repository's own config,
        // which git reads even without this helper's environment.
        git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
        git({QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Test User")});
        git({QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("test@example.com")});
        git({QStringLiteral("config"), QStringLiteral("commit.gpgsign"), QStringLiteral("false")});
    }
}

std::unique_ptr<TestRepo> TestRepo::bare()
{
    // Built with init false, so the ordinary non-bare init is skipped before the bare one.
    auto repo = std::make_unique<TestRepo>(false);
    repo->git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"), QStringLiteral("-b"),
               QStringLiteral("main")});
    return repo;
}

QString TestRepo::filePath(const QString &relative) const
{
    // Joined by hand: QDir takes a name starting with ":" for a resource path and keeps it whole.
    return m_path + u'/' + relative;
}

QStringList TestRepo::environment()
{
    QStringList out;
    // Always tick 0: a git the test spawns gets the base date, however many commits the repository
    // already has.
    const auto env = fixedEnvironment(0);
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        out << it.key() + QLatin1Char('=') + it.value();
    return out;
}

int TestRepo::gitStatus(const QStringList &args, QString *output, QString *error) const
{
    Process::Request req;
    req.program = QStringLiteral("/usr/bin/git");
    req.arguments = args;
    req.workingDirectory = m_path;
    // The current tick decides the date of any commit this call makes.
    req.environment = fixedEnvironment(m_tick);
    req.timeoutSeconds = 120;
    const auto r = Process::run(req);
    if (output)
        *output = QString::fromUtf8(r.standardOutput);
    if (error)
        *error = QString::fromUtf8(r.standardError);
    // -1 when the run did not end in a normal exit, a value no git exit status uses.
    return r.exited() ? r.exitCode : -1;
}

QString TestRepo::git(const QStringList &args) const
{
    QString out;
    QString err;
    const int status = gitStatus(args, &out, &err);
    EXPECT_EQ(status, 0) << "git " << args.join(QLatin1Char(' ')).toStdString() << " failed: " << err.toStdString();
    return out;
}

TestRepo &TestRepo::write(const QString &relative, const QByteArray &content)
{
    const QString full = filePath(relative);
    // Creates missing parent folders, so write("a/b/c.txt", ...) works in an empty repository.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
    f.write(content);
    return *this;
}

QByteArray TestRepo::read(const QString &relative) const
{
    QFile f(filePath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TestRepo &TestRepo::remove(const QString &relative)
{
    // A file that is already missing is not an error here.
    QFile::remove(filePath(relative));
    return *this;
}

TestRepo &TestRepo::add(const QString &relative)
{
    git({QStringLiteral("add"), QStringLiteral("--"), relative});
    return *this;
}

TestRepo &TestRepo::commitAll(const QString &message)
{
    // --allow-empty lets the commit happen even when nothing changed, for example after writing
    // identical content.
    git({QStringLiteral("add"), QStringLiteral("-A")});
    ++m_tick;
    git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
         message});
    return *this;
}

TestRepo &TestRepo::commitFile(const QString &relative, const QByteArray &content, const QString &message)
{
    write(relative, content);
    return commitAll(message);
}

TestRepo &TestRepo::branch(const QString &name)
{
    git({QStringLiteral("branch"), name});
    return *this;
}

TestRepo &TestRepo::checkout(const QString &name)
{
    git({QStringLiteral("checkout"), QStringLiteral("-q"), name, QStringLiteral("--")});
    return *this;
}

TestRepo &TestRepo::checkoutNew(const QString &name)
{
    git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), name});
    return *this;
}

TestRepo &TestRepo::tag(const QString &name, const QString &annotation)
{
    if (annotation.isEmpty())
        git({QStringLiteral("tag"), name});
    else
        git({QStringLiteral("tag"), QStringLiteral("-a"), name, QStringLiteral("-m"), annotation});
    return *this;
}

TestRepo &TestRepo::merge(const QString &name, const QString &message)
{
    // Ticks before merging so a merge commit gets its own minute. Calling gitStatus rather than
    // git is what keeps a conflict from failing the test.
    ++m_tick;
    QStringList args{QStringLiteral("merge"), QStringLiteral("--no-ff"), QStringLiteral("-q")};
    if (!message.isEmpty())
        args << QStringLiteral("-m") << message;
    args << name;
    gitStatus(args);
    return *this;
}

TestRepo &TestRepo::addRemote(const QString &name, const QString &url)
{
    git({QStringLiteral("remote"), QStringLiteral("add"), name, url});
    return *this;
}

TestRepo &TestRepo::pushUpstream(const QString &remote, const QString &branch)
{
    git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"), remote, branch});
    return *this;
}

TestRepo &TestRepo::makeMergeConflict(const QString &file)
{
    // Trace: "base" is committed on the current branch, the branch "theirs" changes the file to
    // "theirs", and the original branch changes it to "ours". Both sides edit the same line from
    // the same base, so the merge stops in conflict.
    commitFile(file, "base\n", QStringLiteral("base"));
    // Recorded before switching, so the helper returns to whatever branch was current, not always
    // main.
    const QString original = currentBranch();
    checkoutNew(QStringLiteral("theirs"));
    commitFile(file, "theirs\n", QStringLiteral("theirs change"));
    checkout(original);
    commitFile(file, "ours\n", QStringLiteral("ours change"));
    merge(QStringLiteral("theirs"));
    return *this;
}

TestRepo &TestRepo::addSubmodule(const TestRepo &source, const QString &path)
{
    git({QStringLiteral("-c"), QStringLiteral("protocol.file.allow=always"), QStringLiteral("submodule"),
         QStringLiteral("add"), QStringLiteral("-q"), source.path(), path});
    // Only what the submodule brings: other submodules keep their state.
    ++m_tick;
    // Committed at a fresh tick like every other commit here.
    git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
         QStringLiteral("add submodule ") + path});
    return *this;
}

QString TestRepo::addWorktree(const QString &directoryName, const QString &newBranch, const QString &start)
{
    // Made on the first call only; all worktrees of this repository share that one folder.
    if (!m_worktrees)
        m_worktrees = std::make_unique<QTemporaryDir>();
    const QString path = QDir(m_worktrees->path()).canonicalPath() + u'/' + directoryName;
    QStringList args{QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q")};
    if (newBranch.isEmpty())
        args << QStringLiteral("--detach");
    else
        args << QStringLiteral("-b") << newBranch;
    // The start commit comes after the path, as git worktree add expects.
    git(args << path << start);
    return path;
}

TestRepo &TestRepo::deinitSubmodule(const QString &path)
{
    git({QStringLiteral("submodule"), QStringLiteral("deinit"), QStringLiteral("-q"), QStringLiteral("--force"),
         QStringLiteral("--"), path});
    return *this;
}

TestRepo &TestRepo::moveSubmoduleCheckout(TestRepo &source, const QString &path)
{
    // The new commit on source is one the submodule was not recorded at. Fetching inside the
    // submodule's clone makes it available to check out.
    source.commitFile(QStringLiteral("moved.txt"), "moved\n", QStringLiteral("moved on"));
    const QString sub = filePath(path);
    // -C runs git inside the submodule's working copy while the outer repository stays the working
    // directory.
    git({QStringLiteral("-C"), sub, QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin")});
    git({QStringLiteral("-C"), sub, QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach"),
         source.head()});
    return *this;
}

TestRepo &TestRepo::makeSubmoduleConflict(TestRepo &source, const QString &path)
{
    // Two commits of the source that neither contains: git cannot fast-forward between them.
    const QString base = source.currentBranch();
    // Trace: left and right each branch off base with a different side.txt, then source returns to
    // base. The submodule is therefore added at base, and its clone sees origin/left and
    // origin/right.
    source.checkoutNew(QStringLiteral("left")).commitFile(QStringLiteral("side.txt"), "left\n", QStringLiteral("left"));
    source.checkout(base).checkoutNew(QStringLiteral("right"));
    source.commitFile(QStringLiteral("side.txt"), "right\n", QStringLiteral("right")).checkout(base);
    addSubmodule(source, path);
    const QString original = currentBranch();
    const QString sub = filePath(path);
    // Moves the submodule to origin/<side>, stages the new recorded commit and commits it on the
    // current branch.
    const auto record = [&](const QString &side) {
        git({QStringLiteral("-C"), sub, QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach"),
             QStringLiteral("origin/") + side});
        add(path);
        ++m_tick;
        git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
             QStringLiteral("submodule at ") + side});
    };
    // submodule-theirs records right and the original branch records left, so merging gives each
    // side a different recorded commit for the same path.
    checkoutNew(QStringLiteral("submodule-theirs"));
    record(QStringLiteral("right"));
    checkout(original);
    record(QStringLiteral("left"));
    return merge(QStringLiteral("submodule-theirs"));
}

QString TestRepo::head() const
{
    return git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed();
}

QString TestRepo::currentBranch() const
{
    QString out;
    // symbolic-ref fails on a detached HEAD. --quiet keeps that silent, and gitStatus avoids a
    // test failure, so the nonzero status becomes the empty string.
    if (gitStatus({QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"),
                   QStringLiteral("HEAD")},
                  &out)
        != 0)
        return {};
    return out.trimmed();
}
