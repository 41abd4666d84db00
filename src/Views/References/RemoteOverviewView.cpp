/*
 * Shows the configured remotes in a list. The detail side holds the selected remote's name and
 * URL, fetch, pull and push buttons, the current branch's ahead and behind counts, and a second
 * list of that remote's branches. Snapshot changes rebuild the remote rows. The frame then calls
 * fillDetail, which refreshes the branch list and resets the branch selection whenever a different
 * remote is shown. A chosen or right-clicked branch row can open the check-out sheet, and the
 * check-out button follows both the branch selection and whether an operation is running.
 */
#include "Views/References/RemoteOverviewView.h"

#include "Services/Git/GitWorkspaceService.h"
#include "Utilities/ColorPalette.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/Divider.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/FlowLayout.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ScreenHeaderBar.h"
#include "Views/Common/ViewPalette.h"
#include "Views/References/ReferenceDateText.h"
#include "Views/References/ReferenceDetailHeader.h"
#include "Views/References/ReferenceListPane.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A caption text with a symbol, as one item of the info row.
QWidget *infoItem(const QString &symbol, QLabel *&text, ViewPalette::ColorRule tint, QWidget *parent)
{
    // The new label is handed back through `text`, so the caller keeps a pointer to update. What
    // is returned is the symbol-and-text widget that wraps it.
    text = new QLabel(parent);
    text->setFont(Fonts::ui(10));
    ViewPalette::setTextColor(text, tint);
    return symbolText(symbol, text, tint, 11, 4, parent);
}

} // namespace

RemoteOverviewView::RemoteOverviewView(GitWorkspaceViewModel *viewModel,
                                       const std::optional<QString> &initialRemoteName, QWidget *parent)
    : ReferenceScreen(SidebarItem::Kind::remote, initialRemoteName, parent)
    , m_viewModel(viewModel)
{
    // The list before the detail, as Tab goes.
    auto *list = new ReferenceListPane(250, 310, 420, {4, 4, 9, false}, this);
    // buildDetail runs before setUpFrame and creates m_branchList. The connections below need that
    // pointer.
    setUpFrame(list, buildDetail(), QStringLiteral("cloud"));

    // Choosing a branch row records it as the selected remote branch, which also updates the
    // check-out button.
    connect(m_branchList, &ReferenceListPane::rowChosen, this,
            [this](const QString &name) { setSelectedRemoteBranchName(name); });
    connect(m_branchList, &ReferenceListPane::rowMenuRequested, this,
            [this](const QString &name, const QPoint &position) {
                QMenu *menu = remoteBranchMenu(name);
                // The menu deletes itself once it is closed, since remoteBranchMenu leaves
                // ownership with the caller.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(position);
            });
    connect(m_viewModel, &GitWorkspaceViewModel::snapshotChanged, this, &RemoteOverviewView::onSnapshotChanged);
    // The check-out button is refreshed whenever an operation starts or ends, as well as on
    // selection changes.
    connect(m_viewModel, &GitWorkspaceViewModel::isRunningOperationChanged, this,
            &RemoteOverviewView::updateCheckoutButton);

    // Fills the lists and the detail once at construction, so the screen does not wait for the
    // first snapshot signal.
    onSnapshotChanged();
}

QString RemoteOverviewView::subtitle() const
{
    return QStringLiteral("%1 个远端").arg(m_viewModel->snapshot().remotes.size());
}

// The row id is the remote name, matching keyOf, so the list selection and selectedKey agree.
ReferenceRow RemoteOverviewView::remoteRow(const GitRemoteInfo &remote)
{
    ReferenceRow row;
    row.id = remote.name;
    row.symbol = QStringLiteral("cloud");
    row.symbolTint = ReferenceTint::accent;
    row.title = remote.name;
    row.titleWeight = QFont::DemiBold;
    row.detail = remote.fetchURL;
    // URLs elide in the middle, which keeps both the host and the repository end visible. The
    // tooltip carries the full URL.
    row.elideDetailInMiddle = true;
    row.toolTip = remote.fetchURL;
    return row;
}

