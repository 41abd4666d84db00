#pragma once

#include "Platform/DebounceTimer.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class FileEventWatcher;

// Watches a repository's working tree and its git directory (also the one a ".git" file
// points to) and calls the handler once things have been quiet for the debounce interval.
// Created and used on the GUI thread; the handler and `changed` arrive there. The watches
// are set up and read on a thread of the monitor's own, so a big tree never stalls the GUI.
//
// A call says whether the burst touched the repository's own state beyond the working tree
// (references, HEAD, configuration, submodules, worktrees, ".gitmodules"): a branch made in
// a terminal is not seen by reading the working tree again.
class RepositoryFileEventMonitor : public QObject
{
    Q_OBJECT

public:
    using ChangeHandler = std::function<void(bool gitStateChanged)>;

    // `debounceTimer`: the quiet-period timer (a QTimer when none is given; tests fire their own).
    explicit RepositoryFileEventMonitor(double debounceInterval = 0.25, ChangeHandler changeHandler = {},
                                        QObject *parent = nullptr, std::unique_ptr<DebounceTimer> debounceTimer = {});
    ~RepositoryFileEventMonitor() override;

    // Stops what was watched (a pending call of the old repository never comes) and
    // starts on this one. Reports nothing: a folder that cannot be watched gives no calls.
    void start(const QString &repositoryPath);
    void stop();

    // Calls `then` on this thread once every change made before this call has reached the
    // monitor (and restarted its quiet period): a caller that then reads the repository and
    // forgets the burst (`forgetPending`) has seen its own writes. Called also after a stop or
    // a new start meanwhile; not once the monitor is gone.
    void afterChangesSoFar(std::function<void()> then);
    // A read of the repository starts now and sees what the burst still waiting for its
    // quiet period changed: that burst gives no call. `workingTreeOnly`: the read covers the
    // working tree alone, so a burst that touched the repository's own state still calls.
    void forgetPending(bool workingTreeOnly);

    double debounceInterval() const { return m_debounceInterval; }
    // The standardized repository folder, and the git directory a ".git" file names when
    // that differs from it.
    static QStringList watchedPaths(const QString &repositoryPath);
    // Whether a path inside a git directory, relative to it, holds state that only a full
    // read shows: "refs/heads/x", "packed-refs", "HEAD", "config", "modules/…", "worktrees/…".
    static bool isGitStatePath(QStringView relativePath);

    // State of the latest start, known once `watchingStarted` was sent.
    int watchCount() const { return m_watchCount; }
    bool isWatchLimitReached() const { return m_limitReached; }
    // A cap of our own on the folders watched (< 0: only the kernel's limit); takes effect
    // at the next start.
    void setWatchLimit(int maxWatches) { m_watchLimit = maxWatches; }

signals:
    void changed(bool gitStateChanged);
    // The watches of the latest start are in place.
    void watchingStarted();

private:
    void activity(quint64 generation, bool gitState);
    void deliver();

    double m_debounceInterval;
    ChangeHandler m_changeHandler;
    QThread m_thread;
    FileEventWatcher *m_watcher = nullptr;
    std::unique_ptr<DebounceTimer> m_debounce;
    quint64 m_generation = 0;
    std::atomic<quint64> m_watchedGeneration{0}; // written on the watcher's thread
    int m_watchCount = 0;
    bool m_limitReached = false;
    int m_watchLimit = -1;
    bool m_gitStateChanged = false; // by the burst still waiting for its quiet period
};
