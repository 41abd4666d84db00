/*
 * Builds the working-tree screen from four parts: a branch header bar, the staged and unstaged
 * change sections, a commit form and a diff pane. It keeps all four in step with a
 * GitWorkspaceViewModel. Every control forwards to one view-model call. Every view-model signal
 * ends in a few update methods that re-read the current snapshot and rewrite widget state. The
 * search text is held here and pushed into both list models. syncDiff asks the view model for a
 * diff only when the selected change's id differs from the last one handled and the page is
 * visible.
 */
#include "Views/Workspace/GitWorkspaceView.h"

#include "Platform/Gui/SymbolIcon.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/ControlSurface.h"
#include "Views/Common/DiffPane.h"
#include "Views/Common/Divider.h"
#include "Views/Common/ElidedCheckBox.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/FileStatusStyle.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/IconButton.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/ScreenHeaderBar.h"
#include "Views/Common/SectionHeader.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/TextEditorField.h"
#include "Views/Common/ViewPalette.h"
#include "Views/History/DiffContentView.h"
#include "Views/Workspace/WorkingTreeChangeListItem.h"
#include "Views/Workspace/WorkingTreeChangeListModel.h"
#include "Views/Workspace/WorkingTreeChangeListView.h"
#include "Views/Workspace/WorkingTreeChangeRow.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Matches Return or keypad Enter with Control held; only the Control bit is tested, so extra
// modifiers such as Shift still match.
bool isCommitShortcut(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ControlModifier);
}

} // namespace

