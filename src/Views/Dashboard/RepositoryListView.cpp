/*
 * Builds the home screen and keeps it in step with three view models: the repository list, the
 * dashboard and the inbox. The screen is a header row holding a wide and a compact header, a
 * sidebar of sources, repositories and sync status, and a stacked region that shows the empty
 * page, the no-results page, the lane board or the inbox's own board, with a loading overlay above
 * it all. Signals from the view models drive the update methods, and the search text is held here
 * and copied into both headers. Dashboard snapshot changes pass through a single-shot timer so
 * that bursts are spaced out. Opening anything reports a destination through the home callback and
 * then selects the repository.
 */
#include "Views/Dashboard/RepositoryListView.h"

#include "Platform/Gui/SymbolIcon.h"
#include "Utilities/ColorPalette.h"
#include "Utilities/RelativeTimeFormatter.h"
#include "Utilities/TextFilter.h"
#include "ViewModels/HomeInbox.h"
#include "ViewModels/RepositoryDashboardViewModel.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/AlertBox.h"
#include "Views/Common/ControlSurface.h"
#include "Views/Common/Divider.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/SheetPlacement.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Dashboard/CloneRepositorySheet.h"
#include "Views/Dashboard/DashboardLaneBoard.h"
#include "Views/Dashboard/DashboardRepositorySidebarRow.h"
#include "Views/Dashboard/DashboardSourceRow.h"
#include "Views/Dashboard/RepositoryListHeader.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <charconv>

