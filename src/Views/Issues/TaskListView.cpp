/*
 * Builds and drives the issues screen: a banner, a filter bar, and a stack of loading, error,
 * empty, board and list pages, plus three toolbar actions. The view model's signals feed a few
 * update methods. updateRows splits the filtered items across the board columns and the list,
 * updatePane picks the page, updateFilters puts the pickers back in line with the view model, and
 * updateActions enables the toolbar. updateDetail keeps the list's selected row and the single
 * detail sheet in step with the view model's selection. Loads start on a non-spontaneous show, on
 * a change of hosting identity while visible, and from the refresh, retry, lifecycle and search
 * controls.
 */
#include "Views/Issues/TaskListView.h"

#include "Platform/Gui/SymbolIcon.h"
#include "ViewModels/HostingWorkspaceViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/ControlSurface.h"
#include "Views/Common/Divider.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/FilterPickerOption.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/LoadingView.h"
#include "Views/Common/SectionHeader.h"
#include "Views/Common/SegmentedControl.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Hosting/HostingFilterBar.h"
#include "Views/Hosting/HostingRepositoryBanner.h"
#include "Views/Issues/CreateTaskView.h"
#include "Views/Issues/TaskDetailView.h"
#include "Views/Issues/WorkItemListModel.h"
#include "Views/Issues/WorkItemRowDelegate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Every column plate gets this fixed size, so the board row's size follows from the column count
// alone.
constexpr int kColumnWidth = 290;
constexpr int kColumnHeight = 560;

// Each option holds an optional value; the empty optional stands for "all", meaning no filter.
template<typename T> using Choices = QList<FilterPickerOption<std::optional<T>>>;

// A picker's options: "all" (no filter) first, then each value by its title.
template<typename T, typename TitleOf>
Choices<T> choicesWithAll(const QString &allTitle, const QList<T> &values, TitleOf titleOf)
{
    const auto title = [&](const std::optional<T> &value) { return value ? titleOf(*value) : allTitle; };
    // The empty-value option goes first, so index 0 is always the "all" entry. For the lifecycle
    // this gives 全部, 打开, 关闭 in that order.
    Choices<T> choices{filterPickerOption(std::optional<T>(), title)};
    for (const T &value : values)
        choices.append(filterPickerOption(std::optional<T>(value), title));
    return choices;
}

// Built once and returned by reference. The status and priority choices below are rebuilt on every
// call.
const Choices<WorkItemLifecycleState> &lifecycleChoices()
{
    static const Choices<WorkItemLifecycleState> choices = choicesWithAll(
        QStringLiteral("全部"), QList{WorkItemLifecycleState::opened, WorkItemLifecycleState::closed},
        [](WorkItemLifecycleState state) {
            // Any state other than opened is titled 关闭.
            return state == WorkItemLifecycleState::opened ? QStringLiteral("打开") : QStringLiteral("关闭");
        });
    return choices;
}

Choices<WorkItemStatusCategory> statusChoices()
{
    // Uses the same boardCases() order as the board columns, so the picker and the columns list
    // statuses alike.
    return choicesWithAll(QStringLiteral("全部状态"), boardCases(),
                          [](WorkItemStatusCategory status) { return displayName(status); });
}

Choices<WorkItemPriorityCategory> priorityChoices()
{
    return choicesWithAll(QStringLiteral("全部优先级"), pickerCases(),
                          [](WorkItemPriorityCategory priority) { return displayName(priority); });
}

// The 8-point dot of a column's status.
class TaskListStatusDot : public QWidget
{
public:
    // The colour is a rule applied to the palette at paint time, so a palette change recolours the
    // dot on its next repaint.
    TaskListStatusDot(ViewPalette::ColorRule color, QWidget *parent)
        : QWidget(parent)
        , m_color(std::move(color))
    {
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color(palette()));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    ViewPalette::ColorRule m_color;
};

