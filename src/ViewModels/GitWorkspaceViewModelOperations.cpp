// The operation frame every working-copy operation runs in: one operation at a time per
// repository, its progress banner, a full refresh after success, one notice, and nothing
// published once the window shows another repository.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Platform/AppError.h"
#include "Platform/Outcome.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>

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
    runCaught([body = std::move(body), path, progress] {
        body(
            path, progress ? progress : [](const QString &) {});
    }).then(this, [this, key, session, conclude, done](const Outcome<void> &outcome) {
        const auto end = [this, key, session, done](const OperationEnding &ending) {
            if (!isOpen(key, session)) {
                finishOperation(key);
                return done(false);
            }
            if (ending.setsNotice)
                setNoticeMessage(ending.notice);
            finishOperation(key);
            done(ending.succeeded);
        };
        // The window shows another repository, or closed this one since: its screens get nothing.
        if (!isOpen(key, session)) {
            finishOperation(key);
            return done(false);
        }
        const OperationEnding ending = conclude(outcome.error);
        if (ending.refreshFirst)
            refreshThen(WorkspaceRefreshScope::full, [end, ending] { end(ending); });
        else
            end(ending);
    });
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
