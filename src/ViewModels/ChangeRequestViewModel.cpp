/*
 * Drives the change-request screen: a hosting repository's list of requests, the selected one's
 * detail and rendered description, its diff, and the review actions. The list, detail and diff
 * loads each have their own cancellation token and ticket counter; each new load cancels the
 * previous token and takes a fresh ticket, so an answer that is no longer the newest is dropped.
 * Provider calls run off the GUI thread and are published through the set methods. Actions first
 * check that the request belongs to the current repository and, on success, reload the list and
 * then the detail.
 */
#include "ViewModels/ChangeRequestViewModel.h"

#include "Models/Hosting.h"
#include "Platform/AppError.h"
#include "Platform/LatestRequest.h"
#include "Platform/Published.h"
#include "Services/Git/GitNameValidation.h"
#include "Services/Hosting/ChangeRequestDiffPolicy.h"
#include "Services/Hosting/HostingProvider.h"
#include "Utilities/StringUtils.h"
#include "ViewModels/HostingWorkspaceViewModel.h"

#include <QPointer>
#include <QPromise>

namespace {

// What the view model says when an action names a request of another project.
QString foreignRequestText()
{
    return QStringLiteral("此 PR/MR 不属于当前仓库，操作未执行");
}

// The diff as the screen gets it: blank is empty, past a limit blocked, else as fetched.
ChangeRequestDiffLoadState classifiedDiff(const QString &diff)
{
    // Order matters: blank text is empty before the policy sees it, and validateDiff answers with
    // a refusal text only when it blocks.
    if (StringUtils::isBlank(diff))
        return ChangeRequestDiffLoadState::empty();
    if (const std::optional<QString> refusal = ChangeRequestDiffPolicy::validateDiff(diff))
        return ChangeRequestDiffLoadState::blocked(*refusal);
    return ChangeRequestDiffLoadState::loaded(diff);
}

} // namespace

ChangeRequestViewModel::ChangeRequestViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
}

ChangeRequestViewModel::~ChangeRequestViewModel()
{
    // Signals every list, detail and diff load still running for this object to stop.
    m_listCancellation.cancel();
    m_detailCancellation.cancel();
    m_diffCancellation.cancel();
}

void ChangeRequestViewModel::setRequests(const QList<ChangeRequest> &requests)
{
    publish(this, m_requests, requests, &ChangeRequestViewModel::requestsChanged);
}

void ChangeRequestViewModel::setSelectedRequest(const std::optional<ChangeRequest> &request)
{
    publish(this, m_selectedRequest, request, &ChangeRequestViewModel::selectedRequestChanged);
}

void ChangeRequestViewModel::setRenderedBodyHTML(const std::optional<QString> &html)
{
    publish(this, m_renderedBodyHTML, html, &ChangeRequestViewModel::renderedBodyHTMLChanged);
}

void ChangeRequestViewModel::setDiffState(const ChangeRequestDiffLoadState &state)
{
    publish(this, m_diffState, state, &ChangeRequestViewModel::diffStateChanged);
}

void ChangeRequestViewModel::setIsLoading(bool loading)
{
    publish(this, m_isLoading, loading, &ChangeRequestViewModel::isLoadingChanged);
}

void ChangeRequestViewModel::setIsLoadingDetail(bool loading)
{
    publish(this, m_isLoadingDetail, loading, &ChangeRequestViewModel::isLoadingDetailChanged);
}

void ChangeRequestViewModel::setErrorMessage(const std::optional<QString> &message)
{
    publish(this, m_errorMessage, message, &ChangeRequestViewModel::errorMessageChanged);
}

void ChangeRequestViewModel::setLifecycleFilter(const std::optional<ChangeRequestLifecycleState> &filter)
{
    publish(this, m_lifecycleFilter, filter, &ChangeRequestViewModel::lifecycleFilterChanged);
}

void ChangeRequestViewModel::setReviewerFilter(const std::optional<QString> &filter)
{
    publish(this, m_reviewerFilter, filter, &ChangeRequestViewModel::reviewerFilterChanged);
}

void ChangeRequestViewModel::setSearchText(const QString &text)
{
    publish(this, m_searchText, text, &ChangeRequestViewModel::searchTextChanged);
}

bool ChangeRequestViewModel::isSelected(const RemoteEntityID &id) const
{
    return m_selectedRequest && m_selectedRequest->id == id;
}

std::shared_ptr<ChangeRequestProviding> ChangeRequestViewModel::providerFor(
    const HostingRepositoryContext &context) const
{
    // A provider factory in the dependencies, when given, picks the provider for each context;
    // otherwise the context's own provider is used.
    return m_dependencies.provider ? m_dependencies.provider(context) : context.provider;
}