GitWorkspaceView::GitWorkspaceView(GitWorkspaceViewModel *viewModel, QWidget *parent)
    : ScreenPage(parent)
    , m_viewModel(viewModel)
{
    // Each Section carries its area so buildSection and updateSection can pick its action, call
    // and empty text; it must be set before buildSection reads it.
    m_staged.area = WorkingTreeArea::staged;
    m_unstaged.area = WorkingTreeArea::unstaged;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeaderBar());
    column->addWidget(new Divider(this));

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);

    // The smallest window (720 × 480) must keep every control in reach: beside the sidebar
    // the two columns get about 500 points, and under the toolbar about 400. So the columns
    // may narrow below their usual widths, and the sections shrink to their header and one
    // row, their lists scrolling, instead of pushing the commit form out of the window.
    auto *changes = new QWidget(split);
    ViewPalette::useWindowBackground(changes);
    changes->setMinimumWidth(230);
    changes->setMaximumWidth(560);
    auto *changeColumn = new QVBoxLayout(changes);
    changeColumn->setContentsMargins(0, 0, 0, 0);
    changeColumn->setSpacing(0);
    // Header, its one-pixel divider and one change row: the least height a section may shrink to
    // while still showing a row.
    const int sectionMinimum = SectionHeader::height + 1 + WorkingTreeChangeRow::height;
    QWidget *staged = buildSection(m_staged, QStringLiteral("已暂存"));
    staged->setMinimumHeight(sectionMinimum);
    QWidget *unstaged = buildSection(m_unstaged, QStringLiteral("未暂存"));
    unstaged->setMinimumHeight(sectionMinimum);
    // Both sections take stretch 1, so leftover height is split evenly between them, and the
    // commit form, added without stretch, keeps its own height.
    changeColumn->addWidget(staged, 1);
    changeColumn->addWidget(new Divider(changes));
    changeColumn->addWidget(unstaged, 1);
    changeColumn->addWidget(new Divider(changes));
    changeColumn->addWidget(buildCommitForm());

    QWidget *diff = buildDiffPane();
    diff->setParent(split);
    diff->setMinimumWidth(270);
    split->addWidget(changes);
    split->addWidget(diff);
    // Stretch 0 on the change column and 1 on the diff sends window growth to the diff; the
    // starting 360/640 split is then held within each column's minimum and maximum widths.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({360, 640});
    column->addWidget(split, 1);

    // Command-Return anywhere on the screen; the editor gets its own filter below, since a
    // text editor takes Return for itself.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    // WidgetWithChildrenShortcut fires only while focus is inside this page, so other screens
    // never trigger a commit.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &GitWorkspaceView::commitIfEnabled);
    // Keypad Enter is a different key code from Return, so it needs its own shortcut.
    auto *enterShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    enterShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(enterShortcut, &QShortcut::activated, this, &GitWorkspaceView::commitIfEnabled);

    GitWorkspaceViewModel *vm = m_viewModel;
    connect(vm, &GitWorkspaceViewModel::snapshotChanged, this, &GitWorkspaceView::onSnapshotChanged);
    connect(vm, &GitWorkspaceViewModel::repositoryPathChanged, this, &GitWorkspaceView::onRepositoryChanged);
    // Both list models get the id, whichever list holds it; then the pane is redrawn and syncDiff
    // may ask for the newly selected change's diff.
    connect(vm, &GitWorkspaceViewModel::selectedChangeIDChanged, this, [this] {
        m_staged.model->setSelectedChangeId(m_viewModel->selectedChangeID());
        m_unstaged.model->setSelectedChangeId(m_viewModel->selectedChangeID());
        updateDiffPane();
        syncDiff();
    });
    // Diff content and its loading flag only affect the diff pane, so these signals skip the other
    // updates.
    for (auto signal : {&GitWorkspaceViewModel::selectedDiffChanged, &GitWorkspaceViewModel::isLoadingDiffChanged})
        connect(vm, signal, this, &GitWorkspaceView::updateDiffPane);
    // headerChanged lets the window re-read title and subtitle, whose text depends on whether the
    // first snapshot is still loading.
    connect(vm, &GitWorkspaceViewModel::isLoadingChanged, this, [this] {
        emit headerChanged();
        updateHeader();
        updateSections();
        updateCommitForm();
    });
    // While an operation runs, both lists are disabled, and the update calls turn off refresh, the
    // section actions and commit.
    connect(vm, &GitWorkspaceViewModel::isRunningOperationChanged, this, [this] {
        m_staged.model->setDisabled(m_viewModel->isRunningOperation());
        m_unstaged.model->setDisabled(m_viewModel->isRunningOperation());
        updateHeader();
        updateSections();
        updateCommitForm();
    });
    for (auto signal :
         {&GitWorkspaceViewModel::pushAfterCommitChanged, &GitWorkspaceViewModel::isGeneratingCommitMessageChanged})
        connect(vm, signal, this, &GitWorkspaceView::updateCommitForm);
    connect(vm, &GitWorkspaceViewModel::commitMessageChanged, this, [this] {
        // Copies the message only when it differs, because setPlainText fires textChanged and
        // resets the cursor; the editor handler also writes back only on a difference, so the two
        // never echo each other.
        if (m_editor->toPlainText() != m_viewModel->commitMessage())
            m_editor->setPlainText(m_viewModel->commitMessage());
        updateCommitForm();
    });

    // Initial fill repeats what the signal handlers do, so the page shows the current state
    // without waiting for a signal.
    m_editor->setPlainText(vm->commitMessage());
    m_staged.model->resetChanges(vm->snapshot().stagedChanges);
    m_unstaged.model->resetChanges(vm->snapshot().unstagedChanges);
    m_staged.model->setSelectedChangeId(vm->selectedChangeID());
    m_unstaged.model->setSelectedChangeId(vm->selectedChangeID());
    m_staged.model->setDisabled(vm->isRunningOperation());
    m_unstaged.model->setDisabled(vm->isRunningOperation());
    updateHeader();
    updateSections();
    updateCommitForm();
    updateDiffPane();
    // The page is not yet visible during construction, so this call returns early; showEvent
    // clears the key and runs it again.
    syncDiff();
}

GitWorkspaceView::~GitWorkspaceView() = default;

// ---- Building ---------------------------------------------------------------------------------

