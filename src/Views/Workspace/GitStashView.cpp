/*
 * Builds the stash screen: a header bar with a count and create, refresh and clear buttons, then a
 * splitter with the searchable stash list on one side and a detail area on the other. The detail
 * area holds a summary, a changed-file list and a diff. The view model holds the selected stash
 * reference and file path. A move in the lists only writes these values, and the update methods
 * read them back into the widgets, with m_syncingSelection and signal blockers keeping
 * programmatic moves from writing again. runSelectionTask loads a stash's details when the
 * selected reference changes, and onFileChosen loads a file's diff. Apply, pop and branch open
 * sheets given the view model, while drop and clear ask for confirmation and call the view model
 * here.
 */
#include "Views/Workspace/GitStashView.h"

#include "Utilities/ColorPalette.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/RowMenuRequests.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/AlertBox.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/ControlSurface.h"
#include "Views/Common/DiffPane.h"
#include "Views/Common/Divider.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/IconButton.h"
#include "Views/Common/ScreenHeaderBar.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/History/DiffContentView.h"
#include "Views/Shell/WorkspaceSplitMetrics.h"
#include "Views/Workspace/StashFileListModel.h"
#include "Views/Workspace/StashFileRowDelegate.h"
#include "Views/Workspace/StashListModel.h"
#include "Views/Workspace/StashRowDelegate.h"
#include "Views/Workspace/WorkspaceCreateStashSheet.h"
#include "Views/Workspace/WorkspaceRestoreStashSheet.h"
#include "Views/Workspace/WorkspaceStashBranchSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Column minimums that fit the smallest window (usually 280, 260 and 300 wide).
constexpr int narrowListWidth = 180;
constexpr int narrowFilesWidth = 140;
constexpr int narrowDiffWidth = 180;

// A symbol and a caption text, as one label of the summary rows.
template<typename Label> QWidget *captionLabel(const QString &symbol, Label *&text, QWidget *parent)
{
    // The new label is handed back through the reference, so the caller keeps the text pointer.
    // The returned widget holds both the symbol and the text, so hiding it hides them together.
    text = new Label;
    text->setFont(Fonts::ui(11));
    ViewPalette::makeSecondary(text);
    return symbolText(symbol, text, ViewPalette::secondaryText, 11, 4, parent);
}

} // namespace

