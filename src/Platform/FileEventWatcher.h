#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QSocketNotifier;

// Recursive change watcher over folder trees, on Linux inotify. Folders created (or moved
// in) later are watched as well; symbolic links are not followed. It reports that
// something changed, and whether a path the caller marks as notable was among it. Lives in
// one thread: its own events arrive there.
//
// inotify watches are a per-user kernel resource (fs.inotify.max_user_watches). When they
// run out, or the cap of `Options::maxWatches` is hit, the watcher keeps what it has, sets
// isLimitReached() and logs it once; shallow folders come first, so what is lost is deep.
class FileEventWatcher : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        int maxWatches = -1; // < 0: only the kernel's limit
        std::function<bool(const QString &folder)> skipFolder; // true: neither it nor anything below
        // True for a changed file or folder (its full path) that makes a batch notable.
        std::function<bool(const QString &path)> isNotable;
    };

    explicit FileEventWatcher(QObject *parent = nullptr);
    ~FileEventWatcher() override;

    // Replaces whatever was watched. False when inotify is not available at all.
    bool watch(const QStringList &roots, const Options &options);
    bool watch(const QStringList &roots) { return watch(roots, Options()); }
    void stop();

    bool isWatching() const { return m_fd >= 0; }
    // Reads what the kernel has queued so far now, without waiting for the notifier: a
    // change made before this call is reported (`changed`) before it returns.
    void readPending();
    int watchCount() const { return int(m_paths.size()); }
    bool isLimitReached() const { return m_limitReached; }

signals:
    // One per batch of events read. An overflow of the kernel queue counts as a notable
    // change: what it lost is unknown.
    void changed(bool notable);

private:
    void readEvents();
    void addTree(const QString &root);
    bool addWatch(const QString &folder);
    void removeTree(const QString &folder);

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QHash<int, QString> m_paths;
    Options m_options;
    bool m_limitReached = false;
};
