/*
 * Lists the snapshot's worktrees beside a detail pane for the selected one, under a bar that holds
 * the worktree parent-folder controls and the prune, repair and create buttons. Rows are
 * identified by worktree path, and the path the window has open is the preferred selection. Each
 * snapshotChanged rebuilds the rows through row() and announces a new header, and fillDetail fills
 * the labels from the selected item. The detail buttons act on the selected worktree: open adds
 * its path as a repository, reveal shows it in the file manager, lock toggles its lock state, and
 * remove asks for confirmation first and is disabled for the open worktree.
 */
#include "Views/References/WorktreeListView.h"

#include "Models/Repository.h"
#include "Platform/Gui/FileManagerReveal.h"
#include "Utilities/ColorPalette.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/AlertBox.h"
#include "Views/Common/ControlSurface.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/FlowLayout.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"
#include "Views/References/ReferenceDetailHeader.h"
#include "Views/References/ReferenceFactsGrid.h"
#include "Views/References/ReferenceListPane.h"
#include "Views/References/WorktreeParentControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

WorktreeListView::WorktreeListView(GitWorkspaceViewModel *viewModel, RepositoryViewModel *repositories,
                                   const std::optional<QString> &initialWorktreePath, QWidget *parent)
    : ReferenceScreen(SidebarItem::Kind::worktree, initialWorktreePath, parent)
    , m_viewModel(viewModel)
    , m_repositories(repositories)
{
    // Made in the order Tab goes through them.
    QWidget *bar = buildBar();
    auto *list = new ReferenceListPane(280, 360, 500, {3, 3, 9, true}, this);
    setUpFrame(list, buildDetail(), QStringLiteral("folder.badge.gearshape"), bar);
    placeholder()->setMessage(QStringLiteral("选择一个 Worktree"),
                              QStringLiteral("可以查看路径和分支，并打开或安全移除独立工作区。"),
                              QStringLiteral("folder.badge.gearshape"));
    connect(m_viewModel, &GitWorkspaceViewModel::snapshotChanged, this, &WorktreeListView::onSnapshotChanged);
    // Fills the rows once now, since no snapshotChanged may arrive before the screen is shown.
    onSnapshotChanged();
}

QString WorktreeListView::subtitle() const
{
    // Counts every worktree in the snapshot, the main one included: three entries give "3 个工作区".
    return QStringLiteral("%1 个工作区").arg(m_viewModel->snapshot().worktrees.size());
}

QString WorktreeListView::stateText(const GitWorktreeInfo &worktree)
{
    // The first matching flag wins, in this order: a worktree that is both locked and detached
    // shows "已锁定".
    if (worktree.isLocked)
        return QStringLiteral("已锁定");
    if (worktree.isPrunable)
        return QStringLiteral("可清理");
    if (worktree.isBare)
        return QStringLiteral("裸仓库");
    if (worktree.isDetached)
        return QStringLiteral("分离 HEAD");
    return QStringLiteral("可用");
}

QString WorktreeListView::branchText(const GitWorktreeInfo &worktree)
{
    return textOr(worktree.branch, QStringLiteral("分离 HEAD"));
}

bool WorktreeListView::isCurrent(const GitWorktreeInfo &worktree) const
{
    // Both paths go through Repository::normalizePath, so spellings that it makes equal still
    // match; with no repository open, no worktree is current.
    const std::optional<QString> &open = m_viewModel->repositoryPath();
    return open && Repository::normalizePath(worktree.path) == Repository::normalizePath(*open);
}

ReferenceRow WorktreeListView::row(const GitWorktreeInfo &worktree) const
{
    ReferenceRow row;
    row.id = worktree.path;
    row.symbol = QStringLiteral("folder.badge.gearshape");
    row.symbolTint = ReferenceTint::purple;
    row.title = worktree.directoryName();
    row.titleWeight = QFont::Medium;
    row.detail = branchText(worktree);
    if (isCurrent(worktree))
        row.badge = QStringLiteral("当前");
    row.toolTip = worktree.path;
    return row;
}

// ---- Building ---------------------------------------------------------------------------------