QWidget *GitWorkspaceView::buildHeaderBar()
{
    auto *bar = new ScreenHeaderBar(38, 12, 10, this);
    // A long branch or upstream elides inside the bar instead of running off its edge.
    m_branchText = new ElidedLabel(Qt::ElideMiddle);
    m_branchText->setFont(Fonts::ui(13, QFont::DemiBold));
    bar->addSymbolText(QStringLiteral("arrow.triangle.branch"), m_branchText, ViewPalette::text);

    m_aheadLabel = new QLabel;
    m_aheadLabel->setFont(Fonts::ui(11));
    ViewPalette::setTextColor(m_aheadLabel, FileStatusStyle::additionsTint);
    // The ahead and behind boxes are kept so updateHeader can hide each of them when its count is
    // zero.
    m_aheadBox = bar->addSymbolText(QStringLiteral("arrow.up"), m_aheadLabel, FileStatusStyle::additionsTint, 12, 2);

    m_behindLabel = new QLabel;
    m_behindLabel->setFont(Fonts::ui(11));
    ViewPalette::setTextColor(m_behindLabel, FileStatusStyle::deletionsTint);
    m_behindBox =
        bar->addSymbolText(QStringLiteral("arrow.down"), m_behindLabel, FileStatusStyle::deletionsTint, 12, 2);

    bar->addStretch(1);

    m_upstreamText = new ElidedLabel(Qt::ElideMiddle);
    m_upstreamText->setFont(Fonts::ui(11));
    ViewPalette::makeSecondary(m_upstreamText);
    m_upstreamBox = bar->addSymbolText(QStringLiteral("cloud"), m_upstreamText, ViewPalette::secondaryText);
    m_upstreamBox->setToolTip(QStringLiteral("当前跟踪分支"));

    m_refreshButton =
        new IconButton(QStringLiteral("arrow.clockwise"), QStringLiteral("↻"), QStringLiteral("刷新工作区"), bar);
    m_refreshButton->setAutoRaise(true);
    // Refresh asks for a full workspace refresh.
    connect(m_refreshButton, &QToolButton::clicked, this,
            [this] { m_viewModel->refresh(WorkspaceRefreshScope::full); });
    bar->addWidget(m_refreshButton);
    return bar;
}

QWidget *GitWorkspaceView::buildSection(Section &section, const QString &title)
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    section.header = new SectionHeader(title, box);
    // In the staged section the button unstages everything, and in the unstaged section it stages
    // everything; the flag is captured by value for the click handler.
    const bool staged = section.area == WorkingTreeArea::staged;
    section.action =
        new QPushButton(staged ? QStringLiteral("全部取消暂存") : QStringLiteral("全部暂存"), section.header);
    section.action->setFlat(true);
    section.action->setFont(Fonts::ui(11));
    section.action->setCursor(Qt::PointingHandCursor);
    ViewPalette::setRoleColor(section.action, QPalette::ButtonText, ViewPalette::accent);
    connect(section.action, &QPushButton::clicked, this, [this, staged] {
        if (staged)
            m_viewModel->unstageAll();
        else
            m_viewModel->stageAll();
    });
    section.header->addTrailing(section.action);
    column->addWidget(section.header);
    column->addWidget(new Divider(box));

    // Page 0 holds the empty text and page 1 the list; updateSection switches between them by
    // whether any change passes the filter.
    section.body = new QStackedWidget(box);
    auto *emptyPage = new QWidget(section.body);
    auto *emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->setContentsMargins(12, 12, 12, 12);
    section.emptyText = new QLabel(emptyPage);
    section.emptyText->setFont(Fonts::ui(11));
    ViewPalette::setTextColor(section.emptyText, ViewPalette::tertiaryText);
    emptyLayout->addWidget(section.emptyText);
    emptyLayout->addStretch(1);
    section.body->addWidget(emptyPage);

    section.model = new WorkingTreeChangeListModel(this);
    section.list = new WorkingTreeChangeListView(section.model, section.body);
    section.list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Row selection and the per-row staging toggle both go straight to the view model; the list
    // only reflects the result when its model is updated.
    section.list->setOnSelect([this](const WorkingTreeChange &change) { m_viewModel->selectChange(change); });
    section.list->setOnToggleStaging([this](const WorkingTreeChange &change) { m_viewModel->toggleStaged(change); });
    section.body->addWidget(section.list);
    column->addWidget(section.body, 1);
    return box;
}

