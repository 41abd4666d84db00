/*
 * Builds the pull or merge request screen: the hosting banner and filter bar on top, then a
 * splitter with a stacked list pane (loading, error, empty or list page) beside a stacked detail
 * pane (placeholder or one reused detail view). Input from the pickers, the search field, the list
 * and the actions is written into the owned view model or starts a load. The view model's signals
 * come back through updateListPane, updateSelection, updateFilters and updateActions, so the view
 * model stays the only source of state. m_syncingRows and a signal blocker keep the list's own
 * selection signals from being written back while the view is syncing to the view model.
 */
#include "Views/Reviews/ReviewListView.h"

#include "Platform/Gui/SymbolIcon.h"
#include "ViewModels/HostingWorkspaceViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/ControlSurface.h"
#include "Views/Common/Divider.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/LoadingView.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Hosting/HostingFilterBar.h"
#include "Views/Hosting/HostingRepositoryBanner.h"
#include "Views/Reviews/ChangeRequestListModel.h"
#include "Views/Reviews/ChangeRequestRowDelegate.h"
#include "Views/Reviews/CreateReviewView.h"
#include "Views/Reviews/ReviewDetailView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The smallest window (720 × 480) leaves the screen about 500 points beside the sidebar: the
// list narrows below its usual 360 so the detail keeps room for its title and actions.
constexpr int kListMinimumWidth = 260;
// With the list's 260 this adds up to the 500 points the smallest window leaves, so the splitter
// always fits both minimums.
constexpr int kDetailMinimumWidth = 240;
// Only a starting width: the splitter spreads the real width over 430 and 700 in proportion.
constexpr int kListIdealWidth = 430;
constexpr int kListMaximumWidth = 560;

// The "状态" choices in the picker's order; none lists every state.
const QList<std::optional<ChangeRequestLifecycleState>> &stateChoices()
{
    // Built once. The position in this list is the picker's item index: the activated handler maps
    // index to state with value() and updateFilters maps back with indexOf, so both must keep this
    // order.
    static const QList<std::optional<ChangeRequestLifecycleState>> choices{
        std::nullopt, ChangeRequestLifecycleState::opened, ChangeRequestLifecycleState::merged,
        ChangeRequestLifecycleState::closed};
    return choices;
}

// The "评审人" choices; "@me" is the tool's signed-in user.
const QList<std::optional<QString>> &reviewerChoices()
{
    // Index 0 (none) pairs with "所有 PR/MR" and index 1 with "等待我评审", in the order the items are
    // added in buildFilterBar.
    static const QList<std::optional<QString>> choices{std::nullopt, QStringLiteral("@me")};
    return choices;
}

} // namespace

