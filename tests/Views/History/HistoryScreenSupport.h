#pragma once

#include "Services/Git/CommitService.h"
#include "Services/Git/GitManager.h"
#include "Services/Git/HistoryStore.h"

#include <QFuture>
#include <QList>
#include <QPromise>
#include <QString>

#include <memory>

// Loads that wait until the test lets them finish, so a test can act while one runs.
// Each call is recorded; release(i) finishes call i with what the real git facade reads
// (or with `failure` when given).
template<typename T> class GatedLoads
{
public:
    struct Call
    {
        std::shared_ptr<QPromise<T>> promise;
        std::function<T()> produce;
        bool released = false;
    };

    QFuture<T> start(std::function<T()> produce)
    {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        m_calls.append({promise, std::move(produce)});
        return promise->future();
    }
    int count() const { return int(m_calls.size()); }
    // Lets every call made so far finish.
    void releaseAll()
    {
        for (int i = 0; i < count(); ++i) {
            if (!m_calls[i].released)
                release(i);
        }
    }
    void release(int index)
    {
        Call &call = m_calls[index];
        call.released = true;
        try {
            call.promise->addResult(call.produce());
        } catch (const QException &error) {
            call.promise->setException(error);
        }
        call.promise->finish();
    }
    template<typename E> void fail(int index, const E &error)
    {
        m_calls[index].released = true;
        m_calls[index].promise->setException(error);
        m_calls[index].promise->finish();
    }

private:
    QList<Call> m_calls;
};

using HistoryLoad = std::shared_ptr<const HistoryStore>;

inline HistoryLoad readHistory(const QString &path, GitHistoryScope scope)
{
    return std::make_shared<const HistoryStore>(CommitService::loadHistory(path, std::nullopt, scope));
}