GitStashView::GitStashView(GitWorkspaceViewModel *viewModel, const std::optional<QString> &initialStashReference,
                           QWidget *parent)
    : ScreenPage(parent)
    , m_viewModel(viewModel)
    , m_initialStashReference(initialStashReference)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeaderBar());
    column->addWidget(new Divider(this));

    // The smallest window (720 × 480) leaves this screen about 500 points beside the sidebar:
    // the list and the detail's two columns may narrow below their usual widths (and long
    // names elide) instead of reaching past the window's edge.
    auto *split = new QSplitter(Qt::Horizontal, this);
    // Neither pane can be dragged down to nothing. The list keeps its width, the detail takes any
    // extra space, and the list starts at its ideal width.
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    split->addWidget(buildListPane());
    split->addWidget(buildDetailPane());
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({WorkspaceSplitMetrics::stashListIdealWidth, 800});
    column->addWidget(split, 1);

    GitWorkspaceViewModel *vm = m_viewModel;
    connect(vm, &GitWorkspaceViewModel::snapshotChanged, this, &GitStashView::onSnapshotChanged);
    // A new selection updates the highlight and the summary, then asks for the new stash's
    // details.
    connect(vm, &GitWorkspaceViewModel::selectedStashReferenceChanged, this, [this] {
        updateListSelection();
        updateDetail();
        runSelectionTask();
    });
    // The new file rows reach the model before updateFiles maps the selected path onto them.
    connect(vm, &GitWorkspaceViewModel::selectedStashFilesChanged, this, [this] {
        m_fileModel->setFiles(m_viewModel->selectedStashFiles());
        updateFiles();
    });
    connect(vm, &GitWorkspaceViewModel::selectedStashFilePathChanged, this, [this] {
        updateFiles();
        updateDiff();
    });
    // The loading flags and an arriving diff change both the file spinner and page and the diff
    // pane.
    for (auto signal :
         {&GitWorkspaceViewModel::isLoadingStashDetailsChanged, &GitWorkspaceViewModel::isLoadingStashDiffChanged,
          &GitWorkspaceViewModel::selectedStashDiffChanged}) {
        connect(vm, signal, this, [this] {
            updateFiles();
            updateDiff();
        });
    }
    // The header buttons and the summary's enabled state depend on loading and on running
    // operations.
    for (auto signal : {&GitWorkspaceViewModel::isLoadingChanged, &GitWorkspaceViewModel::isRunningOperationChanged})
        connect(vm, signal, this, [this] {
            updateHeader();
            updateDetail();
        });

    // Relative dates ("5 分钟前") move on while the screen stays open.
    m_clock.setInterval(relativeDateIntervalMs);
    // Only the list viewport repaints, so the rows redraw their dates without any model change.
    connect(&m_clock, &QTimer::timeout, m_list->viewport(), qOverload<>(&QWidget::update));
    m_clock.start();

    // The models are filled before the initial selection, so updateListSelection can find the
    // selected row.
    m_model->setStashes(vm->snapshot().stashes);
    m_fileModel->setFiles(vm->selectedStashFiles());

    // Initial selection: the view model's own wins, then the destination's, then the newest.
    if (!vm->selectedStashReference()) {
        if (m_initialStashReference)
            vm->setSelectedStashReference(m_initialStashReference);
        else if (!vm->snapshot().stashes.isEmpty())
            vm->setSelectedStashReference(vm->snapshot().stashes.first().reference);
    }
    // These run unconditionally because no change signal fires when the selection was already set.
    // runSelectionTask skips the load if the signal already triggered it.
    updateHeader();
    updateListMessage();
    updateListSelection();
    updateDetail();
    updateFiles();
    updateDiff();
    runSelectionTask();
}

GitStashView::~GitStashView() = default;

// ---- Building ---------------------------------------------------------------------------------

QWidget *GitStashView::buildHeaderBar()
{
    auto *bar = new ScreenHeaderBar(50, 14, 10, this);
    auto *title = new QLabel(QStringLiteral("贮藏记录"));
    title->setFont(Fonts::ui(13, QFont::DemiBold));
    bar->addSymbolText(QStringLiteral("archivebox"), title, ViewPalette::text, 14, 5);

    // The badge's text is set by updateHeader.
    m_countBadge = CapsuleLabel::count(7, 2, 10, 0.10, bar);
    bar->addWidget(m_countBadge);

    m_createButton = new AccentButton(QStringLiteral("新建贮藏"), 4, 12, bar);
    connect(m_createButton, &QPushButton::clicked, this, &GitStashView::requestCreate);
    bar->addWidget(m_createButton);
    bar->addStretch(1);

    m_refreshButton =
        new IconButton(QStringLiteral("arrow.clockwise"), QStringLiteral("↻"), QStringLiteral("刷新贮藏记录"), bar);
    connect(m_refreshButton, &QToolButton::clicked, this,
            [this] { m_viewModel->refresh(WorkspaceRefreshScope::full); });
    bar->addWidget(m_refreshButton);
    m_clearButton =
        new IconButton(QStringLiteral("trash"), QStringLiteral("清空"), QStringLiteral("清空全部贮藏"), bar);
    connect(m_clearButton, &QToolButton::clicked, this, &GitStashView::requestClear);
    bar->addWidget(m_clearButton);
    return bar;
}