// Rows are keyed by the full branch name, including the remote prefix. A missing hash gives an
// empty trailing text and no hash is drawn. A date is shown only when the commit date is known,
// formatted through the shared cache.
ReferenceRow RemoteOverviewView::remoteBranchRow(const Branch &branch, ReferenceDateCache &dates)
{
    ReferenceRow row;
    row.id = branch.name;
    row.symbol = QStringLiteral("cloud");
    row.symbolTint = ReferenceTint::orange;
    row.title = branch.name;
    row.titleWeight = QFont::Medium;
    row.detail = textOr(branch.commitMessage, QStringLiteral("暂无提交描述"));
    row.trailing = branch.commitHash.value_or(QString());
    if (branch.lastCommitDate)
        row.trailingDate = dates.shortDateShortTime(*branch.lastCommitDate);
    row.toolTip = branch.name;
    return row;
}

// ---- Building ---------------------------------------------------------------------------------

QWidget *RemoteOverviewView::buildDetail()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader(page));
    column->addWidget(new Divider(page));
    column->addWidget(buildBranchBar(page));
    column->addWidget(new Divider(page));
    // With 0 and QWIDGETSIZE_MAX as width limits, the branch list fills the detail column. Its
    // style turns alternating row bands on.
    m_branchList = new ReferenceListPane(0, 0, QWIDGETSIZE_MAX, {3, 3, 10, false, true}, page);
    m_branchList->listView()->viewport()->setBackgroundRole(QPalette::Base);
    // A stretch factor of 1 gives the branch list all the vertical space the header and bar leave
    // over.
    column->addWidget(m_branchList, 1);
    return page;
}

QWidget *RemoteOverviewView::buildHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);

    auto *texts = new QWidget(header);
    auto *textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(4);
    m_name = new ElidedLabel(Qt::ElideRight, texts);
    m_name->setFont(Fonts::ui(17, QFont::DemiBold));
    m_url = new ElidedLabel(Qt::ElideMiddle, texts);
    m_url->setFont(Fonts::monospace(10));
    m_url->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewPalette::makeSecondary(m_url);
    textColumn->addWidget(m_name);
    textColumn->addWidget(m_url);

    auto *firstRow = new ReferenceDetailHeader(texts, 160, header);
    m_fetchButton = new QPushButton(QStringLiteral("抓取"), firstRow);
    m_pullButton = new QPushButton(QStringLiteral("拉取"), firstRow);
    m_pushButton = new AccentButton(QStringLiteral("推送"), 4, 14, firstRow);
    // autoDefault is off, so none of these buttons becomes the default button when it takes focus.
    for (QPushButton *button : {m_fetchButton, m_pullButton, static_cast<QPushButton *>(m_pushButton)})
        button->setAutoDefault(false);
    auto *pushMenu = new QMenu(m_pushButton);
    m_pushCurrent = pushMenu->addAction(QStringLiteral("推送当前分支"));
    m_pushTags = pushMenu->addAction(QStringLiteral("推送全部标签"));
    // Pushing goes only through the menu's two actions. The push button itself just opens the
    // menu.
    m_pushButton->setMenu(pushMenu);
    firstRow->addAction(m_fetchButton);
    firstRow->addAction(m_pullButton);
    firstRow->addAction(m_pushButton);
    column->addWidget(firstRow);

    // Only fetching asks for the selected remote; pull and push go to the default remote.
    actOnSelection(m_fetchButton, [this](const GitRemoteInfo &remote) { m_viewModel->fetch(remote.name); });
    connect(m_pullButton, &QPushButton::clicked, this, [this] { m_viewModel->pull(); });
    connect(m_pushCurrent, &QAction::triggered, this, [this] { m_viewModel->push(); });
    connect(m_pushTags, &QAction::triggered, this, [this] { m_viewModel->pushAllTags(); });

    auto *info = new QWidget(header);
    auto *infoRow = new FlowLayout(info, 18, 4);
    infoRow->addWidget(infoItem(QStringLiteral("arrow.triangle.branch"), m_branchCount, ViewPalette::text, info));
    infoRow->addWidget(infoItem(QStringLiteral("arrow.up"), m_ahead, ViewPalette::green, info));
    infoRow->addWidget(infoItem(QStringLiteral("arrow.down"), m_behind, ViewPalette::red, info));
    m_tracking = new QLabel(info);
    m_tracking->setFont(Fonts::ui(10));
    ViewPalette::makeSecondary(m_tracking);
    infoRow->addWidget(m_tracking);
    column->addWidget(info);
    return header;
}