namespace {

// Indices of the stacked region's pages. The constructor inserts the pages at these indices, so
// each enum value is also the page's index in the region.
enum RegionPage { emptyPage, noResultsPage, boardPage, inboxPage };

// The texts a repository is searched by. A repository with no current branch is searched by an
// empty string in that place.
QStringList repositoryFields(const Repository &repository)
{
    return {repository.name, repository.path, repository.currentBranch.value_or(QString())};
}

// Seconds since 1970 as the shortest decimal text that reads back as the same double.
QString secondsText(const QDateTime &date)
{
    // Milliseconds are divided into seconds as a double, so the fraction survives. For example,
    // 1500 ms gives 1.5.
    const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    // std::to_chars writes no terminating null, so the length comes from result.ptr rather than
    // from the buffer.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// A title with its symbol before it, as the empty views show it.
QWidget *symbolTitle(const QString &symbol, const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The symbol is drawn at size 17 in the plain text colour, ahead of a 15-point demi-bold
    // title.
    layout->addWidget(new SymbolLabel(symbol, ViewPalette::text, 17, row));
    auto *title = new QLabel(text, row);
    title->setFont(Fonts::ui(15, QFont::DemiBold));
    layout->addWidget(title);
    // The stretch keeps the symbol and title packed at the left edge.
    layout->addStretch(1);
    return row;
}

// The dim layer with its panel while a repository is added or cloned. It takes the clicks
// meant for what it covers.
class OpeningOverlay : public QWidget
{
public:
    explicit OpeningOverlay(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("openingOverlay"));
        // WA_NoMousePropagation stops mouse events from going on to the parent. Together with the
        // empty handlers below, it keeps clicks from reaching anything the overlay covers.
        setAttribute(Qt::WA_NoMousePropagation);
        auto *layout = new QVBoxLayout(this);
        // Centring the layout keeps the panel in the middle of the overlay at any size.
        layout->setAlignment(Qt::AlignCenter);
        m_panel = new QWidget(this);
        m_panel->setObjectName(QStringLiteral("openingPanel"));
        auto *panelLayout = new QVBoxLayout(m_panel);
        panelLayout->setContentsMargins(20, 20, 20, 20);
        panelLayout->setSpacing(10);
        panelLayout->addWidget(new Spinner(22, m_panel), 0, Qt::AlignHCenter);
        auto *text = new QLabel(QStringLiteral("正在打开仓库…"), m_panel);
        text->setObjectName(QStringLiteral("openingText"));
        panelLayout->addWidget(text, 0, Qt::AlignHCenter);
        layout->addWidget(m_panel);
    }

protected:
    // The whole overlay is dimmed with the palette's shadow colour at 8% alpha. Then the panel's
    // rounded window-coloured surface and separator outline are painted at the panel's geometry,
    // because the panel widget paints no background of its own.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), ViewPalette::withAlpha(palette().color(QPalette::Shadow), 0.08));
        painter.setPen(QPen(ViewPalette::separator(palette()), 1));
        painter.setBrush(palette().color(QPalette::Window));
        // The half-pixel inset puts the 1-pixel pen on whole pixels, so the outline stays crisp
        // inside the panel's rectangle.
        painter.drawRoundedRect(QRectF(m_panel->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
    // The empty bodies leave each event accepted, so presses, releases, double clicks and wheel
    // turns end at the overlay.
    void mousePressEvent(QMouseEvent *) override { }
    void mouseReleaseEvent(QMouseEvent *) override { }
    void mouseDoubleClickEvent(QMouseEvent *) override { }
    void wheelEvent(QWheelEvent *) override { }

private:
    // This is the child whose geometry paintEvent uses for the rounded surface.
    QWidget *m_panel;
};

// The sidebar's status dot, always green.
class RepositoryListStatusDot : public QWidget
{
public:
    explicit RepositoryListStatusDot(QWidget *parent)
        : QWidget(parent)
    {
        // The dot is a fixed 8×8, and paintEvent fills that whole rectangle as an ellipse.
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The theme green is resolved against the widget's current palette each time it paints.
        painter.setBrush(ColorPalette::themeGreen().resolve(palette()));
        painter.drawEllipse(QRectF(rect()));
    }
};

// A vertical hairline between the sidebar and the board.
class VerticalDivider : public QWidget
{
public:
    explicit VerticalDivider(QWidget *parent)
        : QWidget(parent)
    {
        // The divider is one pixel wide and grows to the full height of the main row.
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ViewPalette::separator(palette()));
    }
};

} // namespace

// Builds the header, the sidebar and the region, wires the signals, and then runs every update
// once, so that the first paint already reflects the view models.
RepositoryListView::RepositoryListView(RepositoryViewModel &viewModel, RepositoryDashboardViewModel &dashboard,
                                       HomeInbox &inbox, DestinationFactory::HomeDestination onRepositorySelected,
                                       QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_dashboard(dashboard)
    , m_inbox(inbox)
    , m_onRepositorySelected(std::move(onRepositorySelected))
    , m_cloneDraft(std::make_shared<CloneRepositoryDraft>())
{
    setObjectName(QStringLiteral("repositoryListView"));
    ViewPalette::useWindowBackground(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header row sits on top, followed by a horizontal divider and then the main row.
    column->addWidget(buildHeader());
    column->addWidget(new Divider(this));

    auto *mainRow = new QHBoxLayout;
    mainRow->setContentsMargins(0, 0, 0, 0);
    mainRow->setSpacing(0);
    mainRow->addWidget(buildSidebar());
    mainRow->addWidget(new VerticalDivider(this));
    // The pages are inserted in RegionPage order, so setCurrentIndex can take the enum values
    // directly.
    m_region = new QStackedWidget(this);
    m_region->setObjectName(QStringLiteral("boardRegion"));
    m_region->insertWidget(emptyPage, buildEmptyState());
    m_region->insertWidget(noResultsPage, buildNoSearchResults());
    m_board = new DashboardLaneBoard(m_region);
    m_region->insertWidget(boardPage, m_board);
    // The holder starts with an empty layout that updateInboxBoard fills with the inbox's board.
    m_inboxHolder = new QWidget(m_region);
    m_inboxHolder->setObjectName(QStringLiteral("inboxHolder"));
    auto *holderLayout = new QVBoxLayout(m_inboxHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_region->insertWidget(inboxPage, m_inboxHolder);
    // A stretch of 1 gives the region all the width the fixed-width sidebar and divider leave.
    mainRow->addWidget(m_region, 1);
    column->addLayout(mainRow, 1);

    // The overlay is created after everything else, so it starts above its siblings; updateOverlay
    // also raises it whenever it is shown.
    m_overlay = buildOverlay();

    // A choice on the board is written only to the dashboard. The resulting selectedItemIDChanged
    // runs updateBoard, which reads the choice back into the board's state.
    connect(m_board, &DashboardLaneBoard::itemSelected, this,
            [this](const RepositoryDashboardItem &item) { m_dashboard.setSelectedItemID(item.id); });
    connect(m_board, &DashboardLaneBoard::itemOpened, this, &RepositoryListView::openItem);

    // A change in the repository list can change the refresh key, every row, the board page and
    // the repositories the inbox board was made for, so all four are updated.
    connect(&m_viewModel, &RepositoryViewModel::repositoriesChanged, this, [this] {
        keyMayHaveChanged();
        updateRepositoryRows();
        updateBoard();
        updateInboxBoard();
    });
    connect(&m_viewModel, &RepositoryViewModel::isLoadingChanged, this, &RepositoryListView::updateOverlay);
    connect(&m_viewModel, &RepositoryViewModel::errorMessageChanged, this, &RepositoryListView::showAlert);

    // The timer is single-shot, and queueSnapshotUpdate starts it only when it is idle. This
    // spaces dashboard snapshot redraws at least boardUpdateIntervalMs apart.
    m_snapshotUpdate = new QTimer(this);
    m_snapshotUpdate->setSingleShot(true);
    m_snapshotUpdate->setInterval(boardUpdateIntervalMs);
    connect(m_snapshotUpdate, &QTimer::timeout, this, &RepositoryListView::updateFromSnapshot);
    connect(&m_dashboard, &RepositoryDashboardViewModel::snapshotChanged, this,
            &RepositoryListView::queueSnapshotUpdate);
    // A change in refreshing state draws at once rather than waiting. updateFromSnapshot also
    // stops any pending tick.
    connect(&m_dashboard, &RepositoryDashboardViewModel::isRefreshingChanged, this,
            &RepositoryListView::updateFromSnapshot);
    connect(&m_dashboard, &RepositoryDashboardViewModel::selectedFilterChanged, this, &RepositoryListView::updateBoard);
    connect(&m_dashboard, &RepositoryDashboardViewModel::selectedItemIDChanged, this, &RepositoryListView::updateBoard);
    // The selected source is part of the refresh key. It also decides the sidebar's highlight,
    // whether rows show action counts, which page the region shows, and whether an inbox board
    // exists.
    connect(&m_dashboard, &RepositoryDashboardViewModel::selectedSourceChanged, this, [this] {
        keyMayHaveChanged();
        updateSidebar();
        updateRepositoryRows();
        updateBoard();
        updateInboxBoard();
    });

    // Inbox changes affect only the sidebar and the rows. The inbox board itself is not remade for
    // them.
    connect(&m_inbox, &HomeInbox::snapshotChanged, this, [this] {
        updateSidebar();
        updateRepositoryRows();
    });
    connect(&m_inbox, &HomeInbox::isRefreshingChanged, this, &RepositoryListView::updateSidebar);
    connect(&m_inbox, &HomeInbox::selectedFilterChanged, this, &RepositoryListView::updateSidebar);
    connect(&m_inbox, &HomeInbox::selectedPlatformChanged, this, [this] {
        updateSidebar();
        updateRepositoryRows();
    });
    // The chosen inbox repository changes the highlighted row and the header's content, so the
    // header form is checked again.
    connect(&m_inbox, &HomeInbox::selectedRepositoryIDChanged, this, [this] {
        updateRepositoryRows();
        updateHeaderForm();
    });

    updateSidebar();
    updateRepositoryRows();
    updateBoard();
    updateInboxBoard();
    updateOverlay();
    // The alert for an error that is already present is put off to the event loop, so it opens
    // after construction and takes its window() then.
    if (m_viewModel.errorMessage())
        QTimer::singleShot(0, this, &RepositoryListView::showAlert);
}

RepositoryListView::~RepositoryListView() = default;

QMessageBox *RepositoryListView::alert() const
{
    return m_alert;
}

CloneRepositorySheet *RepositoryListView::cloneSheet() const
{
    return m_cloneSheet;
}

// The width steps are below 840 → 220, below 1000 → 240, and otherwise 280. For example, 900 gives
// 240, 840 gives 240, and 1000 gives 280.
int RepositoryListView::sidebarWidth(int width)
{
    if (width < 840)
        return 220;
    if (width < 1000)
        return 240;
    return 280;
}

// ---- Building ---------------------------------------------------------------------------

QWidget *RepositoryListView::buildHeader()
{
    m_headerRow = new QWidget(this);
    m_headerRow->setObjectName(QStringLiteral("homeHeader"));
    m_headerRow->setFixedHeight(headerHeight);
    // The form shown follows the width; the wide one's room never holds the window wide.
    m_headerRow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(m_headerRow);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(0);

    using Form = RepositoryListHeader::Form;
    // Both forms are built once and placed in the same row. updateHeaderForm keeps exactly one of
    // them visible, and both stay connected the whole time.
    for (Form form : {Form::wide, Form::compact}) {
        auto *header = new RepositoryListHeader(form, m_viewModel, m_dashboard, m_inbox, m_headerRow);
        (form == Form::wide ? m_wideHeader : m_compactHeader) = header;
        connect(header, &RepositoryListHeader::addRequested, this, &RepositoryListView::showOpenDialog);
        connect(header, &RepositoryListHeader::cloneRequested, this, &RepositoryListView::showCloneDialog);
        connect(header, &RepositoryListHeader::refreshRequested, this, &RepositoryListView::refreshActiveSource);
        // Typing in either header's field reaches setSearchText, which then copies the text into
        // the other header.
        connect(header->searchField(), &QLineEdit::textChanged, this, &RepositoryListView::setSearchText);
        row->addWidget(header);
    }
    // The wide form shows first; the first updateHeaderForm swaps the forms if the wide one does
    // not fit.
    m_compactHeader->hide();
    return m_headerRow;
}

QWidget *RepositoryListView::buildSidebar()
{
    m_sidebar = new ControlSurface(this);
    m_sidebar->setObjectName(QStringLiteral("homeSidebar"));
    // This width is only a first guess from the width at build time; resizeEvent sets it again
    // from the real width.
    m_sidebar->setFixedWidth(sidebarWidth(width()));
    auto *column = new QVBoxLayout(m_sidebar);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(16);

    auto *sources = new QVBoxLayout;
    sources->setContentsMargins(8, 0, 8, 0);
    sources->setSpacing(4);
    // There is one row per source, starting with a count of 0 and not selected. updateSidebar
    // fills in the real counts and the selection, and a click only writes the source to the
    // dashboard.
    for (RepositoryDashboardSource source : allCases<RepositoryDashboardSource>()) {
        auto *row = new DashboardSourceRow(source, 0, false, m_sidebar);
        row->setObjectName(QStringLiteral("source-") + rawValue(source));
        connect(row, &QAbstractButton::clicked, this, [this, source] { m_dashboard.setSelectedSource(source); });
        sources->addWidget(row);
        m_sourceRows.append(row);
    }
    column->addLayout(sources);
    column->addWidget(new Divider(m_sidebar));

    auto *section = new QLabel(QStringLiteral("仓库"), m_sidebar);
    section->setObjectName(QStringLiteral("repositorySection"));
    section->setFont(Fonts::ui(11, QFont::DemiBold));
    section->setContentsMargins(14, 0, 14, 0);
    ViewPalette::setTextColor(section, ViewPalette::secondaryText);
    column->addWidget(section);

    m_repositoryList = new DashboardRepositoryList(m_sidebar);
    m_repositoryList->setObjectName(QStringLiteral("homeRepositoryList"));
    m_repositoryList->setContentsMargins(8, 0, 8, 0);
    // A row's open request goes through openRepositoryRow, which behaves differently in the inbox.
    connect(m_repositoryList, &DashboardRepositoryList::openRequested, this, &RepositoryListView::openRepositoryRow);
    column->addWidget(m_repositoryList, 1);

    m_sidebarAdd = new QPushButton(SymbolIcon::icon(QStringLiteral("plus")), QStringLiteral("添加仓库"), m_sidebar);
    m_sidebarAdd->setObjectName(QStringLiteral("sidebarAddRepository"));
    m_sidebarAdd->setFlat(true);
    m_sidebarAdd->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 2px 14px; }"));
    connect(m_sidebarAdd, &QPushButton::clicked, this, &RepositoryListView::showOpenDialog);
    column->addWidget(m_sidebarAdd, 0, Qt::AlignLeft);

    auto *status = new QWidget(m_sidebar);
    status->setObjectName(QStringLiteral("syncStatusLine"));
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(14, 14, 14, 14);
    statusRow->setSpacing(8);
    statusRow->addWidget(new RepositoryListStatusDot(status));
    m_syncStatus = new QLabel(status);
    m_syncStatus->setObjectName(QStringLiteral("syncStatus"));
    m_syncStatus->setTextFormat(Qt::PlainText);
    m_syncStatus->setFont(Fonts::ui(11));
    // An Ignored horizontal policy keeps a long status text from widening the fixed sidebar. The
    // full text is also set as the tooltip in updateSidebar.
    m_syncStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ViewPalette::setTextColor(m_syncStatus, ViewPalette::secondaryText);
    statusRow->addWidget(m_syncStatus, 1);
    column->addWidget(status);
    return m_sidebar;
}

QWidget *RepositoryListView::buildEmptyState()
{
    m_emptyState = new QWidget(this);
    m_emptyState->setObjectName(QStringLiteral("homeEmptyState"));
    auto *column = new QVBoxLayout(m_emptyState);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(18);
    column->addWidget(
        symbolTitle(QStringLiteral("rectangle.grid.2x2"), QStringLiteral("还没有最近项目"), m_emptyState));
    auto *text = new QLabel(
        QStringLiteral("添加本地仓库或克隆远程仓库后，首页会在这里汇聚跨项目的 Issue、PR/MR、本地风险和同步状态。"),
        m_emptyState);
    text->setWordWrap(true);
    ViewPalette::setTextColor(text, ViewPalette::secondaryText);
    column->addWidget(text);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *add = new AccentButton(QStringLiteral("添加本地仓库"), 5, 12, m_emptyState);
    add->setSymbol(QStringLiteral("folder.badge.plus"));
    // The button is kept by its QPushButton base, so the clicked connection below uses that
    // signal.
    m_emptyAdd = add;
    m_emptyAdd->setObjectName(QStringLiteral("emptyAddRepository"));
    connect(m_emptyAdd, &QPushButton::clicked, this, &RepositoryListView::showOpenDialog);
    m_emptyClone = new QPushButton(SymbolIcon::icon(QStringLiteral("arrow.down.circle")),
                                   QStringLiteral("克隆远程仓库"), m_emptyState);
    m_emptyClone->setObjectName(QStringLiteral("emptyCloneRepository"));
    connect(m_emptyClone, &QPushButton::clicked, this, &RepositoryListView::showCloneDialog);
    buttons->addWidget(m_emptyAdd);
    buttons->addWidget(m_emptyClone);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    return m_emptyState;
}

QWidget *RepositoryListView::buildNoSearchResults()
{
    m_noResults = new QWidget(this);
    m_noResults->setObjectName(QStringLiteral("noSearchResults"));
    auto *column = new QVBoxLayout(m_noResults);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(8);
    column->addWidget(symbolTitle(QStringLiteral("magnifyingglass"), QStringLiteral("没有搜索结果"), m_noResults));
    // updateBoard fills this label with the search text. Plain-text format shows whatever was
    // typed literally, without reading it as markup.
    m_noResultsText = new QLabel(m_noResults);
    m_noResultsText->setObjectName(QStringLiteral("noSearchResultsText"));
    m_noResultsText->setTextFormat(Qt::PlainText);
    m_noResultsText->setWordWrap(true);
    ViewPalette::setTextColor(m_noResultsText, ViewPalette::secondaryText);
    column->addWidget(m_noResultsText);
    column->addStretch(1);
    return m_noResults;
}

QWidget *RepositoryListView::buildOverlay()
{
    // The overlay starts hidden; updateOverlay shows it only while the repository view model is
    // loading.
    auto *overlay = new OpeningOverlay(this);
    overlay->hide();
    return overlay;
}

// ---- State ------------------------------------------------------------------------------

void RepositoryListView::setSearchText(const QString &text)
{
    // This guard ends the loop: setText on the other header emits textChanged back into this
    // method, which then returns here because the text already matches.
    if (text == m_searchText)
        return;
    m_searchText = text;
    // Both headers carry the same text, so switching forms keeps the search intact.
    for (RepositoryListHeader *header : {m_wideHeader, m_compactHeader}) {
        if (header->searchField()->text() != text)
            header->searchField()->setText(text);
    }
    updateRepositoryRows();
    updateBoard();
    // A board that takes a new search text keeps its lanes, scroll and choice; only one
    // that cannot is made again.
    if (m_inboxBoard && m_inboxBoard->metaObject()->indexOfProperty("searchText") >= 0)
        m_inboxBoard->setProperty("searchText", text);
    else
        updateInboxBoard();
}

bool RepositoryListView::isShowingInbox() const
{
    return m_dashboard.selectedSource() == RepositoryDashboardSource::actionInbox;
}

QList<Repository> RepositoryListView::visibleRepositories() const
{
    // The full repository list is filtered by the search text over name, path and branch.
    return TextFilter::filtered(m_viewModel.repositories(), m_searchText, repositoryFields);
}

// The key is the selected source's raw value followed by each repository's upper-case id and
// last-access seconds, joined with '|'. For example, it might read "source|A:12.5|B:30". Adding,
// removing, reordering or opening a repository, or switching source, changes the key.
QString RepositoryListView::refreshKey() const
{
    QStringList entries;
    for (const Repository &repository : m_viewModel.repositories())
        entries.append(repository.id.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char(':')
                       + secondsText(repository.lastAccessed));
    return rawValue(m_dashboard.selectedSource()) + QLatin1Char('|') + entries.join(QLatin1Char('|'));
}

// The active source is refreshed with the full repository list, whatever the search text is.
QFuture<void> RepositoryListView::refreshActiveSource()
{
    if (isShowingInbox())
        return m_inbox.refresh(m_viewModel.repositories());
    return m_dashboard.refresh(m_viewModel.repositories());
}

void RepositoryListView::refreshHomeData()
{
    // The refresh's future is dropped; the screen follows it only through the view models'
    // signals.
    refreshActiveSource();
}

// The inbox reports its own action count, "all work" counts every dashboard item, and any other
// source counts the items tagged with it. For example, items tagged x, x and y give 3 for all work
// and 2 for x.
qint64 RepositoryListView::sourceCount(RepositoryDashboardSource source) const
{
    if (source == RepositoryDashboardSource::actionInbox)
        return m_inbox.actionCount();
    const QList<RepositoryDashboardItem> &items = m_dashboard.snapshot().items;
    if (source == RepositoryDashboardSource::allWork)
        return items.size();
    return std::count_if(items.cbegin(), items.cend(),
                         [source](const RepositoryDashboardItem &item) { return item.source == source; });
}

// Each source is checked in the same order: refreshing first, then never refreshed, then the
// result with its relative time. The inbox shows its visible action count, while the dashboard
// shows only the time.
QString RepositoryListView::syncStatus() const
{
    const RelativeTimeFormatter relative;
    if (isShowingInbox()) {
        if (m_inbox.isRefreshing())
            return QStringLiteral("正在同步行动项");
        const std::optional<QDateTime> refreshedAt = m_inbox.refreshedAt();
        if (!refreshedAt)
            return QStringLiteral("等待同步 GitHub / GitLab");
        return QStringLiteral("共 %1 项 · %2").arg(m_inbox.visibleActionCount()).arg(relative.text(*refreshedAt));
    }
    if (m_dashboard.isRefreshing())
        return QStringLiteral("正在同步项目状态");
    const std::optional<QDateTime> &refreshedAt = m_dashboard.snapshot().refreshedAt;
    if (!refreshedAt)
        return QStringLiteral("已连接本地 Git");
    return QStringLiteral("最后同步 ") + relative.text(*refreshedAt);
}

void RepositoryListView::keyMayHaveChanged()
{
    // One look after the burst of changes an open or an add publishes: by then a repository
    // may be current, and the window is about to leave this screen.
    if (m_keyCheckQueued)
        return;
    // The flag folds a burst of calls into one deferred check. It is cleared before the check
    // runs, so a later burst queues again.
    m_keyCheckQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_keyCheckQueued = false;
        // No refresh happens while the view is hidden or while a repository is current; showEvent
        // takes the key afresh when the view returns.
        if (!isVisible() || m_viewModel.currentRepository())
            return;
        const QString key = refreshKey();
        // The key is stored before refreshing, so a later burst with the same repositories and
        // source does not refresh again.
        if (m_lastRefreshKey == key)
            return;
        m_lastRefreshKey = key;
        refreshActiveSource();
    });
}

void RepositoryListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows that come from the window system are skipped; only shows the application makes record
    // the key and refresh.
    if (event->spontaneous())
        return;
    // Recording the key here keeps keyMayHaveChanged from refreshing a second time for the same
    // state.
    m_lastRefreshKey = refreshKey();
    refreshActiveSource();
    // The board the refresh restored from the cache is the one painted first.
    if (m_snapshotUpdate->isActive())
        updateFromSnapshot();
}

void RepositoryListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // On resize, the sidebar width follows the width steps, the overlay is stretched over the
    // whole view because it is not in a layout, and the header form is chosen again.
    m_sidebar->setFixedWidth(sidebarWidth(width()));
    m_overlay->setGeometry(rect());
    updateHeaderForm();
}

RepositoryListHeader *RepositoryListView::shownHeader() const
{
    // The compact header counts as shown exactly when the wide one is hidden.
    return m_wideHeader->isHidden() ? m_compactHeader : m_wideHeader;
}

QLineEdit *RepositoryListView::searchField() const
{
    // This returns the field of the form on screen now; the other form's field holds the same
    // text.
    return shownHeader()->searchField();
}

void RepositoryListView::updateHeaderForm()
{
    const QMargins margins = m_headerRow->layout()->contentsMargins();
    // The room is the view's width minus the header row's side margins. For example, a width of
    // 1000 with margins of 14 gives 972.
    const int room = width() - margins.left() - margins.right();
    // Invalidating first makes the size hint reflect the wide header's current content, such as a
    // changed trailing text, rather than a cached size.
    m_wideHeader->layout()->invalidate();
    // The wide form is shown only when its size hint fits the room; otherwise the compact form is
    // shown.
    const bool wide = m_wideHeader->sizeHint().width() <= room;
    RepositoryListHeader *shown = wide ? m_wideHeader : m_compactHeader;
    RepositoryListHeader *hidden = wide ? m_compactHeader : m_wideHeader;
    // Nothing happens when the right form is already visible, so repeated calls are cheap and keep
    // the focus where it is.
    if (!shown->isHidden())
        return;
    // What had the keys in the form going away keeps them in the other (the same control).
    QWidget *focused = focusWidget();
    QWidget *successor = nullptr;
    // The two forms are matched by object name. A focused widget without a name, or one outside
    // the form being hidden, has no successor.
    if (focused && hidden->isAncestorOf(focused) && !focused->objectName().isEmpty())
        successor = shown->findChild<QWidget *>(focused->objectName());
    shown->show();
    hidden->hide();
    if (successor)
        successor->setFocus(Qt::OtherFocusReason);
}

