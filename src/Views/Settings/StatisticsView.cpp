/*
 * Builds the team statistics screen and the bar chart it draws the activity trend with. The
 * constructor lays out a period picker, four summary cards, a contributor panel and an activity
 * panel inside a scroll area. It then connects the view model's change signals to three update
 * methods and calls each once, so the screen starts from the model's current state. Picking a
 * period, or a show event that the application itself caused, asks the view model to load that
 * period, and the results come back through those signals. Each panel is a stack of pages, and the
 * update methods choose the current page: spinner, no-data label or content.
 */
#include "Views/Settings/StatisticsView.h"

#include "Utilities/ColorPalette.h"
#include "ViewModels/StatisticsViewModel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/SegmentedControl.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Settings/SettingsPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Bar geometry used by both sizeHint and bars(): a bar is 20 px wide and entries are 4 px apart.
// The chart prefers a height of 200 px, and the empty-activity label takes the same value as its
// minimum, so both pages of that panel ask for the same height.
constexpr int barWidth = 20;
constexpr int barSpacing = 4;
constexpr int trendHeight = 200;

// Ranks 1, 2 and 3 get a yellow, gray and orange tint. Every other rank, including 0 or a negative
// one, falls back to the secondary text colour.
ViewPalette::ColorRule rankColor(int rank)
{
    switch (rank) {
    case 1: return SettingsParts::hue(ColorPalette::systemYellow());
    case 2: return SettingsParts::hue(ColorPalette::systemGray());
    case 3: return SettingsParts::hue(ColorPalette::systemOrange());
    default: return &ViewPalette::secondaryText;
    }
}

// The avatar's stand-in: a gray circle (the sample has no images).
class AvatarCircle : public QWidget
{
public:
    explicit AvatarCircle(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The gray is resolved against this widget's own palette and drawn at 0.3 alpha, so the
        // circle follows whichever palette is in use.
        painter.setBrush(ViewPalette::withAlpha(ColorPalette::systemGray().resolve(palette()), 0.3));
        painter.drawEllipse(QRectF(rect()));
    }
};

// One icon followed by a number, with no margins and 4 px between them. The value is printed with
// QString::number exactly as given.
QWidget *badge(qint64 value, const QString &symbol, ViewPalette::ColorRule color, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new SymbolLabel(symbol, std::move(color), 10, row));
    layout->addWidget(SettingsParts::label(QString::number(value), Fonts::ui(10), row));
    return row;
}

// One ranking line: rank, avatar, name, a stretch that pushes the badges to the right edge, then
// four badges (commits, reviews, lines added, lines removed).
QWidget *contributorRow(int rank, const Contributor &contributor, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);
    QLabel *rankText =
        SettingsParts::tintedLabel(u'#' + QString::number(rank), Fonts::ui(11, QFont::Bold), rankColor(rank), row);
    // rankLabels() finds these labels by this object name, so the name here and the one in that
    // lookup must stay the same.
    rankText->setObjectName(QStringLiteral("contributor-rank"));
    // A fixed width keeps the avatars and names in a single column across rows, as long as "#n"
    // fits in 30 px.
    rankText->setFixedWidth(30);
    layout->addWidget(rankText);
    layout->addWidget(new AvatarCircle(row));
    layout->addWidget(SettingsParts::label(contributor.username, Fonts::ui(11), row));
    layout->addStretch(1);
    auto *badges = new QHBoxLayout;
    badges->setSpacing(16);
    badges->addWidget(badge(contributor.commitsCount, QStringLiteral("point.3.filled.connected.trianglepath.dotted"),
                            &ViewPalette::secondaryText, row));
    badges->addWidget(badge(contributor.reviewsCount, QStringLiteral("eye"), &ViewPalette::secondaryText, row));
    badges->addWidget(
        badge(contributor.linesAdded, QStringLiteral("plus"), SettingsParts::hue(ColorPalette::systemGreen()), row));
    badges->addWidget(
        badge(contributor.linesRemoved, QStringLiteral("minus"), SettingsParts::hue(ColorPalette::systemRed()), row));
    layout->addLayout(badges);
    return row;
}