// A board column's plate: the text background, rounded, with a faint outline.
class ColumnFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Inset by half a pixel so the 1-pixel outline falls inside the widget rather than being
        // clipped at its edges. The corner radius is 10.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(shape, palette().color(QPalette::Base));
        // The outline is the secondary text colour at 15% opacity.
        painter.strokePath(shape, QPen(ViewPalette::withAlpha(ViewPalette::secondaryText(palette()), 0.15), 1));
    }
};

} // namespace

// The screen constructs and owns its view model from the given dependencies. The hosting view
// model is only referenced.
TaskListView::TaskListView(HostingWorkspaceViewModel &hosting, WorkItemViewModel::Dependencies dependencies,
                           QWidget *parent)
    : ScreenPage(parent)
    , m_hosting(hosting)
    , m_viewModel(std::move(dependencies))
{
    // Top to bottom: banner, filter bar, divider, then the page stack, which takes all the
    // remaining height.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_banner = new HostingRepositoryBanner(m_hosting, this);
    column->addWidget(m_banner);
    column->addWidget(buildFilterBar());
    column->addWidget(new Divider(this));

    // The order pages are added in does not matter: pages are switched with setCurrentWidget, and
    // pane() compares page pointers.
    m_pages = new QStackedWidget(this);
    m_loading = new LoadingView(QStringLiteral("正在从托管平台读取 Issue…"), m_pages);
    m_pages->addWidget(m_loading);
    m_error = new EmptyStateView(QStringLiteral("无法读取 Issue"), QString(),
                                 QStringLiteral("exclamationmark.triangle"), m_pages);
    m_retry = m_error->addButton(QStringLiteral("重试"));
    connect(m_retry, &QPushButton::clicked, this, &TaskListView::reloadItems);
    m_pages->addWidget(m_error);
    m_empty = new EmptyStateView(QStringLiteral("没有匹配的 Issue"),
                                 QStringLiteral("筛选条件下没有结果，或者当前仓库还没有 Issue。"),
                                 QStringLiteral("checklist"), m_pages);
    m_emptyCreate = m_empty->addButton(QStringLiteral("新建 Issue"));
    connect(m_emptyCreate, &QPushButton::clicked, this, &TaskListView::showCreateItem);
    m_pages->addWidget(m_empty);
    m_pages->addWidget(buildBoard());
    m_pages->addWidget(buildList());
    column->addWidget(m_pages, 1);

    m_modePicker = new SegmentedControl({QStringLiteral("看板"), QStringLiteral("列表")}, 150);
    m_modePicker->setAccessibleName(QStringLiteral("视图"));
    m_modePicker->setToolTip(QStringLiteral("视图"));
    m_modePicker->segment(0)->setIcon(SymbolIcon::icon(QStringLiteral("square.grid.2x2")));
    m_modePicker->segment(1)->setIcon(SymbolIcon::icon(QStringLiteral("list.bullet")));
    m_modeAction = new QWidgetAction(this);
    m_modeAction->setText(QStringLiteral("视图"));
    m_modeAction->setDefaultWidget(m_modePicker);
    // Segment 1 means list and any other index means kanban. setViewMode returns early on an
    // unchanged mode, so its own setCurrentIndex does not loop back through this signal.
    connect(m_modePicker, &SegmentedControl::currentIndexChanged, this,
            [this](int index) { setViewMode(index == 1 ? ViewMode::list : ViewMode::kanban); });

    m_refreshAction = new QAction(SymbolIcon::icon(QStringLiteral("arrow.clockwise")), QStringLiteral("刷新"), this);
    m_refreshAction->setObjectName(QStringLiteral("refreshIssuesAction"));
    connect(m_refreshAction, &QAction::triggered, this, &TaskListView::reloadItems);
    m_createButton = new AccentButton(QStringLiteral("新建 Issue"), 4, 10);
    m_createButton->setSymbol(QStringLiteral("plus"));
    m_createAction = new QWidgetAction(this);
    m_createAction->setText(QStringLiteral("新建 Issue"));
    m_createAction->setDefaultWidget(m_createButton);
    // A click on the button triggers the action, so the button and the toolbar action both reach
    // showCreateItem through one path.
    connect(m_createButton, &QPushButton::clicked, m_createAction, &QAction::trigger);
    connect(m_createAction, &QAction::triggered, this, &TaskListView::showCreateItem);

    connect(&m_viewModel, &WorkItemViewModel::itemsChanged, this, &TaskListView::updateRows);
    // Status and priority filter the loaded items in place, so the rows are rebuilt as well as the
    // pickers.
    for (auto signal : {&WorkItemViewModel::statusFilterChanged, &WorkItemViewModel::priorityFilterChanged})
        connect(&m_viewModel, signal, this, [this] {
            updateRows();
            updateFilters();
        });
    // The lifecycle and search text only act on the next load, so here only the picker and field
    // are brought back in line; no rows are rebuilt.
    for (auto signal : {&WorkItemViewModel::lifecycleFilterChanged, &WorkItemViewModel::searchTextChanged})
        connect(&m_viewModel, signal, this, &TaskListView::updateFilters);
    for (auto signal : {&WorkItemViewModel::isLoadingChanged, &WorkItemViewModel::errorMessageChanged})
        connect(&m_viewModel, signal, this, [this] {
            updatePane();
            updateActions();
        });
    connect(&m_viewModel, &WorkItemViewModel::selectedItemChanged, this, &TaskListView::updateDetail);
    // A hosting error also shows the error page, but the view model's own error takes precedence
    // in updatePane.
    connect(&m_hosting, &HostingWorkspaceViewModel::errorMessageChanged, this, &TaskListView::updatePane);
    connect(&m_hosting, &HostingWorkspaceViewModel::identityChanged, this, &TaskListView::identityChanged);

    // Once a minute the viewports of every column and of the list are repainted; no model data
    // changes.
    m_clock.setInterval(60 * 1000);
    connect(&m_clock, &QTimer::timeout, this, [this] {
        for (const Column &c : std::as_const(m_columns))
            c.list->viewport()->update();
        m_list->viewport()->update();
    });
    m_clock.start();

    // No load here: the first load waits for showEvent.
    updateFilters();
    updateRows();
    updateActions();
}