void RepositoryListView::queueSnapshotUpdate()
{
    // A refresh publishes a whole board per repository: drawn each time, the screen falls
    // behind the merges and stops painting. It draws at most every boardUpdateIntervalMs
    // (spaced, not put off, so a long refresh still shows its progress).
    if (!m_snapshotUpdate->isActive())
        m_snapshotUpdate->start();
}

void RepositoryListView::updateFromSnapshot()
{
    // Stopping the timer keeps a pending tick from drawing the same snapshot again after a direct
    // call.
    m_snapshotUpdate->stop();
    updateSidebar();
    updateRepositoryRows();
    updateBoard();
}

void RepositoryListView::updateSidebar()
{
    // The header's own content changed with what the sidebar shows: its width may too.
    updateHeaderForm();
    const RepositoryDashboardSource selected = m_dashboard.selectedSource();
    for (DashboardSourceRow *row : std::as_const(m_sourceRows)) {
        // Each source row takes its count from sourceCount and is highlighted only when it is the
        // dashboard's selected source.
        row->setCount(sourceCount(row->source()));
        row->setSelected(row->source() == selected);
    }
    m_syncStatus->setText(syncStatus());
    // The tooltip carries the whole status, because the label can be narrower than its text.
    m_syncStatus->setToolTip(m_syncStatus->text());
}