QWidget *GitStashView::buildListPane()
{
    auto *pane = new QWidget(this);
    // The pane may shrink to narrowListWidth in small windows and never grows past the metrics
    // maximum.
    pane->setMinimumWidth(narrowListWidth);
    pane->setMaximumWidth(WorkspaceSplitMetrics::stashListMaxWidth);
    auto *stack = new QStackedWidget(pane);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack);

    m_model = new StashListModel(this);
    m_delegate = new StashRowDelegate(m_model, this);
    m_list = new QListView(stack);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->viewport()->setBackgroundRole(QPalette::Window);
    // The function returns the selected stash's row, or an invalid index when nothing is selected
    // or the search hides it. Each request then opens showListMenu.
    auto *menus = new RowMenuRequests(m_list, [this] {
        const std::optional<QString> &reference = m_viewModel->selectedStashReference();
        return reference ? m_model->indexOfKey(*reference) : QModelIndex();
    });
    connect(menus, &RowMenuRequests::requested, this, &GitStashView::showListMenu);
    // Programmatic moves and cleared indexes are ignored. A user's move sets the reference, which
    // returns through selectedStashReferenceChanged.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (m_syncingSelection || !current.isValid())
            return;
        if (const GitStashInfo *stash = m_model->stashAt(current))
            m_viewModel->setSelectedStashReference(stash->reference);
    });
    // The list is page 0 and the message is page 1. updateListMessage chooses between them.
    stack->addWidget(m_list);

    m_listMessage = new EmptyStateView(QString(), QString(), QStringLiteral("archivebox"), stack);
    stack->addWidget(m_listMessage);
    return pane;
}

QWidget *GitStashView::buildDetailPane()
{
    // Page 0 is the placeholder and page 1 is the detail. updateDetail picks page 1 only when the
    // selected stash exists in the snapshot.
    m_detailPages = new QStackedWidget(this);
    // Kept in a page of its own so that it can go while the list says there is no stash.
    auto *placeholderPage = new QWidget(m_detailPages);
    auto *placeholderColumn = new QVBoxLayout(placeholderPage);
    placeholderColumn->setContentsMargins(0, 0, 0, 0);
    m_detailPlaceholder =
        new EmptyStateView(QStringLiteral("选择一个贮藏记录"),
                           QStringLiteral("右侧会显示保存时的分支、文件清单与代码差异，并提供恢复或清理操作。"),
                           QStringLiteral("archivebox"), placeholderPage);
    placeholderColumn->addWidget(m_detailPlaceholder);
    m_detailPages->addWidget(placeholderPage);

    auto *page = new QWidget(m_detailPages);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildSummary());
    column->addWidget(new Divider(page));
    auto *split = new QSplitter(Qt::Horizontal, page);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    split->addWidget(buildFileColumn());
    split->addWidget(buildDiffColumn());
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({WorkspaceSplitMetrics::stashFilesIdealWidth, 600});
    column->addWidget(split, 1);
    m_detailPages->addWidget(page);
    return m_detailPages;
}

