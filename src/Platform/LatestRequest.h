#pragma once

#include "Platform/Async.h"
#include "Platform/Outcome.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <functional>
#include <utility>

// "Latest request wins". A request takes a ticket when it starts; its result, back on the
// GUI thread, is handed on only while the ticket is current: its purpose's Generation has
// not moved on (a newer request of the same purpose, or invalidate()) and the checks it
// carries still hold (for a view model: the repository it was asked for is still open).
//
//   Async::runLatest(this, RequestTicket::next(m_conflictLoads) & openRepositoryTicket(),
//                    [path, repo] { return GitWorkspaceService::conflictContent(path, repo); },
//                    [this](const Outcome<GitConflictContent> &outcome) { ...publish... })
//       .then(this, [this] { ...what runs either way, such as clearing a loading flag... });
//
// Tickets are checked on the GUI thread only, by continuations that run while their
// context (the owner of the generations and of what the checks capture) exists.
class RequestTicket
{
public:
    // Always current.
    RequestTicket() = default;
    // Current while `check()` holds.
    explicit RequestTicket(std::function<bool()> check);

    // Takes a new number from `generation`: every older ticket of it is stale from now on.
    static RequestTicket next(Async::Generation &generation);
    // The number `generation` has now, without raising it: stale once something raises it.
    static RequestTicket current(const Async::Generation &generation);

    // Current while both are.
    RequestTicket operator&(const RequestTicket &other) const;
    bool isCurrent() const;

private:
    QList<std::function<bool()>> m_checks;
};

namespace Async {

// Runs `work` on the process pool, catching what it throws, and hands the Outcome to
// `apply` on `context`'s thread while `ticket` is current. The future finishes once
// `apply` ran or the result was dropped; it is cancelled when `context` went away first.
template<typename Work, typename Apply>
QFuture<void> runLatest(QObject *context, RequestTicket ticket, Work &&work, Apply &&apply)
{
    using R = OutcomeDetail::ResultOf<Work>;
    return runCaught(std::forward<Work>(work))
        .then(context,
              [ticket = std::move(ticket), apply = std::forward<Apply>(apply)](const Outcome<R> &outcome) mutable {
                  if (ticket.isCurrent())
                      apply(outcome);
              });
}

// The same for a future started elsewhere (a facade's QFuture): its value or failure is
// handed to `apply` while `ticket` is current.
template<typename T, typename Apply>
QFuture<void> whenLatest(QObject *context, RequestTicket ticket, QFuture<T> future, Apply &&apply)
{
    return future.then(context,
                       [ticket = std::move(ticket), apply = std::forward<Apply>(apply)](QFuture<T> finished) mutable {
                           const Outcome<T> outcome = outcomeOf(finished);
                           if (ticket.isCurrent())
                               apply(outcome);
                       });
}

} // namespace Async
