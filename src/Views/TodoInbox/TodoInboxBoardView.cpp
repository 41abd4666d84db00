#include "Views/TodoInbox/TodoInboxBoardView.h"

#include "Models/WebAddress.h"
#include "Utilities/ColorPalette.h"
#include "ViewModels/TodoInboxViewModel.h"
#include "Views/Common/Divider.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ThinScrollBar.h"
#include "Views/Common/ViewPalette.h"
#include "Views/TodoInbox/TodoInboxActionDetail.h"
#include "Views/TodoInbox/TodoInboxLaneColumn.h"
#include "Views/TodoInbox/TodoInboxStyle.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// Resolves theme amber against whatever palette it is given. SymbolLabel takes it as a colour
// rule, and the banner's paintEvent uses it for its tint.
QColor amber(const QPalette &palette)
{
    return ColorPalette::themeAmber().resolve(palette);
}

// The overlay of the first load: a spinner and its text on a rounded panel.
class LoadingPanel : public QWidget
{
public:
    // The 22/18 margins and the 10 spacing set the panel's sizeHint. layOutOverlay uses that size
    // hint to centre the panel over the board.
    explicit LoadingPanel(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("todoInboxLoadingOverlay"));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(22, 18, 22, 18);
        layout->setSpacing(10);
        layout->addWidget(new Spinner(14, this));
        auto *text = new QLabel(QStringLiteral("正在汇聚 GitHub / GitLab 行动项…"), this);
        text->setObjectName(QStringLiteral("todoInboxLoadingText"));
        text->setTextFormat(Qt::PlainText);
        text->setFont(TodoInboxStyle::callout());
        layout->addWidget(text);
    }

protected:
    // The half-pixel inset puts the 1-pixel outline on pixel centres inside rect(), so the rounded
    // stroke is not clipped at the edges. The fill is 94% opaque, so the lanes behind it barely
    // show through.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.fillPath(path, ViewPalette::withAlpha(ViewPalette::controlBackground(this), 0.94));
        painter.setPen(ViewPalette::separator(palette()));
        painter.drawPath(path);
    }
};

} // namespace

// The banner's height is fixed at kHeight. The message elides at the right, the count label
// follows it, and the trailing stretch keeps both packed against the symbol.
TodoInboxWarningBanner::TodoInboxWarningBanner(QWidget *parent)
    : QWidget(parent)
    , m_message(new ElidedLabel(Qt::ElideRight, this))
    , m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("todoInboxWarningBanner"));
    setFixedHeight(kHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(8);
    layout->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.circle"), amber, 12, this));
    m_message->setFont(TodoInboxStyle::caption());
    layout->addWidget(m_message);
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(TodoInboxStyle::caption());
    ViewPalette::makeSecondary(m_count);
    layout->addWidget(m_count);
    layout->addStretch(1);
}

// Example: for warnings {a, b, c} the banner is shown, the message is a, more is 2 and the count
// label is visible. For an empty list the banner hides, value(0) yields an empty string, and the
// qMax keeps more at 0 rather than -1, so the count also hides.
void TodoInboxWarningBanner::setWarnings(const QList<QString> &warnings)
{
    setVisible(!warnings.isEmpty());
    m_message->setFullText(warnings.value(0));
    const qsizetype more = qMax<qsizetype>(0, warnings.size() - 1);
    m_count->setText(QStringLiteral("另有 %1 项").arg(more));
    m_count->setVisible(more >= 1);
}

// Tints the whole banner with amber at 7% alpha. The child labels draw on top of this tint.
void TodoInboxWarningBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ViewPalette::withAlpha(amber(palette()), 0.07));
}

