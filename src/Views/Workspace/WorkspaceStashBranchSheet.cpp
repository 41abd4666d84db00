/*
 * Builds a form sheet that asks for a branch name and sends it, with the stash, to the view
 * model's branch-from-stash call. The name field starts with a default derived from the stash, and
 * that default comes back each time the program shows the sheet. The primary button follows
 * primaryAllowed: it needs a non-empty trimmed name and no operation already running in the view
 * model. Both conditions are rechecked on every edit and on every change of the running state. The
 * sheet's refusal report goes along with the request.
 */
#include "Views/Workspace/WorkspaceStashBranchSheet.h"

#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/Fonts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

WorkspaceStashBranchSheet::WorkspaceStashBranchSheet(GitWorkspaceViewModel *viewModel, const GitStashInfo &stash,
                                                     QWidget *parent)
    : SheetFrame(520, parent)
    , m_viewModel(viewModel)
    , m_stash(stash)
    , m_branchName(new QLineEdit(this))
    , m_originalBranch(new ElidedLabel(Qt::ElideMiddle, this))
{
    setHeading(QStringLiteral("从贮藏创建分支"),
               QStringLiteral("新分支会从贮藏原始基点创建，恢复成功后 Git 将删除这条贮藏记录。"), 2);
    setPrimaryText(QStringLiteral("创建并切换"));

    QFormLayout *form = addForm();
    m_branchName->setPlaceholderText(QStringLiteral("stash/recovery"));
    form->addRow(QStringLiteral("分支名称"), m_branchName);
    setRefusalField(m_branchName);
    auto *source = new QLabel(stash.reference, this);
    source->setTextFormat(Qt::PlainText);
    source->setFont(Fonts::monospace(13));
    form->addRow(QStringLiteral("来源"), source);
    // A long branch elides in the row instead of widening the sheet past its width.
    m_originalBranch->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_originalBranch->setFullText(stash.originalBranch.value_or(QStringLiteral("未知")));
    form->addRow(QStringLiteral("原始分支"), m_originalBranch);

    // Each signal reruns updatePrimary, so the button is re-enabled when the name stops being
    // blank or a running operation ends.
    connect(m_branchName, &QLineEdit::textChanged, this, &SheetFrame::updatePrimary);
    connect(viewModel, &GitWorkspaceViewModel::isRunningOperationChanged, this, &SheetFrame::updatePrimary);
    // Filled at once, so a sheet opened with open() shows it; showing sets it again.
    m_branchName->setText(defaultBranchName(stash));
    updatePrimary();
}

QString WorkspaceStashBranchSheet::defaultBranchName(const GitStashInfo &stash)
{
    QString name = QStringLiteral("stash/");
    // Example: original branch "feature/login" at index 3 gives "stash/feature-login-3", and no
    // original branch gives "stash/recovery-3". The copy is needed because replace works in place
    // and the stash is const.
    if (stash.originalBranch)
        name += QString(*stash.originalBranch).replace(QLatin1Char('/'), QLatin1Char('-'));
    else
        name += QStringLiteral("recovery");
    return name + QLatin1Char('-') + QString::number(stash.index);
}

void WorkspaceStashBranchSheet::showEvent(QShowEvent *event)
{
    SheetFrame::showEvent(event);
    // Only shows the program asks for reset the name. Spontaneous ones from the window system,
    // such as restoring a minimized window, keep what the user typed.
    if (!event->spontaneous())
        m_branchName->setText(defaultBranchName(m_stash));
}

bool WorkspaceStashBranchSheet::primaryAllowed() const
{
    // A name of only spaces counts as empty, so it cannot be submitted.
    return !m_branchName->text().trimmed().isEmpty() && !m_viewModel->isRunningOperation();
}

void WorkspaceStashBranchSheet::runPrimary(std::function<void()> finished)
{
    // The name goes as typed: the view model trims it.
    const QString name = m_branchName->text();
    // The finished callback is chained on the returned result with this sheet as its context.
    m_viewModel->branchFromStash(name, m_stash, refusalReport()).then(this, finished);
}