QFuture<void> ChangeRequestViewModel::loadRequests(HostingWorkspaceViewModel &hosting)
{
    // A newer list supersedes the one still loading: its child stops, its answer is dropped.
    m_listCancellation.cancel();
    m_listCancellation = Async::CancellationToken();
    // The ticket is taken before the early return below, so even a missing context supersedes an
    // older list still loading.
    const RequestTicket ticket = RequestTicket::next(m_listLoads);
    setIsLoading(true);
    setErrorMessage(std::nullopt);
    std::optional<HostingRepositoryContext> context;
    // Without a repository context the list is emptied, the error is shown and an already finished
    // future is returned.
    try {
        context = hosting.requireContext();
    } catch (const AppError &error) {
        setRequests({});
        setErrorMessage(error.localizedDescription());
        setIsLoading(false);
        return Async::finished();
    }
    // The search text goes as typed: blanks are a search too.
    const ChangeRequestQuery query{m_lifecycleFilter, std::nullopt, m_reviewerFilter,
                                   m_searchText.isEmpty() ? std::nullopt : std::optional<QString>(m_searchText), 100};
    // The callback receives the outcome only while this ticket is still the newest list load.
    return Async::whenLatest(this, ticket,
                             HostingProviders::async(providerFor(*context), &ChangeRequestProviding::listChangeRequests,
                                                     context->identity, context->repositoryFolder(), query,
                                                     m_listCancellation),
                             [this](const Outcome<QList<ChangeRequest>> &outcome) {
                                 if (outcome.succeeded()) {
                                     setRequests(*outcome.value);
                                     // The list's fresh copy of the selection, or none; never a new selection.
                                     if (m_selectedRequest) {
                                         // A selected request missing from the fresh list, for
                                         // instance one the lifecycle filter now hides, leaves no
                                         // selection.
                                         std::optional<ChangeRequest> fresh;
                                         for (const ChangeRequest &request : m_requests)
                                             if (request.id == m_selectedRequest->id) {
                                                 fresh = request;
                                                 break;
                                             }
                                         setSelectedRequest(fresh);
                                     }
                                 } else if (!isCancellation(outcome.error)) {
                                     setRequests({});
                                     setErrorMessage(describeError(outcome.error));
                                 }
                                 // The flag clears after a success and after every failure,
                                 // cancelled ones included.
                                 setIsLoading(false);
                             });
}

QFuture<void> ChangeRequestViewModel::loadDetail(const ChangeRequest &request, HostingWorkspaceViewModel &hosting)
{
    // The detail before stops, and so does its diff.
    m_detailCancellation.cancel();
    m_detailCancellation = Async::CancellationToken();
    // Also invalidates the diff tickets, so the previous selection's diff can no longer be shown.
    stopDiffLoad();
    const RequestTicket newest = RequestTicket::next(m_detailLoads);
    const RemoteEntityID id = request.id;
    // The list's copy is selected at once, so isSelected(id) holds while this load runs; the
    // rendered body and the diff are reset until fetched.
    setSelectedRequest(request);
    setRenderedBodyHTML(std::nullopt);
    setDiffState(ChangeRequestDiffLoadState::idle());
    setIsLoadingDetail(true);
    setErrorMessage(std::nullopt);
    // contextFor has already published the reason when it returns none.
    const std::optional<HostingRepositoryContext> context = contextFor(request, hosting);
    if (!context) {
        setIsLoadingDetail(false);
        return Async::finished();
    }

    // A promise of its own, since the detail may take one or two provider calls; end() finishes it
    // on every path the outcome callback takes.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    const std::shared_ptr<ChangeRequestProviding> provider = providerFor(*context);
    // A copy, so the nested rendering call keeps this load's token even after a newer load
    // replaces m_detailCancellation.
    const Async::CancellationToken cancellation = m_detailCancellation;
    // The flag belongs to the newest detail load; what it fetched shows only while its
    // request is still selected.
    const auto end = [this, newest, done] {
        // An older load ending after a newer one started leaves the newer load's flag set.
        if (newest.isCurrent())
            setIsLoadingDetail(false);
        done->finish();
    };
    Async::whenLatest(
        this, newest,
        HostingProviders::async(provider, &ChangeRequestProviding::changeRequest, id.number, context->identity,
                                context->repositoryFolder(), cancellation),
        [this, id, provider, context = *context, cancellation, newest, end](const Outcome<ChangeRequest> &outcome) {
            // An error is shown only for the request still selected; cancellations are silent.
            if (!outcome.succeeded()) {
                if (!isCancellation(outcome.error) && isSelected(id))
                    setErrorMessage(describeError(outcome.error));
                end();
                return;
            }
            // Another request may have been picked meanwhile; its fetched copy must not replace
            // that selection.
            if (!isSelected(id)) {
                end();
                return;
            }
            setSelectedRequest(*outcome.value);
            // Only a description that is not blank is rendered; none or blanks end the load with
            // no rendered HTML.
            const QString body = StringUtils::trimmed(outcome.value->body.value_or(QString()));
            if (body.isEmpty()) {
                end();
                return;
            }
            // The rendering uses the same ticket, so a newer detail load drops its answer too; end
            // runs once this inner future ends.
            Async::whenLatest(this, newest,
                              HostingProviders::async(provider, &ChangeRequestProviding::renderMarkdown, body,
                                                      context.identity, context.repositoryFolder(), cancellation),
                              [this, id](const Outcome<QString> &rendered) {
                                  // A rendering that failed leaves the description as written.
                                  if (rendered.succeeded() && isSelected(id))
                                      setRenderedBodyHTML(*rendered.value);
                              })
                .then(this, end);
        });
    // Dropped without an answer (a newer load, the view model gone), the promise cancels the future.
    return done->future();
}

