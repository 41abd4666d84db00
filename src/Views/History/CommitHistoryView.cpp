/*
 * The history screen: a stack of loading, error, empty and history pages, where the history page
 * splits a commit table above a commit panel. reload() reads the window repository's history, lays
 * out its graph in the process pool and publishes only a result that is still the latest and for
 * the same repository; with nothing shown, a first page can appear earlier. At most one load runs:
 * requests made meanwhile fold into one follow-up reload scheduled by finishLoad. Workspace
 * signals trigger reloads or update whether operations are allowed, and table requests to merge,
 * rebase or cherry-pick pass a confirmation box before the workspace runs them.
 */
#include "Views/History/CommitHistoryView.h"

#include "Platform/AppError.h"
#include "Platform/LatestRequest.h"
#include "Platform/UserDefaults.h"
#include "Platform/Gui/SymbolIcon.h"
#include "Services/Git/GitError.h"
#include "Services/Git/GitGraphLayoutEngine.h"
#include "Services/Git/GitManager.h"
#include "Services/Git/GitWorkspaceParsers.h"
#include "Services/Git/HistoryStore.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/AlertBox.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/LoadingView.h"
#include "Views/Common/ScreenHeaderBar.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/History/CommitPanel.h"
#include "Views/History/GitHistoryTable.h"
#include "Views/History/HistoryScopePicker.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPromise>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <utility>

namespace {

// Heights in pixels: the table's and panel's wanted minimums and the panel's starting height;
// fitSplit shrinks both minimums in proportion when the split is shorter than 590.
constexpr int tableMinimumHeight = 330;
constexpr int panelMinimumHeight = 260;
constexpr int panelIdealHeight = 340;

// Without a stored short hash, the first 8 characters of the full hash stand in.
QString shortHashOf(const Commit &commit)
{
    return commit.shortHash.isEmpty() ? commit.hash.left(8) : commit.shortHash;
}

} // namespace

CommitHistoryView::CommitHistoryView(GitWorkspaceViewModel *workspace, QWidget *parent)
    : CommitHistoryView(workspace, Dependencies{}, parent)
{
}

