/*
 * Shows the local branches of GitWorkspaceViewModel's snapshot as a list beside a detail page for
 * the selected branch, preferring the current branch as the selection. Each snapshot change
 * rebuilds the rows, marks the upstream submenu stale and emits headerChanged. A change in whether
 * an operation runs refreshes only the detail. The header's buttons and the "更多" menu pass a
 * branch to the view model to switch, merge, rebase, set its upstream or delete it. Create and
 * rename open sheets, and deletion first asks in an alert.
 */
#include "Views/References/BranchOverviewView.h"

#include "Utilities/ColorPalette.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/AlertBox.h"
#include "Views/Common/Divider.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/References/ReferenceDateText.h"
#include "Views/References/ReferenceDetailHeader.h"
#include "Views/References/ReferenceFactsGrid.h"
#include "Views/References/ReferenceListPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by the row's detail line and the detail page's subject label, so a branch without a
// message reads the same in both places.
const QString noSubject = QStringLiteral("暂无提交描述");

} // namespace

BranchOverviewView::BranchOverviewView(GitWorkspaceViewModel *viewModel,
                                       const std::optional<QString> &initialBranchName, QWidget *parent)
    : ReferenceScreen(SidebarItem::Kind::localBranch, initialBranchName, parent)
    , m_viewModel(viewModel)
{
    // The list before the detail, as Tab goes.
    auto *list = new ReferenceListPane(260, 330, 460, {}, this);
    setUpFrame(list, buildDetail(), QStringLiteral("arrow.triangle.branch"));
    placeholder()->setMessage(QStringLiteral("选择一个本地分支"),
                              QStringLiteral("可以查看最新提交、跟踪关系并切换当前工作区。"),
                              QStringLiteral("arrow.triangle.branch"));
    // A snapshot rebuilds the rows, but a running operation only refreshes the detail, because
    // fillDetail is what enables the switch button from isRunningOperation.
    connect(m_viewModel, &GitWorkspaceViewModel::snapshotChanged, this, &BranchOverviewView::onSnapshotChanged);
    connect(m_viewModel, &GitWorkspaceViewModel::isRunningOperationChanged, this, &BranchOverviewView::refreshDetail);

    // Fills the list from the snapshot that already exists, because the signal only reports later
    // changes.
    onSnapshotChanged();
}

QString BranchOverviewView::subtitle() const
{
    // Counts local branches only, so a snapshot with 3 local and 10 remote branches reads "3 个分支".
    return QStringLiteral("%1 个分支").arg(m_viewModel->snapshot().localBranches.size());
}

ReferenceRow BranchOverviewView::row(const Branch &branch)
{
    ReferenceRow row;
    // The branch name is the row key, the same string preferredKey returns for the current branch.
    row.id = branch.name;
    row.symbol = QStringLiteral("arrow.triangle.branch");
    // Only the current branch gets the green tint, the bolder title and the "当前" badge; every
    // other row stays plain.
    row.symbolTint = branch.isCurrent ? ReferenceTint::green : ReferenceTint::secondary;
    row.title = branch.name;
    row.titleWeight = branch.isCurrent ? QFont::DemiBold : QFont::Normal;
    if (branch.isCurrent)
        row.badge = QStringLiteral("当前");
    row.detail = textOr(branch.commitMessage, noSubject);
    // Without a hash the trailing text is an empty string rather than a placeholder.
    row.trailing = branch.commitHash.value_or(QString());
    row.toolTip = branch.name;
    return row;
}

// ---- Building ---------------------------------------------------------------------------------

QWidget *BranchOverviewView::buildDetail()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(16);
    // The header comes first, then the facts, the divider and the note, and a final stretch keeps
    // them packed at the top.
    column->addWidget(buildHeader(page));

    auto *facts = new ReferenceFactsGrid(72, 18, 9, page);
    auto *state = new QWidget(facts);
    auto *stateRow = new QHBoxLayout(state);
    stateRow->setContentsMargins(0, 0, 0, 0);
    stateRow->setSpacing(5);
    // m_stateSymbol and m_stateText are only created here, and fillDetail swaps their symbol, text
    // and colour between current and other branches.
    m_stateSymbol = new SymbolLabel(QStringLiteral("arrow.triangle.branch"), ViewPalette::text, 13, state);
    m_stateText = new QLabel(state);
    m_stateText->setFont(Fonts::ui(13));
    stateRow->addWidget(m_stateSymbol);
    stateRow->addWidget(m_stateText);
    facts->addRow(QStringLiteral("状态"), state);
    m_hash = facts->addTextRow(QStringLiteral("最新提交"), true, true);
    m_upstream = facts->addElidedRow(QStringLiteral("跟踪分支"));
    m_date = facts->addTextRow(QStringLiteral("提交时间"));
    column->addWidget(facts);

    column->addWidget(new Divider(page));
    auto *note = new QLabel(
        QStringLiteral("切换分支前请先提交或暂存工作区变更。Ravidiv 会保留 Git 返回的完整错误信息，方便处理冲突。"),
        page);
    note->setFont(Fonts::ui(12));
    note->setWordWrap(true);
    ViewPalette::makeSecondary(note);
    column->addWidget(note);
    column->addStretch(1);
    return page;
}