QWidget *GitWorkspaceView::buildCommitForm()
{
    auto *form = new ControlSurface(this);
    form->setMinimumHeight(148);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(9);

    // Room on the right for the AI button over the field's corner.
    m_editorField = new TextEditorField(34, form);
    m_editorField->setMinimumHeight(78);
    m_editorField->setMaximumHeight(108);
    m_editor = m_editorField->editor();
    m_editor->setPlaceholderText(QStringLiteral("填写提交消息"));
    // Tab moves focus instead of inserting a tab, so the keyboard can reach the push box and
    // commit button.
    m_editor->setTabChangesFocus(true);
    m_editor->document()->setDocumentMargin(4);
    // The filter sees Ctrl+Return before the editor would turn it into a newline; see eventFilter.
    m_editor->installEventFilter(this);
    // Writes back only on a real difference, which pairs with the commitMessageChanged handler to
    // stop an echo loop.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_editor->toPlainText();
        if (text != m_viewModel->commitMessage())
            m_viewModel->setCommitMessage(text);
        updateCommitForm();
    });
    column->addWidget(m_editorField);

    m_aiButton = new IconButton(QStringLiteral("sparkles"), QStringLiteral("✦"),
                                QStringLiteral("AI 根据当前变更生成提交消息"), m_editorField);
    m_aiButton->setFixedSize(26, 26);
    m_aiButton->setAccentLook(true);
    m_aiSpinner = new Spinner(14, m_aiButton);
    // Centres the spinner in the button: (26 − 14) / 2 = 6 on each axis.
    m_aiSpinner->move(6, 6);
    m_aiSpinner->hide();
    m_editorField->placeOverlay(m_aiButton, 7);
    connect(m_aiButton, &QToolButton::clicked, this, [this] { m_viewModel->generateCommitMessage(); });

    auto *bar = new QHBoxLayout;
    bar->setSpacing(10);
    m_pushCheckBox = new ElidedCheckBox(form);
    m_pushCheckBox->setFont(Fonts::ui(11));
    // updateCommitForm changes the check under a QSignalBlocker, so only user clicks reach the
    // view model here.
    connect(m_pushCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked != m_viewModel->pushAfterCommit())
            m_viewModel->setPushAfterCommit(checked);
    });
    bar->addWidget(m_pushCheckBox);
    bar->addStretch(1);
    m_commitButton = new QPushButton(form);
    m_commitButton->setMinimumWidth(112);
    m_commitButton->setDefault(true);
    m_commitButton->setToolTip(QStringLiteral("Ctrl+Return"));
    // The spinner is a child of the button; updateCommitForm centres it from the button's current
    // size.
    m_commitSpinner = new Spinner(14, m_commitButton);
    m_commitSpinner->hide();
    connect(m_commitButton, &QPushButton::clicked, this, [this] { m_viewModel->commit(); });
    bar->addWidget(m_commitButton);
    column->addLayout(bar);
    return form;
}

QWidget *GitWorkspaceView::buildDiffPane()
{
    // Page 0 is the no-selection message and page 1 the diff pane; diffPage() reports this index
    // and updateDiffPane switches it.
    m_diffPages = new QStackedWidget(this);
    m_noSelection =
        new EmptyStateView(QStringLiteral("选择文件查看差异"),
                           QStringLiteral("左侧列出当前工作区的真实变更；选择文件后，这里会显示具体新增与删除。"),
                           QStringLiteral("cursorarrow.click"), m_diffPages);
    m_diffPages->addWidget(m_noSelection);

    m_diffPane = new DiffPane(38, QStringLiteral("正在读取代码差异…"), m_diffPages);
    m_diffPane->setEmptyMessage(QStringLiteral("没有可显示的文本差异"),
                                QStringLiteral("文件可能只发生了权限、路径或二进制内容变化。"),
                                QStringLiteral("doc.text.magnifyingglass"));
    m_diffStatusIcon = new QLabel;
    m_diffStatusIcon->setFixedWidth(15);
    m_diffPane->setLeading(m_diffStatusIcon);

    auto *footer = new QWidget;
    footer->setFixedHeight(30);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(10, 0, 10, 0);
    m_footerArea = new QLabel(footer);
    m_footerArea->setFont(Fonts::ui(11));
    ViewPalette::makeSecondary(m_footerArea);
    footerRow->addWidget(m_footerArea);
    footerRow->addStretch(1);
    // Fixed text: the pane only ever follows one selected change.
    auto *selected = new QLabel(QStringLiteral("已选择 1 个文件"), footer);
    selected->setFont(Fonts::ui(11));
    ViewPalette::makeSecondary(selected);
    footerRow->addWidget(selected);
    m_diffPane->setFooter(footer);
    m_diffPages->addWidget(m_diffPane);
    return m_diffPages;
}