CommitHistoryView::CommitHistoryView(GitWorkspaceViewModel *workspace, Dependencies dependencies, QWidget *parent)
    : ScreenPage(parent)
    , m_workspace(workspace)
    , m_dependencies(std::move(dependencies))
{
    setObjectName(QStringLiteral("commitHistoryView"));
    // The default loader reads through the shared git facade for the given path and scope, passing
    // the first-page callback on.
    if (!m_dependencies.loadHistory) {
        m_dependencies.loadHistory = [](const QString &path, GitHistoryScope scope,
                                        CommitService::FirstPage firstPage) {
            return GitManager::shared().loadHistory(std::nullopt, scope, path, std::move(firstPage));
        };
    }
    if (!m_dependencies.changes)
        m_dependencies.changes = CommitChangesSplitView::gitManagerLoaders();
    UserDefaults &defaults = m_dependencies.defaults ? *m_dependencies.defaults : UserDefaults::standard();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages);

    // The four pages are created here and added to m_pages below; contentState() maps the current
    // one back to a state.
    m_loadingPage = new LoadingView(QStringLiteral("正在构建 Git 拓扑..."), m_pages);

    m_errorPage = new QWidget(m_pages);
    auto *errorColumn = new QVBoxLayout(m_errorPage);
    errorColumn->setContentsMargins(24, 24, 24, 24);
    errorColumn->setSpacing(12);
    errorColumn->addStretch(1);
    auto *errorTitle = new QLabel(QStringLiteral("无法读取提交历史"));
    errorTitle->setFont(Fonts::ui(15, QFont::DemiBold));
    QWidget *errorLabel =
        symbolText(QStringLiteral("exclamationmark.triangle"), errorTitle, ViewPalette::text, 15, 6, m_errorPage);
    errorColumn->addWidget(errorLabel, 0, Qt::AlignHCenter);
    m_errorText = new QLabel(m_errorPage);
    m_errorText->setObjectName(QStringLiteral("historyErrorText"));
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignHCenter);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewPalette::makeSecondary(m_errorText);
    errorColumn->addWidget(m_errorText);
    auto *retry = new AccentButton(QStringLiteral("重试"), 5, 14, m_errorPage);
    retry->setObjectName(QStringLiteral("historyRetryButton"));
    // A retry is a plain reload with no completion callback.
    connect(retry, &QPushButton::clicked, this, [this] { reload(); });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);

    m_empty = new EmptyStateView(QStringLiteral("没有提交记录"), QStringLiteral("当前仓库还没有可展示的提交"),
                                 QStringLiteral("point.3.connected.trianglepath.dotted"), m_pages);

    m_historyPage = new QWidget(m_pages);
    auto *historyColumn = new QVBoxLayout(m_historyPage);
    historyColumn->setContentsMargins(0, 0, 0, 0);
    m_split = new QSplitter(Qt::Vertical, m_historyPage);
    // Neither pane can be collapsed to zero, which fitSplit's reading of the panel's size relies
    // on.
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);
    m_table = new GitHistoryTable(defaults, m_split);
    m_commitPanel = new CommitPanel(*m_dependencies.changes, m_split);
    // The window may be shorter than both minimums together; fitSplit() keeps them while it can.
    m_table->setMinimumHeight(120);
    // The window gives the screen the keys through it: Up and Down move through the commits.
    setFocusProxy(m_table);
    m_commitPanel->setMinimumHeight(120);
    m_split->addWidget(m_table);
    m_split->addWidget(m_commitPanel);
    // When the window grows, the extra height goes to the table and the panel keeps its own.
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 0);
    historyColumn->addWidget(m_split);
    // The spinner sits outside any layout; placeReloadIndicator puts it in the page's top-right
    // corner on every resize.
    m_reloadIndicator = new Spinner(12, m_historyPage);
    m_reloadIndicator->setObjectName(QStringLiteral("historyReloadIndicator"));
    m_reloadIndicator->hide();
    // Resizes of the page move the spinner; resizes of the split refit the pane sizes (see
    // eventFilter).
    m_historyPage->installEventFilter(this);
    m_split->installEventFilter(this);
    // After a drag, fitSplit pulls the sizes back within the minimums.
    connect(m_split, &QSplitter::splitterMoved, this, [this] { fitSplit(); });

    m_pages->addWidget(m_loadingPage);
    m_pages->addWidget(m_errorPage);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_historyPage);
    // A starting page only; updateContentState below picks the real one.
    m_pages->setCurrentWidget(m_empty);

    // Created without a parent: the action takes it as its default widget, and the destructor
    // deletes the action.
    m_scopePicker = new HistoryScopePicker;
    m_scopeAction = new QWidgetAction(this);
    m_scopeAction->setText(QStringLiteral("历史范围"));
    m_scopeAction->setDefaultWidget(m_scopePicker);
    connect(m_scopePicker, &HistoryScopePicker::scopeChanged, this, &CommitHistoryView::setScope);
    m_refreshAction = new QAction(SymbolIcon::icon(QStringLiteral("arrow.clockwise")), QStringLiteral("刷新"), this);
    m_refreshAction->setToolTip(QStringLiteral("重新读取仓库历史"));
    // The workspace refresh and the history reload start together; the reload does not wait for
    // the refresh.
    connect(m_refreshAction, &QAction::triggered, this, [this] {
        // The references the sidebar and the other screens show are read again with the history.
        if (m_workspace)
            m_workspace->refresh(WorkspaceRefreshScope::full);
        reload();
    });

    // Selections made in the table are applied without being written back to it.
    connect(m_table, &GitHistoryTable::selectedHashChanged, this,
            [this](const std::optional<QString> &hash) { applySelectedHash(hash, false); });
    connect(m_table, &GitHistoryTable::operationRequested, this, &CommitHistoryView::requestOperation);
    connect(m_table, &GitHistoryTable::checkoutRequested, this, &CommitHistoryView::checkoutReferences);
    connect(m_table, &GitHistoryTable::pullToRefreshRequested, this, &CommitHistoryView::pullToRefresh);

    if (m_workspace) {
        // Records the HEAD and branch already known, so the first snapshotChanged can be compared
        // against them.
        noteSnapshot();
        connect(m_workspace, &GitWorkspaceViewModel::snapshotChanged, this,
                &CommitHistoryView::workspaceSnapshotChanged);
        connect(m_workspace, &GitWorkspaceViewModel::referenceRevisionChanged, this, [this] { reload(); });
        connect(m_workspace, &GitWorkspaceViewModel::repositoryPathChanged, this, [this] {
            // The next snapshot is the other repository's first.
            m_seenHead.reset();
            m_seenBranch.clear();
            // Clearing m_seenHead makes the next snapshot count as the first; if a load is
            // running, reload() only sets the follow-up flag.
            m_compareAfterLoad = false;
            updateRunningState();
            reload();
        });
        connect(m_workspace, &GitWorkspaceViewModel::isRunningOperationChanged, this,
                &CommitHistoryView::updateRunningState);
    }
    // No history is read here; the first load starts on the first show.
    updateRunningState();
    updateContentState();
}

