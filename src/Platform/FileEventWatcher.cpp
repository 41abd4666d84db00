/*
 * Watches folder trees recursively through one non-blocking inotify descriptor. watch() calls
 * stop() first, opens the descriptor and hooks a QSocketNotifier to readEvents(). It then walks
 * each root with addTree(), which calls addWatch() for every folder. m_paths maps each watch
 * descriptor to its folder. readEvents() uses that map to turn events back into paths: it asks
 * Options::isNotable about them, and it adds or removes subtrees as folders appear or move away.
 * m_limitReached halts all further watching until stop() runs.
 */
#include "Platform/FileEventWatcher.h"

#include <QByteArray>
#include <QFile>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcFileEvents, "com.ravidiv.app.fileevents")

namespace {

// IN_ONLYDIR makes adding a watch on a non-folder fail. IN_DONT_FOLLOW keeps links unfollowed.
// IN_EXCL_UNLINK stops events from children that were already unlinked.
constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO
    | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

QString childPath(const QString &folder, const QString &name)
{
    // "/" with "a" gives "/a"; "/x" with "a" gives "/x/a".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Subfolders without following links; d_type saves a stat per entry on most file systems.
QStringList subfolders(const QString &folder)
{
    QStringList out;
    const QByteArray native = QFile::encodeName(folder);
    DIR *dir = ::opendir(native.constData());
    if (!dir)
        return out;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        // lstat, not stat, so a link pointing to a folder is not counted as a folder.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st;
            const QByteArray full = native + '/' + name;
            isFolder = ::lstat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (isFolder)
            out << childPath(folder, QFile::decodeName(name));
    }
    ::closedir(dir);
    return out;
}

} // namespace

FileEventWatcher::FileEventWatcher(QObject *parent)
    : QObject(parent)
{
}

FileEventWatcher::~FileEventWatcher()
{
    stop();
}

bool FileEventWatcher::watch(const QStringList &roots, const Options &options)
{
    stop();
    m_options = options;
    // IN_NONBLOCK lets readEvents() drain the queue until read fails, instead of blocking.
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        qCWarning(lcFileEvents) << "inotify unavailable:" << std::strerror(errno);
        return false;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FileEventWatcher::readEvents);
    // Roots that cannot be watched are not reported; true only means inotify is available.
    for (const QString &root : roots)
        addTree(root);
    return true;
}

void FileEventWatcher::stop()
{
    // The notifier is deleted before the descriptor is closed, so it never polls a closed
    // descriptor.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd); // drops every watch with it
    m_fd = -1;
    m_paths.clear();
    // Reset, so a later watch() can add watches again.
    m_limitReached = false;
}

bool FileEventWatcher::addWatch(const QString &folder)
{
    if (m_limitReached)
        return false;
    // For example, with maxWatches 100 and 100 paths held, the limit is flagged and nothing more
    // is added.
    if (m_options.maxWatches >= 0 && m_paths.size() >= m_options.maxWatches) {
        m_limitReached = true;
    } else {
        const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kMask);
        if (wd >= 0) {
            // The same folder reached twice (a git directory inside the tree) keeps one path.
            if (!m_paths.contains(wd))
                m_paths.insert(wd, folder);
            return true;
        }
        if (errno != ENOSPC)
            return false; // gone meanwhile, or not readable: nothing to watch there
        // ENOSPC is the kernel's per-user watch limit; the warning below is then logged once,
        // because later calls return at the top.
        m_limitReached = true;
    }
    qCWarning(lcFileEvents) << "watch limit reached after" << m_paths.size()
                            << "folders; deeper folders are not watched (raise fs.inotify.max_user_watches)";
    return false;
}

void FileEventWatcher::addTree(const QString &root)
{
    // Breadth first, so a limit costs the deepest folders.
    std::deque<QString> queue{root};
    // Once the limit is hit, the rest of the queue is abandoned.
    while (!queue.empty() && !m_limitReached) {
        const QString folder = queue.front();
        queue.pop_front();
        // A skipped folder is never listed, so nothing below it is queued.
        if (m_options.skipFolder && m_options.skipFolder(folder))
            continue;
        // A folder without a watch has its subfolders skipped too.
        if (!addWatch(folder))
            continue;
        for (const QString &sub : subfolders(folder))
            queue.push_back(sub);
    }
}

void FileEventWatcher::removeTree(const QString &folder)
{
    // The trailing slash keeps "/a/b" from also removing "/a/bc".
    const QString prefix = folder + QLatin1Char('/');
    for (auto it = m_paths.begin(); it != m_paths.end();) {
        if (it.value() == folder || it.value().startsWith(prefix)) {
            ::inotify_rm_watch(m_fd, it.key());
            it = m_paths.erase(it);
        } else {
            ++it;
        }
    }
}

void FileEventWatcher::readPending()
{
    if (m_fd >= 0)
        readEvents();
}

void FileEventWatcher::readEvents()
{
    // The buffer is aligned so each event header can be read in place.
    alignas(struct inotify_event) char buffer[64 * 1024];
    bool any = false;
    bool notable = false;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        // Zero bytes, or -1 once the queue is drained (non-blocking), ends the drain.
        if (length <= 0)
            break;
        any = true;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + offset);
            // Each record is a header plus `len` bytes of padded name.
            offset += ssize_t(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                notable = true;
                continue;
            }
            // The kernel dropped this watch (folder deleted, or inotify_rm_watch), so its path
            // goes too.
            if (event->mask & IN_IGNORED) {
                m_paths.remove(event->wd);
                continue;
            }
            // IN_ISDIR with a name means a child folder, not the watched folder itself.
            const bool folder = (event->mask & IN_ISDIR) && event->len > 0;
            // Once the batch is notable, isNotable is no longer asked, and plain file events are
            // skipped.
            const bool judge = !notable && m_options.isNotable;
            if (!folder && !judge)
                continue;
            const auto parent = m_paths.constFind(event->wd);
            // An event from a watch already removed is ignored.
            if (parent == m_paths.cend())
                continue;
            const QString path =
                event->len > 0 ? childPath(parent.value(), QFile::decodeName(event->name)) : parent.value();
            if (judge && m_options.isNotable(path))
                notable = true;
            if (!folder)
                continue;
            // Paths are kept per folder, so a folder moved away takes its watches with it
            // and one moved in (or made) gets fresh ones.
            if (event->mask & IN_MOVED_FROM)
                removeTree(path);
            else if (event->mask & (IN_CREATE | IN_MOVED_TO))
                addTree(path);
        }
    }
    // At most one signal per call, however many reads it took; none if nothing was read.
    if (any)
        emit changed(notable);
}
