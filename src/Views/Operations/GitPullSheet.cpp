/*
 * Lets the user pick how to pull the current branch and starts the pull. The constructor builds
 * one PullStrategyOption per strategy. It refreshes the heading and the primary button on every
 * snapshot change, then checks the view model's remembered strategy. setStrategy is the one place
 * the choice changes: it stores m_strategy and checks only the matching option. Each
 * non-spontaneous show resets the choice from the view model. The primary action writes the choice
 * back before pulling and is allowed only while a default remote exists.
 */
#include "Views/Operations/GitPullSheet.h"

#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/Fonts.h"
#include "Views/Operations/PullStrategyOption.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

GitPullSheet::GitPullSheet(GitWorkspaceViewModel *viewModel, QWidget *parent)
    : SheetFrame(520, parent)
    , m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("pullSheet"));
    setPrimaryText(QStringLiteral("按此策略拉取"));
    detailLabel()->setTextFormat(Qt::PlainText);
    detailLabel()->setFont(Fonts::monospace(12));

    auto *choices = new QVBoxLayout;
    choices->setSpacing(4);
    for (GitPullStrategy strategy : allCases<GitPullStrategy>()) {
        auto *option = new PullStrategyOption(strategy, this);
        // Clicks go through setStrategy, so m_strategy and the checked option can never disagree.
        connect(option, &QAbstractButton::clicked, this, [this, strategy] { setStrategy(strategy); });
        choices->addWidget(option);
        m_options.append(option);
    }
    contentLayout()->addLayout(choices);

    // A new snapshot can bring another branch or remote, so both the heading and the primary
    // button's state are recomputed.
    connect(viewModel, &GitWorkspaceViewModel::snapshotChanged, this, [this] {
        updateTarget();
        updatePrimary();
    });
    updateTarget();
    // Runs after every option exists, so the remembered strategy finds its option to check.
    setStrategy(viewModel->pullStrategy());
    updatePrimary();
}

void GitPullSheet::setStrategy(GitPullStrategy strategy)
{
    m_strategy = strategy;
    for (PullStrategyOption *option : std::as_const(m_options))
        option->setChecked(option->strategy() == strategy);
}

QString GitPullSheet::targetText() const
{
    return m_viewModel->defaultRemoteName().value_or(QStringLiteral("远端")) + QStringLiteral(" / ")
        + m_viewModel->snapshot().currentBranch;
}

void GitPullSheet::updateTarget()
{
    // A long branch name is cut to the sheet's width, whole in the tooltip.
    setHeading(QStringLiteral("拉取当前分支"), targetText());
}

void GitPullSheet::showEvent(QShowEvent *event)
{
    SheetFrame::showEvent(event);
    // Always opens on the remembered strategy, whatever was clicked before "取消".
    if (!event->spontaneous())
        setStrategy(m_viewModel->pullStrategy());
}

bool GitPullSheet::primaryAllowed() const
{
    // Without a default remote there is nothing to pull from, so the primary action stays
    // unavailable.
    return m_viewModel->defaultRemoteName().has_value();
}

void GitPullSheet::runPrimary(std::function<void()> finished)
{
    // Remembered at once, so the choice stays even when the pull fails.
    m_viewModel->setPullStrategy(m_strategy);
    // finished runs once the pull's future settles, in this sheet's context.
    m_viewModel->pull(m_strategy, refusalReport()).then(this, finished);
}