CommitHistoryView::~CommitHistoryView()
{
    // The picker lives in the window's toolbar while the screen is shown; it goes with the action.
    delete m_scopeAction;
}

QString CommitHistoryView::subtitle() const
{
    // Until a history has been read there is no count to claim (a first load, or its failure).
    if (!m_content.store || m_showsFirstPage)
        return ::title(m_scope);
    // With 120 commits, the scope's title is followed by " · 120" and the count suffix, plus the
    // note about earlier commits when the store is truncated.
    QString text =
        ::title(m_scope) + QStringLiteral(" · ") + QString::number(commitCount()) + QStringLiteral(" 个提交");
    if (m_content.store && m_content.store->isTruncated())
        text += QStringLiteral("，还有更早的提交");
    return text;
}

void CommitHistoryView::setSearchText(const QString &text)
{
    // The text is kept here and forwarded to the table, which does the filtering.
    m_searchText = text;
    m_table->setSearchText(text);
}

QList<QAction *> CommitHistoryView::toolbarActions()
{
    return {m_scopeAction, m_refreshAction};
}

// A selection from outside is also written into the table.
void CommitHistoryView::setSelectedHash(const std::optional<QString> &hash)
{
    applySelectedHash(hash, true);
}

void CommitHistoryView::setScope(GitHistoryScope scope)
{
    // The picker is updated even when the scope is unchanged; only a new scope triggers a header
    // change and a reload.
    m_scopePicker->setScope(scope);
    if (scope == m_scope)
        return;
    m_scope = scope;
    emit headerChanged();
    reload();
}

CommitHistoryView::ContentState CommitHistoryView::contentState() const
{
    // Follows whatever page updateContentState last chose.
    if (m_pages->currentWidget() == m_loadingPage)
        return ContentState::loading;
    if (m_pages->currentWidget() == m_errorPage)
        return ContentState::error;
    if (m_pages->currentWidget() == m_empty)
        return ContentState::empty;
    return ContentState::history;
}

QString CommitHistoryView::currentRepositoryPath() const
{
    // An empty string when there is no workspace or it has no repository; reload treats that as no
    // repository open.
    return m_workspace && m_workspace->repositoryPath() ? *m_workspace->repositoryPath() : QString();
}