void ChangeRequestViewModel::stopDiffLoad()
{
    m_diffCancellation.cancel();
    m_diffCancellation = Async::CancellationToken();
    // Makes any diff ticket already handed out stale, so its answer is dropped even without a
    // newer load.
    m_diffLoads.invalidate();
}

QFuture<void> ChangeRequestViewModel::loadDiff(const ChangeRequest &request, HostingWorkspaceViewModel &hosting)
{
    // A diff is loaded only for the selected request; any other call changes nothing.
    if (!isSelected(request.id))
        return Async::finished();
    stopDiffLoad();
    // The sizes the request reports are checked before fetching, so an oversized diff is refused
    // without a download.
    if (const std::optional<QString> refusal = ChangeRequestDiffPolicy::sizeCheck(request)) {
        setDiffState(ChangeRequestDiffLoadState::blocked(*refusal));
        return Async::finished();
    }
    const RemoteEntityID id = request.id;
    // Joins the newest-diff ticket with a check, made when the answer arrives, that the same
    // request is still selected.
    const RequestTicket ticket =
        RequestTicket::next(m_diffLoads) & RequestTicket([this, id] { return isSelected(id); });
    setDiffState(ChangeRequestDiffLoadState::loading());
    std::optional<HostingRepositoryContext> context;
    try {
        context = hosting.requireContext();
    } catch (const AppError &error) {
        setDiffState(ChangeRequestDiffLoadState::failed(error.localizedDescription()));
        return Async::finished();
    }
    // The diff is fetched only for a request of the context's repository.
    if (!belongsToRepository(id, context->identity)) {
        setDiffState(ChangeRequestDiffLoadState::failed(foreignRequestText()));
        return Async::finished();
    }
    // Checked on the pool: a diff of 2 MiB is read line by line.
    return Async::runLatest(
        this, ticket,
        [provider = providerFor(*context), number = id.number, identity = context->identity,
         folder = context->repositoryFolder(), cancellation = m_diffCancellation] {
            return classifiedDiff(provider->changeRequestDiff(number, identity, folder, cancellation));
        },
        [this](const Outcome<ChangeRequestDiffLoadState> &outcome) {
            // A cancelled fetch returns to idle rather than showing a failure.
            if (outcome.succeeded())
                setDiffState(*outcome.value);
            else if (isCancellation(outcome.error))
                setDiffState(ChangeRequestDiffLoadState::idle());
            else
                setDiffState(ChangeRequestDiffLoadState::failed(describeError(outcome.error)));
        });
}

void ChangeRequestViewModel::collapseDiff()
{
    // A load still running shows its outcome when it ends.
    setDiffState(ChangeRequestDiffLoadState::idle());
}

std::optional<HostingRepositoryContext> ChangeRequestViewModel::contextFor(const ChangeRequest &request,
                                                                           HostingWorkspaceViewModel &hosting)
{
    // Each refusal is published as the error message, and callers then return without calling the
    // provider.
    try {
        HostingRepositoryContext context = hosting.requireContext();
        if (!belongsToRepository(request.id, context.identity)) {
            setErrorMessage(foreignRequestText());
            return std::nullopt;
        }
        return context;
    } catch (const AppError &error) {
        setErrorMessage(error.localizedDescription());
        return std::nullopt;
    }
}

// The shared path of approve, requestChanges and merge: checks the context, runs `call` on the
// pool through runCaught, and after a success reloads the list and then the detail.
QFuture<void> ChangeRequestViewModel::act(
    const ChangeRequest &request, HostingWorkspaceViewModel &hosting,
    std::function<void(ChangeRequestProviding &provider, const HostingRepositoryContext &context)> call)
{
    const std::optional<HostingRepositoryContext> context = contextFor(request, hosting);
    if (!context)
        return Async::finished();
    // The hosting view model may be gone when the call ends; the QPointer turns that into no
    // reload instead of a dangling reference.
    QPointer<HostingWorkspaceViewModel> host(&hosting);
    // The pool task holds only copies of the provider, the context and the call. unwrap makes the
    // returned future end when the reload ends.
    return runCaught([provider = providerFor(*context), context = *context, call = std::move(call)] {
               call(*provider, context);
           })
        .then(this,
              [this, request, host](const Outcome<void> &outcome) {
                  if (!outcome.succeeded()) {
                      if (!isCancellation(outcome.error))
                          setErrorMessage(describeError(outcome.error));
                      return Async::finished();
                  }
                  return host ? reloadAfter(request, *host) : Async::finished();
              })
        .unwrap();
}

