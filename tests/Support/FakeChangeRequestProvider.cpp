/*
 * A test double for the change-request provider. Every provider method records a Call and blocks
 * its calling thread in wait() until the test settles that call by its arrival index with answer()
 * or fail(), unless a reply registered with answerAtOnce() for that method name returns at once.
 * All calls, answered or not, stay in m_pending in arrival order, guarded by m_mutex, and
 * m_answered wakes the blocked threads. The destructor fails whatever is still waiting, so no
 * worker thread stays blocked on a fake that is gone.
 */
#include "Support/FakeChangeRequestProvider.h"

#include "Platform/AppError.h"

#include <QMutexLocker>

#include <gtest/gtest.h>

FakeChangeRequestProvider::~FakeChangeRequestProvider()
{
    cancelWaiting();
}

void FakeChangeRequestProvider::cancelWaiting()
{
    // Only unanswered calls become CancellationError; settled ones keep their value. wakeAll wakes
    // every waiter, and each rechecks its own flag.
    QMutexLocker lock(&m_mutex);
    for (const std::shared_ptr<Pending> &pending : m_pending)
        if (!pending->answered) {
            pending->error = std::make_exception_ptr(CancellationError());
            pending->answered = true;
        }
    m_answered.wakeAll();
}

// Every call ever made, in arrival order, including answered ones and those replied to at once.
// The index here is the one answer() and fail() take.
QList<FakeChangeRequestProvider::Call> FakeChangeRequestProvider::calls() const
{
    QMutexLocker lock(&m_mutex);
    QList<Call> calls;
    for (const std::shared_ptr<Pending> &pending : m_pending)
        calls.append(pending->call);
    return calls;
}

int FakeChangeRequestProvider::callCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_pending.size());
}

// Calls answered at once are flagged answered before their reply runs, so they never count here.
int FakeChangeRequestProvider::waitingCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(std::count_if(m_pending.cbegin(), m_pending.cend(),
                             [](const std::shared_ptr<Pending> &pending) { return !pending->answered; }));
}

// calls() locks on its own and QMutex is not recursive, so no lock is held here.
QList<FakeChangeRequestProvider::Call> FakeChangeRequestProvider::callsTo(const QString &requirement) const
{
    QList<Call> matching;
    for (const Call &call : calls())
        if (call.requirement == requirement)
            matching.append(call);
    return matching;
}

void FakeChangeRequestProvider::settle(int index, std::any value, std::exception_ptr error)
{
    QMutexLocker lock(&m_mutex);
    // An out-of-range index records a test failure and changes nothing. Settling a call whose
    // thread has already returned has no effect on that thread.
    if (index < 0 || index >= m_pending.size()) {
        ADD_FAILURE() << "no call " << index << " to answer";
        return;
    }
    Pending &pending = *m_pending.at(index);
    pending.value = std::move(value);
    pending.error = std::move(error);
    pending.answered = true;
    m_answered.wakeAll();
}

void FakeChangeRequestProvider::answer(int index, std::any value)
{
    // A null error makes wait() return the value.
    settle(index, std::move(value), nullptr);
}

void FakeChangeRequestProvider::fail(int index, std::exception_ptr error)
{
    // An empty value is passed, and wait() rethrows the error instead.
    settle(index, {}, std::move(error));
}

void FakeChangeRequestProvider::answerAtOnce(const QString &requirement, std::function<std::any(const Call &)> reply)
{
    QMutexLocker lock(&m_mutex);
    // Applies only to calls made after it; calls already waiting stay blocked.
    m_atOnce.insert(requirement, std::move(reply));
}

std::any FakeChangeRequestProvider::wait(Call call)
{
    // Recorded before the reply lookup, so calls answered at once still appear in calls() and take
    // an index.
    auto pending = std::make_shared<Pending>();
    pending->call = call;
    QMutexLocker lock(&m_mutex);
    m_pending.append(pending);
    if (const auto reply = m_atOnce.constFind(call.requirement); reply != m_atOnce.constEnd()) {
        pending->answered = true;
        // The reply is copied and the lock dropped before running it, so the reply may call back
        // into the fake without deadlocking.
        const auto answerAtOnce = *reply;
        lock.unlock();
        return answerAtOnce(call); // may throw, as the real call would
    }
    // Loops because wakeAll wakes every waiter, not only this one; QWaitCondition::wait releases
    // m_mutex while asleep.
    while (!pending->answered)
        m_answered.wait(&m_mutex);
    if (pending->error)
        std::rethrow_exception(pending->error);
    // Callers any_cast this to their return type, so a value of another type throws
    // std::bad_any_cast.
    return pending->value;
}

