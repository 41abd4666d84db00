/*
 * Records each load and markRead call with a started QPromise of its own and hands back that
 * promise's future. The caller under test therefore waits until the test calls finishLoad or
 * finishMark with that call's index. Indices count calls from 0 in the order they came, one list
 * per kind. The lists are mutable because the overridden methods are const. No result ever arrives
 * unless the test delivers it.
 */
#pragma once

#include "Platform/UserDefaults.h"
#include "Services/TodoInbox/TodoInboxService.h"
#include "Utilities/HostingPreferenceStore.h"

#include <QPromise>

#include <exception>
#include <memory>

// A service whose loads and mark-read calls wait for the test to end them.
class ScriptedTodoInboxService : public TodoInboxService
{
public:
    explicit ScriptedTodoInboxService(UserDefaults &defaults)
        : TodoInboxService({.preferences = HostingPreferenceStore(defaults)})
    {
    }

    struct Load
    {
        QList<Repository> repositories;
        // Kept so a test can check whether the caller cancelled this load; load itself never looks
        // at it.
        Async::CancellationToken cancellation;
        // QPromise cannot be copied, so each record holds it through a shared_ptr that keeps it
        // alive after its future has been returned.
        std::shared_ptr<QPromise<TodoInboxSnapshot>> promise;
    };
    struct Mark
    {
        TodoInboxAction action;
        std::shared_ptr<QPromise<void>> promise;
    };

    QFuture<TodoInboxSnapshot> load(const QList<Repository> &repositories,
                                    const Async::CancellationToken &cancellation) const override
    {
        auto promise = std::make_shared<QPromise<TodoInboxSnapshot>>();
        // Started so the returned future reports running until the test finishes it.
        promise->start();
        loads.append({repositories, cancellation, promise});
        return promise->future();
    }

    QFuture<void> markRead(const TodoInboxAction &action, const QList<Repository> &,
                           const Async::CancellationToken &) const override
    {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        marks.append({action, promise});
        return promise->future();
    }

    void finishLoad(qsizetype index, const TodoInboxSnapshot &snapshot) const
    {
        const auto &promise = loads.at(index).promise;
        // Adds exactly one snapshot before finishing, so whoever reads the future's result gets
        // this snapshot.
        promise->addResult(snapshot);
        promise->finish();
    }

    void finishMark(qsizetype index, std::exception_ptr error = {}) const
    {
        const auto &promise = marks.at(index).promise;
        // A null error ends the mark normally. A set one is stored in the future, which rethrows
        // it to whoever waits on the result.
        if (error)
            promise->setException(error);
        promise->finish();
    }

    mutable QList<Load> loads;
    mutable QList<Mark> marks;
};
