#pragma once

#include "Models/GitHistory.h"
#include "Models/GitRecords.h"
#include "Platform/Async.h"
#include "Services/Git/CommitService.h"
#include "Views/History/CommitChangesSplitView.h"
#include "Views/History/GitHistoryTableModel.h"
#include "Views/Shell/ScreenPage.h"

#include <QFuture>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CommitPanel;
class EmptyStateView;
class GitHistoryTable;
class GitWorkspaceViewModel;
class HistoryScopePicker;
class HistoryStore;
class LoadingView;
class QAction;
class QLabel;
class QMessageBox;
class QSplitter;
class QStackedWidget;
class QWidgetAction;
class Spinner;
class UserDefaults;

// The commits destination: the window's whole history laid out as the graph table above
// the commit panel. It loads the history of the window's own repository, coalesces
// reloads (one follow-up however many requests arrive during a load), keeps the selection
// by hash, confirms merge, rebase and cherry-pick before handing them to the workspace view
// model, and checks out the branch of a double-clicked node. A load that ends after the
// window switched repository is dropped and the new repository loaded instead.
class CommitHistoryView : public ScreenPage
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Default: the shared git facade's compact history of that repository. A long
        // history's first page may come through `firstPage` before the future ends.
        std::function<QFuture<std::shared_ptr<const HistoryStore>>(
            const QString &repositoryPath, GitHistoryScope scope, CommitService::FirstPage firstPage)>
            loadHistory;
        // Default: the shared git facade.
        std::optional<CommitChangesSplitView::Loaders> changes;
        // Keeps the column widths; default: the standard user defaults.
        UserDefaults *defaults = nullptr;
    };

    // The operation a context-menu request waits with for its confirmation.
    struct PendingHistoryOperation
    {
        GitHistoryOperation operation;
        Commit commit;
        QString currentBranch;
    };

    enum class ContentState { loading, error, empty, history };

    explicit CommitHistoryView(GitWorkspaceViewModel *workspace, QWidget *parent = nullptr);
    CommitHistoryView(GitWorkspaceViewModel *workspace, Dependencies dependencies, QWidget *parent = nullptr);
    ~CommitHistoryView() override;

    // ---- What the window shows -----------------------------------------------------------
    QString title() const override { return QStringLiteral("提交历史"); }
    QString subtitle() const override;
    bool wantsSearch() const override { return true; }
    QString searchPlaceholder() const override { return QStringLiteral("搜索描述、作者、Hash 或引用"); }
    QString searchText() const override { return m_searchText; }
    void setSearchText(const QString &text) override;
    QList<QAction *> toolbarActions() override;

    // ---- State ---------------------------------------------------------------------------
    const GitHistoryTableContent &content() const { return m_content; }
    int commitCount() const { return m_content.rowCount(); }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QString> &selectedHash() const { return m_selectedHash; }
    void setSelectedHash(const std::optional<QString> &hash);
    GitHistoryScope scope() const { return m_scope; }
    void setScope(GitHistoryScope scope);
    bool isPullRefreshing() const { return m_isPullRefreshing; }
    const std::optional<PendingHistoryOperation> &pendingOperation() const { return m_pendingOperation; }
    ContentState contentState() const;

    // ---- Operations ----------------------------------------------------------------------
    // Loads the history; during a load it only asks for one more. `done` runs when this
    // load has ended (at once when the request only joined a running one).
    void reload(std::function<void()> done = {});
    void requestOperation(GitHistoryOperation operation, const Commit &commit);
    void confirmPendingOperation();
    void cancelPendingOperation();
    void checkoutReferences(const QList<GitReference> &references, const Commit &commit);
    void pullToRefresh();

    // "将提交 … 合并到当前分支 main。工作区必须保持干净。" and its siblings.
    static QString confirmationMessage(const PendingHistoryOperation &pending);
    static QString confirmationButton(GitHistoryOperation operation);

    // ---- Parts, for tests and screenshots ------------------------------------------------
    GitHistoryTable *table() const { return m_table; }
    CommitPanel *commitPanel() const { return m_commitPanel; }
    QLabel *errorText() const { return m_errorText; }
    EmptyStateView *emptyState() const { return m_empty; }
    Spinner *reloadIndicator() const { return m_reloadIndicator; }
    HistoryScopePicker *scopePicker() const { return m_scopePicker; }
    QAction *refreshAction() const { return m_refreshAction; }
    // The open confirmation, or null.
    QMessageBox *confirmation() const { return m_confirmation; }

signals:
    // A load has ended (published, failed or dropped).
    void loadFinished();
    void selectedHashChanged(const std::optional<QString> &hash);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finishLoad(const QString &repositoryPath);
    void publish(const GitHistoryTableContent &content);
    void showFirstPage(const GitHistoryTableContent &content);
    void applySelectedHash(const std::optional<QString> &hash, bool toTable);
    void updateContentState();
    void updateCommitPanel();
    void updateRunningState();
    void placeReloadIndicator();
    void fitSplit();
    void presentConfirmation();
    void performOperation(const PendingHistoryOperation &pending);
    void workspaceSnapshotChanged();
    // Takes the workspace's HEAD and branch when a snapshot was read and they differ from
    // the last ones taken; says whether they did.
    bool noteSnapshot();
    // Whether the history shown marks the HEAD and branch last taken from a snapshot.
    bool showsSeenHead() const;
    QString currentRepositoryPath() const;

    GitWorkspaceViewModel *m_workspace;
    Dependencies m_dependencies;

    GitHistoryTableContent m_content;
    // The content is a long history's first page; the rest is still being read.
    bool m_showsFirstPage = false;
    quint64 m_loadGeneration = 0;
    // Held while a read of the opening runs, until its rows are shown (a long history's first
    // page, or all of it): the rest of the snapshot waits for it.
    std::shared_ptr<void> m_openingHold;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_selectedHash;
    QString m_searchText;
    GitHistoryScope m_scope = GitHistoryScope::allReferences;
    std::optional<PendingHistoryOperation> m_pendingOperation;
    bool m_reloadRequestedWhileLoading = false;
    bool m_isPullRefreshing = false;
    bool m_shownOnce = false;
    std::vector<std::function<void()>> m_loadWaiters;
    Async::Generation m_loads;
    // What the change handlers compare against: the last snapshot's HEAD ("" without a
    // commit; nothing before the first snapshot) and branch ("" when detached).
    std::optional<QString> m_seenHead;
    QString m_seenBranch;
    bool m_compareAfterLoad = false;

    QStackedWidget *m_pages;
    LoadingView *m_loadingPage;
    QWidget *m_errorPage;
    QLabel *m_errorText;
    EmptyStateView *m_empty;
    QWidget *m_historyPage;
    QSplitter *m_split;
    GitHistoryTable *m_table;
    CommitPanel *m_commitPanel;
    Spinner *m_reloadIndicator;
    HistoryScopePicker *m_scopePicker;
    QWidgetAction *m_scopeAction;
    QAction *m_refreshAction;
    QMessageBox *m_confirmation = nullptr;
};