QWidget *GitStashView::buildSummary()
{
    m_summary = new ControlSurface(this);
    auto *column = new QVBoxLayout(m_summary);
    column->setContentsMargins(16, 13, 16, 13);
    column->setSpacing(10);

    m_summaryTitle = new ElidedLabel(Qt::ElideRight, m_summary);
    m_summaryTitle->setFont(Fonts::ui(15, QFont::DemiBold));
    // Long summaries wrap to two lines at most and are elided after that.
    m_summaryTitle->setMaximumLines(2);
    column->addWidget(m_summaryTitle);

    auto *meta = new QHBoxLayout;
    meta->setSpacing(14);
    meta->addWidget(captionLabel(QStringLiteral("archivebox.fill"), m_referenceText, m_summary));
    // The branch and date boxes are kept as members so updateDetail can hide them when a stash
    // lacks that field.
    m_branchBox = captionLabel(QStringLiteral("arrow.triangle.branch"), m_branchText, m_summary);
    meta->addWidget(m_branchBox);
    meta->addWidget(captionLabel(QStringLiteral("number"), m_hashText, m_summary));
    meta->addStretch(1);
    column->addLayout(meta);

    auto *people = new QHBoxLayout;
    people->setSpacing(14);
    people->addWidget(captionLabel(QStringLiteral("person"), m_authorText, m_summary));
    m_dateBox = captionLabel(QStringLiteral("clock"), m_dateText, m_summary);
    people->addWidget(m_dateBox);
    people->addStretch(1);
    column->addLayout(people);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_applyButton = new QPushButton(QStringLiteral("应用"), m_summary);
    m_popButton = new AccentButton(QStringLiteral("弹出"), 4, 14, m_summary);
    m_branchButton = new QPushButton(QStringLiteral("创建分支"), m_summary);
    m_moreButton = new IconButton(QStringLiteral("ellipsis.circle"), QStringLiteral("…"), QString(), m_summary);
    m_moreButton->setAutoRaise(true);
    m_moreButton->setPopupMode(QToolButton::InstantPopup);
    auto *moreMenu = new QMenu(m_moreButton);
    QAction *dropAction = moreMenu->addAction(QStringLiteral("删除这个贮藏"));
    m_moreButton->setMenu(moreMenu);
    // Each button looks up the selected stash when clicked. If its reference has left the
    // snapshot, the click does nothing.
    connect(m_applyButton, &QPushButton::clicked, this, [this] {
        if (const auto stash = selectedStash())
            requestRestore(*stash, StashRestoreMode::apply);
    });
    connect(m_popButton, &QPushButton::clicked, this, [this] {
        if (const auto stash = selectedStash())
            requestRestore(*stash, StashRestoreMode::pop);
    });
    connect(m_branchButton, &QPushButton::clicked, this, [this] {
        if (const auto stash = selectedStash())
            requestBranch(*stash);
    });
    connect(dropAction, &QAction::triggered, this, [this] {
        if (const auto stash = selectedStash())
            requestDrop(*stash);
    });
    actions->addWidget(m_applyButton);
    actions->addWidget(m_popButton);
    actions->addWidget(m_branchButton);
    actions->addWidget(m_moreButton);
    actions->addStretch(1);
    column->addLayout(actions);

    // updateDetail hides this row when the working tree has no changes.
    m_warningRow = new QWidget(m_summary);
    auto *warningRow = new QHBoxLayout(m_warningRow);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(5);
    const auto orange = [](const QPalette &palette) { return ColorPalette::systemOrange().resolve(palette); };
    warningRow->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), orange, 11, m_warningRow));
    m_warning = new QLabel(m_warningRow);
    m_warning->setFont(Fonts::ui(11));
    m_warning->setWordWrap(true);
    ViewPalette::setTextColor(m_warning, orange);
    warningRow->addWidget(m_warning, 1);
    column->addWidget(m_warningRow);
    return m_summary;
}