// m_clock starts empty, so updateLanes falls back to the current time until setClock installs a
// clock.
TodoInboxBoardView::TodoInboxBoardView(TodoInboxViewModel &viewModel, QList<Repository> repositories,
                                       QString searchText, OpenInRavidiv onOpenInRavidiv, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_repositories(std::move(repositories))
    , m_searchText(std::move(searchText))
    , m_onOpenInRavidiv(std::move(onOpenInRavidiv))
    , m_openURL([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("todoInboxBoard"));
    ViewPalette::useWindowBackground(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_banner = new TodoInboxWarningBanner(this);
    layout->addWidget(m_banner);
    m_bannerDivider = new Divider(this);
    layout->addWidget(m_bannerDivider);

    m_lanesArea = new QScrollArea(this);
    m_lanesArea->setObjectName(QStringLiteral("todoInboxLanes"));
    m_lanesArea->setFrameShape(QFrame::NoFrame);
    m_lanesArea->setWidgetResizable(true);
    m_lanesArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The row never scrolls vertically because each lane column scrolls its own list.
    m_lanesArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lanesArea->setHorizontalScrollBar(new ThinScrollBar(Qt::Horizontal, m_lanesArea));
    auto *row = new QWidget(m_lanesArea);
    // With widgetResizable set, a viewport narrower than 1100 makes the scroll area show its
    // horizontal bar instead of squeezing the columns.
    row->setMinimumWidth(kMinimumRowWidth);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(12, 12, 12, 12);
    rowLayout->setSpacing(10);
    // Every column gets stretch 1, so the columns share width equally between kColumnMinimumWidth
    // and kColumnMaximumWidth. Once they all reach the maximum, the zero-stretch item at the end
    // takes the leftover space.
    for (TodoInboxLane lane : todoInboxBoardOrder()) {
        auto *column = new TodoInboxLaneColumn(lane, row);
        column->setMinimumWidth(kColumnMinimumWidth);
        column->setMaximumWidth(kColumnMaximumWidth);
        column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        rowLayout->addWidget(column, 1);
        m_lanes.append(column);
        // A lane's choice goes only to the view model. The columns learn the selection back
        // through selectedActionIDChanged and updateSelection.
        connect(column, &TodoInboxLaneColumn::actionSelected, this,
                [this](const TodoInboxAction &action) { m_viewModel.select(action); });
    }
    rowLayout->addStretch(0);
    m_lanesArea->setWidget(row);
    ViewPalette::useWindowBackground(m_lanesArea->viewport());
    layout->addWidget(m_lanesArea, 1);
    layout->addWidget(new Divider(this));

    // The inspector's height is fixed by updateInspectorHeight, while the lanes area, with stretch
    // 1, takes the rest.
    m_inspector = new TodoInboxInspector(this);
    layout->addWidget(m_inspector);
    // When no open callback was given, the request is dropped.
    connect(m_inspector, &TodoInboxInspector::openInRavidivRequested, this, [this](const TodoInboxAction &action) {
        if (m_onOpenInRavidiv)
            m_onOpenInRavidiv(action);
    });
    connect(m_inspector, &TodoInboxInspector::openOnPlatformRequested, this,
            [this](const TodoInboxAction &action) { openOnPlatform(action); });
    // Not awaited: the view model drops a second request for the same action.
    connect(m_inspector, &TodoInboxInspector::markHandledRequested, this,
            [this](const TodoInboxAction &action) { m_viewModel.markHandled(action, m_repositories); });

    // The panel is created after the layout is filled and is never added to it, so it floats over
    // the board and only layOutOverlay places it.
    m_overlay = new LoadingPanel(this);

    // A new snapshot refreshes the banner, lanes, inspector and spinners in the same order the
    // constructor uses at its end.
    connect(&m_viewModel, &HomeInbox::snapshotChanged, this, [this] {
        updateBanner();
        updateLanes();
        updateInspector();
        updateRefreshing();
    });
    connect(&m_viewModel, &HomeInbox::isRefreshingChanged, this, &TodoInboxBoardView::updateRefreshing);
    connect(&m_viewModel, &TodoInboxViewModel::selectedActionIDChanged, this, [this] {
        updateSelection();
        updateInspector();
    });
    connect(&m_viewModel, &TodoInboxViewModel::handlingActionIDsChanged, this, &TodoInboxBoardView::updateInspector);
    // Changing the filter, repository or platform changes which actions each lane receives, so all
    // lanes are refilled.
    for (auto changed : {&HomeInbox::selectedFilterChanged, &HomeInbox::selectedRepositoryIDChanged,
                         &HomeInbox::selectedPlatformChanged})
        connect(&m_viewModel, changed, this, &TodoInboxBoardView::updateLanes);

    // Fills the board from the view model's current state, without waiting for a first signal.
    updateBanner();
    updateLanes();
    updateInspector();
    updateRefreshing();
}

// Searches the columns in board order and returns nullptr when no column holds the lane.
TodoInboxLaneColumn *TodoInboxBoardView::laneColumn(TodoInboxLane lane) const
{
    for (TodoInboxLaneColumn *column : m_lanes) {
        if (column->lane() == lane)
            return column;
    }
    return nullptr;
}

// An unchanged text returns early, which avoids refilling every lane. After a real change,
// keepSelectionVisible may move the selection onto a matching action.
void TodoInboxBoardView::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    updateLanes();
    keepSelectionVisible();
}

void TodoInboxBoardView::setURLOpener(std::function<void(const QUrl &url)> opener)
{
    m_openURL = std::move(opener);
}

// Refills at once so the rows already shown measure their dates against the new clock.
void TodoInboxBoardView::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
    updateLanes();
}