TaskListView::~TaskListView()
{
    // The sheets are the window's children, not the screen's: they go with the screen they act for.
    delete m_detail.data();
    delete m_createSheet.data();
    // The toolbar's widgets live in the window's toolbar while the screen is shown.
    delete m_modeAction;
    delete m_createAction;
}

QString TaskListView::title() const
{
    return QStringLiteral("TODO · Issues");
}

QList<QAction *> TaskListView::toolbarActions()
{
    // Toolbar order: view mode, refresh, create.
    return {m_modeAction, m_refreshAction, m_createAction};
}

// ---- Building ---------------------------------------------------------------------------------

QWidget *TaskListView::buildFilterBar()
{
    auto *bar = new HostingFilterBar(this);

    m_lifecyclePicker = new QComboBox(bar);
    // updateFilters, run at the end of the constructor, sets each picker's shown index again from
    // the view model.
    fillFilterPicker(m_lifecyclePicker, lifecycleChoices(), m_viewModel.lifecycleFilter());
    m_lifecyclePicker->setFixedWidth(120);
    m_statusPicker = new QComboBox(bar);
    fillFilterPicker(m_statusPicker, statusChoices(), m_viewModel.statusFilter());
    m_statusPicker->setFixedWidth(130);
    m_priorityPicker = new QComboBox(bar);
    fillFilterPicker(m_priorityPicker, priorityChoices(), m_viewModel.priorityFilter());
    m_priorityPicker->setFixedWidth(130);
    bar->addPicker(QStringLiteral("生命周期"), m_lifecyclePicker);
    bar->addPicker(QStringLiteral("工作流"), m_statusPicker);
    bar->addPicker(QStringLiteral("优先级"), m_priorityPicker);
    m_searchField = bar->addSearchField(QStringLiteral("搜索标题和正文"));
    m_count = bar->addCountLabel();

    // The lifecycle goes to the host: a choice loads when it differs from the one in effect.
    connect(m_lifecyclePicker, &QComboBox::activated, this, [this](int index) {
        const auto state = filterPickerValue(lifecycleChoices(), index);
        // Loads only when the choice differs from the filter in effect, so choosing the current
        // entry again starts no load.
        if (!state || *state == m_viewModel.lifecycleFilter())
            return;
        m_viewModel.setLifecycleFilter(*state);
        reloadItems();
    });
    // Status and priority filter what is loaded.
    connect(m_statusPicker, &QComboBox::activated, this, [this](int index) {
        // The view model's filter-changed signal rebuilds the rows; no load is started.
        if (const auto status = filterPickerValue(statusChoices(), index))
            m_viewModel.setStatusFilter(*status);
    });
    connect(m_priorityPicker, &QComboBox::activated, this, [this](int index) {
        if (const auto priority = filterPickerValue(priorityChoices(), index))
            m_viewModel.setPriorityFilter(*priority);
    });
    // Typing only keeps the text; Return loads with it.
    connect(m_searchField, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_viewModel.setSearchText(text); });
    // Return reloads with the search text that typing has already stored in the view model.
    connect(m_searchField, &QLineEdit::returnPressed, this, &TaskListView::reloadItems);
    return bar;
}