void CommitHistoryView::reload(std::function<void()> done)
{
    // While a load runs, the request is only noted and `done` is called at once, so that caller's
    // callback runs before the follow-up load, not after it.
    if (m_isLoading) {
        m_reloadRequestedWhileLoading = true;
        if (done)
            done();
        return;
    }
    m_isLoading = true;
    // The old error is cleared first, so with no commits the loading page replaces the error page.
    m_errorMessage.reset();
    updateContentState();

    // Read for the window's own repository; without one, no git runs at all.
    const QString path = currentRepositoryPath();
    // The generation guards only the first-page continuation; the full result goes through
    // Async::whenLatest below.
    const quint64 generation = ++m_loadGeneration;
    // With nothing shown yet, a long history's first rows are shown while git writes the
    // rest; a reload keeps the rows it has until the new ones are all there.
    CommitService::FirstPage firstPage;
    if (commitCount() == 0) {
        // The promise is shared between the loader's ready callback and a continuation on this
        // view; the continuation drops a page from an older load, a finished load or another
        // repository.
        auto page = std::make_shared<QPromise<GitHistoryTableContent>>();
        page->start();
        page->future().then(this, [this, generation, path](const GitHistoryTableContent &content) {
            if (generation == m_loadGeneration && m_isLoading && path == currentRepositoryPath())
                showFirstPage(content);
        });
        // Builds the graph layout and table content wherever the loader calls it, then finishes
        // the promise that carries them.
        firstPage.ready = [page](std::shared_ptr<const HistoryStore> store) {
            auto layout = std::make_shared<const GitGraphLayout>(GitGraphLayoutEngine::layout(store));
            page->addResult(GitHistoryTableContent::prepare(std::move(store), std::move(layout)));
            page->finish();
        };
    }
    // With no repository, a failed future with the no-repository error takes the same failure path
    // as a git error, and no git runs.
    QFuture<std::shared_ptr<const HistoryStore>> loading = path.isEmpty()
        ? QtFuture::makeExceptionalFuture<std::shared_ptr<const HistoryStore>>(GitError::noRepositoryOpen())
        : m_dependencies.loadHistory(path, m_scope, std::move(firstPage));
    // When the repository opens at the history, the rest of its snapshot waits for this read.
    m_openingHold = m_workspace ? m_workspace->holdOpeningSnapshot() : nullptr;
    // Layout and table preparation run in the process pool, off the UI thread; a failure of the
    // read skips this step and reaches the outcome as its error.
    QFuture<GitHistoryTableContent> prepared =
        loading.then(Async::processPool(), [](std::shared_ptr<const HistoryStore> store) {
            auto layout = std::make_shared<const GitGraphLayout>(GitGraphLayoutEngine::layout(store));
            return GitHistoryTableContent::prepare(std::move(store), std::move(layout));
        });
    // On failure the rows already shown stay; a cancellation leaves no message, and
    // updateContentState shows the error page only when there are no commits.
    Async::whenLatest(this, RequestTicket(), prepared, [this, path](const Outcome<GitHistoryTableContent> &outcome) {
        if (path != currentRepositoryPath()) {
            // The window opened another repository meanwhile: load that one.
            m_reloadRequestedWhileLoading = true;
            return;
        }
        if (!outcome.succeeded()) {
            if (!isCancellation(outcome.error))
                m_errorMessage = describeError(outcome.error);
            // A first page alone would pass for the whole history.
            if (m_showsFirstPage) {
                m_showsFirstPage = false;
                m_content = {};
                m_table->setContent(m_content);
                updateCommitPanel();
                emit headerChanged();
            }
            return;
        }
        publish(*outcome.value);
    }).then(this, [this, path, done = std::move(done)] {
        finishLoad(path);
        if (done)
            done();
    });
}

void CommitHistoryView::showFirstPage(const GitHistoryTableContent &content)
{
    // While m_showsFirstPage is set, subtitle() leaves out the count and a failed load discards
    // these rows.
    m_content = content;
    m_showsFirstPage = true;
    // The rows are there: the rest of the opening's snapshot (the sidebar's lists) need not
    // wait for the whole history.
    m_openingHold.reset();
    m_table->setContent(content);
    m_table->setCurrentCommitHash(content.currentCommitHash);
    // Only a choice the whole history would make too: a commit chosen before that is not on
    // this page stays chosen for when the rest arrives.
    if (m_selectedHash) {
        if (content.store->indexOf(*m_selectedHash)) {
            m_table->setSelectedHash(m_selectedHash);
            updateCommitPanel();
        }
    } else if (content.currentCommitHash && content.store->indexOf(*content.currentCommitHash)) {
        applySelectedHash(content.currentCommitHash, true);
    }
    updateContentState();
    emit headerChanged();
}

// The selection keeps the previous commit while it is still in the history, else takes HEAD, else
// the first row, else none for an empty history: a selected commit dropped by a rebase gives way
// to HEAD.
void CommitHistoryView::publish(const GitHistoryTableContent &content)
{
    m_showsFirstPage = false;
    m_content = content;
    m_table->setContent(content);
    m_table->setCurrentCommitHash(content.currentCommitHash);
    std::optional<QString> selection;
    if (m_selectedHash && content.store->indexOf(*m_selectedHash))
        selection = m_selectedHash;
    else if (content.currentCommitHash)
        selection = content.currentCommitHash;
    else if (content.rowCount() > 0)
        selection = content.store->hash(0);
    // applySelectedHash returns early on an unchanged hash, so the panel is refreshed here
    // explicitly.
    if (selection == m_selectedHash) {
        // Same hash, new content: the commit panel reads the row again.
        m_table->setSelectedHash(selection);
        updateCommitPanel();
    } else {
        applySelectedHash(selection, true);
    }
    emit headerChanged();
}