void RepositoryListView::updateRepositoryRows()
{
    const bool inbox = isShowingInbox();
    const RepositoryDashboardSnapshot &snapshot = m_dashboard.snapshot();
    // A row is marked as selected only in the inbox, and only for the inbox's chosen repository.
    const std::optional<QUuid> selected = inbox ? m_inbox.selectedRepositoryID() : std::nullopt;
    const QString home = QDir::homePath();
    QList<DashboardRepositorySidebarRow> rows;
    for (const Repository &repository : visibleRepositories()) {
        const RepositoryDashboardSummary *summary = nullptr;
        // This is a linear match by id. A repository the snapshot has no summary for gets a null
        // summary.
        for (const RepositoryDashboardSummary &candidate : snapshot.summaries) {
            if (candidate.id() == repository.id) {
                summary = &candidate;
                break;
            }
        }
        // Action counts exist only in the inbox and are counted with the current search text;
        // outside the inbox the count is empty.
        const std::optional<qint64> actionCount =
            inbox ? std::optional<qint64>(m_inbox.actionCount(repository.id, m_searchText)) : std::nullopt;
        rows.append(DashboardRepositorySidebarRow::make(repository, summary, actionCount,
                                                        selected && *selected == repository.id, home));
    }
    m_repositoryList->setRows(std::move(rows));
}