// Shared setup for each board column and for the plain list. Every view it makes routes picks to
// choose().
QListView *TaskListView::itemList(QWidget *parent)
{
    auto *list = new QListView(parent);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Cards wrap their titles to the width: a new width lays them out again.
    list->setResizeMode(QListView::Adjust);
    list->setMouseTracking(true);
    // A click chooses; so does Return on the row the keys are on. Arrow keys only move.
    connect(list, &QListView::clicked, this, &TaskListView::choose);
    connect(list, &QListView::activated, this, &TaskListView::choose);
    return list;
}

QWidget *TaskListView::buildBoard()
{
    m_board = new QScrollArea(this);
    m_board->setFrameShape(QFrame::NoFrame);
    // Not resizable: the row keeps the size from adjustSize, and the always-on horizontal bar
    // scrolls across the columns.
    m_board->setWidgetResizable(false);
    m_board->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *row = new QWidget(m_board);
    auto *columns = new QHBoxLayout(row);
    columns->setContentsMargins(16, 16, 16, 16);
    columns->setSpacing(14);
    columns->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // One column per boardCases() entry, appended in that order. updateRows relies on column i
    // matching boardCases().at(i).
    for (WorkItemStatusCategory status : boardCases()) {
        auto *frame = new ColumnFrame(row);
        frame->setFixedSize(kColumnWidth, kColumnHeight);
        auto *stack = new QVBoxLayout(frame);
        // The 1-pixel margin keeps the header and the list inside the plate's outline.
        stack->setContentsMargins(1, 1, 1, 1);
        stack->setSpacing(0);
        Column c;
        c.header = new SectionHeader(displayName(status), frame);
        c.header->titleLabel()->setFont(Fonts::ui(13, QFont::DemiBold));
        // The dot is inserted at position 0, ahead of the header's title.
        c.header->row()->insertWidget(0, new TaskListStatusDot(WorkItemStyle::statusColor(status), c.header));
        // The header's corners follow the plate's.
        c.header->setAutoFillBackground(false);
        stack->addWidget(c.header);
        stack->addWidget(new Divider(frame));
        c.list = itemList(frame);
        c.list->setAccessibleName(displayName(status));
        // Always there, so a scroll bar coming never narrows the cards after they were measured.
        c.list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        c.list->viewport()->setAutoFillBackground(false);
        // The model and the delegate are parented to the column's list and are deleted with it.
        c.model = new WorkItemListModel(c.list);
        c.delegate = new WorkItemRowDelegate(c.model, WorkItemRowDelegate::Look::card, c.list);
        c.list->setModel(c.model);
        c.list->setItemDelegate(c.delegate);
        stack->addWidget(c.list, 1);
        columns->addWidget(frame);
        m_columns.append(c);
    }
    // The frames have fixed sizes, so the row's width is n·290 + (n−1)·14 + 32 and its height 560
    // + 32. With four columns that is 1234 by 592.
    row->adjustSize();
    m_board->setWidget(row);
    return m_board;
}

