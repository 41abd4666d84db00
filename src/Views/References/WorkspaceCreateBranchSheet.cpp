/*
 * Builds the new-branch sheet: a name field and a picker of local branches. The start point is
 * held in m_sourceBranch instead of being read back from the picker, so it can name a branch the
 * picker lacks. The picker is refilled on each snapshot change and reselects the held name; the
 * held name becomes the current branch at construction and on each show the program asks for. The
 * create button needs a non-blank name and a non-empty source.
 */
#include "Views/References/WorkspaceCreateBranchSheet.h"

#include "ViewModels/GitWorkspaceViewModel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QShowEvent>

WorkspaceCreateBranchSheet::WorkspaceCreateBranchSheet(GitWorkspaceViewModel *viewModel, QWidget *parent)
    : SheetFrame(480, parent)
    , m_viewModel(viewModel)
    , m_name(new QLineEdit(this))
    , m_source(new QComboBox(this))
{
    setHeading(QStringLiteral("新建分支"), QString());
    setPrimaryText(QStringLiteral("创建并切换"));
    QFormLayout *form = addForm();
    m_name->setPlaceholderText(QStringLiteral("feature/new-feature"));
    form->addRow(QStringLiteral("分支名称"), m_name);
    // Long branch names are cut in the picker instead of widening the sheet.
    m_source->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_source->setMinimumContentsLength(16);
    form->addRow(QStringLiteral("基于分支"), m_source);

    setRefusalField(m_name);
    connect(m_name, &QLineEdit::textChanged, this, &SheetFrame::updatePrimary);
    // activated fires only for the user's choice, not for setCurrentIndex calls, so refilling or
    // reselecting never overwrites the held start point.
    connect(m_source, &QComboBox::activated, this, [this](int index) { setSourceBranch(m_source->itemText(index)); });
    connect(viewModel, &GitWorkspaceViewModel::snapshotChanged, this, &WorkspaceCreateBranchSheet::fillSources);
    fillSources();
    setSourceBranch(viewModel->snapshot().currentBranch);
}

void WorkspaceCreateBranchSheet::showEvent(QShowEvent *event)
{
    SheetFrame::showEvent(event);
    // Spontaneous shows, such as the window coming back from being minimised, keep the user's
    // choice; only shows the program asks for reset it.
    if (!event->spontaneous())
        setSourceBranch(m_viewModel->snapshot().currentBranch);
}

void WorkspaceCreateBranchSheet::fillSources()
{
    // Blocked so that clearing and re-adding the items sends no index changes halfway through the
    // refill.
    const QSignalBlocker blocker(m_source);
    m_source->clear();
    for (const Branch &branch : m_viewModel->snapshot().localBranches)
        m_source->addItem(branch.name);
    // findText gives -1 when the held name is no longer listed, which leaves the picker with no
    // choice while m_sourceBranch keeps the name.
    m_source->setCurrentIndex(m_source->findText(m_sourceBranch, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void WorkspaceCreateBranchSheet::setSourceBranch(const QString &name)
{
    m_sourceBranch = name;
    // A name no listed branch has (a detached HEAD's) shows as no choice, and is still sent.
    m_source->setCurrentIndex(m_source->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    updatePrimary();
}

bool WorkspaceCreateBranchSheet::primaryAllowed() const
{
    return !m_name->text().trimmed().isEmpty() && !m_sourceBranch.isEmpty();
}

void WorkspaceCreateBranchSheet::runPrimary(std::function<void()> finished)
{
    m_viewModel->createBranch(m_name->text(), m_sourceBranch, refusalReport()).then(this, finished);
}