ReviewListView::ReviewListView(HostingWorkspaceViewModel &hosting, const GitWorkspaceViewModel &workspace,
                               ChangeRequestViewModel::Dependencies dependencies, QWidget *parent)
    : ScreenPage(parent)
    , m_hosting(hosting)
    , m_workspace(workspace)
    , m_viewModel(std::move(dependencies))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_banner = new HostingRepositoryBanner(m_hosting, this);
    column->addWidget(m_banner);
    column->addWidget(buildFilterBar());
    column->addWidget(new Divider(this));

    // The splitter cannot collapse either pane, so the minimum widths set in buildListPane and
    // buildDetailPane always hold.
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    split->addWidget(buildListPane());
    split->addWidget(buildDetailPane());
    // Stretch 0 against 1 sends width gained or lost by the window to the detail, not to the list.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({kListIdealWidth, 700});
    column->addWidget(split, 1);

    m_refreshAction = new QAction(SymbolIcon::icon(QStringLiteral("arrow.clockwise")), QStringLiteral("刷新"), this);
    m_refreshAction->setObjectName(QStringLiteral("refreshRequestsAction"));
    connect(m_refreshAction, &QAction::triggered, this, &ReviewListView::reloadRequests);
    m_createButton = new AccentButton(QStringLiteral("新建 PR/MR"), 4, 10);
    m_createButton->setSymbol(QStringLiteral("plus"));
    // The accent button is the toolbar's widget; its click triggers the action, so every way of
    // creating a request goes through showCreateRequest.
    m_createAction = new QWidgetAction(this);
    m_createAction->setText(QStringLiteral("新建 PR/MR"));
    m_createAction->setDefaultWidget(m_createButton);
    connect(m_createButton, &QPushButton::clicked, m_createAction, &QAction::trigger);
    connect(m_createAction, &QAction::triggered, this, &ReviewListView::showCreateRequest);

    // Replacing the rows may emit selectionChanged. With the flag set, chooseRow ignores it, and
    // updateSelection then puts back the view model's own choice.
    connect(&m_viewModel, &ChangeRequestViewModel::requestsChanged, this, [this] {
        // Rows leaving move the list's current row: that is no choice of the user's.
        m_syncingRows = true;
        m_model->setRequests(m_viewModel.requests());
        m_syncingRows = false;
        updateListPane();
        updateSelection();
    });
    // Loading and error both decide which list page shows, and loading also turns off "刷新".
    for (auto signal : {&ChangeRequestViewModel::isLoadingChanged, &ChangeRequestViewModel::errorMessageChanged})
        connect(&m_viewModel, signal, this, [this] {
            updateListPane();
            updateActions();
        });
    connect(&m_viewModel, &ChangeRequestViewModel::selectedRequestChanged, this, &ReviewListView::updateSelection);
    // Mirrors filters set from anywhere. A picker changed in code emits no activated, so this
    // never starts a load.
    for (auto signal : {&ChangeRequestViewModel::lifecycleFilterChanged, &ChangeRequestViewModel::reviewerFilterChanged,
                        &ChangeRequestViewModel::searchTextChanged})
        connect(&m_viewModel, signal, this, &ReviewListView::updateFilters);
    // A hosting error with no view model error also shows the error page.
    connect(&m_hosting, &HostingWorkspaceViewModel::errorMessageChanged, this, &ReviewListView::updateListPane);
    connect(&m_hosting, &HostingWorkspaceViewModel::identityChanged, this, &ReviewListView::identityChanged);

    // Matches the widgets to the view model's state before any signal arrives.
    updateFilters();
    updateListPane();
    updateSelection();
    updateActions();
}

// The QPointer is null once the sheet has closed, and deleting null does nothing.
ReviewListView::~ReviewListView()
{
    // The sheet is the window's child, not the screen's: it goes with the screen it acts for.
    delete m_createSheet.data();
}

QString ReviewListView::title() const
{
    return QStringLiteral("Code Review · PR/MR");
}

QList<QAction *> ReviewListView::toolbarActions()
{
    return {m_refreshAction, m_createAction};
}

// ---- Building ---------------------------------------------------------------------------------

QWidget *ReviewListView::buildFilterBar()
{
    auto *bar = new HostingFilterBar(this);
    m_statePicker = new QComboBox(bar);
    for (const std::optional<ChangeRequestLifecycleState> &state : stateChoices())
        m_statePicker->addItem(state ? ::title(*state) : QStringLiteral("全部"));
    m_statePicker->setFixedWidth(125);
    m_reviewerPicker = new QComboBox(bar);
    m_reviewerPicker->addItems({QStringLiteral("所有 PR/MR"), QStringLiteral("等待我评审")});
    m_reviewerPicker->setFixedWidth(145);
    bar->addPicker(QStringLiteral("状态"), m_statePicker);
    bar->addPicker(QStringLiteral("评审人"), m_reviewerPicker);
    m_searchField = bar->addSearchField(QStringLiteral("搜索标题或分支"));
    m_count = bar->addCountLabel();

    // A choice loads only when it differs from the one in effect.
    connect(m_statePicker, &QComboBox::activated, this, [this](int index) {
        // value() gives none for an index out of range. Without the index check, -1 would read as
        // "全部" and load every state.
        const std::optional<ChangeRequestLifecycleState> state = stateChoices().value(index);
        if (index < 0 || state == m_viewModel.lifecycleFilter())
            return;
        m_viewModel.setLifecycleFilter(state);
        reloadRequests();
    });
    connect(m_reviewerPicker, &QComboBox::activated, this, [this](int index) {
        const std::optional<QString> reviewer = reviewerChoices().value(index);
        if (index < 0 || reviewer == m_viewModel.reviewerFilter())
            return;
        m_viewModel.setReviewerFilter(reviewer);
        reloadRequests();
    });
    // Typing only keeps the text; Return loads with it.
    connect(m_searchField, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_viewModel.setSearchText(text); });
    connect(m_searchField, &QLineEdit::returnPressed, this, &ReviewListView::reloadRequests);
    return bar;
}