QListView *TaskListView::buildList()
{
    m_list = itemList(this);
    m_list->setAccessibleName(QStringLiteral("Issue"));
    m_list->setAlternatingRowColors(true);
    // Uniform item sizes let the view measure a single row for all of them.
    m_list->setUniformItemSizes(true);
    m_list->viewport()->setBackgroundRole(QPalette::Window);
    m_listModel = new WorkItemListModel(m_list);
    m_rowDelegate = new WorkItemRowDelegate(m_listModel, WorkItemRowDelegate::Look::row, m_list);
    m_list->setModel(m_listModel);
    m_list->setItemDelegate(m_rowDelegate);
    return m_list;
}

// ---- Loading ----------------------------------------------------------------------------------

void TaskListView::showEvent(QShowEvent *event)
{
    // Spontaneous shows, such as the window coming back from being minimised, keep the loaded
    // rows. Only a show the application causes reloads.
    ScreenPage::showEvent(event);
    if (event->spontaneous())
        return;
    // Records the identity that this load is for, so identityChanged can skip a change that leads
    // back to it.
    m_loadedIdentity = m_hosting.identity();
    reloadItems();
}

void TaskListView::identityChanged()
{
    // Runs even while hidden, so the create controls follow the identity at all times.
    updateActions();
    // Keyed on the identity: a load for each new project (or for none) while on screen.
    if (!isVisible() || m_loadedIdentity == m_hosting.identity())
        return;
    m_loadedIdentity = m_hosting.identity();
    reloadItems();
}

void TaskListView::reloadItems()
{
    // The view model loads with its current lifecycle filter and search text.
    m_viewModel.loadItems(m_hosting);
}

void TaskListView::showCreateItem()
{
    // Without an identity nothing opens; updateActions disables every create control under the
    // same condition.
    if (!m_hosting.identity())
        return;
    // At most one create sheet at a time: a second request raises the open one.
    if (m_createSheet)
        return m_createSheet->raise();
    // On the window, like every sheet; deleted when closed, which clears the flag.
    m_createSheet = new CreateTaskView(m_viewModel, m_hosting, window());
    m_createSheet->open();
}

// ---- Showing ----------------------------------------------------------------------------------

void TaskListView::setViewMode(ViewMode mode)
{
    // The early return also ends the round trip through the segmented control's signal.
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    m_modePicker->setCurrentIndex(mode == ViewMode::list ? 1 : 0);
    updatePane();
}

TaskListView::Pane TaskListView::pane() const
{
    // The pane is read back from the stack's current page rather than stored separately.
    QWidget *page = m_pages->currentWidget();
    return page == m_loading ? Pane::loading
        : page == m_error    ? Pane::error
        : page == m_empty    ? Pane::empty
        : page == m_board    ? Pane::board
                             : Pane::list;
}

void TaskListView::updateRows()
{
    const QList<WorkItem> filtered = m_viewModel.filteredItems();
    // Counts the filtered items across all statuses, for example "12 项".
    m_count->setText(QString::number(filtered.size()) + QStringLiteral(" 项"));
    // An item joins a column only when its effective status category equals that column's status.
    // An item whose category is not a board case shows only in the list.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const WorkItemStatusCategory status = boardCases().at(i);
        QList<WorkItem> items;
        for (const WorkItem &item : filtered) {
            if (item.effectiveStatusCategory() == status)
                items.append(item);
        }
        m_columns[i].model->setItems(items);
        m_columns[i].header->setCount(items.size());
    }
    m_listModel->setItems(filtered);
    updatePane();
    updateDetail();
}