// The loading flag and the opening hold are cleared before loadFinished is emitted.
void CommitHistoryView::finishLoad(const QString &)
{
    m_isLoading = false;
    m_openingHold.reset();
    updateContentState();
    emit loadFinished();
    // A first snapshot that arrived during the load asks for another read only if the load
    // succeeded and the history does not show that snapshot's HEAD and branch.
    if (std::exchange(m_compareAfterLoad, false) && !m_errorMessage && !showsSeenHead())
        m_reloadRequestedWhileLoading = true;
    if (m_reloadRequestedWhileLoading) {
        m_reloadRequestedWhileLoading = false;
        // The follow-up starts from the event loop, not from inside the finishing continuation.
        QTimer::singleShot(0, this, [this] { reload(); });
    }
}

void CommitHistoryView::applySelectedHash(const std::optional<QString> &hash, bool toTable)
{
    // The table is written even for an unchanged hash, so it can be brought back in line; the
    // panel and the signal follow only a change.
    if (toTable)
        m_table->setSelectedHash(hash);
    if (hash == m_selectedHash)
        return;
    m_selectedHash = hash;
    updateCommitPanel();
    emit selectedHashChanged(m_selectedHash);
}

void CommitHistoryView::updateCommitPanel()
{
    std::optional<Commit> commit;
    // A hash missing from the store, or no store at all, gives the panel no commit, which clears
    // it.
    if (m_selectedHash && m_content.store) {
        if (const auto row = m_content.store->indexOf(*m_selectedHash))
            commit = m_content.store->commit(*row);
    }
    m_commitPanel->setCommit(commit, currentRepositoryPath());
}

void CommitHistoryView::updateContentState()
{
    const bool hasCommits = commitCount() > 0;
    // Order of pages: loading, then error, then empty when there are no commits; with commits the
    // rows always stay and a load shows only the small spinner.
    if (m_isLoading && !hasCommits)
        m_pages->setCurrentWidget(m_loadingPage);
    else if (m_errorMessage && !hasCommits) {
        m_errorText->setText(*m_errorMessage);
        m_pages->setCurrentWidget(m_errorPage);
    } else if (!hasCommits)
        m_pages->setCurrentWidget(m_empty);
    else
        m_pages->setCurrentWidget(m_historyPage);
    m_reloadIndicator->setVisible(m_isLoading && hasCommits);
    placeReloadIndicator();
}

void CommitHistoryView::updateRunningState()
{
    // Table operations are blocked without a workspace, while one runs, or without a repository.
    const bool blocked = !m_workspace || m_workspace->isRunningOperation() || !m_workspace->repositoryPath();
    m_table->setRunningOperation(blocked);
}

void CommitHistoryView::placeReloadIndicator()
{
    // Inset 8 pixels from the page's top and right edges.
    m_reloadIndicator->move(m_historyPage->width() - m_reloadIndicator->width() - 8, 8);
    m_reloadIndicator->raise();
}

void CommitHistoryView::fitSplit()
{
    const int total = m_split->height() - m_split->handleWidth();
    // Nothing to fit before the splitter has a height.
    if (total <= 0)
        return;
    // The table keeps 330 and the commit panel 260 while the height allows both; below that
    // they share it in the same proportion.
    const int tableMinimum =
        std::min(tableMinimumHeight, total * tableMinimumHeight / (tableMinimumHeight + panelMinimumHeight));
    const int panelMinimum = std::min(panelMinimumHeight, total - tableMinimum);
    const QList<int> sizes = m_split->sizes();
    // A panel with no size yet starts at the ideal 340.
    int panel = sizes.size() == 2 && sizes[1] > 0 ? sizes[1] : panelIdealHeight;
    panel = std::clamp(panel, panelMinimum, std::max(panelMinimum, total - tableMinimum));
    // Already fitted: no new sizes, no further layout.
    if (sizes.size() == 2 && sizes[1] == panel && sizes[0] == total - panel)
        return;
    m_split->setSizes({total - panel, panel});
}