QWidget *GitStashView::buildFileColumn()
{
    auto *files = new QWidget(this);
    files->setMinimumWidth(narrowFilesWidth);
    files->setMaximumWidth(WorkspaceSplitMetrics::stashFilesMaxWidth);
    auto *column = new QVBoxLayout(files);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new ScreenHeaderBar(36, 10, 6, files);
    auto *title = new QLabel(QStringLiteral("变更文件"), header);
    title->setFont(Fonts::ui(11, QFont::DemiBold));
    header->addWidget(title);
    m_fileCount = new QLabel(header);
    m_fileCount->setFont(Fonts::ui(10));
    ViewPalette::makeSecondary(m_fileCount);
    header->addWidget(m_fileCount);
    header->addStretch(1);
    m_fileSpinner = new Spinner(12, header);
    m_fileSpinner->hide();
    header->addWidget(m_fileSpinner);
    column->addWidget(header);
    column->addWidget(new Divider(files));

    // Page 0 is the no-files message and page 1 is the list. updateFiles chooses between them.
    m_filePages = new QStackedWidget(files);
    m_filePages->addWidget(
        new EmptyStateView(QStringLiteral("这个贮藏没有可显示文件"),
                           QStringLiteral("记录可能只包含子模块、文件模式或 Git 无法解析的对象变化。"),
                           QStringLiteral("doc.text.magnifyingglass"), m_filePages));
    m_fileModel = new StashFileListModel(this);
    m_fileList = new QListView(m_filePages);
    m_fileList->setModel(m_fileModel);
    m_fileList->setItemDelegate(new StashFileRowDelegate(m_fileModel, m_fileList));
    m_fileList->setFrameShape(QFrame::NoFrame);
    m_fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_fileList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Uses the same guard as the stash list, and sends the user's choice to onFileChosen.
    connect(m_fileList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncingSelection || !current.isValid())
                    return;
                if (const GitStashFile *file = m_fileModel->fileAt(current))
                    onFileChosen(file->path);
            });
    m_filePages->addWidget(m_fileList);
    column->addWidget(m_filePages, 1);
    return files;
}

QWidget *GitStashView::buildDiffColumn()
{
    // Page 0 is the choose-a-file prompt and page 1 is the diff pane. diffPage reports both pages.
    m_diffPages = new QStackedWidget(this);
    m_diffPages->setMinimumWidth(narrowDiffWidth);
    m_diffPages->addWidget(
        new EmptyStateView(QStringLiteral("选择文件查看差异"),
                           QStringLiteral("中间列显示这个贮藏包含的文件；选择后可在这里检查真实补丁。"),
                           QStringLiteral("cursorarrow.click"), m_diffPages));

    m_diffPane = new DiffPane(36, QStringLiteral("正在读取贮藏差异…"), m_diffPages);
    m_diffPane->setEmptyMessage(QStringLiteral("没有可显示的文本差异"),
                                QStringLiteral("文件可能是二进制、只修改了权限，或差异内容为空。"),
                                QStringLiteral("doc.text.magnifyingglass"));
    m_diffPane->setLeading(new SymbolLabel(QStringLiteral("doc.text"), ViewPalette::secondaryText, 12));
    m_diffPages->addWidget(m_diffPane);
    return m_diffPages;
}

// ---- Texts and search ------------------------------------------------------------------------

QString GitStashView::subtitle() const
{
    // Counts every stash in the snapshot, whatever the search filters out.
    return QStringLiteral("%1 个记录").arg(m_viewModel->snapshot().stashes.size());
}

// Filtering can drop or move the current row, so the guard keeps those moves from writing a
// selection. The message and highlight are then refreshed for the filtered rows.
void GitStashView::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    m_syncingSelection = true;
    m_model->setSearchText(text);
    m_syncingSelection = false;
    updateListMessage();
    updateListSelection();
    emit headerChanged();
}

void GitStashView::showStash(const QString &reference)
{
    m_viewModel->setSelectedStashReference(reference);
}

// Sidebar items of any other kind are ignored. For a stash item, the payload is used as the
// reference.
void GitStashView::showItem(const SidebarItem &item)
{
    if (item.kind() == SidebarItem::Kind::stash)
        showStash(item.payload());
}

// Searches the snapshot. Returns nullopt when nothing is selected or the reference is no longer in
// the current snapshot.
std::optional<GitStashInfo> GitStashView::selectedStash() const
{
    const std::optional<QString> &reference = m_viewModel->selectedStashReference();
    if (!reference)
        return std::nullopt;
    for (const GitStashInfo &stash : m_viewModel->snapshot().stashes) {
        if (stash.reference == *reference)
            return stash;
    }
    return std::nullopt;
}

bool GitStashView::isListMessageShown() const
{
    // The message's parent is the list pane's stack, so the check compares against that stack's
    // current page.
    return static_cast<QStackedWidget *>(m_listMessage->parentWidget())->currentWidget() == m_listMessage;
}