QFuture<void> ChangeRequestViewModel::reloadAfter(const ChangeRequest &request, HostingWorkspaceViewModel &hosting)
{
    QPointer<HostingWorkspaceViewModel> host(&hosting);
    // The detail reloads only after the list has ended, and loadDetail then selects `request`
    // again, even when the fresh list no longer holds it.
    return loadRequests(hosting)
        .then(this, [this, request, host] { return host ? loadDetail(request, *host) : Async::finished(); })
        .unwrap();
}

QFuture<void> ChangeRequestViewModel::approve(const ChangeRequest &request, HostingWorkspaceViewModel &hosting)
{
    return act(request, hosting,
               [number = request.id.number](ChangeRequestProviding &provider, const HostingRepositoryContext &context) {
                   provider.approveChangeRequest(number, context.identity, context.repositoryFolder());
               });
}

QFuture<void> ChangeRequestViewModel::requestChanges(const ChangeRequest &request, const QString &review,
                                                     HostingWorkspaceViewModel &hosting)
{
    return act(request, hosting,
               [number = request.id.number, review](ChangeRequestProviding &provider,
                                                    const HostingRepositoryContext &context) {
                   provider.requestChanges(number, review, context.identity, context.repositoryFolder());
               });
}

QFuture<void> ChangeRequestViewModel::merge(const ChangeRequest &request, HostingWorkspaceViewModel &hosting)
{
    return act(request, hosting,
               [number = request.id.number](ChangeRequestProviding &provider, const HostingRepositoryContext &context) {
                   provider.mergeChangeRequest(number, context.identity, context.repositoryFolder());
               });
}

QFuture<bool> ChangeRequestViewModel::addComment(const ChangeRequest &request, const QString &comment,
                                                 HostingWorkspaceViewModel &hosting)
{
    const std::optional<HostingRepositoryContext> context = contextFor(request, hosting);
    if (!context)
        return QtFuture::makeReadyFuture(false);
    return runCaught([provider = providerFor(*context), context = *context, number = request.id.number, comment] {
               provider->addChangeRequestComment(number, comment, context.identity, context.repositoryFolder());
           })
        .then(this, [this](const Outcome<void> &outcome) {
            if (!outcome.succeeded()) {
                if (!isCancellation(outcome.error))
                    setErrorMessage(describeError(outcome.error));
                return false;
            }
            // A posted comment clears an earlier error; the caller learns the outcome from the
            // bool.
            setErrorMessage(std::nullopt);
            return true;
        });
}

QFuture<ChangeRequest> ChangeRequestViewModel::createChangeRequest(const CreateChangeRequestInput &input,
                                                                   HostingWorkspaceViewModel &hosting)
{
    std::optional<HostingRepositoryContext> context;
    try {
        // gh and glab would read a name starting with "-" as an option.
        GitNameValidation::refuseOptionLike(input.sourceBranch, QStringLiteral("源分支"));
        GitNameValidation::refuseOptionLike(input.targetBranch, QStringLiteral("目标分支"));
        for (const QString &reviewer : input.reviewers)
            GitNameValidation::refuseOptionLike(reviewer, QStringLiteral("评审人"));
        context = hosting.requireContext();
    } catch (const AppError &error) {
        // A refused name or a missing context reaches the caller as a failed future and is not
        // published in errorMessage.
        return QtFuture::makeExceptionalFuture<ChangeRequest>(error);
    }
    QPointer<HostingWorkspaceViewModel> host(&hosting);
    return runCaught([provider = providerFor(*context), context = *context, input] {
               return provider->createChangeRequest(context.identity, context.repositoryFolder(), input);
           })
        .then(this,
              [this, host](const Outcome<ChangeRequest> &outcome) {
                  // Failures, cancellations included, pass to the caller as the future's
                  // exception; nothing is published here.
                  if (!outcome.succeeded())
                      return QtFuture::makeExceptionalFuture<ChangeRequest>(outcome.error);
                  const ChangeRequest created = *outcome.value;
                  if (!host)
                      return QtFuture::makeReadyFuture(created);
                  // The reload's own result is discarded: the caller gets the created request once
                  // the list and its detail have reloaded, and the detail load leaves it selected.
                  return reloadAfter(created, *host).then([created] { return created; });
              })
        .unwrap();
}
