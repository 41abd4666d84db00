/*
 * Builds a one-field sheet that opens with the branch's current name and re-evaluates its button
 * on every edit. Each show the program asks for puts the old name back into the field.
 */
#include "Views/References/WorkspaceRenameBranchSheet.h"

#include "ViewModels/GitWorkspaceViewModel.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

WorkspaceRenameBranchSheet::WorkspaceRenameBranchSheet(GitWorkspaceViewModel *viewModel, const Branch &branch,
                                                       QWidget *parent)
    : SheetFrame(440, parent)
    , m_viewModel(viewModel)
    , m_branch(branch)
    , m_name(new QLineEdit(this))
{
    setHeading(QStringLiteral("重命名分支"), QString());
    setPrimaryText(QStringLiteral("重命名"));
    m_name->setPlaceholderText(QStringLiteral("新分支名称"));
    m_name->setAccessibleName(QStringLiteral("新分支名称"));
    contentLayout()->addWidget(m_name);
    setRefusalField(m_name);
    connect(m_name, &QLineEdit::textChanged, this, &SheetFrame::updatePrimary);
    // Set after connecting so the change runs updatePrimary; the explicit call covers a name that
    // leaves the field unchanged.
    m_name->setText(branch.name);
    updatePrimary();
}

void WorkspaceRenameBranchSheet::showEvent(QShowEvent *event)
{
    SheetFrame::showEvent(event);
    if (!event->spontaneous())
        m_name->setText(m_branch.name);
}

bool WorkspaceRenameBranchSheet::primaryAllowed() const
{
    const QString name = m_name->text();
    // The raw text is compared with the old name: for "main", typing "main" again is refused and
    // "dev" is allowed.
    return !name.trimmed().isEmpty() && name != m_branch.name;
}

void WorkspaceRenameBranchSheet::runPrimary(std::function<void()> finished)
{
    m_viewModel->renameBranch(m_branch.name, m_name->text(), refusalReport()).then(this, finished);
}