int GitStashView::detailPage() const
{
    return m_detailPages->currentIndex();
}

int GitStashView::filePage() const
{
    return m_filePages->currentIndex();
}

// Returns 0 for the prompt, 1 when the pane shows a diff or its empty state, and 2 while the pane
// is loading.
int GitStashView::diffPage() const
{
    if (m_diffPages->currentIndex() == 0)
        return 0;
    return m_diffPane->page() == DiffPane::Page::loading ? 2 : 1;
}

DiffContentView *GitStashView::diffView() const
{
    return m_diffPane->contentView();
}

// ---- Updates ---------------------------------------------------------------------------------

void GitStashView::onSnapshotChanged()
{
    // Rows that leave move the list's current index; the selection is the view model's.
    m_syncingSelection = true;
    m_model->setStashes(m_viewModel->snapshot().stashes);
    m_syncingSelection = false;
    // Runs after the model is updated, so every update reads the new rows.
    updateHeader();
    updateListMessage();
    updateListSelection();
    updateDetail();
    emit headerChanged();
}

// Example: while an operation runs, all three buttons are disabled. Otherwise, create needs at
// least one working change, refresh needs no load in progress, and clear needs at least one stash.
void GitStashView::updateHeader()
{
    const GitWorkspaceSnapshot &snapshot = m_viewModel->snapshot();
    const bool running = m_viewModel->isRunningOperation();
    m_countBadge->setText(QString::number(snapshot.stashes.size()));
    m_createButton->setEnabled(!snapshot.allChanges().isEmpty() && !running);
    m_refreshButton->setEnabled(!m_viewModel->isLoading() && !running);
    m_clearButton->setEnabled(!snapshot.stashes.isEmpty() && !running);
}

// No stashes at all gives the "还没有贮藏记录" message. Stashes that the search all filters out give the
// no-match message with a search hint. Otherwise the list is shown.
void GitStashView::updateListMessage()
{
    auto *stack = static_cast<QStackedWidget *>(m_list->parentWidget());
    if (m_model->allStashes().isEmpty()) {
        m_listMessage->setMessage(
            QStringLiteral("还没有贮藏记录"),
            QStringLiteral("把暂时不准备提交的工作区变更安全收起，之后可以应用、弹出或创建独立分支。"),
            QStringLiteral("archivebox"));
        stack->setCurrentWidget(m_listMessage);
    } else if (m_model->isFilteredEmpty()) {
        m_listMessage->setMessage(QStringLiteral("没有匹配的贮藏"), QStringLiteral("尝试搜索消息、原始分支或作者。"),
                                  QStringLiteral("magnifyingglass"));
        stack->setCurrentWidget(m_listMessage);
    } else {
        stack->setCurrentWidget(m_list);
    }
}

void GitStashView::updateListSelection()
{
    // The blocker stops currentChanged from firing, and the flag covers any move the guard still
    // sees. A selected reference hidden by the search clears the highlight, while updateDetail
    // keeps showing the stash.
    const QSignalBlocker blocker(m_list->selectionModel());
    m_syncingSelection = true;
    const std::optional<QString> &reference = m_viewModel->selectedStashReference();
    const QModelIndex index = reference ? m_model->indexOfKey(*reference) : QModelIndex();
    if (index.isValid())
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        m_list->selectionModel()->clear();
    m_list->viewport()->update();
    m_syncingSelection = false;
}