QWidget *ReviewListView::buildListPane()
{
    m_listPages = new QStackedWidget(this);
    m_listPages->setMinimumWidth(kListMinimumWidth);
    m_listPages->setMaximumWidth(kListMaximumWidth);

    m_loading = new LoadingView(QStringLiteral("正在读取 PR/MR…"), m_listPages);
    m_listPages->addWidget(m_loading);

    m_error = new EmptyStateView(QStringLiteral("无法读取 PR/MR"), QString(),
                                 QStringLiteral("exclamationmark.triangle"), m_listPages);
    m_retry = m_error->addButton(QStringLiteral("重试"));
    connect(m_retry, &QPushButton::clicked, this, &ReviewListView::reloadRequests);
    m_listPages->addWidget(m_error);

    m_empty = new EmptyStateView(QStringLiteral("没有匹配的 PR/MR"), QStringLiteral("当前筛选条件下没有变更请求。"),
                                 QStringLiteral("arrow.triangle.pull"), m_listPages);
    m_emptyCreate = m_empty->addButton(QStringLiteral("新建 PR/MR"));
    connect(m_emptyCreate, &QPushButton::clicked, this, &ReviewListView::showCreateRequest);
    m_listPages->addWidget(m_empty);

    // The model is owned by the list view; the delegate reads rows through the model.
    m_list = new QListView(m_listPages);
    m_model = new ChangeRequestListModel(m_list);
    m_delegate = new ChangeRequestRowDelegate(m_model, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows wrap their titles to the width: a new width lays them out again.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setAlternatingRowColors(true);
    m_list->setMouseTracking(true);
    m_list->viewport()->setBackgroundRole(QPalette::Window);
    // The selection, not the current row: the list makes its first row current when the keys
    // come to it, which chooses nothing.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList chosen = m_list->selectionModel()->selectedIndexes();
        // In single selection the first index is the only one; an empty selection gives an invalid
        // index, which clears the choice.
        chooseRow(chosen.isEmpty() ? QModelIndex() : chosen.constFirst());
    });
    // A click on the row already chosen reads its detail again (a newly chosen one is read
    // by the detail as it changes request).
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        const ChangeRequestRow *row = m_model->rowAt(index);
        if (row && m_pressedKey == row->key())
            m_viewModel.loadDetail(row->request, m_hosting);
        m_pressedKey.reset();
    });
    m_listPages->addWidget(m_list);
    return m_listPages;
}

QWidget *ReviewListView::buildDetailPane()
{
    m_detailPages = new QStackedWidget(this);
    m_detailPages->setMinimumWidth(kDetailMinimumWidth);
    m_placeholder =
        new EmptyStateView(QStringLiteral("选择一个 PR/MR"), QStringLiteral("这里会显示评审状态、CI 检查和按需 Diff。"),
                           QStringLiteral("arrow.triangle.pull"), m_detailPages);
    m_detailPages->addWidget(m_placeholder);
    return m_detailPages;
}

// ---- Loading ----------------------------------------------------------------------------------

void ReviewListView::showEvent(QShowEvent *event)
{
    ScreenPage::showEvent(event);
    // A spontaneous show, such as the window coming back from being minimized, does not reload.
    if (event->spontaneous())
        return;
    // Recording the identity here stops identityChanged from loading the same project a second
    // time.
    m_loadedIdentity = m_hosting.identity();
    reloadRequests();
}

bool ReviewListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        const std::optional<ChangeRequest> &selected = m_viewModel.selectedRequest();
        const ChangeRequestRow *row =
            m_model->rowAt(m_list->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()));
        // Set only for a press on the row whose request id is the selected one. Any other press
        // clears the key, so no detail is reloaded.
        m_pressedKey = row && selected && selected->id == row->request.id ? std::optional(row->key()) : std::nullopt;
    }
    return ScreenPage::eventFilter(watched, event);
}

void ReviewListView::identityChanged()
{
    updateActions();
    // Keyed on the identity: a load for each new project (or for none) while on screen.
    if (!isVisible() || m_loadedIdentity == m_hosting.identity())
        return;
    m_loadedIdentity = m_hosting.identity();
    reloadRequests();
}

void ReviewListView::reloadRequests()
{
    m_viewModel.loadRequests(m_hosting);
}

void ReviewListView::showCreateRequest()
{
    // Only one sheet at a time: a second request raises the open one.
    if (m_createSheet)
        return m_createSheet->raise();
    // On the window, like every sheet; deleted when closed, which clears the flag.
    m_createSheet = new CreateReviewView(m_viewModel, m_hosting, m_workspace, window());
    m_createSheet->open();
}