QWidget *RemoteOverviewView::buildBranchBar(QWidget *parent)
{
    auto *bar = new ScreenHeaderBar(42, 14, 8, parent);
    auto *title = new QLabel(QStringLiteral("远端分支"), bar);
    title->setFont(Fonts::ui(13, QFont::DemiBold));
    bar->addWidget(title);
    m_badge = CapsuleLabel::count(6, 1, 10, 0.12, bar);
    bar->addWidget(m_badge);
    bar->addStretch(1);
    m_checkoutButton = new QPushButton(QStringLiteral("检出到本地…"), bar);
    m_checkoutButton->setAutoDefault(false);
    connect(m_checkoutButton, &QPushButton::clicked, this, [this] {
        // The checkout only happens when the selection is a branch of the selected remote that is
        // still in the snapshot.
        if (const auto branch = selectedRemoteBranch())
            requestCheckout(*branch);
    });
    bar->addWidget(m_checkoutButton);
    return bar;
}

// ---- Selection --------------------------------------------------------------------------------

QList<GitRemoteInfo> RemoteOverviewView::items() const
{
    return m_viewModel->snapshot().remotes;
}

std::optional<QString> RemoteOverviewView::preferredKey() const
{
    // The default remote is offered as the key to select when nothing else is.
    return m_viewModel->defaultRemoteName();
}

void RemoteOverviewView::setSelectedRemoteBranchName(const std::optional<QString> &name)
{
    // The name is stored first, so the list selection and the button's state are both derived from
    // the new value.
    m_selectedRemoteBranchName = name;
    m_branchList->setSelectedKey(name);
    updateCheckoutButton();
}

QList<Branch> RemoteOverviewView::remoteBranches() const
{
    QList<Branch> branches;
    // No selected remote means no branches.
    if (!selectedKey())
        return branches;
    // The whole prefix with its slash: origin's branches never include origin2's.
    const QString prefix = *selectedKey() + QLatin1Char('/');
    for (const Branch &branch : m_viewModel->snapshot().remoteBranches) {
        if (branch.name.startsWith(prefix))
            branches.append(branch);
    }
    return branches;
}

std::optional<Branch> RemoteOverviewView::selectedRemoteBranch() const
{
    // Returns nothing when there is no branch or remote selection. It also returns nothing when
    // the stored name belongs to another remote's prefix. Otherwise the name is looked up among
    // the snapshot's remote branches.
    if (!m_selectedRemoteBranchName || !selectedKey())
        return std::nullopt;
    if (!m_selectedRemoteBranchName->startsWith(*selectedKey() + QLatin1Char('/')))
        return std::nullopt;
    return itemWithKey(m_viewModel->snapshot().remoteBranches, m_selectedRemoteBranchName,
                       [](const Branch &branch) { return branch.name; });
}

// ---- Updates ----------------------------------------------------------------------------------

void RemoteOverviewView::onSnapshotChanged()
{
    // The static remoteRow builds each row. showItems keeps the remote selection on its key across
    // the rebuild.
    showItems(&RemoteOverviewView::remoteRow);
    emit headerChanged();
}

void RemoteOverviewView::updateBranchRows()
{
    const QList<Branch> branches = remoteBranches();
    // Rows are rebuilt from the current snapshot. setRows keeps the list's selection on its key.
    m_branchList->setRows(
        referenceRows(branches, [this](const Branch &branch) { return remoteBranchRow(branch, m_dates); }));
    // The stored branch name is then applied explicitly. If fillDetail just reset it, this clears
    // the list's selection.
    m_branchList->setSelectedKey(m_selectedRemoteBranchName);
    const QString count = QString::number(branches.size());
    m_branchCount->setText(count + QStringLiteral(" 个远端分支"));
    m_badge->setText(count);
    // The button's state depends on the branch rows that were just rebuilt.
    updateCheckoutButton();
}

