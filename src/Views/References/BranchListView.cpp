/*
 * The branch screen: a stacked widget with loading, error, empty and list pages. updateContent()
 * picks the page from m_isLoading, m_errorMessage and m_branches. reload() fetches the branch list
 * and then the merge/rebase in-progress flags under one request ticket, so only the newest load
 * lands. Checkout, delete, merge and abort run through GitManager and then reload. Filter and
 * search only re-filter the loaded branches through applyRows(). The screen owns its toolbar
 * items: the abort action, the filter picker and the create action.
 */
#include "Views/References/BranchListView.h"

#include "Platform/AppError.h"
#include "Platform/Gui/SymbolIcon.h"
#include "Platform/LatestRequest.h"
#include "Services/Git/GitManager.h"
#include "Utilities/TextFilter.h"
#include "ViewModels/MergeViewModel.h"
#include "Views/Common/RowMenuRequests.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/LoadingView.h"
#include "Views/Common/SegmentedControl.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Operations/ConflictResolutionView.h"
#include "Views/Operations/MergeWizardView.h"
#include "Views/References/BranchListModel.h"
#include "Views/References/BranchRowDelegate.h"
#include "Views/References/CreateBranchSheet.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The values follow the order in which the constructor adds the pages. Changing one without the
// other shows the wrong page.
enum Page { loadingPage, errorPage, emptyPage, listPage };

} // namespace

QList<BranchListView::BranchFilterType> BranchListView::allFilterTypes()
{
    return {BranchFilterType::all, BranchFilterType::local, BranchFilterType::remote};
}

// These strings are both the picker's segment labels and what filterType() looks them up by.
QString BranchListView::rawValue(BranchFilterType type)
{
    switch (type) {
    case BranchFilterType::all: return QStringLiteral("全部");
    case BranchFilterType::local: return QStringLiteral("本地");
    case BranchFilterType::remote: return QStringLiteral("远程");
    }
    return {};
}

// Reverses rawValue(). Text that matches no type gives nullopt.
std::optional<BranchListView::BranchFilterType> BranchListView::filterType(const QString &raw)
{
    for (BranchFilterType type : allFilterTypes()) {
        if (rawValue(type) == raw)
            return type;
    }
    return std::nullopt;
}

QList<Branch> BranchListView::filteredBranches(const QList<Branch> &branches, BranchFilterType type,
                                               const QString &searchText)
{
    QList<Branch> kept;
    for (const Branch &branch : branches) {
        // "local" keeps branches with isLocal set and "remote" keeps those without. The search
        // then matches only the branch name.
        if (type == BranchFilterType::all || branch.isLocal == (type == BranchFilterType::local))
            kept.append(branch);
    }
    return TextFilter::filtered(kept, searchText, [](const Branch &branch) { return QStringList{branch.name}; });
}

