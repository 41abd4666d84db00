/*
 * Sheet that collects a stash description, a content scope and a keep-index choice, then starts
 * the view model's stash operation with them. The constructor connects the view model's snapshot
 * and running-operation signals. This keeps the working-copy summary and the primary button in
 * step with the repository while the sheet is open.
 */
#include "Views/Workspace/WorkspaceCreateStashSheet.h"

#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/ViewPalette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

WorkspaceCreateStashSheet::WorkspaceCreateStashSheet(GitWorkspaceViewModel *viewModel, QWidget *parent)
    : SheetFrame(520, parent)
    , m_viewModel(viewModel)
    , m_message(new QLineEdit(this))
    , m_scope(new QComboBox(this))
    , m_keepIndex(new QCheckBox(QStringLiteral("保留当前已暂存变更"), this))
    , m_workingCopy(new QLabel(this))
{
    setHeading(QStringLiteral("贮藏当前变更"), QStringLiteral("保存当前工作区，稍后可以原样恢复或转成独立分支。"));
    setPrimaryText(QStringLiteral("创建贮藏"));

    QFormLayout *form = addForm();
    m_message->setPlaceholderText(QStringLiteral("正在处理的工作内容"));
    form->addRow(QStringLiteral("说明（可选）"), m_message);
    // Each scope is stored as its int value so runPrimary can cast the current item's data back.
    // The default selection is found by position, so it follows the order allCases returns.
    for (GitStashContentScope scope : allCases<GitStashContentScope>())
        m_scope->addItem(title(scope), QVariant::fromValue(int(scope)));
    m_scope->setCurrentIndex(int(allCases<GitStashContentScope>().indexOf(GitStashContentScope::includeUntracked)));
    form->addRow(QStringLiteral("包含范围"), m_scope);
    form->addRow(QString(), m_keepIndex);
    ViewPalette::makeSecondary(m_workingCopy);
    form->addRow(QStringLiteral("当前工作区"), m_workingCopy);

    connect(viewModel, &GitWorkspaceViewModel::snapshotChanged, this, &WorkspaceCreateStashSheet::updateWorkingCopy);
    connect(viewModel, &GitWorkspaceViewModel::snapshotChanged, this, &SheetFrame::updatePrimary);
    connect(viewModel, &GitWorkspaceViewModel::isRunningOperationChanged, this, &SheetFrame::updatePrimary);
    // Both run once now so the label and button are right before the first signal arrives.
    updateWorkingCopy();
    updatePrimary();
}

void WorkspaceCreateStashSheet::updateWorkingCopy()
{
    const GitWorkspaceSnapshot &snapshot = m_viewModel->snapshot();
    m_workingCopy->setText(QStringLiteral("已暂存 %1 · 未暂存 %2")
                               .arg(snapshot.stagedChanges.size())
                               .arg(snapshot.unstagedChanges.size()));
}

bool WorkspaceCreateStashSheet::primaryAllowed() const
{
    const GitWorkspaceSnapshot &snapshot = m_viewModel->snapshot();
    const bool hasChanges = !snapshot.stagedChanges.isEmpty() || !snapshot.unstagedChanges.isEmpty();
    // Needs at least one staged or unstaged change and no operation already running.
    return hasChanges && !m_viewModel->isRunningOperation();
}

void WorkspaceCreateStashSheet::runPrimary(std::function<void()> finished)
{
    // The description goes as typed: the view model trims it.
    const auto scope = GitStashContentScope(m_scope->currentData().toInt());
    // The continuation is tied to this sheet, so finished runs in the sheet's thread and is not
    // called if the sheet is destroyed first.
    m_viewModel->stashChanges(m_message->text(), scope, m_keepIndex->isChecked(), refusalReport()).then(this, finished);
}