// ---- Window texts and search -----------------------------------------------------------------

QString GitWorkspaceView::title() const
{
    const std::optional<QString> &path = m_viewModel->repositoryPath();
    // Without a repository the title is a fixed name; otherwise it is the last folder name, and
    // cleanPath drops a trailing slash, so "/src/app/" gives "app" rather than an empty name.
    if (!path)
        return QStringLiteral("Ravidiv");
    return QFileInfo(QDir::cleanPath(*path)).fileName();
}

QString GitWorkspaceView::loadingText()
{
    return QStringLiteral("正在读取文件变更…");
}

QString GitWorkspaceView::subtitle() const
{
    const GitWorkspaceSnapshot &snapshot = m_viewModel->snapshot();
    // Counts both lists in full, ignoring the search filter; for example, 2 staged and 3 unstaged
    // give "branch · 5 个变更".
    const qsizetype count = snapshot.stagedChanges.size() + snapshot.unstagedChanges.size();
    // The first list can come before the branch is known.
    if (m_viewModel->isLoadingFirstSnapshot())
        return count == 0 ? loadingText() : QString::number(count) + QStringLiteral(" 个变更");
    return snapshot.currentBranch + QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" 个变更");
}

void GitWorkspaceView::setSearchText(const QString &text)
{
    // An unchanged text returns early, skipping a refilter of both models and a header update.
    if (text == m_searchText)
        return;
    m_searchText = text;
    m_staged.model->setSearchText(text);
    m_unstaged.model->setSearchText(text);
    updateSections();
    emit headerChanged();
}

// ---- State -----------------------------------------------------------------------------------

std::optional<WorkingTreeChange> GitWorkspaceView::selectedChange() const
{
    const std::optional<QString> &id = m_viewModel->selectedChangeID();
    if (!id)
        return std::nullopt;
    // Linear scan; the first change with a matching id wins, and an id missing from the snapshot
    // yields no selection.
    for (const WorkingTreeChange &change : m_viewModel->snapshot().allChanges()) {
        if (change.id() == *id)
            return change;
    }
    return std::nullopt;
}

bool GitWorkspaceView::canCommit() const
{
    // The message is trimmed, so a message of only spaces or newlines cannot be committed.
    return !m_viewModel->snapshot().stagedChanges.isEmpty() && !m_viewModel->commitMessage().trimmed().isEmpty()
        && !m_viewModel->isRunningOperation();
}

int GitWorkspaceView::diffPage() const
{
    return m_diffPages->currentIndex();
}

DiffContentView *GitWorkspaceView::diffView() const
{
    return m_diffPane->contentView();
}

QLabel *GitWorkspaceView::diffPathLabel() const
{
    return m_diffPane->pathLabel();
}

int GitWorkspaceView::diffBodyPage() const
{
    // Maps the pane's state onto two values: loading is 1, and any other state (diff or empty
    // message) is 0.
    return m_diffPane->page() == DiffPane::Page::loading ? 1 : 0;
}

void GitWorkspaceView::onSnapshotChanged()
{
    const GitWorkspaceSnapshot &snapshot = m_viewModel->snapshot();
    // The lists get the new changes with the view model's grouping for each area, and the updates
    // that follow read the same snapshot.
    m_staged.model->setChanges(snapshot.stagedChanges, m_viewModel->listedGrouping(WorkingTreeArea::staged));
    m_unstaged.model->setChanges(snapshot.unstagedChanges, m_viewModel->listedGrouping(WorkingTreeArea::unstaged));
    updateHeader();
    updateSections();
    updateCommitForm();
    updateDiffPane();
    syncDiff();
    emit headerChanged();
}

void GitWorkspaceView::onRepositoryChanged()
{
    const GitWorkspaceSnapshot &snapshot = m_viewModel->snapshot();
    // A new repository resets both lists instead of updating them in place, then refreshes the
    // section counts and window texts.
    m_staged.model->resetChanges(snapshot.stagedChanges);
    m_unstaged.model->resetChanges(snapshot.unstagedChanges);
    updateSections();
    emit headerChanged();
}