BranchListView::BranchListView(GitManager &gitManager, const QString &repositoryPath, QWidget *parent)
    : ScreenPage(parent)
    , m_gitManager(gitManager)
    , m_repositoryPath(repositoryPath)
    , m_mergeViewModel(new MergeViewModel({gitManager.services().merge}, this))
    , m_pages(new QStackedWidget(this))
    , m_model(new BranchListModel(this))
    , m_delegate(new BranchRowDelegate(m_model, this))
{
    setObjectName(QStringLiteral("branchListView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pages);

    m_pages->addWidget(new LoadingView(QStringLiteral("加载分支..."), m_pages));

    // The failure, centred, with its retry.
    auto *errorPanel = new QWidget(m_pages);
    auto *errorColumn = new QVBoxLayout(errorPanel);
    errorColumn->setContentsMargins(24, 24, 24, 24);
    errorColumn->setSpacing(12);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addStretch(1);
    heading->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle"), ViewPalette::text, 18, errorPanel));
    auto *failed = new QLabel(QStringLiteral("加载失败"), errorPanel);
    failed->setFont(Fonts::ui(17, QFont::DemiBold));
    heading->addWidget(failed);
    heading->addStretch(1);
    m_errorText = new QLabel(errorPanel);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewPalette::makeSecondary(m_errorText);
    m_retry = new AccentButton(QStringLiteral("重试"), 5, 14, errorPanel);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    errorColumn->addStretch(1);
    errorColumn->addLayout(heading);
    errorColumn->addWidget(m_errorText);
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    m_pages->addWidget(errorPanel);
    // Retry calls reload(), which reads the in-progress flags again as its second step.
    connect(m_retry, &QPushButton::clicked, this, [this] { reload(); });

    m_empty = new EmptyStateView(QStringLiteral("没有分支"), QStringLiteral("当前仓库中没有找到任何分支"),
                                 QStringLiteral("arrow.triangle.branch"), m_pages);
    m_pages->addWidget(m_empty);

    // The list: long, so a model of prepared rows and a painted delegate.
    m_list = new QListView(m_pages);
    m_list->setObjectName(QStringLiteral("branchList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setAlternatingRowColors(true);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The viewport's releases are watched so a click on a row's menu button opens the actions
    // menu; see eventFilter().
    m_list->viewport()->installEventFilter(this);
    auto *menus = new RowMenuRequests(m_list);
    // Right-click menus are opened by row key, the same path the menu button takes.
    connect(menus, &RowMenuRequests::requested, this, [this](const QModelIndex &index, const QPoint &position) {
        if (const BranchListRow *row = m_model->rowAt(index))
            openActionsMenu(row->key(), position);
    });
    m_pages->addWidget(m_list);

    // The toolbar's items.
    m_abortAction = new QAction(SymbolIcon::icon(QStringLiteral("xmark.circle")), QStringLiteral("中止合并"), this);
    m_abortAction->setObjectName(QStringLiteral("abortAction"));
    m_abortAction->setVisible(false);
    connect(m_abortAction, &QAction::triggered, this, [this] { abortInProgressOperation(); });
    QStringList segments;
    for (BranchFilterType type : allFilterTypes())
        segments << rawValue(type);
    // The picker has no parent. It lives as the default widget of m_filterAction and goes when
    // that action is deleted.
    m_filterPicker = new SegmentedControl(segments, 180);
    m_filterPicker->setObjectName(QStringLiteral("branchFilterPicker"));
    m_filterPicker->setAccessibleName(QStringLiteral("筛选"));
    m_filterPicker->setToolTip(QStringLiteral("筛选"));
    m_filterAction = new QWidgetAction(this);
    m_filterAction->setText(QStringLiteral("筛选"));
    m_filterAction->setDefaultWidget(m_filterPicker);
    connect(m_filterPicker, &SegmentedControl::currentIndexChanged, this,
            [this](int index) { setFilterType(allFilterTypes().value(index, BranchFilterType::all)); });
    m_createAction = new QAction(SymbolIcon::icon(QStringLiteral("plus")), QStringLiteral("新建分支"), this);
    m_createAction->setObjectName(QStringLiteral("createBranchAction"));
    m_createAction->setToolTip(QStringLiteral("创建新分支"));
    connect(m_createAction, &QAction::triggered, this, &BranchListView::requestCreateBranch);

    connect(m_mergeViewModel, &MergeViewModel::mergeResultChanged, this, &BranchListView::mergeResultChanged);
    updateContent();
}

BranchListView::~BranchListView()
{
    // The picker lives in the window's toolbar while the screen is shown; it goes with its action.
    delete m_filterAction;
}

bool BranchListView::hasRepository() const
{
    // An empty path would run git in the program's own folder.
    return !m_repositoryPath.isEmpty();
}

QList<QAction *> BranchListView::toolbarActions()
{
    return {m_abortAction, m_filterAction, m_createAction};
}

void BranchListView::setSearchText(const QString &text)
{
    // Same text: no re-filtering.
    if (text == m_searchText)
        return;
    m_searchText = text;
    applyRows();
}

void BranchListView::setFilterType(BranchFilterType type)
{
    // The picker is moved before the equality check, so a call from code also shows the chosen
    // segment.
    m_filterPicker->setCurrentIndex(int(allFilterTypes().indexOf(type)));
    if (type == m_filterType)
        return;
    m_filterType = type;
    applyRows();
}

int BranchListView::page() const
{
    return m_pages->currentIndex();
}

void BranchListView::showEvent(QShowEvent *event)
{
    ScreenPage::showEvent(event);
    // Only shows the program itself makes, not a window coming back from the system, trigger a new
    // load.
    if (!event->spontaneous())
        appear();
}

void BranchListView::appear()
{
    // Without a repository, reload() goes straight to the "未选择仓库" error.
    if (!hasRepository()) {
        reload();
        return;
    }
    // What is in progress first, then the branches.
    m_isLoading = true;
    m_errorMessage.reset();
    updateContent();
    // If the check fails, the earlier flags are kept and the branches still load. reload() takes a
    // newer ticket of its own.
    Async::whenLatest(this, RequestTicket::next(m_loads), m_gitManager.operationInProgress(m_repositoryPath),
                      [this](const Outcome<std::pair<bool, bool>> &outcome) {
                          if (outcome.succeeded())
                              m_inProgress = *outcome.value;
                          reload();
                      });
}

QFuture<void> BranchListView::reload()
{
    // Overlapping loads: only the newest one's answer is shown.
    const RequestTicket ticket = RequestTicket::next(m_loads);
    // An earlier error is cleared so the loading page, not the error, shows.
    m_errorMessage.reset();
    if (!hasRepository()) {
        m_errorMessage = QStringLiteral("未选择仓库");
        m_inProgress = {false, false};
        m_isLoading = false;
        updateContent();
        return QtFuture::makeReadyFuture();
    }
    m_isLoading = true;
    updateContent();
    // The path is copied, so the answer is tied to the path the load started with.
    const QString path = m_repositoryPath;
    // The returned future finishes when done is called, at the end of each path below.
    return futureFromCallback([this, ticket, path](std::function<void()> done) {
        Async::whenLatest(this, ticket, m_gitManager.listBranches(path),
                          [this, ticket, path, done](const Outcome<QList<Branch>> &outcome) {
                              if (!outcome.succeeded()) {
                                  // The branches loaded before stay in memory behind the error.
                                  m_errorMessage = describeError(outcome.error);
                                  m_isLoading = false;
                                  updateContent();
                                  return done();
                              }
                              // Branches are stored before the second step. That step shares the
                              // ticket, so a newer load also discards its answer.
                              m_branches = *outcome.value;
                              Async::whenLatest(this, ticket, m_gitManager.operationInProgress(path),
                                                [this, done](const Outcome<std::pair<bool, bool>> &inProgress) {
                                                    if (inProgress.succeeded())
                                                        m_inProgress = *inProgress.value;
                                                    m_isLoading = false;
                                                    updateContent();
                                                    done();
                                                });
                          });
    });
}

QFuture<void> BranchListView::abortInProgressOperation()
{
    // The pair is (merging, rebasing).
    const auto [merging, rebasing] = m_inProgress;
    // With nothing in progress, or no repository, this only reloads.
    if (!hasRepository() || (!merging && !rebasing))
        return reload();
    // A merge is aborted before a rebase; at most one of them.
    QFuture<void> work =
        merging ? m_gitManager.abortMerge(m_repositoryPath) : m_gitManager.abortRebase(m_repositoryPath);
    return futureFromCallback([this, work](std::function<void()> done) mutable {
        work.then(this, [this, done](QFuture<void> finished) {
            // The abort's outcome is taken before the reload, because reload() resets
            // m_errorMessage.
            const Outcome<void> outcome = outcomeOf(finished);
            reload().then(this, [this, outcome, done] {
                // Shown after the reload, which would clear it.
                if (!outcome.succeeded()) {
                    m_errorMessage = describeError(outcome.error);
                    updateContent();
                }
                done();
            });
        });
    });
}

// After a branch change succeeds the list reloads. On failure the error page shows over the
// branches already loaded, with no reload.
QFuture<void> BranchListView::change(QFuture<void> work)
{
    return futureFromCallback([this, work](std::function<void()> done) mutable {
        work.then(this, [this, done](QFuture<void> finished) {
            const Outcome<void> outcome = outcomeOf(finished);
            if (outcome.succeeded()) {
                reload().then(this, [done] { done(); });
                return;
            }
            m_errorMessage = describeError(outcome.error);
            updateContent();
            done();
        });
    });
}

QFuture<void> BranchListView::checkout(const QString &name, bool isLocal)
{
    if (!hasRepository())
        return reload();
    // A remote row stands for the remote branch itself, never a local namesake.
    return change(isLocal ? m_gitManager.checkoutBranch(name, m_repositoryPath)
                          : m_gitManager.checkoutRemoteBranch(name, m_repositoryPath));
}

QFuture<void> BranchListView::deleteBranch(const QString &name)
{
    if (!hasRepository())
        return reload();
    // The menu only offers delete for local branches that are not current.
    return change(m_gitManager.deleteBranch(name, false, m_repositoryPath));
}

void BranchListView::requestCreateBranch()
{
    // While a create sheet is held, another request does nothing.
    if (m_createSheet)
        return;
    // After the sheet finishes its work it calls reload().
    m_createSheet = new CreateBranchSheet(
        m_gitManager, m_repositoryPath, [this] { reload(); }, this);
    m_createSheet->open();
}

void BranchListView::requestMerge(const QString &source)
{
    // The merge target is the current branch among all loaded branches, whatever the filter.
    m_selectedSource = source;
    m_selectedTarget.reset();
    for (const Branch &branch : m_branches) {
        if (branch.isCurrent) {
            m_selectedTarget = branch.name;
            break;
        }
    }
    // Without a current branch the menu entry is disabled: never a sheet without content.
    if (!m_selectedTarget || !hasRepository() || m_mergeWizard)
        return;
    QStringList names;
    names.reserve(m_branches.size());
    for (const Branch &branch : m_branches)
        names << branch.name;
    // The wizard gets every loaded branch name, not just the filtered ones.
    m_mergeWizard = new MergeWizardView(m_mergeViewModel, m_repositoryPath, std::nullopt, std::nullopt, names,
                                        m_selectedSource, m_selectedTarget, this);
    m_mergeWizard->open();
}

void BranchListView::mergeResultChanged()
{
    const std::optional<MergeResult> result = m_mergeViewModel->mergeResult();
    // Conflicts win over success: the wizard closes and the conflict sheet opens.
    if (result && result->hasConflicts) {
        // The wizard's work is done; the conflicts take its place.
        if (m_mergeWizard)
            m_mergeWizard->close();
        openConflictSheet();
    } else if (result && result->success) {
        reload();
    }
}

void BranchListView::openConflictSheet()
{
    if (m_conflictSheet)
        return;
    m_conflictSheet = new ConflictResolutionView(m_mergeViewModel, this);
    // Aborted or completed: the list and the abort button show the repository as it is now.
    connect(m_conflictSheet, &QDialog::finished, this, [this] { reload(); });
    m_conflictSheet->open();
}

QMenu *BranchListView::openActionsMenu(const QString &rowKey, const QPoint &globalPosition)
{
    // The row is looked up afresh by key. A key no longer in the model, or a header, opens no
    // menu.
    const BranchListRow *row = m_model->rowAt(m_model->indexOfKey(rowKey));
    if (!row || row->kind != BranchListRow::Kind::branch)
        return nullptr;
    // Only one menu at a time. With Qt::WA_DeleteOnClose, closing also deletes the old one.
    if (m_menu)
        m_menu->close();
    const QString name = row->name;
    const bool isLocal = row->isLocal;
    const bool current = row->isCurrentRow;
    // Looks at all loaded branches, not the filtered rows, to decide whether a merge target
    // exists.
    bool anyCurrent = false;
    for (const Branch &branch : m_branches)
        anyCurrent = anyCurrent || branch.isCurrent;

    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The current branch gets no checkout entry.
    if (!current)
        connect(menu->addAction(QStringLiteral("切换到此分支")), &QAction::triggered, this,
                [this, name, isLocal] { checkout(name, isLocal); });
    QAction *merge = menu->addAction(QStringLiteral("合并到此分支..."));
    merge->setEnabled(!current && anyCurrent);
    connect(merge, &QAction::triggered, this, [this, name] { requestMerge(name); });
    // A remote branch is not deleted from here.
    if (!current && isLocal) {
        menu->addSeparator();
        QAction *remove = menu->addAction(SymbolIcon::icon(QStringLiteral("trash")), QStringLiteral("删除分支"));
        connect(remove, &QAction::triggered, this, [this, name] { deleteBranch(name); });
    }
    m_menu = menu;
    menu->popup(globalPosition);
    return menu;
}

bool BranchListView::eventFilter(QObject *watched, QEvent *event)
{
    // Only the release of a left click on a branch row is handled here. The button rect comes from
    // the delegate, so it matches what was painted.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
        const BranchListRow *row = m_model->rowAt(index);
        if (mouse->button() == Qt::LeftButton && row && row->kind == BranchListRow::Kind::branch) {
            const QRect button = BranchRowDelegate::menuButtonRect(m_list->visualRect(index));
            if (button.contains(mouse->position().toPoint())) {
                // The menu opens below the button's left corner, mapped to global coordinates.
                // Returning true keeps the view from also handling the release.
                openActionsMenu(row->key(), m_list->viewport()->mapToGlobal(button.bottomLeft()));
                return true;
            }
        }
    }
    return ScreenPage::eventFilter(watched, event);
}

void BranchListView::applyRows()
{
    // Re-filters the loaded branches only; nothing is fetched.
    m_model->setBranches(filteredBranches(m_branches, m_filterType, m_searchText));
}

void BranchListView::updateToolbar()
{
    const auto [merging, rebasing] = m_inProgress;
    m_abortAction->setVisible(merging || rebasing);
    // When both flags are set, the text names the merge, which matches abortInProgressOperation()
    // aborting the merge first.
    m_abortAction->setText(merging ? QStringLiteral("中止合并") : QStringLiteral("中止变基"));
    m_abortAction->setToolTip(merging ? QStringLiteral("中止当前合并操作") : QStringLiteral("中止当前变基操作"));
}

void BranchListView::updateContent()
{
    updateToolbar();
    // Loading wins over the error, and the error over the list.
    if (m_isLoading) {
        m_pages->setCurrentIndex(loadingPage);
        return;
    }
    if (m_errorMessage) {
        m_errorText->setText(*m_errorMessage);
        m_pages->setCurrentIndex(errorPage);
        return;
    }
    // The rows are refreshed before the list or empty page is chosen.
    applyRows();
    // The empty message is about the repository, not the search: a search that finds
    // nothing shows an empty list.
    m_pages->setCurrentIndex(m_branches.isEmpty() ? emptyPage : listPage);
}