void RepositoryListView::updateBoard()
{
    // With no repositories, the empty page wins, even when the inbox is selected.
    if (m_viewModel.repositories().isEmpty()) {
        m_region->setCurrentIndex(emptyPage);
        return;
    }
    if (isShowingInbox()) {
        m_region->setCurrentIndex(inboxPage);
        return;
    }

    const auto itemMatches = [this](const RepositoryDashboardItem &item) {
        return TextFilter::matches(m_searchText, {item.repositoryName, item.title, item.subtitle, item.status});
    };
    const QList<RepositoryDashboardItem> items = m_dashboard.filteredItems();
    // The no-results page is considered only when there is search text.
    if (!m_searchText.isEmpty()) {
        // A repository whose name, path or branch matches counts as a result even when none of its
        // items match, so the board is shown with empty lanes.
        const bool anySummary = !TextFilter::filtered(m_dashboard.filteredSummaries(), m_searchText,
                                                      [](const RepositoryDashboardSummary &summary) {
                                                          return repositoryFields(summary.repository);
                                                      })
                                     .isEmpty();
        const bool anyItem = std::any_of(items.cbegin(), items.cend(), itemMatches);
        if (!anySummary && !anyItem) {
            m_noResultsText->setText(QStringLiteral("没有找到与“%1”匹配的项目或事项。").arg(m_searchText));
            m_region->setCurrentIndex(noResultsPage);
            return;
        }
    }

    DashboardLaneBoard::State state;
    // Every lane is present in display order, even when no item falls in it.
    for (RepositoryDashboardLane lane : laneDisplayOrder())
        state.itemsByLane.insert(lane, {});
    for (const RepositoryDashboardItem &item : items) {
        if (itemMatches(item))
            state.itemsByLane[item.lane].append(item);
    }
    const RepositoryDashboardSnapshot &snapshot = m_dashboard.snapshot();
    state.selectedItemID = m_dashboard.selectedItemID();
    state.isRefreshing = m_dashboard.isRefreshing();
    // The board is treated as having a snapshot as soon as there is a refresh time, any summary or
    // any item.
    state.hasSnapshot = snapshot.refreshedAt || !snapshot.summaries.isEmpty() || !snapshot.items.isEmpty();
    m_board->setState(state);
    m_region->setCurrentIndex(boardPage);
}

