#pragma once

#include "Services/Hosting/HostingProvider.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <any>
#include <exception>
#include <functional>
#include <memory>

// A ChangeRequestProviding whose calls wait, each on its pool thread, until the test answers
// them: results come back in whatever order the test chooses. Every call is recorded with its
// arguments. A requirement can be told to answer at once instead (`answerAtOnce`). A test
// ends with cancelWaiting(): the calls still waiting hold the fake and a pool thread each.
class FakeChangeRequestProvider : public ChangeRequestProviding
{
public:
    struct Call
    {
        QString requirement; // "listChangeRequests", "changeRequest", "renderMarkdown", …
        qint64 number = 0;
        QString text; // the review, comment or Markdown text
        ChangeRequestQuery query;
        CreateChangeRequestInput input;
        RemoteRepositoryIdentity identity;
        QString folder;
        Async::CancellationToken cancellation;
    };

    ~FakeChangeRequestProvider() override;

    QList<Call> calls() const;
    int callCount() const;
    int waitingCount() const;
    // The calls of one requirement, oldest first.
    QList<Call> callsTo(const QString &requirement) const;

    // Answers the waiting call `index` (of all calls) with a value of the requirement's
    // type (std::any() for the void ones) or with an error.
    void answer(int index, std::any value);
    void fail(int index, std::exception_ptr error);
    template<typename E> void fail(int index, const E &error) { fail(index, std::make_exception_ptr(error)); }
    // From now on, calls to `requirement` answer at once with what `reply` returns or throws.
    void answerAtOnce(const QString &requirement, std::function<std::any(const Call &call)> reply);
    // Answers every waiting call with a cancellation.
    void cancelWaiting();

    QList<ChangeRequest> listChangeRequests(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                            const ChangeRequestQuery &query,
                                            const Async::CancellationToken &cancellation = {}) override;
    ChangeRequest changeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                const QString &repositoryFolder,
                                const Async::CancellationToken &cancellation = {}) override;
    ChangeRequest createChangeRequest(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                      const CreateChangeRequestInput &input,
                                      const Async::CancellationToken &cancellation = {}) override;
    void approveChangeRequest(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                              const Async::CancellationToken &cancellation = {}) override;
    void requestChanges(qint64 number, const QString &body, const RemoteRepositoryIdentity &identity,
                        const QString &repositoryFolder, const Async::CancellationToken &cancellation = {}) override;
    void mergeChangeRequest(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                            const Async::CancellationToken &cancellation = {}) override;
    QString changeRequestDiff(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                              const Async::CancellationToken &cancellation = {}) override;
    QString renderMarkdown(const QString &markdown, const RemoteRepositoryIdentity &identity,
                           const QString &repositoryFolder, const Async::CancellationToken &cancellation = {}) override;
    void addChangeRequestComment(qint64 number, const QString &body, const RemoteRepositoryIdentity &identity,
                                 const QString &repositoryFolder,
                                 const Async::CancellationToken &cancellation = {}) override;

private:
    struct Pending
    {
        Call call;
        bool answered = false;
        std::any value;
        std::exception_ptr error;
    };

    // Records the call and waits for its answer; throws the error it was given.
    std::any wait(Call call);
    void settle(int index, std::any value, std::exception_ptr error);

    mutable QMutex m_mutex;
    QWaitCondition m_answered;
    QList<std::shared_ptr<Pending>> m_pending;
    QHash<QString, std::function<std::any(const Call &)>> m_atOnce;
};
