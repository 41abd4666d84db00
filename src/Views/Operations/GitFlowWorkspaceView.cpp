/*
 * Shows one of two stacked pages, chosen by whether the snapshot has a Git Flow configuration: a
 * setup form, or the configured branches with start controls and the list of active branches.
 * updateContent runs on every snapshot change, every change of the running-operation state and
 * every edit of the name. It refreshes the page, the branches label, the list rows, the choice
 * between the list and its empty message, and the start button. Initializing, starting and
 * finishing each hand one call to the view model; finishBranch works out the branch kind from the
 * configured prefixes.
 */
#include "Views/Operations/GitFlowWorkspaceView.h"

#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/ControlSurface.h"
#include "Views/Common/Divider.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Operations/GitFlowBranchListModel.h"
#include "Views/Operations/GitFlowBranchRowDelegate.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QShowEvent>
#include <QStackedWidget>

namespace {

// Below this width the start controls go under the heading instead of beside it.
constexpr int kOneRowWidth = 760;

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Fonts::ui(17, QFont::DemiBold));
    return label;
}

} // namespace

GitFlowWorkspaceView::GitFlowWorkspaceView(GitWorkspaceViewModel *viewModel, QWidget *parent)
    : ScreenPage(parent)
    , m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("gitFlowView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Page 0 is the setup form and page 1 the initialized page; isInitializedPage and
    // updateContent rely on this order.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildSetupPage());
    m_pages->addWidget(buildInitializedPage());
    column->addWidget(m_pages);

    // The running-operation signal matters because it switches the rows' finish buttons on and
    // off.
    connect(viewModel, &GitWorkspaceViewModel::snapshotChanged, this, &GitFlowWorkspaceView::updateContent);
    connect(viewModel, &GitWorkspaceViewModel::isRunningOperationChanged, this, &GitFlowWorkspaceView::updateContent);
    // Run once here so the page and the list match the snapshot before any signal fires.
    updateContent();
}

QWidget *GitFlowWorkspaceView::buildSetupPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(18);
    layout->addWidget(heading(QStringLiteral("初始化 Git Flow"), page));
    auto *note = new QLabel(QStringLiteral("Ravidiv 使用仓库本地配置，不要求额外安装 git-flow 命令行工具。"), page);
    note->setWordWrap(true);
    ViewPalette::makeSecondary(note);
    layout->addWidget(note);

    auto *formSurface = new ControlSurface(page);
    formSurface->setMaximumWidth(520);
    auto *form = new QFormLayout(formSurface);
    form->setContentsMargins(16, 14, 16, 14);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    // These are only starting values: showEvent replaces the production name on each show the
    // application makes.
    m_production = new QLineEdit(QStringLiteral("main"), formSurface);
    m_development = new QLineEdit(QStringLiteral("develop"), formSurface);
    form->addRow(QStringLiteral("生产分支"), m_production);
    form->addRow(QStringLiteral("开发分支"), m_development);
    layout->addWidget(formSurface);

    m_initialize = new AccentButton(QStringLiteral("初始化"), 5, 14, page);
    connect(m_initialize, &QPushButton::clicked, this, &GitFlowWorkspaceView::initialize);
    layout->addWidget(m_initialize, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return page;
}

QWidget *GitFlowWorkspaceView::buildInitializedPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(18);

    // Kept as a member so resizeEvent can switch its direction between one row and two.
    m_header = new QBoxLayout(QBoxLayout::LeftToRight);
    m_header->setSpacing(10);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(heading(QStringLiteral("Git Flow"), page));
    m_branches = new QLabel(page);
    m_branches->setTextFormat(Qt::PlainText);
    ViewPalette::makeSecondary(m_branches);
    titles->addWidget(m_branches);
    m_header->addLayout(titles);
    m_header->addStretch(1);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(8);
    auto *kindLabel = new QLabel(QStringLiteral("类型"), page);
    m_kind = new QComboBox(page);
    m_kind->setAccessibleName(QStringLiteral("类型"));
    // Each item stores its kind as an int, so startBranch can turn currentData back into a
    // GitFlowBranchKind.
    for (GitFlowBranchKind kind : allCases<GitFlowBranchKind>())
        m_kind->addItem(::title(kind), QVariant::fromValue(int(kind)));
    m_kind->setFixedWidth(160);
    kindLabel->setBuddy(m_kind);
    m_name = new QLineEdit(page);
    m_name->setPlaceholderText(QStringLiteral("名称"));
    m_name->setAccessibleName(QStringLiteral("名称"));
    m_name->setMinimumWidth(120);
    m_name->setMaximumWidth(220);
    // Expanding between the minimum and the 220 maximum, so the field takes free space but never
    // grows past 220.
    m_name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_start = new AccentButton(QStringLiteral("开始"), 5, 14, page);
    controls->addWidget(kindLabel);
    controls->addWidget(m_kind);
    controls->addWidget(m_name, 1);
    controls->addWidget(m_start);
    m_header->addLayout(controls);
    layout->addLayout(m_header);
    layout->addWidget(new Divider(page));

    m_listPages = new QStackedWidget(page);
    m_model = new GitFlowBranchListModel(this);
    m_list = new QListView(m_listPages);
    m_list->setModel(m_model);
    // The delegate reads rows from the model to paint and hit-test each finish button; its
    // finishRequested reaches finishBranch.
    m_delegate = new GitFlowBranchRowDelegate(m_model, m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    // Rows act only through their button, so nothing is selectable. Mouse tracking gives the
    // delegate the hover state for its highlight.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listPages->addWidget(m_list);
    // Shown in place of the list whenever there are no active branches.
    m_listMessage = new EmptyStateView(QStringLiteral("没有进行中的 Flow 分支"),
                                       QStringLiteral("从功能、发布或热修复类型开始一个标准工作流。"),
                                       QStringLiteral("arrow.triangle.branch"), m_listPages);
    m_listPages->addWidget(m_listMessage);
    layout->addWidget(m_listPages, 1);

    // Rerunning updateContent on each edit keeps the start button in step with whether the trimmed
    // name is empty.
    connect(m_name, &QLineEdit::textChanged, this, &GitFlowWorkspaceView::updateContent);
    connect(m_start, &QPushButton::clicked, this, &GitFlowWorkspaceView::startBranch);
    connect(m_delegate, &GitFlowBranchRowDelegate::finishRequested, this, &GitFlowWorkspaceView::finishBranch);
    return page;
}