// Any earlier board is deleted first (deleting null does nothing), so at most one inbox board
// lives in the holder at a time.
void RepositoryListView::updateInboxBoard()
{
    // The inbox's board is made for the repositories and the search text of its time.
    delete m_inboxBoard;
    // A new board is made only for the inbox with at least one repository; otherwise the holder
    // stays empty.
    if (!isShowingInbox() || m_viewModel.repositories().isEmpty())
        return;
    // The callback checks a QPointer, so an action reported after this view is gone does nothing.
    QPointer<RepositoryListView> self(this);
    m_inboxBoard = m_inbox.createBoard(
        m_viewModel.repositories(), m_searchText,
        [self](const QUuid &repositoryID, RepositoryDashboardDestination destination) {
            if (self)
                self->openInboxAction(repositoryID, destination);
        },
        m_inboxHolder);
    // createBoard may return null, in which case the holder simply stays empty.
    if (m_inboxBoard)
        m_inboxHolder->layout()->addWidget(m_inboxBoard);
}

void RepositoryListView::updateOverlay()
{
    const bool loading = m_viewModel.isLoading();
    // The geometry is reset each time because the overlay is outside any layout. Raising it keeps
    // it above the region and header while it is visible.
    m_overlay->setGeometry(rect());
    m_overlay->setVisible(loading);
    if (loading)
        m_overlay->raise();
}

