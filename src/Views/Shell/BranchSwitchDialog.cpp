/*
 * Shows a warning box for the workspace's pending branch switch and turns the user's choice into a
 * confirm, a cancel, or a request to open another worktree. pendingChanged runs at construction
 * and on every change of the pending switch. If nothing is pending it closes any open box, it
 * leaves the switch already on screen alone, and it replaces the box for a different switch.
 * dismissSilently disconnects a box from this object before closing it. finished clears its own
 * state before calling back into the workspace, because those calls fire pendingChanged again.
 */
#include "Views/Shell/BranchSwitchDialog.h"

#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/AlertBox.h"

BranchSwitchDialog::BranchSwitchDialog(GitWorkspaceViewModel &workspace, QWidget *window, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_window(window)
{
    connect(&m_workspace, &GitWorkspaceViewModel::pendingBranchSwitchChanged, this,
            &BranchSwitchDialog::pendingChanged);
    pendingChanged();
}

BranchSwitchDialog::~BranchSwitchDialog()
{
    // Closes any box still on screen when the dialog object goes away.
    dismissSilently();
}

QString BranchSwitchDialog::verb(const std::optional<BranchSwitchPreflight> &pending)
{
    return pending && pending->sourceRemoteBranch ? QStringLiteral("检出") : QStringLiteral("切换");
}

QString BranchSwitchDialog::title(const std::optional<BranchSwitchPreflight> &pending)
{
    if (!pending)
        return QStringLiteral("切换分支");
    // An occupied worktree is checked first, so it wins over uncommitted changes.
    if (pending->occupiedWorktreePath)
        return QStringLiteral("分支已被 Worktree 使用");
    return QStringLiteral("工作区有未提交变更");
}

QString BranchSwitchDialog::message(const std::optional<BranchSwitchPreflight> &pending)
{
    if (!pending)
        return {};
    if (pending->occupiedWorktreePath)
        return pending->targetBranch + QStringLiteral(" 已在 ") + *pending->occupiedWorktreePath
            + QStringLiteral(" 中检出，同一分支不能同时被两个 Worktree 使用。");
    return QStringLiteral("检测到 ") + QString::number(pending->dirtyPaths.size())
        + QStringLiteral(" 个变更文件。建议自动贮藏后") + verb(pending) + QStringLiteral("，贮藏记录会保留在仓库中。");
}

QStringList BranchSwitchDialog::buttonTitles(const std::optional<BranchSwitchPreflight> &pending)
{
    // The title order must match the action order that present builds, because a button index
    // selects the action.
    if (pending && pending->occupiedWorktreePath)
        return {QStringLiteral("打开对应 Worktree"), QStringLiteral("取消")};
    return {QStringLiteral("自动贮藏并") + verb(pending), QStringLiteral("直接尝试") + verb(pending),
            QStringLiteral("取消")};
}

void BranchSwitchDialog::pendingChanged()
{
    const std::optional<BranchSwitchPreflight> &pending = m_workspace.pendingBranchSwitch();
    if (!pending) {
        dismissSilently();
        return;
    }
    // Compares the whole preflight, so an equal switch arriving again keeps the existing box.
    if (m_box && m_shown == pending)
        return;
    // Another switch replaced the one on screen: ask about the new one.
    dismissSilently();
    present(*pending);
}

void BranchSwitchDialog::present(const BranchSwitchPreflight &preflight)
{
    // Without a window, no box opens and m_box stays null, so the next change tries again.
    if (!m_window)
        return;
    QList<Action> actions;
    // Built in the same order as buttonTitles: button i runs actions[i], and only cancel gets the
    // reject role.
    if (preflight.occupiedWorktreePath)
        actions = {Action::openWorktree, Action::cancel};
    else
        actions = {Action::stashAndSwitch, Action::direct, Action::cancel};
    AlertBox::Content content;
    content.icon = QMessageBox::Warning;
    content.text = title(preflight);
    content.informativeText = message(preflight);
    const QStringList titles = buttonTitles(preflight);
    for (qsizetype i = 0; i < titles.size(); ++i)
        content.buttons.append(
            {titles.at(i), actions.at(i) == Action::cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole});
    QMessageBox *box = AlertBox::open(m_window, content, this, [this, preflight, actions](int button) {
        // A negative button index, meaning no button was chosen, counts as cancel. The preflight
        // is captured by value, so finished sees the switch that was shown.
        finished(button >= 0 ? actions.at(button) : Action::cancel, preflight);
    });
    box->setObjectName(QStringLiteral("branchSwitchDialog"));
    m_box = box;
    m_shown = preflight;
}

void BranchSwitchDialog::dismissSilently()
{
    if (!m_box)
        return;
    QMessageBox *box = m_box;
    // The state is cleared before close, so a pendingChanged that runs meanwhile finds no box to
    // compare against.
    m_box = nullptr;
    m_shown.reset();
    box->disconnect(this);
    box->close();
}

void BranchSwitchDialog::finished(Action action, const BranchSwitchPreflight &shown)
{
    // Cleared first because the confirm and cancel calls below change the pending switch. The
    // pendingChanged that follows must then see no box and present any new switch afresh.
    m_box = nullptr;
    m_shown.reset();
    // The chosen action runs on the switch this dialog showed, before anything clears it;
    // a switch that changed meanwhile is not confirmed in its place.
    const bool stillShown = m_workspace.pendingBranchSwitch() == shown;
    switch (action) {
    case Action::openWorktree:
        // Opening the worktree confirms nothing. The final check below then cancels the pending
        // switch if it is still the one shown.
        if (shown.occupiedWorktreePath)
            emit openWorktreeRequested(*shown.occupiedWorktreePath);
        break;
    case Action::stashAndSwitch:
        if (stillShown)
            m_workspace.confirmPendingBranchSwitch(BranchSwitchMode::stashAndSwitch);
        break;
    case Action::direct:
        if (stillShown)
            m_workspace.confirmPendingBranchSwitch(BranchSwitchMode::direct);
        break;
    case Action::cancel: break;
    }
    // Ending the dialog clears the pending switch; a confirm already holds its own copy.
    if (m_workspace.pendingBranchSwitch() == shown)
        m_workspace.cancelPendingBranchSwitch();
}