void GitWorkspaceView::updateHeader()
{
    const GitWorkspaceSnapshot &snapshot = m_viewModel->snapshot();
    m_branchText->setFullText(snapshot.currentBranch);
    const BranchTrackingStatus &tracking = snapshot.tracking;
    m_aheadLabel->setText(QStringLiteral("领先 %1").arg(tracking.ahead));
    // Each box is hidden at zero; for example, ahead 0 and behind 3 shows only the behind box.
    m_aheadBox->setVisible(tracking.ahead >= 1);
    m_behindLabel->setText(QStringLiteral("落后 %1").arg(tracking.behind));
    m_behindBox->setVisible(tracking.behind >= 1);
    m_upstreamText->setFullText(tracking.upstream.value_or(QString()));
    // Without an upstream the text is cleared and its box hidden.
    m_upstreamBox->setVisible(tracking.upstream.has_value());
    // Refresh is off during any load or running operation.
    m_refreshButton->setEnabled(!m_viewModel->isLoading() && !m_viewModel->isRunningOperation());
}

void GitWorkspaceView::updateSections()
{
    updateSection(m_staged, m_viewModel->snapshot().stagedChanges);
    updateSection(m_unstaged, m_viewModel->snapshot().unstagedChanges);
}

void GitWorkspaceView::updateSection(Section &section, const QList<WorkingTreeChange> &changes)
{
    // The count is taken after filtering, so with 5 changes of which 2 match the search, the badge
    // shows 2 and the list page is chosen.
    const qsizetype listed = WorkingTreeChangeList::filteredChanges(changes, m_searchText).size();
    // Until the first list is read (it brings both sections), an empty section is unknown,
    // not empty.
    const GitWorkspaceSnapshot &snapshot = m_viewModel->snapshot();
    const bool unknown =
        m_viewModel->isLoadingFirstSnapshot() && snapshot.stagedChanges.isEmpty() && snapshot.unstagedChanges.isEmpty();
    section.header->setCount(listed);
    section.header->countBadge()->setVisible(!unknown);
    // The bulk action hides when the filter leaves nothing listed.
    section.action->setVisible(listed > 0);
    section.action->setEnabled(!m_viewModel->isRunningOperation());
    section.body->setCurrentIndex(listed > 0 ? 1 : 0);
    const bool staged = section.area == WorkingTreeArea::staged;
    // The empty text is the loading text while the state is still unknown, and otherwise the
    // area's own empty message.
    section.emptyText->setText(unknown      ? loadingText()
                                   : staged ? QStringLiteral("没有已暂存文件")
                                            : QStringLiteral("工作区没有未暂存文件"));
}

void GitWorkspaceView::updateCommitForm()
{
    const GitWorkspaceSnapshot &snapshot = m_viewModel->snapshot();
    const bool running = m_viewModel->isRunningOperation();
    const bool generating = m_viewModel->isGeneratingCommitMessage();
    const bool hasChanges = !snapshot.stagedChanges.isEmpty() || !snapshot.unstagedChanges.isEmpty();
    // AI generation needs at least one change in either list and no other work in progress.
    m_aiButton->setEnabled(hasChanges && !generating && !running);
    m_aiSpinner->setVisible(generating);
    // The button's content hides while its spinner shows, so the two don't overlap.
    m_aiButton->setContentHidden(generating);

    const std::optional<QString> remote = m_viewModel->defaultRemoteName();
    // The remotes are not known before the first snapshot: no "no remote" claim then.
    m_pushCheckBox->setFullText(remote ? QStringLiteral("提交后推送到 ") + *remote + QLatin1Char('/')
                                        + snapshot.currentBranch
                                    : m_viewModel->isLoadingFirstSnapshot() ? QStringLiteral("提交后推送")
                                                                            : QStringLiteral("没有可用远端"));
    m_pushCheckBox->setEnabled(remote.has_value());
    // Without a remote nothing will be pushed, whatever was ticked for another repository:
    // the box shows so, and the choice comes back with a remote.
    const bool shown = remote.has_value() && m_viewModel->pushAfterCommit();
    // The blocker keeps toggled from writing the shown state back; without it, a missing remote
    // would store false and lose the user's choice.
    if (m_pushCheckBox->isChecked() != shown) {
        const QSignalBlocker blocker(m_pushCheckBox);
        m_pushCheckBox->setChecked(shown);
    }

    // While running, the text is empty so the spinner stands alone; for example, 3 staged files
    // give "提交 3 个文件".
    m_commitButton->setText(running ? QString() : QStringLiteral("提交 %1 个文件").arg(snapshot.stagedChanges.size()));
    m_commitSpinner->setVisible(running);
    // Centres the spinner on the button's current size; for example, a 112-wide button and a
    // 14-wide spinner put it at x = 49.
    m_commitSpinner->move((m_commitButton->width() - m_commitSpinner->width()) / 2,
                          (m_commitButton->height() - m_commitSpinner->height()) / 2);
    m_commitButton->setEnabled(canCommit());
}

