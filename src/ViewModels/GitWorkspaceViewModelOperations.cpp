// The operation frame every working-copy operation runs in: one operation at a time per
// repository, its progress banner, a full refresh after success, one notice, and nothing
// published once the window shows another repository.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Platform/AppError.h"
#include "Platform/Outcome.h"
#include "Services/Git/GitWorkspaceService.h"
#include "Services/Git/RepositoryFileEventMonitor.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>

namespace {

// What an operation stopped in when it stopped on conflicts.
using Stop = std::optional<GitOperationStatus>;

// Runs an operation's body on the pool. One that may stop on conflicts and fails into a new
// stop with conflicted files gives that stop instead of git's failure: decided from the
// repository's state before and after, not from git's (translated) words.
using Progress = std::function<void(const QString &line)>;
Stop runBody(const std::function<void(const QString &path, const Progress &progress)> &body, const QString &path,
             const Progress &progress, bool readsStop)
{
    const auto report = progress ? progress : [](const QString &) {};
    if (!readsStop) {
        body(path, report);
        return std::nullopt;
    }
    const Stop before = GitWorkspaceService::loadOperationStatus(path);
    try {
        body(path, report);
        return std::nullopt;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (isCancellation(failure) || (before && before->hasConflicts()))
            std::rethrow_exception(failure);
        Stop after;
        try {
            after = GitWorkspaceService::loadOperationStatus(path);
        } catch (...) {
            std::rethrow_exception(failure);
        }
        if (after && after->hasConflicts())
            return after;
        std::rethrow_exception(failure);
    }
}

} // namespace

QFuture<void> GitWorkspaceViewModel::runOperationFuture(const OperationSpec &spec, OperationBody body)
{
    return futureFromCallback([this, spec, body = std::move(body)](Done done) mutable {
        runOperation(spec, std::move(body), [done](bool) { done(); });
    });
}

void GitWorkspaceViewModel::runOperation(const OperationSpec &spec, OperationBody body, std::function<void(bool)> done)
{
    runOperation(
        spec, std::move(body), [this, spec](const std::exception_ptr &error) { return defaultEnding(spec, error); },
        std::move(done));
}

GitWorkspaceViewModel::OperationEnding GitWorkspaceViewModel::defaultEnding(const OperationSpec &spec,
                                                                            const std::exception_ptr &error) const
{
    if (!error)
        return {true, true, true, spec.successNotice};
    if (isCancellation(error))
        return {false, spec.refreshAfterFailure, false, std::nullopt};
    return {false, spec.refreshAfterFailure, true, describeError(error)};
}

void GitWorkspaceViewModel::runOperation(const OperationSpec &spec, OperationBody body, Conclusion conclude,
                                         std::function<void(bool)> done)
{
    if (!m_repositoryPath || isRunningOperationIn(m_repositoryKey)) {
        done(false);
        return;
    }
    const QString key = m_repositoryKey;
    const quint64 session = m_openSession;
    const QString path = *m_repositoryPath;
    beginOperation(key, spec.progressTitle);
    const ProgressHandler progress = spec.progressTitle ? progressReporter(*spec.progressTitle) : ProgressHandler();
    runCaught([body = std::move(body), path, progress, readsStop = spec.mayStopOnConflicts] {
        return runBody(body, path, progress, readsStop);
    }).then(this, [this, key, session, refused = spec.refused, conclude, done](const Outcome<Stop> &outcome) {
        const auto end = [this, key, session, refused, done](const OperationEnding &ending) {
            if (!isOpen(key, session)) {
                finishOperation(key);
                return done(false);
            }
            // A sheet's refusal is the sheet's; a stop in the middle of an operation is the
            // window's, where the banner shows it.
            if (refused && !ending.succeeded && ending.notice && !m_snapshot.operationStatus)
                refused(*ending.notice);
            else if (ending.setsNotice)
                setNoticeMessage(ending.notice);
            finishOperation(key);
            done(ending.succeeded);
        };
        // The window shows another repository, or closed this one since: its screens get nothing.
        if (!isOpen(key, session)) {
            finishOperation(key);
            return done(false);
        }
        const OperationEnding ending = outcome.succeeded() && *outcome.value
            ? OperationEnding{false, true, true, conflictStopNotice(**outcome.value)}
            : conclude(outcome.error);
        // A sheet's failure is told apart from a stop with conflicts by the state after it.
        if (ending.refreshFirst || (refused && !ending.succeeded && ending.notice))
            refreshAfterOperation(key, session, [end, ending] { end(ending); });
        else if (m_fileEventMonitor)
            // Its writes are waiting for its end, all of them, so they ask for one pass.
            m_fileEventMonitor->afterChangesSoFar([end, ending] { end(ending); });
        else
            end(ending);
    });
}