QWidget *BranchOverviewView::buildHeader(QWidget *parent)
{
    auto *texts = new QWidget(parent);
    auto *textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(5);
    m_name = new ElidedLabel(Qt::ElideRight, texts);
    m_name->setFont(Fonts::ui(17, QFont::DemiBold));
    m_subject = new ElidedLabel(Qt::ElideRight, texts);
    m_subject->setFont(Fonts::ui(13));
    ViewPalette::makeSecondary(m_subject);
    textColumn->addWidget(m_name);
    textColumn->addWidget(m_subject);
    auto *header = new ReferenceDetailHeader(texts, 160, parent);

    m_createButton = new QPushButton(QStringLiteral("新建分支"), header);
    m_createButton->setAutoDefault(false);
    connect(m_createButton, &QPushButton::clicked, this, &BranchOverviewView::requestCreateBranch);
    header->addAction(m_createButton);

    m_switchButton = new AccentButton(QStringLiteral("切换到此分支"), 4, 12, header);
    // The handler receives a Branch and switches to it by name; fillDetail keeps this button
    // disabled for the current branch and while an operation runs.
    actOnSelection(m_switchButton, [this](const Branch &branch) { m_viewModel->switchBranch(branch.name); });
    header->addAction(m_switchButton);

    m_moreButton = new QToolButton(header);
    m_moreButton->setText(QStringLiteral("更多"));
    m_moreButton->setPopupMode(QToolButton::InstantPopup);
    m_moreButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *menu = new QMenu(m_moreButton);
    m_mergeAction = menu->addAction(QStringLiteral("合并到当前分支"));
    m_rebaseAction = menu->addAction(QStringLiteral("将当前分支变基到此分支"));
    menu->addSeparator();
    // The submenu starts empty, and fillUpstreamMenu fills it from the remote branches when it is
    // about to show.
    m_upstreamMenu = menu->addMenu(QStringLiteral("设置跟踪分支"));
    m_renameAction = menu->addAction(QStringLiteral("重命名…"));
    m_deleteAction = menu->addAction(QStringLiteral("删除分支…"));
    m_moreButton->setMenu(menu);
    // Room for the menu arrow beside the text, as high as the buttons beside it.
    m_moreButton->setMinimumSize(m_moreButton->fontMetrics().horizontalAdvance(m_moreButton->text()) + 28,
                                 m_createButton->sizeHint().height());
    header->addAction(m_moreButton);

    actOnSelection(m_mergeAction, [this](const Branch &branch) { m_viewModel->merge(branch.name); });
    actOnSelection(m_rebaseAction, [this](const Branch &branch) { m_viewModel->rebase(branch.name); });
    connect(m_upstreamMenu, &QMenu::aboutToShow, this, &BranchOverviewView::fillUpstreamMenu);
    connect(m_renameAction, &QAction::triggered, this, &BranchOverviewView::requestRename);
    // Deletion goes through requestDelete's confirmation rather than straight to the view model.
    actOnSelection(m_deleteAction, [this](const Branch &branch) { requestDelete(branch.name); });
    return header;
}

// ---- Selection --------------------------------------------------------------------------------

QList<Branch> BranchOverviewView::items() const
{
    return m_viewModel->snapshot().localBranches;
}

std::optional<QString> BranchOverviewView::preferredKey() const
{
    // A detached HEAD's "HEAD（分离）" names no branch: nothing is selected then.
    const QString &current = m_viewModel->snapshot().currentBranch;
    // A non-empty name is returned as the key, matching the id that row gives that branch.
    return current.isEmpty() ? std::nullopt : std::optional<QString>(current);
}

// ---- Updates ----------------------------------------------------------------------------------

void BranchOverviewView::onSnapshotChanged()
{
    // Set before the rows are rebuilt, so the next opening of the upstream submenu lists the new
    // snapshot's remote branches instead of old ones.
    m_upstreamMenuStale = true;
    showItems(&BranchOverviewView::row);
    emit headerChanged();
}