QList<ChangeRequest> FakeChangeRequestProvider::listChangeRequests(const RemoteRepositoryIdentity &identity,
                                                                   const QString &repositoryFolder,
                                                                   const ChangeRequestQuery &query,
                                                                   const Async::CancellationToken &cancellation)
{
    // Call's fields in order: method name, number, text, query, create input, identity, folder,
    // token. The token is only recorded; wait() never checks it.
    Call call{QStringLiteral("listChangeRequests"), 0, {}, query, {}, identity, repositoryFolder, cancellation};
    return std::any_cast<QList<ChangeRequest>>(wait(call));
}

ChangeRequest FakeChangeRequestProvider::changeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                                       const QString &repositoryFolder,
                                                       const Async::CancellationToken &cancellation)
{
    Call call{QStringLiteral("changeRequest"), number, {}, {}, {}, identity, repositoryFolder, cancellation};
    return std::any_cast<ChangeRequest>(wait(call));
}

ChangeRequest FakeChangeRequestProvider::createChangeRequest(const RemoteRepositoryIdentity &identity,
                                                             const QString &repositoryFolder,
                                                             const CreateChangeRequestInput &input,
                                                             const Async::CancellationToken &cancellation)
{
    Call call{QStringLiteral("createChangeRequest"), 0, {}, {}, input, identity, repositoryFolder, cancellation};
    return std::any_cast<ChangeRequest>(wait(call));
}

void FakeChangeRequestProvider::approveChangeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                                     const QString &repositoryFolder,
                                                     const Async::CancellationToken &cancellation)
{
    // The void methods ignore the value, so answer() may pass anything, even an empty std::any.
    wait({QStringLiteral("approveChangeRequest"), number, {}, {}, {}, identity, repositoryFolder, cancellation});
}

void FakeChangeRequestProvider::requestChanges(qint64 number, const QString &body,
                                               const RemoteRepositoryIdentity &identity,
                                               const QString &repositoryFolder,
                                               const Async::CancellationToken &cancellation)
{
    wait({QStringLiteral("requestChanges"), number, body, {}, {}, identity, repositoryFolder, cancellation});
}

void FakeChangeRequestProvider::mergeChangeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                                   const QString &repositoryFolder,
                                                   const Async::CancellationToken &cancellation)
{
    wait({QStringLiteral("mergeChangeRequest"), number, {}, {}, {}, identity, repositoryFolder, cancellation});
}

QString FakeChangeRequestProvider::changeRequestDiff(qint64 number, const RemoteRepositoryIdentity &identity,
                                                     const QString &repositoryFolder,
                                                     const Async::CancellationToken &cancellation)
{
    Call call{QStringLiteral("changeRequestDiff"), number, {}, {}, {}, identity, repositoryFolder, cancellation};
    return std::any_cast<QString>(wait(call));
}

QString FakeChangeRequestProvider::renderMarkdown(const QString &markdown, const RemoteRepositoryIdentity &identity,
                                                  const QString &repositoryFolder,
                                                  const Async::CancellationToken &cancellation)
{
    Call call{QStringLiteral("renderMarkdown"), 0, markdown, {}, {}, identity, repositoryFolder, cancellation};
    return std::any_cast<QString>(wait(call));
}

void FakeChangeRequestProvider::addChangeRequestComment(qint64 number, const QString &body,
                                                        const RemoteRepositoryIdentity &identity,
                                                        const QString &repositoryFolder,
                                                        const Async::CancellationToken &cancellation)
{
    wait({QStringLiteral("addChangeRequestComment"), number, body, {}, {}, identity, repositoryFolder, cancellation});
}