void RepositoryListView::showAlert()
{
    const std::optional<QString> &message = m_viewModel.errorMessage();
    if (!message) {
        // Once the error is cleared, any open alert is closed.
        if (m_alert)
            m_alert->close();
        return;
    }
    // An empty message is shown as a generic text rather than a blank one.
    const QString text = message->isEmpty() ? QStringLiteral("发生未知错误") : *message;
    // A second error while the alert is open replaces its text instead of opening another box.
    if (m_alert) {
        m_alert->setInformativeText(text);
        return;
    }
    AlertBox::Content content;
    content.icon = QMessageBox::Warning;
    content.windowTitle = QStringLiteral("无法打开仓库");
    content.text = QStringLiteral("无法打开仓库");
    content.informativeText = text;
    content.buttons = {{QStringLiteral("好"), QMessageBox::RejectRole, QStringLiteral("homeAlertOK")}};
    RepositoryViewModel *viewModel = &m_viewModel;
    // Closing the alert with any button clears the error through a pointer to the view model, not
    // through this view.
    m_alert = AlertBox::open(window(), content, this, [viewModel](int) { viewModel->setErrorMessage(std::nullopt); });
    m_alert->setObjectName(QStringLiteral("homeAlert"));
}

// ---- Opening ----------------------------------------------------------------------------

std::optional<Repository> RepositoryListView::knownRepository(const QUuid &id) const
{
    // This is a linear lookup by id that returns a copy of the repository, or nothing when the id
    // is unknown.
    for (const Repository &repository : m_viewModel.repositories()) {
        if (repository.id == id)
            return repository;
    }
    return std::nullopt;
}

void RepositoryListView::openRepositoryRow(const QUuid &repositoryID)
{
    // In the inbox, a row acts as the inbox's repository filter and toggles it instead of opening
    // the repository.
    if (isShowingInbox()) {
        m_inbox.toggleRepository(repositoryID);
        return;
    }
    const std::optional<Repository> repository = knownRepository(repositoryID);
    if (!repository)
        return;
    // The destination is reported before the repository is selected, in the same order as
    // openInboxAction.
    if (m_onRepositorySelected)
        m_onRepositorySelected(RepositoryDashboardDestination::commits);
    m_viewModel.selectRepository(*repository);
}

void RepositoryListView::openItem(const RepositoryDashboardItem &item)
{
    // The item's kind picks the destination, and then the item opens the same way an inbox action
    // does.
    openInboxAction(item.repositoryID, destination(item.kind));
}

void RepositoryListView::openInboxAction(const QUuid &repositoryID, RepositoryDashboardDestination destination)
{
    const std::optional<Repository> repository = knownRepository(repositoryID);
    if (!repository)
        return;
    if (m_onRepositorySelected)
        m_onRepositorySelected(destination);
    m_viewModel.selectRepository(*repository);
}

QFuture<void> RepositoryListView::addAndOpenRepository(const QString &path, RepositoryDashboardDestination destination)
{
    RepositoryViewModel *viewModel = &m_viewModel;
    DestinationFactory::HomeDestination onRepositorySelected = m_onRepositorySelected;
    // The continuation runs in the view model's context and captures copies rather than this, so
    // it still works after the screen is gone. The destination is reported only when the current
    // repository is the one just added, compared by normalized path.
    return m_viewModel.addRepository(path).then(viewModel, [viewModel, onRepositorySelected, path, destination] {
        const std::optional<Repository> &current = viewModel->currentRepository();
        if (current && current->normalizedPath() == Repository::normalizePath(path) && onRepositorySelected)
            onRepositorySelected(destination);
    });
}

void RepositoryListView::showOpenDialog()
{
    auto *dialog = new QFileDialog(window(), QStringLiteral("添加本地仓库"));
    dialog->setObjectName(QStringLiteral("homeFolderChooser"));
    // The dialog deletes itself on close and is window-modal as a sheet. An empty selected path
    // adds nothing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setWindowModality(Qt::WindowModal);
    SheetPlacement::makeSheet(dialog);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        if (!path.isEmpty())
            addAndOpenRepository(path, RepositoryDashboardDestination::commits);
    });
    dialog->open();
}

void RepositoryListView::showCloneDialog()
{
    // Only one clone sheet exists at a time; asking again brings the open one to the front.
    if (m_cloneSheet) {
        m_cloneSheet->raise();
        m_cloneSheet->activateWindow();
        return;
    }
    // The clone outlives this screen: the window drops it as soon as the new repository is
    // current, so the report of the destination is a copy, not a call through the screen.
    DestinationFactory::HomeDestination onRepositorySelected = m_onRepositorySelected;
    m_cloneSheet = new CloneRepositorySheet(
        m_viewModel, m_cloneDraft,
        [onRepositorySelected] {
            if (onRepositorySelected)
                onRepositorySelected(RepositoryDashboardDestination::commits);
        },
        this);
    m_cloneSheet->open();
}