// ---- Showing ----------------------------------------------------------------------------------

ReviewListView::ListState ReviewListView::listState() const
{
    // Read from the page on show rather than stored, so it cannot fall out of step with
    // updateListPane.
    QWidget *page = m_listPages->currentWidget();
    return page == m_loading ? ListState::loading
        : page == m_error    ? ListState::error
        : page == m_empty    ? ListState::empty
                             : ListState::list;
}

void ReviewListView::updateListPane()
{
    // Counts the rows held now, so it still shows the old number while a load runs or after an
    // error.
    m_count->setText(QString::number(m_viewModel.requests().size()) + QStringLiteral(" 项"));
    // The view model's own error takes precedence over the hosting error.
    const std::optional<QString> error =
        m_viewModel.errorMessage() ? m_viewModel.errorMessage() : m_hosting.errorMessage();
    // Precedence is loading, then error, then empty, then list. For example, a new load over an
    // old error shows the loading page.
    if (m_viewModel.isLoading()) {
        m_listPages->setCurrentWidget(m_loading);
    } else if (error) {
        m_error->setMessage(QStringLiteral("无法读取 PR/MR"), *error, QStringLiteral("exclamationmark.triangle"));
        m_listPages->setCurrentWidget(m_error);
    } else if (m_viewModel.requests().isEmpty()) {
        m_listPages->setCurrentWidget(m_empty);
    } else {
        m_listPages->setCurrentWidget(m_list);
    }
}

void ReviewListView::chooseRow(const QModelIndex &index)
{
    if (m_syncingRows)
        return;
    const ChangeRequestRow *row = m_model->rowAt(index);
    const std::optional<ChangeRequest> &selected = m_viewModel.selectedRequest();
    // An invalid index (Ctrl and a click, or an empty selection) clears the view model's choice.
    if (!row) {
        // Ctrl and a click took the selection away.
        m_viewModel.setSelectedRequest(std::nullopt);
        return;
    }
    // The view model is written only when the id differs.
    if (selected && selected->id == row->request.id)
        return;
    m_viewModel.setSelectedRequest(row->request);
}

void ReviewListView::updateSelection()
{
    const std::optional<ChangeRequest> &selected = m_viewModel.selectedRequest();
    {
        // While blocked, the writes below cannot reach chooseRow. The list also misses the change
        // notice, hence the explicit viewport update.
        const QSignalBlocker blocker(m_list->selectionModel());
        // A selected request missing from the current rows gets no list selection, but its detail
        // still shows below.
        const QModelIndex index = selected ? m_model->indexOfKey(selected->id.id()) : QModelIndex();
        if (index.isValid())
            m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        else
            m_list->selectionModel()->clear();
        m_list->viewport()->update();
    }
    if (!selected) {
        m_detailPages->setCurrentWidget(m_placeholder);
        return;
    }
    // The detail is created once and reused for later requests through setRequest.
    if (!m_detail) {
        m_detail = new ReviewDetailView(*selected, m_viewModel, m_hosting, m_detailPages);
        m_detailPages->addWidget(m_detail);
    } else {
        m_detail->setRequest(*selected);
    }
    // Shown for the first time (or again): the detail reads its request then.
    m_detailPages->setCurrentWidget(m_detail);
}

ReviewDetailView *ReviewListView::detailView() const
{
    return m_detailPages->currentWidget() == m_detail ? m_detail : nullptr;
}

void ReviewListView::updateFilters()
{
    // A filter that is not among the choices gives -1, which leaves the picker blank.
    m_statePicker->setCurrentIndex(int(stateChoices().indexOf(m_viewModel.lifecycleFilter())));
    m_reviewerPicker->setCurrentIndex(int(reviewerChoices().indexOf(m_viewModel.reviewerFilter())));
    // Setting the same text again would emit textChanged and send it back to the view model; the
    // comparison ends that loop.
    if (m_searchField->text() != m_viewModel.searchText())
        m_searchField->setText(m_viewModel.searchText());
}

void ReviewListView::updateActions()
{
    m_refreshAction->setEnabled(!m_viewModel.isLoading());
    // Creating needs a resolved project identity; refreshing only needs no load to be running.
    m_createAction->setEnabled(m_hosting.identity().has_value());
}