bool BranchOverviewView::fillDetail()
{
    const std::optional<Branch> branch = selectedItem();
    // With no selection nothing is touched and false tells the caller there is no branch to show.
    if (!branch)
        return false;
    m_name->setFullText(branch->name);
    m_subject->setFullText(textOr(branch->commitMessage, noSubject));
    m_switchButton->setEnabled(!branch->isCurrent && !m_viewModel->isRunningOperation());
    // Merging, rebasing onto or deleting the checked-out branch is not offered, so these three
    // follow isCurrent alone.
    m_mergeAction->setEnabled(!branch->isCurrent);
    m_rebaseAction->setEnabled(!branch->isCurrent);
    m_deleteAction->setEnabled(!branch->isCurrent);

    if (branch->isCurrent) {
        m_stateSymbol->setSymbol(QStringLiteral("checkmark.circle.fill"), ViewPalette::green);
        m_stateText->setText(QStringLiteral("当前分支"));
        ViewPalette::setTextColor(m_stateText, ViewPalette::green);
    } else {
        m_stateSymbol->setSymbol(QStringLiteral("arrow.triangle.branch"), ViewPalette::text);
        m_stateText->setText(QStringLiteral("本地分支"));
        ViewPalette::setTextColor(m_stateText, ViewPalette::text);
    }
    // Missing hash, upstream or date each show a fallback, "—" or "未设置", instead of a blank field.
    m_hash->setText(textOr(branch->commitHash, QStringLiteral("—")));
    m_upstream->setFullText(textOr(branch->upstreamBranch, QStringLiteral("未设置")));
    m_date->setText(branch->lastCommitDate ? ReferenceDateText::longDateShortTime(*branch->lastCommitDate)
                                           : QStringLiteral("—"));
    return true;
}

void BranchOverviewView::fillUpstreamMenu()
{
    // Filled when it opens: a repository with thousands of remote branches pays for the
    // items only when someone looks at them.
    if (!m_upstreamMenuStale)
        return;
    // Cleared before refilling, so reopening after a snapshot change does not add a second copy of
    // each remote branch.
    m_upstreamMenuStale = false;
    m_upstreamMenu->clear();
    for (const Branch &remote : m_viewModel->snapshot().remoteBranches) {
        const QString upstream = remote.name;
        // Each action keeps its own copy of the remote name; the local branch it applies to comes
        // through the handler's Branch argument, not the loop.
        actOnSelection(m_upstreamMenu->addAction(upstream),
                       [this, upstream](const Branch &branch) { m_viewModel->setUpstream(branch.name, upstream); });
    }
}

// ---- Sheets and the confirmation --------------------------------------------------------------

void BranchOverviewView::requestCreateBranch()
{
    if (m_createSheet)
        return;
    m_createSheet = new WorkspaceCreateBranchSheet(m_viewModel, this);
    m_createSheet->open();
}

void BranchOverviewView::requestRename()
{
    // The branch is taken now: a sheet never opens without one, and a later selection does
    // not change what it renames.
    const std::optional<Branch> branch = selectedItem();
    if (!branch || m_renameSheet)
        return;
    // The sheet receives a copy of the branch, so the rename target is fixed even if the list is
    // rebuilt while the sheet is open.
    m_renameSheet = new WorkspaceRenameBranchSheet(m_viewModel, *branch, this);
    m_renameSheet->open();
}

void BranchOverviewView::requestDelete(const QString &name)
{
    // An earlier confirmation is closed first, so only one alert is open and m_pendingDeleteBranch
    // names the branch of the latest request.
    if (m_deleteConfirmation)
        m_deleteConfirmation->close();
    m_pendingDeleteBranch = name;
    AlertBox::Content content;
    content.icon = QMessageBox::Warning;
    content.text = QStringLiteral("删除本地分支？");
    content.informativeText =
        QStringLiteral("安全删除会拒绝移除尚未合并的分支；只有确认不再需要其提交时才使用强制删除。");
    content.buttons = {{QStringLiteral("安全删除"), QMessageBox::DestructiveRole},
                       {QStringLiteral("强制删除"), QMessageBox::DestructiveRole},
                       {QStringLiteral("取消"), QMessageBox::RejectRole}};
    // Index 2 is "取消", so both Enter and Escape cancel instead of deleting.
    content.defaultButton = 2;
    content.escapeButton = 2;
    m_deleteConfirmation = AlertBox::open(this, content, this, [this](int button) {
        // The name is taken and cleared before acting, so a second callback finds nothing pending
        // and deletes nothing.
        const std::optional<QString> pending = m_pendingDeleteBranch;
        m_pendingDeleteBranch.reset();
        // Button 0 is the safe delete (force false), button 1 the forced one (force true); 2 or
        // any other index does nothing.
        if (pending && (button == 0 || button == 1))
            m_viewModel->deleteBranch(*pending, button == 1);
    });
}

QPushButton *BranchOverviewView::switchButton() const
{
    // Exposes the switch button, whose enabled state fillDetail sets.
    return m_switchButton;
}