bool RemoteOverviewView::fillDetail()
{
    // Another remote: a branch of the one before stays unselected.
    if (selectedKey() != m_shownRemoteName) {
        m_shownRemoteName = selectedKey();
        m_selectedRemoteBranchName.reset();
    }
    // This runs before the no-remote return. With no remote selected, the branch list empties and
    // both counts show 0.
    updateBranchRows();
    const std::optional<GitRemoteInfo> remote = selectedItem();
    if (!remote) {
        // With no remotes at all, the placeholder asks the user to add one; otherwise it only asks
        // for a selection.
        if (m_viewModel->snapshot().remotes.isEmpty())
            placeholder()->setMessage(
                QStringLiteral("没有配置远端"),
                QStringLiteral("请先使用 Git 添加 remote，随后即可在这里抓取、拉取、推送分支和标签。"),
                QStringLiteral("cloud.slash"));
        else
            placeholder()->setMessage(QStringLiteral("选择一个远端"),
                                      QStringLiteral("右侧会列出远端地址、远端分支和当前分支的同步状态。"),
                                      QStringLiteral("cloud"));
        // Returns false after setting the placeholder's message, leaving the labels below
        // untouched.
        return false;
    }
    m_name->setFullText(remote->name);
    m_url->setFullText(remote->fetchURL);
    // The current branch's sync state, whichever remote is selected.
    const BranchTrackingStatus &tracking = m_viewModel->snapshot().tracking;
    m_ahead->setText(QStringLiteral("领先 ") + QString::number(tracking.ahead));
    m_behind->setText(QStringLiteral("落后 ") + QString::number(tracking.behind));
    m_tracking->setText(tracking.upstream ? QStringLiteral("跟踪 ") + *tracking.upstream : QString());
    // Without an upstream, the label is cleared and hidden rather than left showing stale text.
    m_tracking->setVisible(tracking.upstream.has_value());
    return true;
}

void RemoteOverviewView::updateCheckoutButton()
{
    // Enabled only when selectedRemoteBranch resolves and no operation is running.
    m_checkoutButton->setEnabled(selectedRemoteBranch().has_value() && !m_viewModel->isRunningOperation());
}

// ---- The check-out sheet ------------------------------------------------------------------------

QMenu *RemoteOverviewView::remoteBranchMenu(const QString &name)
{
    // Parented to this screen. The constructor's handler marks it delete-on-close.
    auto *menu = new QMenu(this);
    QAction *checkout = menu->addAction(QStringLiteral("检出到本地…"));
    // The check-out entry is disabled while an operation is running.
    checkout->setEnabled(!m_viewModel->isRunningOperation());
    connect(checkout, &QAction::triggered, this, [this, name] {
        // The branch is selected first, so selectedRemoteBranch checks it against the selected
        // remote. A name outside that remote's prefix opens nothing.
        setSelectedRemoteBranchName(name);
        if (const auto branch = selectedRemoteBranch())
            requestCheckout(*branch);
    });
    return menu;
}

void RemoteOverviewView::requestCheckout(const Branch &remoteBranch)
{
    // Only one check-out sheet is open at a time. An earlier one is closed before it is replaced,
    // and the QPointer turns null once that sheet is deleted.
    if (m_checkoutSheet)
        m_checkoutSheet->close();
    const QString remoteName = selectedKey().value_or(QString());
    m_checkoutSheet = new WorkspaceCheckoutRemoteBranchSheet(
        m_viewModel, remoteBranch, remoteName, GitWorkspaceService::localBranchName(remoteBranch.name, remoteName),
        this);
    m_checkoutSheet->open();
}

QPushButton *RemoteOverviewView::pushButton() const
{
    return m_pushButton;
}