QWidget *WorktreeListView::buildBar()
{
    // One 50-high row when the window is wide enough; in a narrow one the buttons move to a
    // second row instead of being pressed over the folder controls.
    auto *bar = new ControlSurface(this);
    bar->setMinimumHeight(50);
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(14, 9, 14, 9);

    auto *folders = new QWidget(bar);
    auto *folderRow = new QHBoxLayout(folders);
    folderRow->setContentsMargins(0, 0, 0, 0);
    folderRow->setSpacing(10);
    m_parentControls = new WorktreeParentControls(m_viewModel, folders);
    folderRow->addWidget(m_parentControls->picker());
    folderRow->addWidget(m_parentControls->menuButton());
    folderRow->addWidget(m_parentControls->directoryPlate());
    folderRow->addStretch(1);
    auto *header = new ReferenceDetailHeader(folders, 340, bar);
    column->addWidget(header, 0, Qt::AlignVCenter);

    header->addAction(m_parentControls->warning());
    m_pruneButton = new QPushButton(QStringLiteral("清理失效记录"), bar);
    m_repairButton = new QPushButton(QStringLiteral("修复元数据"), bar);
    m_createButton = new AccentButton(QStringLiteral("新建 Worktree"), 4, 12, bar);
    // The cast gives the initializer list one element type. autoDefault is off so that none of
    // these buttons becomes a dialog's default button.
    for (QPushButton *button : {m_pruneButton, m_repairButton, static_cast<QPushButton *>(m_createButton)}) {
        button->setAutoDefault(false);
        header->addAction(button);
    }
    // Prune and repair go straight to the view model, with no confirmation.
    connect(m_pruneButton, &QPushButton::clicked, this, [this] { m_viewModel->pruneWorktrees(); });
    connect(m_repairButton, &QPushButton::clicked, this, [this] { m_viewModel->repairWorktrees(); });
    connect(m_createButton, &QPushButton::clicked, this, &WorktreeListView::requestCreateWorktree);
    return bar;
}

QWidget *WorktreeListView::buildDetail()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(18);

    auto *texts = new QWidget(page);
    auto *textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(5);
    m_name = new ElidedLabel(Qt::ElideRight, texts);
    m_name->setFont(Fonts::ui(17, QFont::DemiBold));
    // A long path scrolls inside its line instead of widening the pane; it stays selectable.
    m_path = new QLineEdit(texts);
    m_path->setReadOnly(true);
    m_path->setFrame(false);
    m_path->setFont(Fonts::monospace(10));
    m_path->setTextMargins(0, 0, 0, 0);
    m_path->setContentsMargins(0, 0, 0, 0);
    m_path->setFocusPolicy(Qt::ClickFocus);
    // The read-only field takes the window's colour as its base, so the path reads as text rather
    // than as an input box.
    ViewPalette::setRoleColor(m_path, QPalette::Base,
                              [](const QPalette &palette) { return palette.color(QPalette::Window); });
    ViewPalette::setRoleColor(m_path, QPalette::Text, ViewPalette::secondaryText);
    textColumn->addWidget(m_name);
    textColumn->addWidget(m_path);
    auto *header = new ReferenceDetailHeader(texts, 160, page);
    m_openButton = new AccentButton(QStringLiteral("打开工作区"), 4, 12, header);
    header->addAction(m_openButton);
    column->addWidget(header);

    auto *facts = new ReferenceFactsGrid(0, 18, 9, page);
    m_branch = facts->addTextRow(QStringLiteral("分支"));
    m_head = facts->addTextRow(QStringLiteral("HEAD"), true, true);
    m_state = facts->addTextRow(QStringLiteral("状态"));
    column->addWidget(facts);

    auto *buttons = new QWidget(page);
    auto *buttonRow = new FlowLayout(buttons, 8, 8);
    m_revealButton = new QPushButton(QStringLiteral("在文件管理器中显示"), buttons);
    m_lockButton = new QPushButton(QStringLiteral("锁定"), buttons);
    m_removeButton = new QPushButton(QStringLiteral("移除 Worktree"), buttons);
    ViewPalette::setRoleColor(m_removeButton, QPalette::ButtonText, ViewPalette::red);
    for (QPushButton *button : {m_revealButton, m_lockButton, m_removeButton}) {
        button->setAutoDefault(false);
        buttonRow->addWidget(button);
    }
    column->addWidget(buttons);
    column->addStretch(1);

    actOnSelection(m_openButton, [this](const GitWorktreeInfo &worktree) { openWorktree(worktree.path); });
    actOnSelection(m_revealButton, [this](const GitWorktreeInfo &worktree) { reveal(worktree.path); });
    // The button sends the opposite of the selection's current state, so one button both locks and
    // unlocks; fillDetail sets its label to match.
    actOnSelection(m_lockButton, [this](const GitWorktreeInfo &worktree) {
        m_viewModel->setWorktreeLocked(worktree.path, !worktree.isLocked);
    });
    actOnSelection(m_removeButton, [this](const GitWorktreeInfo &worktree) { requestRemove(worktree.path); });
    return page;
}