QString GitWorkspaceViewModel::conflictStopNotice(const GitOperationStatus &status)
{
    return title(status.kind) + QStringLiteral("冲突：还有 %1 个冲突文件需要解决").arg(status.conflictPaths.size());
}

void GitWorkspaceViewModel::refreshAfterOperation(const QString &repositoryKey, quint64 session, Done done)
{
    auto refresh = [this, repositoryKey, session, done = std::move(done)] {
        if (!isOpen(repositoryKey, session))
            return done();
        // This refresh reads after every write of the operation.
        m_fileEventsDuringOperation.reset();
        refreshThen(WorkspaceRefreshScope::full, done);
    };
    if (m_fileEventMonitor)
        m_fileEventMonitor->afterChangesSoFar(std::move(refresh));
    else
        refresh();
}

void GitWorkspaceViewModel::beginOperation(const QString &repositoryKey, const std::optional<QString> &progressTitle)
{
    RunningOperation running;
    if (progressTitle)
        running.progress = WorkspaceOperationProgress{*progressTitle, std::nullopt};
    m_runningOperations.insert(repositoryKey, running);
    publishOperationState();
}

void GitWorkspaceViewModel::finishOperation(const QString &repositoryKey)
{
    m_runningOperations.remove(repositoryKey);
    if (!isOpen(repositoryKey))
        return;
    setIsRunningOperation(false);
    setOperationProgress(std::nullopt);
    setStagingProgress(std::nullopt);
    ++m_referenceRevision;
    emit referenceRevisionChanged();
    // What changed while it ran, and no refresh of it has read since.
    if (const auto held = std::exchange(m_fileEventsDuringOperation, std::nullopt))
        refreshThen(*held, [] {});
}

void GitWorkspaceViewModel::publishOperationState()
{
    const auto running = m_runningOperations.constFind(m_repositoryKey);
    const bool isRunning = m_repositoryPath && running != m_runningOperations.constEnd();
    setIsRunningOperation(isRunning);
    setOperationProgress(isRunning ? running->progress : std::nullopt);
    setStagingProgress(isRunning ? running->stagingProgress : std::nullopt);
}

std::function<void(const GitWorkspaceViewModel::RunningOperationChange &)> GitWorkspaceViewModel::
    runningOperationPoster()
{
    QPointer<GitWorkspaceViewModel> self(this);
    const QString key = m_repositoryKey;
    // Only posts to the GUI thread, where `self` is checked. What arrives after its operation
    // ended is dropped; what belongs to a repository not open now is kept for when the window
    // comes back to it.
    return [self, key](const RunningOperationChange &change) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key, change] {
                if (!self)
                    return;
                const auto running = self->m_runningOperations.find(key);
                if (running == self->m_runningOperations.end())
                    return;
                change(*running);
                if (self->isOpen(key))
                    self->publishOperationState();
            },
            Qt::QueuedConnection);
    };
}

std::function<void(const WorkspaceOperationProgress &progress)> GitWorkspaceViewModel::progressPoster()
{
    return [post = runningOperationPoster()](const WorkspaceOperationProgress &progress) {
        post([progress](RunningOperation &running) { running.progress = progress; });
    };
}

GitWorkspaceViewModel::ProgressHandler GitWorkspaceViewModel::progressReporter(const QString &title)
{
    return [post = progressPoster(), title](const QString &line) {
        post(WorkspaceOperationProgress{title, normalizedProgressDetail(line)});
    };
}

std::function<void(qsizetype)> GitWorkspaceViewModel::stagingCounter(const QString &verb, qsizetype total)
{
    return [post = runningOperationPoster(), verb, total](qsizetype done) {
        // Grouped digits whatever the locale: "1,200 / 3,000".
        const QLocale digits(QLocale::English, QLocale::UnitedStates);
        const QString text = verb + u' ' + digits.toString(done) + QStringLiteral(" / ") + digits.toString(total);
        post([text](RunningOperation &running) { running.stagingProgress = text; });
    };
}

std::optional<QString> GitWorkspaceViewModel::normalizedProgressDetail(const QString &line)
{
    QString text = line.trimmed();
    if (text.startsWith(QLatin1String("remote:"))) {
        text = text.mid(7);
        // Spaces only: a new line inside stays.
        qsizetype start = 0, end = text.size();
        while (start < end && text.at(start) == u' ')
            ++start;
        while (end > start && text.at(end - 1) == u' ')
            --end;
        text = text.mid(start, end - start);
    }
    if (text.isEmpty())
        return std::nullopt;
    return WorkspaceOperationProgress::limitedDetail(text);
}