// now is computed once per refill, so every lane's relative dates compare against the same
// instant.
void TodoInboxBoardView::updateLanes()
{
    // In the system zone as a zone, not as local time: each local-time conversion asks the C
    // library, which looks at the zone file again, and the rows convert thousands of dates.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone::systemTimeZone());
    for (TodoInboxLaneColumn *column : m_lanes) {
        // setActions rebuilds the rows, then the current selected ID is applied again so the right
        // row stays highlighted.
        column->setActions(m_viewModel.actions(column->lane(), m_searchText), now);
        column->setSelectedActionID(m_viewModel.selectedActionID());
    }
}

void TodoInboxBoardView::updateSelection()
{
    for (TodoInboxLaneColumn *column : m_lanes)
        column->setSelectedActionID(m_viewModel.selectedActionID());
}

// The handling flag is true only when an action is selected and its id is in handlingActionIDs.
// With no selection, the inspector gets nullopt and false.
void TodoInboxBoardView::updateInspector()
{
    const std::optional<TodoInboxAction> action = m_viewModel.selectedAction();
    m_inspector->setAction(action, action && m_viewModel.handlingActionIDs().contains(action->id));
}

// Showing or hiding the banner changes the height left for the lanes and the inspector, so the
// inspector's height is recomputed.
void TodoInboxBoardView::updateBanner()
{
    const QList<QString> &warnings = m_viewModel.snapshot().warnings;
    m_banner->setWarnings(warnings);
    m_bannerDivider->setVisible(!warnings.isEmpty());
    updateInspectorHeight();
}

// Lane spinners follow every refresh. The overlay appears only while refreshing and while
// refreshedAt is still empty, so later refreshes show the spinners alone.
void TodoInboxBoardView::updateRefreshing()
{
    for (TodoInboxLaneColumn *column : m_lanes)
        column->setRefreshing(m_viewModel.isRefreshing());
    m_overlay->setVisible(m_viewModel.isRefreshing() && !m_viewModel.refreshedAt());
    layOutOverlay();
}

// A hidden overlay is left alone. Example: on a 1200×800 board, a 300×54 panel is placed at (450,
// 373). raise() keeps it above the lanes and the inspector.
void TodoInboxBoardView::layOutOverlay()
{
    if (!m_overlay->isVisible())
        return;
    const QSize size = m_overlay->sizeHint();
    m_overlay->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    m_overlay->raise();
}

// The base class handles the event first. Then the inspector height is taken from the new height
// and the overlay is centred again.
void TodoInboxBoardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateInspectorHeight();
    layOutOverlay();
}

// Example with the banner hidden: a height of 700 gives shared 700 and an inspector of 217. A
// height of 400 gives 124, which is raised to 178.
void TodoInboxBoardView::updateInspectorHeight()
{
    // The lanes and the inspector share what the banner leaves.
    const bool banner = !m_banner->isHidden();
    const int shared = height() - (banner ? m_banner->height() + m_bannerDivider->sizeHint().height() : 0);
    m_inspector->setFixedHeight(qRound(TodoInboxStyle::inspectorHeight(shared)));
}

// Example: if the selection is x and the search now leaves only a and b, then a becomes selected;
// if nothing matches, the selection becomes nullopt. Matching is taken across all lanes through
// filteredActions.
void TodoInboxBoardView::keepSelectionVisible()
{
    const QList<TodoInboxAction> matching = m_viewModel.filteredActions(m_searchText);
    const std::optional<QString> &selected = m_viewModel.selectedActionID();
    if (selected) {
        for (const TodoInboxAction &action : matching) {
            if (action.id == *selected)
                return;
        }
    }
    m_viewModel.setSelectedActionID(matching.isEmpty() ? std::nullopt : std::optional<QString>(matching.first().id));
}

// Nothing opens when the action has no webURL, when the address fails isWebAddress, or when the
// opener was set to an empty function.
void TodoInboxBoardView::openOnPlatform(const TodoInboxAction &action)
{
    // Host data: only a web address reaches the desktop (no file:, smb: or custom schemes).
    if (action.webURL && isWebAddress(*action.webURL) && m_openURL)
        m_openURL(*action.webURL);
}
