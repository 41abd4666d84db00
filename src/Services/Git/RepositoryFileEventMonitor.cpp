#include "Services/Git/RepositoryFileEventMonitor.h"

#include "Models/FilePaths.h"
#include "Platform/DebounceTimer.h"
#include "Platform/FileEventWatcher.h"
#include "Services/Git/GitServiceRunner.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

// Object files only ever change together with a ref, the index or a log, which are
// watched; the objects tree is by far the largest part of a git directory.
bool isObjectStore(const QString &folder)
{
    if (!folder.endsWith(QLatin1String("/objects")))
        return false;
    const QString parent = folder.left(folder.size() - 8);
    return QFileInfo::exists(parent + QStringLiteral("/HEAD")) && QFileInfo(parent + QStringLiteral("/refs")).isDir();
}

// The git directories below or beside the watched paths: a ".git" folder, or the one a
// ".git" file names.
QStringList gitDirectories(const QString &repositoryPath, const QStringList &watched)
{
    QStringList directories = watched.mid(1);
    const QString dotGit = FilePaths::appending(FilePaths::standardized(repositoryPath), QStringLiteral(".git"));
    if (QFileInfo(dotGit).isDir())
        directories << dotGit;
    return directories;
}

} // namespace

bool RepositoryFileEventMonitor::isGitStatePath(QStringView relativePath)
{
    for (const char *name : {"HEAD", "packed-refs", "config", "refs", "modules", "worktrees", "logs/refs/stash"}) {
        const QLatin1String prefix(name);
        // The entry itself, or anything below it (a lock file beside it is followed by its rename).
        if (relativePath.startsWith(prefix)
            && (relativePath.size() == prefix.size() || relativePath.at(prefix.size()) == u'/'))
            return true;
    }
    return false;
}

RepositoryFileEventMonitor::RepositoryFileEventMonitor(double debounceInterval, ChangeHandler changeHandler,
                                                       QObject *parent, std::unique_ptr<DebounceTimer> debounceTimer)
    : QObject(parent)
    , m_debounceInterval(debounceInterval)
    , m_changeHandler(std::move(changeHandler))
    , m_debounce(debounceTimer ? std::move(debounceTimer) : std::make_unique<QtDebounceTimer>())
{
    m_debounce->setInterval(qMax(0, int(debounceInterval * 1000)));
    m_debounce->setTimeout([this] { deliver(); });

    m_thread.setObjectName(QStringLiteral("repository-file-events"));
    m_watcher = new FileEventWatcher;
    m_watcher->moveToThread(&m_thread);
    // Runs on the watcher's thread: tag each batch with the start it belongs to.
    connect(
        m_watcher, &FileEventWatcher::changed, m_watcher,
        [this](bool notable) {
            const quint64 generation = m_watchedGeneration.load();
            QMetaObject::invokeMethod(
                this, [this, generation, notable] { activity(generation, notable); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    m_thread.start();
}

RepositoryFileEventMonitor::~RepositoryFileEventMonitor()
{
    FileEventWatcher *watcher = m_watcher;
    QMetaObject::invokeMethod(
        watcher, [watcher] { delete watcher; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QStringList RepositoryFileEventMonitor::watchedPaths(const QString &repositoryPath)
{
    const QString root = FilePaths::standardized(repositoryPath);
    QStringList paths{root};
    const QString dotGit = FilePaths::appending(root, QStringLiteral(".git"));
    const QFileInfo info(dotGit);
    if (info.exists() && !info.isDir()) {
        const QString gitDir = GitServiceRunner::gitDirectory(root);
        if (!gitDir.isEmpty() && gitDir != root)
            paths << gitDir;
    }
    return paths;
}

void RepositoryFileEventMonitor::start(const QString &repositoryPath)
{
    stop();
    const quint64 generation = m_generation;
    const QStringList paths = watchedPaths(repositoryPath);
    FileEventWatcher::Options options;
    options.maxWatches = m_watchLimit;
    options.skipFolder = isObjectStore;
    // Judged on the watcher's thread, per changed path, from values of this start only.
    const QString gitModules = FilePaths::appending(paths.first(), QStringLiteral(".gitmodules"));
    options.isNotable = [gitModules, gitDirs = gitDirectories(repositoryPath, paths)](const QString &path) {
        if (path == gitModules)
            return true;
        for (const QString &gitDir : gitDirs) {
            if (path.size() > gitDir.size() && path.startsWith(gitDir) && path.at(gitDir.size()) == u'/')
                return isGitStatePath(QStringView(path).sliced(gitDir.size() + 1));
        }
        return false;
    };
    FileEventWatcher *watcher = m_watcher;
    QMetaObject::invokeMethod(
        watcher,
        [this, watcher, paths, options, generation] {
            m_watchedGeneration.store(generation);
            watcher->watch(paths, options);
            const int count = watcher->watchCount();
            const bool limited = watcher->isLimitReached();
            QMetaObject::invokeMethod(
                this,
                [this, generation, count, limited] {
                    if (generation != m_generation)
                        return;
                    m_watchCount = count;
                    m_limitReached = limited;
                    emit watchingStarted();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void RepositoryFileEventMonitor::stop()
{
    // A new generation drops every batch and start report still on its way.
    ++m_generation;
    m_debounce->stop();
    m_gitStateChanged = false;
    m_watchCount = 0;
    m_limitReached = false;
    FileEventWatcher *watcher = m_watcher;
    QMetaObject::invokeMethod(
        watcher, [watcher] { watcher->stop(); }, Qt::QueuedConnection);
}

void RepositoryFileEventMonitor::afterChangesSoFar(std::function<void()> then)
{
    // The watcher reports in order on its own thread, so the answer posted after its read
    // arrives after every batch that read found.
    FileEventWatcher *watcher = m_watcher;
    QMetaObject::invokeMethod(
        watcher,
        [this, watcher, then = std::move(then)] {
            watcher->readPending();
            QMetaObject::invokeMethod(this, then, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void RepositoryFileEventMonitor::forgetPending(bool workingTreeOnly)
{
    if (workingTreeOnly && m_gitStateChanged)
        return;
    m_debounce->stop();
    m_gitStateChanged = false;
}

void RepositoryFileEventMonitor::activity(quint64 generation, bool gitState)
{
    if (generation != m_generation)
        return;
    m_gitStateChanged = m_gitStateChanged || gitState;
    m_debounce->restart(); // the call comes once the burst is over
}

void RepositoryFileEventMonitor::deliver()
{
    const bool gitState = std::exchange(m_gitStateChanged, false);
    emit changed(gitState);
    if (m_changeHandler)
        m_changeHandler(gitState);
}