void CommitHistoryView::showEvent(QShowEvent *event)
{
    ScreenPage::showEvent(event);
    // Only on the first show: the panel starts at its ideal height, the table takes the rest (at
    // least 1), and the first load starts.
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_split->setSizes({std::max(1, m_split->height() - panelIdealHeight), panelIdealHeight});
        fitSplit();
        reload();
    }
}

bool CommitHistoryView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_historyPage)
            placeReloadIndicator();
        else if (watched == m_split)
            QTimer::singleShot(0, this, [this] { fitSplit(); });
    }
    return ScreenPage::eventFilter(watched, event);
}

// Returns true only when HEAD or the branch changed. A detached HEAD is stored as an empty branch,
// matching showsSeenHead, which finds no current local branch then.
bool CommitHistoryView::noteSnapshot()
{
    const GitWorkspaceSnapshot &snapshot = m_workspace->snapshot();
    // Nothing read yet shows as an empty current branch; it says nothing about HEAD.
    if (snapshot.currentBranch.isEmpty())
        return false;
    const QString branch =
        snapshot.currentBranch == GitWorkspaceParsers::detachedHeadText() ? QString() : snapshot.currentBranch;
    if (m_seenHead && *m_seenHead == snapshot.headCommitHash && m_seenBranch == branch)
        return false;
    m_seenHead = snapshot.headCommitHash;
    m_seenBranch = branch;
    return true;
}

// True when no snapshot was seen. Otherwise the history must show the same HEAD hash and, on it,
// the same current local branch; with several matches the last one counts.
bool CommitHistoryView::showsSeenHead() const
{
    if (!m_seenHead)
        return true;
    const QString head = m_content.currentCommitHash.value_or(QString());
    if (head != *m_seenHead)
        return false;
    // No commit yet: the history has no branch to mark.
    if (head.isEmpty())
        return true;
    QString branch;
    for (const GitReference &reference : m_content.store->referencesByHash().value(head)) {
        if (reference.isCurrent && reference.kind == GitReference::Kind::localBranch)
            branch = reference.displayName;
    }
    return branch == m_seenBranch;
}

void CommitHistoryView::workspaceSnapshotChanged()
{
    const bool first = !m_seenHead;
    if (!noteSnapshot())
        return;
    // The first snapshot of an opening arrives while the history reads the same repository:
    // that history needs another read only when it shows another HEAD.
    if (first && m_isLoading) {
        m_compareAfterLoad = true;
        return;
    }
    // A first snapshot after a finished load that already shows its HEAD needs no reload; any
    // later change does.
    if (first && m_content.store && showsSeenHead())
        return;
    reload();
}

// Each message names the commit by its short hash and the current branch.
QString CommitHistoryView::confirmationMessage(const PendingHistoryOperation &pending)
{
    const QString hash = shortHashOf(pending.commit);
    switch (pending.operation) {
    case GitHistoryOperation::merge:
        return QStringLiteral("将提交 ") + hash + QStringLiteral(" 合并到当前分支 ") + pending.currentBranch
            + QStringLiteral("。工作区必须保持干净。");
    case GitHistoryOperation::rebase:
        return QStringLiteral("将当前分支 ") + pending.currentBranch + QStringLiteral(" 变基到提交 ") + hash
            + QStringLiteral("。此操作会改写当前分支的提交历史。");
    case GitHistoryOperation::cherryPick:
        return QStringLiteral("将提交 ") + hash + QStringLiteral(" 拣选到当前分支 ") + pending.currentBranch
            + QStringLiteral("。工作区必须保持干净。");
    }
    // Reached only for a value outside the enum.
    return {};
}

QString CommitHistoryView::confirmationButton(GitHistoryOperation operation)
{
    switch (operation) {
    case GitHistoryOperation::merge: return QStringLiteral("合并");
    case GitHistoryOperation::rebase: return QStringLiteral("变基");
    case GitHistoryOperation::cherryPick: return QStringLiteral("拣选");
    }
    return {};
}

