/*
 * Builds the sheet that checks out a remote branch as a local one, and keeps its status line,
 * primary button text and enabled state in step with the typed local name and the workspace
 * snapshot. Every edit of the name and every snapshot change runs updateStatus, which asks
 * status(). status() looks for the trimmed name among the snapshot's local branches and compares
 * that branch's upstream with the remote branch's name. primaryAllowed refuses a blank name, a
 * taken name or a running operation, and runPrimary passes the remote name and the trimmed local
 * name to the view model, calling finished when the result returns.
 */
#include "Views/References/WorkspaceCheckoutRemoteBranchSheet.h"

#include "Utilities/ColorPalette.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/References/ReferenceFactsGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

WorkspaceCheckoutRemoteBranchSheet::WorkspaceCheckoutRemoteBranchSheet(GitWorkspaceViewModel *viewModel,
                                                                       const Branch &remoteBranch,
                                                                       const QString &remoteName,
                                                                       const QString &localBranchName, QWidget *parent)
    : SheetFrame(520, parent)
    , m_viewModel(viewModel)
    , m_remoteBranch(remoteBranch)
    , m_remoteName(remoteName)
    , m_localName(new QLineEdit(this))
    , m_remoteLabel(referenceValueLabel(true, true, this))
    , m_statusSymbol(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), ViewPalette::orange, 13, this))
    , m_statusText(new QLabel(this))
{
    setHeading(QStringLiteral("检出远程分支"), QString());
    QFormLayout *form = addForm();
    m_remoteLabel->setText(remoteBranch.name);
    m_remoteLabel->setWordWrap(true);
    // Wrapped texts take the sheet's width instead of widening it.
    m_remoteLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    form->addRow(QStringLiteral("远程分支"), m_remoteLabel);
    m_localName->setText(localBranchName);
    form->addRow(QStringLiteral("本地分支"), m_localName);
    setRefusalField(m_localName);

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    m_statusText->setTextFormat(Qt::PlainText);
    m_statusText->setWordWrap(true);
    m_statusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_statusText->setFont(Fonts::ui(12));
    statusRow->addWidget(m_statusSymbol, 0, Qt::AlignTop);
    statusRow->addWidget(m_statusText, 1);
    contentLayout()->addLayout(statusRow);

    connect(m_localName, &QLineEdit::textChanged, this, &WorkspaceCheckoutRemoteBranchSheet::updateStatus);
    // A fetch or another sheet can create or delete a local branch of the typed name without a
    // keystroke here, so the status is worked out again on every snapshot.
    connect(viewModel, &GitWorkspaceViewModel::snapshotChanged, this,
            &WorkspaceCheckoutRemoteBranchSheet::updateStatus);
    // A running operation changes only whether the button is enabled, not the status text, so only
    // updatePrimary runs.
    connect(viewModel, &GitWorkspaceViewModel::isRunningOperationChanged, this, &SheetFrame::updatePrimary);
    // Runs once now so the status line, symbol and button text match the name the sheet opened
    // with; until then the symbol is the orange warning it was built with.
    updateStatus();
}

QString WorkspaceCheckoutRemoteBranchSheet::trimmedName() const
{
    return m_localName->text().trimmed();
}

std::optional<Branch> WorkspaceCheckoutRemoteBranchSheet::existingLocalBranch() const
{
    // The comparison is exact and case-sensitive on the trimmed text, and the first matching local
    // branch is returned.
    const QString name = trimmedName();
    for (const Branch &branch : m_viewModel->snapshot().localBranches) {
        if (branch.name == name)
            return branch;
    }
    return std::nullopt;
}

bool WorkspaceCheckoutRemoteBranchSheet::existingBranchTracksRemote() const
{
    const std::optional<Branch> existing = existingLocalBranch();
    // A local branch with no upstream, or with a different one, does not count as tracking; only
    // an upstream equal to the remote branch's name does.
    return existing && existing->upstreamBranch == m_remoteBranch.name;
}

WorkspaceCheckoutRemoteBranchSheet::Status WorkspaceCheckoutRemoteBranchSheet::status() const
{
    // Existence is checked first: with "  dev " typed, "dev" is looked up; a local "dev" tracking
    // this remote branch gives switchesToTracking, a local "dev" tracking anything else gives
    // nameTaken, and no local "dev" gives createsBranch.
    if (existingLocalBranch())
        return existingBranchTracksRemote() ? Status::switchesToTracking : Status::nameTaken;
    return Status::createsBranch;
}

void WorkspaceCheckoutRemoteBranchSheet::updateStatus()
{
    switch (status()) {
    case Status::nameTaken:
        m_statusSymbol->setSymbol(QStringLiteral("exclamationmark.triangle.fill"), ViewPalette::orange);
        m_statusSymbol->show();
        m_statusText->setText(QStringLiteral("本地分支 ") + trimmedName()
                              + QStringLiteral(" 已存在，但没有跟踪当前远程分支，请换一个名称。"));
        ViewPalette::setTextColor(m_statusText, ViewPalette::orange);
        break;
    case Status::switchesToTracking:
        m_statusSymbol->setSymbol(QStringLiteral("checkmark.circle.fill"), ViewPalette::green);
        m_statusSymbol->show();
        m_statusText->setText(QStringLiteral("同名本地分支已经跟踪此远程分支，将直接切换到该分支。"));
        ViewPalette::setTextColor(m_statusText, ViewPalette::green);
        break;
    case Status::createsBranch:
        // Creating a branch needs no warning or check mark, so the symbol is hidden and the text
        // is grey.
        m_statusSymbol->hide();
        m_statusText->setText(QStringLiteral("将创建本地分支、设置跟踪关系并切换到该分支。"));
        ViewPalette::setTextColor(m_statusText, ViewPalette::secondaryText);
        break;
    }
    // The label says whether the action switches to an existing branch or creates one; both
    // nameTaken and createsBranch use the create text, since nameTaken leaves the button disabled
    // anyway.
    setPrimaryText(status() == Status::switchesToTracking ? QStringLiteral("切换到已有分支")
                                                          : QStringLiteral("检出并切换"));
    updatePrimary();
}

bool WorkspaceCheckoutRemoteBranchSheet::primaryAllowed() const
{
    // A blank name shows the createsBranch text above but is still refused here; the button also
    // waits for any running operation to end.
    return !trimmedName().isEmpty() && status() != Status::nameTaken && !m_viewModel->isRunningOperation();
}

void WorkspaceCheckoutRemoteBranchSheet::runPrimary(std::function<void()> finished)
{
    // The trimmed name is sent, the same value status() judged, so what the status line promised
    // is what runs.
    m_viewModel->checkoutRemoteBranch(m_remoteBranch.name, trimmedName(), refusalReport()).then(this, finished);
}