// ---- Selection --------------------------------------------------------------------------------

QList<GitWorktreeInfo> WorktreeListView::items() const
{
    return m_viewModel->snapshot().worktrees;
}

std::optional<QString> WorktreeListView::preferredKey() const
{
    // As the window has it open: a path written otherwise than git lists it selects nothing.
    return m_viewModel->repositoryPath();
}

// ---- Updates ----------------------------------------------------------------------------------

void WorktreeListView::onSnapshotChanged()
{
    // Rows are rebuilt from the new snapshot, and the header is announced so the subtitle's count
    // follows.
    showItems([this](const GitWorktreeInfo &worktree) { return row(worktree); });
    emit headerChanged();
}

bool WorktreeListView::fillDetail()
{
    const std::optional<GitWorktreeInfo> worktree = selectedItem();
    // Returns false before touching any label when nothing is selected.
    if (!worktree)
        return false;
    m_name->setFullText(worktree->directoryName());
    m_path->setText(worktree->path);
    // Puts the cursor at the start so a long path shows its beginning rather than its end.
    m_path->setCursorPosition(0);
    m_path->setToolTip(worktree->path);
    m_branch->setText(branchText(*worktree));
    // Shows the first 12 characters of the commit hash; a shorter hash is shown whole.
    m_head->setText(worktree->headHash.left(12));
    m_state->setText(stateText(*worktree));
    m_lockButton->setText(worktree->isLocked ? QStringLiteral("解锁") : QStringLiteral("锁定"));
    m_removeButton->setEnabled(!isCurrent(*worktree));
    return true;
}

// ---- Actions ----------------------------------------------------------------------------------

void WorktreeListView::requestCreateWorktree()
{
    // The pointer is null again once the sheet has been destroyed; while a sheet still exists, a
    // second request opens nothing new.
    if (m_createSheet)
        return;
    m_createSheet = new WorkspaceCreateWorktreeSheet(m_viewModel, this);
    m_createSheet->open();
}

void WorktreeListView::requestRemove(const QString &path)
{
    // Any earlier confirmation is closed before the new path is stored, so whatever that box's
    // closing does to the pending path happens before the new path replaces it.
    if (m_removeConfirmation)
        m_removeConfirmation->close();
    m_pendingRemovePath = path;
    m_removeConfirmation = AlertBox::confirmDestructive(this, QStringLiteral("确定移除 Worktree？"),
                                                        QStringLiteral("有未提交变更的 Worktree 不会被强制删除。"),
                                                        QStringLiteral("移除"), this, [this](bool confirmed) {
                                                            // The path is taken and cleared before acting, so a
                                                            // cancel or a later box never reuses it; removal
                                                            // runs only when the box was confirmed and a path is
                                                            // still pending.
                                                            const std::optional<QString> pending = m_pendingRemovePath;
                                                            m_pendingRemovePath.reset();
                                                            if (confirmed && pending)
                                                                m_viewModel->removeWorktree(*pending);
                                                        });
}

void WorktreeListView::openWorktree(const QString &path)
{
    // Without a repository view model, opening does nothing.
    if (!m_repositories)
        return;
    // Guarded pointers let the callback check that neither view model was destroyed before
    // addRepository's result arrived.
    QPointer<GitWorkspaceViewModel> workspace(m_viewModel);
    QPointer<RepositoryViewModel> repositories(m_repositories);
    // The window shows the workspace's notice, not the repository list's error: a folder
    // that is gone would otherwise fail unseen.
    m_repositories->addRepository(path).then(this, [workspace, repositories] {
        // Only an error that the repository list reports is copied to the workspace notice; a
        // success leaves the notice unchanged.
        if (workspace && repositories && repositories->errorMessage())
            workspace->setNoticeMessage(repositories->errorMessage());
    });
}

void WorktreeListView::reveal(const QString &path)
{
    FileManagerReveal::reveal(path, m_openFolder);
}

QPushButton *WorktreeListView::createButton() const
{
    return m_createButton;
}

QPushButton *WorktreeListView::openButton() const
{
    return m_openButton;
}