void GitStashView::updateDetail()
{
    const std::optional<GitStashInfo> stash = selectedStash();
    m_detailPages->setCurrentIndex(stash ? 1 : 0);
    // Without any stash the list's "还没有贮藏记录" is the screen's one empty state.
    m_detailPlaceholder->setVisible(!m_viewModel->snapshot().stashes.isEmpty());
    if (!stash)
        return;
    m_summaryTitle->setFullText(stash->displaySummary());
    m_referenceText->setText(stash->reference);
    m_branchText->setFullText(stash->originalBranch.value_or(QString()));
    m_branchBox->setVisible(stash->originalBranch.has_value());
    m_hashText->setText(stash->shortHash());
    m_authorText->setFullText(stash->author);
    // The date text is set only when a date exists. Otherwise its box is hidden and the old text
    // stays out of view.
    if (stash->date)
        m_dateText->setText(QLocale().toString(stash->date->toLocalTime(), QLocale::ShortFormat));
    m_dateBox->setVisible(stash->date.has_value());
    // Example: 3 working changes show the warning with 3 in it, and 0 hides the row.
    const qsizetype changes = m_viewModel->snapshot().allChanges().size();
    m_warning->setText(QStringLiteral("当前工作区还有 %1 个变更；应用前请确认不会覆盖正在编辑的内容。").arg(changes));
    m_warningRow->setVisible(changes > 0);
    // While an operation runs, the whole summary is disabled, including its buttons and menu.
    m_summary->setEnabled(!m_viewModel->isRunningOperation());
}

void GitStashView::updateFiles()
{
    // Example: no files while loading shows the list page, empty, with the spinner. No files when
    // loading has finished shows the no-files message.
    const bool loading = m_viewModel->isLoadingStashDetails();
    m_fileCount->setText(QString::number(m_viewModel->selectedStashFiles().size()));
    m_fileSpinner->setVisible(loading);
    m_filePages->setCurrentIndex(m_viewModel->selectedStashFiles().isEmpty() && !loading ? 0 : 1);

    // Maps the selected path onto the file rows the same way updateListSelection does for stashes.
    // A path not in the list clears the highlight.
    const QSignalBlocker blocker(m_fileList->selectionModel());
    m_syncingSelection = true;
    const std::optional<QString> &path = m_viewModel->selectedStashFilePath();
    const QModelIndex index = path ? m_fileModel->indexOfKey(*path) : QModelIndex();
    if (index.isValid())
        m_fileList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        m_fileList->selectionModel()->clear();
    m_fileList->viewport()->update();
    m_syncingSelection = false;
}

void GitStashView::updateDiff()
{
    // With no path, the prompt page shows. Otherwise the pane gets the path and decides between
    // loading, content and its empty state. The status is always passed as modified.
    const std::optional<QString> &path = m_viewModel->selectedStashFilePath();
    if (!path) {
        m_diffPages->setCurrentIndex(0);
        return;
    }
    m_diffPages->setCurrentIndex(1);
    m_diffPane->setPath(*path);
    // Binary content, a mode change or an unreadable diff: the view's empty state.
    m_diffPane->showDiff(m_viewModel->selectedStashDiff(), m_viewModel->isLoadingStashDiff(), *path,
                         FileStatus::modified);
}

void GitStashView::runSelectionTask()
{
    // Keyed on the selected reference: loads when it changes (and once at the start).
    const std::optional<QString> reference = m_viewModel->selectedStashReference();
    // The load goes ahead only when no key has been recorded yet or the recorded one differs from
    // the current reference. A reference that becomes none is recorded but loads nothing.
    if (m_loadedReference && *m_loadedReference == reference)
        return;
    m_loadedReference = reference;
    if (reference)
        m_viewModel->selectStash(*reference);
}

void GitStashView::onFileChosen(const QString &path)
{
    // The path is written first so the list and the diff pane react. If the loaded diff already
    // belongs to that path, nothing is reloaded. A path not among the stash's files is not loaded.
    m_viewModel->setSelectedStashFilePath(path);
    const std::optional<FileDiff> &diff = m_viewModel->selectedStashDiff();
    if (diff && diff->path == path)
        return;
    for (const GitStashFile &file : m_viewModel->selectedStashFiles()) {
        if (file.path == path) {
            m_viewModel->selectStashFile(file);
            return;
        }
    }
}