void GitWorkspaceView::updateDiffPane()
{
    const std::optional<WorkingTreeChange> change = selectedChange();
    // With no selection only the page switches; the pane keeps whatever it showed last, hidden.
    if (!change) {
        m_diffPages->setCurrentIndex(0);
        return;
    }
    m_diffPages->setCurrentIndex(1);
    const QPalette pal = palette();
    const QString icon = FileStatusStyle::symbol(change->status);
    // A status symbol is drawn as an icon when one exists; otherwise the status letter is shown,
    // tinted by the status.
    if (SymbolIcon::has(icon)) {
        m_diffStatusIcon->setPixmap(
            SymbolIcon::pixmap(icon, QSize(14, 14), FileStatusStyle::tint(change->status, pal), devicePixelRatioF()));
    } else {
        m_diffStatusIcon->setText(FileStatusStyle::letter(change->status));
        const FileStatus status = change->status;
        ViewPalette::setTextColor(m_diffStatusIcon,
                                  [status](const QPalette &palette) { return FileStatusStyle::tint(status, palette); });
    }
    m_diffPane->setPath(change->path);
    m_diffPane->setLineCounts(change->additions, change->deletions);
    // The pane gets the current diff and loading flag together with the path and status.
    m_diffPane->showDiff(m_viewModel->selectedDiff(), m_viewModel->isLoadingDiff(), change->path, change->status);
    m_footerArea->setText(change->area == WorkingTreeArea::staged ? QStringLiteral("已暂存")
                                                                  : QStringLiteral("未暂存"));
}

void GitWorkspaceView::syncDiff()
{
    // Keyed on the selected change: runs again only when that identity changes.
    const std::optional<WorkingTreeChange> change = selectedChange();
    // "-" marks no selection, distinct from the empty key that means not run yet, so deselecting
    // after a selection still counts as a change.
    const QString key = change ? change->id() : QStringLiteral("-");
    // While hidden the key is left untouched, so the request happens once the page shows.
    if (key == m_syncedKey || !isVisible())
        return;
    m_syncedKey = key;
    if (!change)
        return;
    const std::optional<FileDiff> &diff = m_viewModel->selectedDiff();
    // Asks only when no diff is loaded or it belongs to another path; for example, with a.txt
    // selected and b.txt's diff loaded, selectChange reloads.
    if (!diff || diff->path != change->path)
        m_viewModel->selectChange(*change);
}

void GitWorkspaceView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Clearing the key forces a rerun even if the selection did not change while the page was
    // hidden.
    m_syncedKey.clear();
    syncDiff();
}

bool GitWorkspaceView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        // Accepting ShortcutOverride makes Qt deliver the key as a KeyPress instead of firing the
        // page's shortcuts, so the commit happens once, on KeyPress, and returning true keeps the
        // editor from inserting a newline.
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (isCommitShortcut(key)) {
                if (event->type() == QEvent::KeyPress)
                    commitIfEnabled();
                event->accept();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GitWorkspaceView::commitIfEnabled()
{
    // Checks the button state and canCommit, so the keyboard path obeys the same rules as the
    // button.
    if (m_commitButton->isEnabled() && canCommit())
        m_viewModel->commit();
}

QLabel *GitWorkspaceView::stagedCountLabel() const
{
    return m_staged.header->countBadge();
}

QLabel *GitWorkspaceView::unstagedCountLabel() const
{
    return m_unstaged.header->countBadge();
}