void TaskListView::updatePane()
{
    // The view model's error wins. The hosting error shows only when the view model has none.
    const std::optional<QString> error =
        m_viewModel.errorMessage() ? m_viewModel.errorMessage() : m_hosting.errorMessage();
    // Loading comes first, so an error or an empty result shows only once the load has ended.
    if (m_viewModel.isLoading()) {
        m_pages->setCurrentWidget(m_loading);
    } else if (error) {
        m_error->setMessage(QStringLiteral("无法读取 Issue"), *error, QStringLiteral("exclamationmark.triangle"));
        m_pages->setCurrentWidget(m_error);
    } else if (m_viewModel.filteredItems().isEmpty()) {
        m_pages->setCurrentWidget(m_empty);
    } else if (m_viewMode == ViewMode::kanban) {
        m_pages->setCurrentWidget(m_board);
    } else {
        m_pages->setCurrentWidget(m_list);
    }
    // A selection made while no board or list was shown gets its sheet here, once rows appear.
    updateDetail();
}

// Each model's rowAt is tried in turn, columns first, then the list. The first row found becomes
// the selection.
void TaskListView::choose(const QModelIndex &index)
{
    for (const Column &c : std::as_const(m_columns)) {
        if (const WorkItemRow *row = c.model->rowAt(index))
            return m_viewModel.setSelectedItem(row->item);
    }
    if (const WorkItemRow *row = m_listModel->rowAt(index))
        m_viewModel.setSelectedItem(row->item);
}

void TaskListView::updateDetail()
{
    const std::optional<WorkItem> &selected = m_viewModel.selectedItem();
    // The list shows the selection as its selected row.
    {
        // The list's row is found by the item's key, so the selection survives the rebuilt rows of
        // a reload.
        const QModelIndex index = selected ? m_listModel->indexOfKey(selected->id.id()) : QModelIndex();
        if (index.isValid())
            m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        else
            m_list->selectionModel()->clearSelection();
    }
    if (!selected) {
        if (m_detail)
            m_detail->close();
        return;
    }
    // A sheet left showing a different issue is closed.
    if (m_detail && m_detail->currentItem().id != selected->id)
        m_detail->close();
    // Opened only over the board or the list; one already open stays through a reload its own
    // change started.
    const Pane shown = pane();
    // No second sheet, and none over the loading, error or empty pages.
    if (m_detail || (shown != Pane::board && shown != Pane::list))
        return;
    // Parented to the window, not the screen; the destructor deletes it explicitly for that
    // reason.
    m_detail = new TaskDetailView(*selected, m_viewModel, m_hosting, window());
    // Closing the sheet clears the selection.
    connect(m_detail, &QDialog::finished, this, [this, sheet = QPointer<TaskDetailView>(m_detail)] {
        if (sheet != m_detail)
            return;
        m_detail = nullptr;
        m_viewModel.setSelectedItem(std::nullopt);
    });
    m_detail->open();
}

void TaskListView::updateFilters()
{
    m_lifecyclePicker->setCurrentIndex(filterPickerIndex(lifecycleChoices(), m_viewModel.lifecycleFilter()));
    m_statusPicker->setCurrentIndex(filterPickerIndex(statusChoices(), m_viewModel.statusFilter()));
    m_priorityPicker->setCurrentIndex(filterPickerIndex(priorityChoices(), m_viewModel.priorityFilter()));
    // Setting the text unconditionally would move the cursor while the user types, and its
    // textChanged would write the same text back into the view model.
    if (m_searchField->text() != m_viewModel.searchText())
        m_searchField->setText(m_viewModel.searchText());
}

void TaskListView::updateActions()
{
    // Refresh is off while a load runs.
    m_refreshAction->setEnabled(!m_viewModel.isLoading());
    // The toolbar action, its button and the empty page's create button all follow the presence of
    // an identity.
    const bool identity = m_hosting.identity().has_value();
    m_createAction->setEnabled(identity);
    m_createButton->setEnabled(identity);
    m_emptyCreate->setEnabled(identity);
}
