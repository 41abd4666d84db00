#pragma once

#include "Models/ChangeRequest.h"
#include "Platform/Async.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ChangeRequestProviding;
class HostingWorkspaceViewModel;
struct HostingRepositoryContext;

// Where the selected request's diff stands; it is fetched only when asked for.
struct ChangeRequestDiffLoadState
{
    enum class Kind { loaded, blocked, failed, idle, loading, empty };

    Kind kind = Kind::idle;
    // loaded: the diff as fetched; blocked: which limit it passes; failed: the failure's text.
    QString text{};

    static ChangeRequestDiffLoadState loaded(QString diff) { return {Kind::loaded, std::move(diff)}; }
    static ChangeRequestDiffLoadState blocked(QString reason) { return {Kind::blocked, std::move(reason)}; }
    static ChangeRequestDiffLoadState failed(QString message) { return {Kind::failed, std::move(message)}; }
    static ChangeRequestDiffLoadState idle() { return {Kind::idle, {}}; }
    static ChangeRequestDiffLoadState loading() { return {Kind::loading, {}}; }
    static ChangeRequestDiffLoadState empty() { return {Kind::empty, {}}; }

    bool operator==(const ChangeRequestDiffLoadState &) const = default;
};

// The review screens' state of the open repository's pull or merge requests: the filtered
// list, the selected request with its detail and its description rendered by the host, its
// diff on demand; and the review actions, which reload what they change. Every operation
// takes the window's hosting context and asks it for the repository context anew; the
// provider runs on the pool, its answers are applied here.
//
// Each purpose keeps its own generation: only the newest list load publishes, and a detail
// or diff answer (a failure and the loading flag included) is applied only for the newest
// load of that purpose, its data only while its request is still the selected one. A newer
// load stops the child of the one before; a cancellation is never shown. An action runs only
// for a request of the context's own project.
class ChangeRequestViewModel : public QObject
{
    Q_OBJECT
public:
    struct Dependencies
    {
        // The provider a context's calls go to. None: the context's own (tests put a fake).
        std::function<std::shared_ptr<ChangeRequestProviding>(const HostingRepositoryContext &context)> provider;
    };

    explicit ChangeRequestViewModel(Dependencies dependencies = {}, QObject *parent = nullptr);
    ~ChangeRequestViewModel() override;

    // ---- Published state --------------------------------------------------------------
    // Of the last list load, in the host's order; empty after a failed one.
    const QList<ChangeRequest> &requests() const { return m_requests; }
    const std::optional<ChangeRequest> &selectedRequest() const { return m_selectedRequest; }
    // The selected request's description as the host renders it.
    const std::optional<QString> &renderedBodyHTML() const { return m_renderedBodyHTML; }
    const ChangeRequestDiffLoadState &diffState() const { return m_diffState; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingDetail() const { return m_isLoadingDetail; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // None lists every state.
    const std::optional<ChangeRequestLifecycleState> &lifecycleFilter() const { return m_lifecycleFilter; }
    // None: any reviewer; "@me": those waiting for the signed-in user.
    const std::optional<QString> &reviewerFilter() const { return m_reviewerFilter; }
    const QString &searchText() const { return m_searchText; }

    // The list's selection and filters, as the list screen sets them.
    void setSelectedRequest(const std::optional<ChangeRequest> &request);
    void setLifecycleFilter(const std::optional<ChangeRequestLifecycleState> &filter);
    void setReviewerFilter(const std::optional<QString> &filter);
    void setSearchText(const QString &text);

    // ---- Operations (GUI thread; the future ends once the results are published) -------
    QFuture<void> loadRequests(HostingWorkspaceViewModel &hosting);
    // Selects the caller's copy at once, then the host's full record and its rendered description.
    QFuture<void> loadDetail(const ChangeRequest &request, HostingWorkspaceViewModel &hosting);
    // For the selected request only; refused by its counts before anything is fetched.
    QFuture<void> loadDiff(const ChangeRequest &request, HostingWorkspaceViewModel &hosting);
    void collapseDiff();
    // Publishes nothing itself: a failure fails the future. On success the list and then the
    // new request's detail are loaded before the future gives the request.
    QFuture<ChangeRequest> createChangeRequest(const CreateChangeRequestInput &input,
                                               HostingWorkspaceViewModel &hosting);
    // A failure goes to errorMessage; a success reloads the list, then the request's detail.
    QFuture<void> approve(const ChangeRequest &request, HostingWorkspaceViewModel &hosting);
    QFuture<void> requestChanges(const ChangeRequest &request, const QString &review,
                                 HostingWorkspaceViewModel &hosting);
    QFuture<void> merge(const ChangeRequest &request, HostingWorkspaceViewModel &hosting);
    // True once the host took the comment (errorMessage cleared); nothing is reloaded.
    QFuture<bool> addComment(const ChangeRequest &request, const QString &comment, HostingWorkspaceViewModel &hosting);

signals:
    void requestsChanged();
    void selectedRequestChanged();
    void renderedBodyHTMLChanged();
    void diffStateChanged();
    void isLoadingChanged();
    void isLoadingDetailChanged();
    void errorMessageChanged();
    void lifecycleFilterChanged();
    void reviewerFilterChanged();
    void searchTextChanged();

private:
    void setRequests(const QList<ChangeRequest> &requests);
    void setRenderedBodyHTML(const std::optional<QString> &html);
    void setDiffState(const ChangeRequestDiffLoadState &state);
    void setIsLoading(bool loading);
    void setIsLoadingDetail(bool loading);
    void setErrorMessage(const std::optional<QString> &message);

    bool isSelected(const RemoteEntityID &id) const;
    std::shared_ptr<ChangeRequestProviding> providerFor(const HostingRepositoryContext &context) const;
    // The context for acting on `request`: none (errorMessage set) without one, or when the
    // request is not of the context's project.
    std::optional<HostingRepositoryContext> contextFor(const ChangeRequest &request,
                                                       HostingWorkspaceViewModel &hosting);
    QFuture<void> act(
        const ChangeRequest &request, HostingWorkspaceViewModel &hosting,
        std::function<void(ChangeRequestProviding &provider, const HostingRepositoryContext &context)> call);
    QFuture<void> reloadAfter(const ChangeRequest &request, HostingWorkspaceViewModel &hosting);
    void stopDiffLoad();

    Dependencies m_dependencies;

    QList<ChangeRequest> m_requests;
    std::optional<ChangeRequest> m_selectedRequest;
    std::optional<QString> m_renderedBodyHTML;
    ChangeRequestDiffLoadState m_diffState;
    bool m_isLoading = false;
    bool m_isLoadingDetail = false;
    std::optional<QString> m_errorMessage;
    std::optional<ChangeRequestLifecycleState> m_lifecycleFilter = ChangeRequestLifecycleState::opened;
    std::optional<QString> m_reviewerFilter;
    QString m_searchText;

    Async::Generation m_listLoads;
    Async::Generation m_detailLoads;
    Async::Generation m_diffLoads;
    Async::CancellationToken m_listCancellation;
    Async::CancellationToken m_detailCancellation;
    Async::CancellationToken m_diffCancellation;
};