void CommitHistoryView::requestOperation(GitHistoryOperation operation, const Commit &commit)
{
    // The commit is selected before anything else. The branch comes from the snapshot, else from
    // the first current reference of any kind in the store's map order, else a generic
    // placeholder.
    applySelectedHash(commit.hash, true);
    QString branch = m_workspace ? m_workspace->snapshot().currentBranch : QString();
    if (branch.isEmpty() && m_content.store) {
        const auto &map = m_content.store->referencesByHash();
        for (auto it = map.cbegin(); it != map.cend() && branch.isEmpty(); ++it) {
            for (const GitReference &reference : it.value()) {
                if (reference.isCurrent) {
                    branch = reference.displayName;
                    break;
                }
            }
        }
    }
    if (branch.isEmpty())
        branch = QStringLiteral("当前分支");
    m_pendingOperation = PendingHistoryOperation{operation, commit, branch};
    presentConfirmation();
}

void CommitHistoryView::presentConfirmation()
{
    // An open box is disconnected before it closes, so its closing does not call back into this
    // view.
    if (m_confirmation) {
        m_confirmation->disconnect(this);
        m_confirmation->close();
        m_confirmation = nullptr;
    }
    const PendingHistoryOperation &pending = *m_pendingOperation;
    const bool destructive = pending.operation == GitHistoryOperation::rebase;
    AlertBox::Content content;
    content.icon = destructive ? QMessageBox::Warning : QMessageBox::Question;
    content.windowTitle = QStringLiteral("确认 Git 操作");
    content.text = QStringLiteral("确认 Git 操作");
    content.informativeText = confirmationMessage(pending);
    content.buttons = {
        {confirmationButton(pending.operation), destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole},
        {QStringLiteral("取消"), QMessageBox::RejectRole}};
    // Button 0 confirms and button 1 cancels; a rebase defaults to cancel, the others to confirm,
    // and Escape always cancels.
    content.defaultButton = destructive ? 1 : 0;
    content.escapeButton = 1;
    m_confirmation = AlertBox::open(this, content, this, [this](int button) {
        // Cleared before acting, so a box opened from within the handler is not forgotten.
        m_confirmation = nullptr;
        if (button == 0)
            confirmPendingOperation();
        else
            cancelPendingOperation();
    });
}

void CommitHistoryView::confirmPendingOperation()
{
    if (!m_pendingOperation)
        return;
    // Copied and cleared before running, so a second confirmation finds nothing pending.
    const PendingHistoryOperation pending = *m_pendingOperation;
    m_pendingOperation.reset();
    performOperation(pending);
}

void CommitHistoryView::cancelPendingOperation()
{
    m_pendingOperation.reset();
}

void CommitHistoryView::performOperation(const PendingHistoryOperation &pending)
{
    if (!m_workspace)
        return;
    // Reloads after failure too; after success the cleared selection lets publish pick the new
    // HEAD.
    m_workspace->applyHistoryOperation(pending.operation, pending.commit.hash).then(this, [this](bool succeeded) {
        // After a success the reload selects the new current commit.
        if (succeeded)
            applySelectedHash(std::nullopt, true);
        reload();
    });
}

void CommitHistoryView::checkoutReferences(const QList<GitReference> &references, const Commit &commit)
{
    applySelectedHash(commit.hash, true);
    if (!m_workspace)
        return;
    // checkoutTarget picks the target from the commit's references; without one, only a notice is
    // shown.
    const std::optional<GitHistoryCheckoutTarget> target = checkoutTarget(references);
    if (!target) {
        m_workspace->setNoticeMessage(
            QStringLiteral("此提交没有可切换的本地或远程分支引用；如需从这里开始工作，请先创建分支。"));
        return;
    }
    // A local target switches branch; a remote one is checked out into the local branch the target
    // names.
    if (target->kind == GitHistoryCheckoutTarget::Kind::local)
        m_workspace->switchBranch(target->branch);
    else
        m_workspace->checkoutRemoteBranch(target->remoteBranch, target->localBranch);
}

void CommitHistoryView::pullToRefresh()
{
    // Ignored while a pull refresh runs. The table's indicator stays on until the workspace
    // refresh and then the history reload finish; a reload already running calls the callback at
    // once.
    if (m_isPullRefreshing || !m_workspace)
        return;
    m_isPullRefreshing = true;
    m_table->setPullRefreshing(true);
    m_workspace->refresh(WorkspaceRefreshScope::full).then(this, [this] {
        reload([this] {
            m_isPullRefreshing = false;
            m_table->setPullRefreshing(false);
        });
    });
}