QString GitFlowWorkspaceView::defaultProductionBranch(const QStringList &localBranches)
{
    // Examples: {"develop", "master", "main"} gives "main"; {"develop", "trunk"} gives "develop";
    // an empty list gives "main".
    for (const QString &preferred : {QStringLiteral("main"), QStringLiteral("master")}) {
        if (localBranches.contains(preferred))
            return preferred;
    }
    return localBranches.isEmpty() ? QStringLiteral("main") : localBranches.first();
}

GitFlowBranchKind GitFlowWorkspaceView::finishKind(const QString &branch, const GitFlowConfiguration &configuration)
{
    // Release is tested before hotfix; a branch matching neither prefix is a feature. With
    // "release/" and "hotfix/", "hotfix/1.2" gives hotfix and "bugfix/x" gives feature.
    if (branch.startsWith(configuration.releasePrefix))
        return GitFlowBranchKind::release;
    if (branch.startsWith(configuration.hotfixPrefix))
        return GitFlowBranchKind::hotfix;
    return GitFlowBranchKind::feature;
}

bool GitFlowWorkspaceView::isInitializedPage() const
{
    return m_pages->currentIndex() == 1;
}

bool GitFlowWorkspaceView::isListMessageShown() const
{
    return m_listPages->currentWidget() == m_listMessage;
}

void GitFlowWorkspaceView::updateContent()
{
    const GitFlowState &flow = m_viewModel->snapshot().gitFlow;
    // The label is rewritten only when there is a configuration; without one its page is hidden
    // anyway.
    m_pages->setCurrentIndex(flow.configuration ? 1 : 0);
    if (flow.configuration) {
        m_branches->setText(flow.configuration->productionBranch + QStringLiteral(" \u2192 ")
                            + flow.configuration->developmentBranch);
    }
    // Finish buttons are enabled only while no workspace operation runs.
    m_model->setBranches(flow.activeBranches, !m_viewModel->isRunningOperation());
    // The cast gives both arms of the conditional one pointer type.
    m_listPages->setCurrentWidget(flow.activeBranches.isEmpty() ? static_cast<QWidget *>(m_listMessage) : m_list);
    // A name of only spaces counts as empty, so start stays disabled for it.
    m_start->setEnabled(!m_name->text().trimmed().isEmpty());
}

void GitFlowWorkspaceView::showEvent(QShowEvent *event)
{
    ScreenPage::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Only shows made by the application reset the field.
    if (event->spontaneous())
        return;
    // Every appearance: what the user typed before gives way to the default.
    QStringList names;
    for (const Branch &branch : m_viewModel->snapshot().localBranches)
        names << branch.name;
    m_production->setText(defaultProductionBranch(names));
}

void GitFlowWorkspaceView::resizeEvent(QResizeEvent *event)
{
    ScreenPage::resizeEvent(event);
    // At 800 px wide the header is one row and the name field's minimum equals its maximum, so it
    // stays at 220. At 700 px the controls go under the heading and the field can shrink to 120.
    const bool oneRow = width() >= kOneRowWidth;
    m_header->setDirection(oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // 220 wide beside the heading; under it, narrower when the panel is.
    m_name->setMinimumWidth(oneRow ? 220 : 120);
}

void GitFlowWorkspaceView::initialize()
{
    // The names as typed; the service refuses a name that is not a valid branch.
    GitFlowConfiguration configuration;
    configuration.productionBranch = m_production->text();
    configuration.developmentBranch = m_development->text();
    // The prefixes are fixed here because the form asks only for the two branch names. finishKind
    // later reads the release and hotfix prefixes back from the snapshot's configuration.
    configuration.featurePrefix = QStringLiteral("feature/");
    configuration.releasePrefix = QStringLiteral("release/");
    configuration.hotfixPrefix = QStringLiteral("hotfix/");
    m_viewModel->initGitFlow(configuration);
}

void GitFlowWorkspaceView::startBranch()
{
    // This repeats the start button's enabled rule, so an empty or whitespace-only name never
    // reaches the view model.
    if (m_name->text().trimmed().isEmpty())
        return;
    const auto kind = GitFlowBranchKind(m_kind->currentData().toInt());
    // Untrimmed: the view model trims it and puts the kind's prefix before it.
    m_viewModel->startGitFlowBranch(kind, m_name->text());
}

void GitFlowWorkspaceView::finishBranch(const QString &branch)
{
    const std::optional<GitFlowConfiguration> &configuration = m_viewModel->snapshot().gitFlow.configuration;
    // Without a configuration there are no prefixes to decide the kind. While an operation runs
    // the call is dropped, matching the rows' disabled buttons.
    if (!configuration || m_viewModel->isRunningOperation())
        return;
    m_viewModel->finishGitFlowBranch(finishKind(branch, *configuration), branch);
}