void GitStashView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Repaints on show so the relative dates are current as soon as the screen appears.
    m_list->viewport()->update();
}

// ---- Requests, sheets and confirmations ------------------------------------------------------

void GitStashView::showListMenu(const QModelIndex &index, const QPoint &globalPosition)
{
    // An index with no stash shows no menu.
    const GitStashInfo *found = m_model->stashAt(index);
    if (!found)
        return;
    // Copied so that the menu's lambdas hold a value rather than a pointer into the model, which a
    // later snapshot may replace.
    const GitStashInfo stash = *found;
    auto *menu = new QMenu(this);
    // The menu deletes itself once closed, and popup does not block.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QStringLiteral("应用…")), &QAction::triggered, this,
            [this, stash] { requestRestore(stash, StashRestoreMode::apply); });
    connect(menu->addAction(QStringLiteral("弹出…")), &QAction::triggered, this,
            [this, stash] { requestRestore(stash, StashRestoreMode::pop); });
    connect(menu->addAction(QStringLiteral("从贮藏创建分支…")), &QAction::triggered, this,
            [this, stash] { requestBranch(stash); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("删除贮藏")), &QAction::triggered, this,
            [this, stash] { requestDrop(stash); });
    menu->popup(globalPosition);
}

void GitStashView::requestCreate()
{
    // While m_createSheet is set, a further create request is ignored.
    if (m_createSheet)
        return;
    m_createSheet = new WorkspaceCreateStashSheet(m_viewModel, this);
    m_createSheet->open();
}

void GitStashView::requestRestore(const GitStashInfo &stash, StashRestoreMode mode)
{
    // Closes any earlier restore sheet and opens one for the newly requested stash and mode.
    if (m_restoreSheet)
        m_restoreSheet->close();
    m_restoreSheet = new WorkspaceRestoreStashSheet(m_viewModel, StashRestoreRequest{stash, mode}, this);
    m_restoreSheet->open();
}

void GitStashView::requestBranch(const GitStashInfo &stash)
{
    // Works like requestRestore: an earlier branch sheet is closed before the new one opens.
    if (m_branchSheet)
        m_branchSheet->close();
    m_branchSheet = new WorkspaceStashBranchSheet(m_viewModel, stash, this);
    m_branchSheet->open();
}

void GitStashView::requestDrop(const GitStashInfo &stash)
{
    // Closes any earlier confirmation, then records the pending reference and copies the stash for
    // the callback.
    if (m_dropConfirmation)
        m_dropConfirmation->close();
    m_pendingDropReference = stash.reference;
    const GitStashInfo target = stash;
    m_dropConfirmation =
        AlertBox::confirmDestructive(this, QStringLiteral("确定删除这个贮藏？"),
                                     QStringLiteral("删除后无法从 Ravidiv 恢复，请确认其中的变更已经不再需要。"),
                                     QStringLiteral("删除 ") + stash.reference, this, [this, target](bool confirmed) {
                                         // The drop runs only when the user confirms and a pending
                                         // reference is still recorded. The record is cleared
                                         // either way.
                                         if (confirmed && m_pendingDropReference) {
                                             m_viewModel->dropStash(target);
                                         }
                                         m_pendingDropReference.reset();
                                     });
}

void GitStashView::requestClear()
{
    // Only one clear confirmation is open at a time. The stash count in its text is taken when the
    // box opens.
    if (m_clearConfirmation)
        return;
    m_clearConfirmation = AlertBox::confirmDestructive(
        this, QStringLiteral("确定清空全部贮藏？"),
        QStringLiteral("这会永久删除当前仓库的全部 %1 个贮藏记录。").arg(m_viewModel->snapshot().stashes.size()),
        QStringLiteral("清空全部贮藏"), this, [this](bool confirmed) {
            if (confirmed)
                m_viewModel->clearStashes();
        });
}