// The centred no-data label. Both panels create their own copy of it.
QLabel *noData(QWidget *parent)
{
    QLabel *label =
        SettingsParts::tintedLabel(QStringLiteral("暂无数据"), Fonts::ui(13), &ViewPalette::secondaryText, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// ---- ActivityBars -------------------------------------------------------------------------------

ActivityBars::ActivityBars(QWidget *parent)
    : QWidget(parent)
{
    // The width follows the panel, while the height stays at the size hint's 200 px.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The size hint depends on the entry count, so updateGeometry lets the layout re-ask for it before
// the repaint.
void ActivityBars::setData(const QList<ActivityData> &data)
{
    m_data = data;
    updateGeometry();
    update();
}

QSize ActivityBars::sizeHint() const
{
    // With 5 entries the hint is 5 × (20 + 4) = 120 wide and 200 tall. minimumSizeHint returns the
    // same value, so the layout keeps at least one 24 px slot per entry.
    return {int(m_data.size()) * (barWidth + barSpacing), trendHeight};
}

QList<QPair<QString, QRect>> ActivityBars::bars() const
{
    // Each entry takes an equal share of the width, its bar centred in it.
    QList<QPair<QString, QRect>> shown;
    if (m_data.isEmpty())
        return shown;
    const int labelHeight = QFontMetrics(Fonts::ui(10)).height();
    // The bars stand on a line that leaves one label line plus 4 px free at the bottom.
    const int baseline = height() - labelHeight - 4;
    const int count = int(m_data.size());
    // The width minus the gaps, split evenly. At 300 px and 5 entries, share = (300 − 4 × 4) / 5 =
    // 56.8.
    const qreal share = qreal(width() - (count - 1) * barSpacing) / count;
    for (int i = 0; i < count; ++i) {
        // Slot i starts at i × (share + 4) and the bar centres in it. For i = 2 in the example
        // above, int(2 × 60.8 + 28.4) = 150.
        const int centre = int(i * (share + barSpacing) + share / 2);
        // The height is twice the value, truncated to an int: a value of 30 gives 60 px. A value
        // of 0 gives an empty rect whose label still appears.
        const int tall = int(2 * m_data.at(i).value);
        // The rect runs from the baseline up by tall pixels, and its left edge is centre − 10.
        shown.append({m_data.at(i).label, QRect(centre - barWidth / 2, baseline - tall, barWidth, tall)});
    }
    return shown;
}

void ActivityBars::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    painter.setFont(Fonts::ui(10));
    const int labelHeight = QFontMetrics(Fonts::ui(10)).height();
    for (const auto &[label, bar] : bars()) {
        painter.fillRect(bar, ViewPalette::accent(pal));
        painter.setPen(ViewPalette::secondaryText(pal));
        // A 60 px box centred under the bar. QRect::bottom() is one above the baseline, so the
        // box's top is baseline + 4. That is exactly the labelHeight rows bars() reserved at the
        // bottom of the widget.
        const QRect text(bar.center().x() - 30, bar.bottom() + 5, 60, labelHeight);
        painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, label);
    }
}

// ---- StatisticsView -----------------------------------------------------------------------------

StatisticsView::StatisticsView(StatisticsViewModel *viewModel, QWidget *parent)
    : ScreenPage(parent)
    , m_viewModel(viewModel ? viewModel : new StatisticsViewModel({}, this))
{
    // setParent gives a passed-in view model to the screen as well, so it is deleted with the
    // screen. One created here already has this as its parent.
    m_viewModel->setParent(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);

    QStringList titles;
    // The picker's index is the position in allCases order. Both the initial selection and the
    // change handler below map between indexes and periods through this same list.
    for (StatisticsPeriod period : allCases<StatisticsPeriod>())
        titles << ::title(period);
    m_periods = new SegmentedControl(titles, 240, content);
    m_periods->setAccessibleName(QStringLiteral("时间范围"));
    m_periods->setToolTip(QStringLiteral("时间范围"));
    // This selects the starting period before the connection below exists, so it does not trigger
    // a load. The first load comes from showEvent.
    m_periods->setCurrentIndex(int(allCases<StatisticsPeriod>().indexOf(m_selectedPeriod)));
    column->addWidget(m_periods, 0, Qt::AlignHCenter);
    connect(m_periods, &SegmentedControl::currentIndexChanged, this, [this](int index) {
        m_selectedPeriod = allCases<StatisticsPeriod>().at(index);
        m_viewModel->loadStatistics(m_selectedPeriod);
    });

    // buildCard appends each value label to m_cardValues in call order. This order of the four
    // cards must match the order in which updateOverview reads its values.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);
    grid->addWidget(buildCard(QStringLiteral("提交数"), QStringLiteral("point.3.filled.connected.trianglepath.dotted"),
                              ColorPalette::systemBlue()),
                    0, 0);
    grid->addWidget(buildCard(QStringLiteral("代码审查"), QStringLiteral("eye"), ColorPalette::systemPurple()), 0, 1);
    grid->addWidget(
        buildCard(QStringLiteral("合并请求"), QStringLiteral("arrow.triangle.merge"), ColorPalette::systemGreen()), 0,
        2);
    grid->addWidget(buildCard(QStringLiteral("活跃成员"), QStringLiteral("person.3"), ColorPalette::systemOrange()), 0,
                    3);
    // Equal stretch with a 10 px minimum lets the four cards share the row evenly and shrink
    // together on a narrow screen.
    for (int i = 0; i < 4; ++i) {
        grid->setColumnStretch(i, 1);
        grid->setColumnMinimumWidth(i, 10);
    }
    column->addLayout(grid);

    auto *contributors = new SettingsPanel(SettingsPanel::Look::card, 12, content);
    contributors->column()->addWidget(
        SettingsParts::label(QStringLiteral("贡献者排行"), Fonts::ui(13, QFont::DemiBold), contributors));
    // Page order matters: updateContributors shows the spinner by selecting index 0, so the
    // spinner page must be added first.
    m_contributorPages = new QStackedWidget(contributors);
    auto *spinnerPage = new QWidget;
    auto *spinnerLayout = new QHBoxLayout(spinnerPage);
    m_contributorSpinner = new Spinner(16, spinnerPage);
    spinnerLayout->addWidget(m_contributorSpinner, 0, Qt::AlignCenter);
    m_contributorPages->addWidget(spinnerPage);
    m_noContributors = noData(m_contributorPages);
    m_contributorPages->addWidget(m_noContributors);
    // The rows page is emptied and refilled on each update that has contributors.
    m_rows = new QWidget;
    m_rowLayout = new QVBoxLayout(m_rows);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    m_contributorPages->addWidget(m_rows);
    contributors->column()->addWidget(m_contributorPages);
    column->addWidget(contributors);

    auto *activity = new SettingsPanel(SettingsPanel::Look::card, 12, content);
    activity->column()->addWidget(
        SettingsParts::label(QStringLiteral("活动趋势"), Fonts::ui(13, QFont::DemiBold), activity));
    // Index 0 is the no-data page and index 1 is the bars; updateActivity chooses between them by
    // these indexes.
    m_activityPages = new QStackedWidget(activity);
    QLabel *noActivity = noData(m_activityPages);
    noActivity->setMinimumHeight(trendHeight);
    m_activityPages->addWidget(noActivity);
    m_bars = new ActivityBars(m_activityPages);
    m_activityPages->addWidget(m_bars);
    activity->column()->addWidget(m_activityPages);
    column->addWidget(activity);
    column->addStretch(1);
    scroll->setWidget(content);

    connect(m_viewModel, &StatisticsViewModel::overviewChanged, this, &StatisticsView::updateOverview);
    connect(m_viewModel, &StatisticsViewModel::contributorsChanged, this, &StatisticsView::updateContributors);
    // A change in loading state also reruns updateContributors. That shows the spinner while
    // loading and the list or no-data page once loading ends.
    connect(m_viewModel, &StatisticsViewModel::isLoadingChanged, this, &StatisticsView::updateContributors);
    connect(m_viewModel, &StatisticsViewModel::activityDataChanged, this, &StatisticsView::updateActivity);
    // Fills every part once from whatever the view model already holds.
    updateOverview();
    updateContributors();
    updateActivity();
}

StatisticsView::~StatisticsView() = default;

QWidget *StatisticsView::buildCard(const QString &cardTitle, const QString &symbol, const AppColor &color)
{
    // The card is created without a parent; adding it to the grid later gives it one.
    auto *card = new SettingsPanel(SettingsPanel::Look::card, 8);
    card->setMinimumWidth(10);
    auto *top = new QHBoxLayout;
    top->addWidget(new SymbolLabel(symbol, SettingsParts::hue(color), 16, card));
    top->addStretch(1);
    card->column()->addLayout(top);
    // Starts at "0" until updateOverview writes the real number.
    QLabel *value = SettingsParts::label(QStringLiteral("0"), Fonts::ui(22, QFont::Bold), card);
    m_cardValues.append(value);
    card->column()->addWidget(value);
    card->column()->addWidget(SettingsParts::tintedLabel(cardTitle, Fonts::ui(10), &ViewPalette::secondaryText, card));
    return card;
}

QList<QLabel *> StatisticsView::rankLabels() const
{
    // Searches only the rows page. Old rows are deleted before new ones are added, so the result
    // matches the rows now built.
    return m_rows->findChildren<QLabel *>(QStringLiteral("contributor-rank"));
}

QWidget *StatisticsView::contributorArea() const
{
    // The current page, so a caller can tell whether the spinner, the no-data label or the content
    // is showing.
    return m_contributorPages->currentWidget();
}

QWidget *StatisticsView::activityArea() const
{
    return m_activityPages->currentWidget();
}

void StatisticsView::showEvent(QShowEvent *event)
{
    ScreenPage::showEvent(event);
    // Spontaneous show events come from the window system, for example when a window is restored.
    // Only a show the application itself causes, such as switching to this page, reloads the
    // statistics.
    if (!event->spontaneous())
        m_viewModel->loadStatistics(m_selectedPeriod);
}

void StatisticsView::updateOverview()
{
    const std::optional<StatisticsViewModel::TeamOverview> &overview = m_viewModel->overview();
    // Without an overview all four cards show 0.
    const QList<qint64> values = overview
        ? QList<qint64>{overview->totalCommits, overview->totalReviews, overview->totalMerges, overview->activeMembers}
        : QList<qint64>{0, 0, 0, 0};
    // Reads exactly four values, one per card built in the constructor.
    for (int i = 0; i < 4; ++i)
        m_cardValues.at(i)->setText(QString::number(values.at(i)));
}

void StatisticsView::updateContributors()
{
    // Loading takes precedence: the spinner page shows even if contributors from an earlier load
    // are still present.
    if (m_viewModel->isLoading()) {
        m_contributorPages->setCurrentIndex(0);
        return;
    }
    // An empty list switches to the no-data page and leaves the old rows in the hidden page until
    // the next non-empty update.
    if (m_viewModel->contributors().isEmpty()) {
        m_contributorPages->setCurrentWidget(m_noContributors);
        return;
    }
    // takeAt(0) returns null once the layout is empty, which ends the loop. The row widget and its
    // layout item are deleted separately.
    while (QLayoutItem *item = m_rowLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Ranks count from 1 in the view model's list order; no sorting happens here.
    int rank = 1;
    for (const Contributor &contributor : m_viewModel->contributors())
        m_rowLayout->addWidget(contributorRow(rank++, contributor, m_rows));
    m_contributorPages->setCurrentWidget(m_rows);
}

void StatisticsView::updateActivity()
{
    // The data is set before the page switch, so the bars already have their new size hint when
    // their page becomes current.
    m_bars->setData(m_viewModel->activityData());
    m_activityPages->setCurrentIndex(m_viewModel->activityData().isEmpty() ? 0 : 1);
}
