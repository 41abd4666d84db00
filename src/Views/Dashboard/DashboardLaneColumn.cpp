/*
 * A lane's column: a header with the symbol, title, item count and refresh spinner, a divider, and
 * a stack whose page 0 is the empty state and whose page 1 is the list of cards. setItems reloads
 * the model, restores the selection, updates the count and the page, and measures. measure sums
 * the delegate's row heights at the column's width and reports only a changed total, which the
 * board uses to size the cell. A click or an opening key activates a card, which emits
 * itemSelected and then itemOpened; a key that moves the current card emits only itemSelected.
 */
#include "Views/Dashboard/DashboardLaneColumn.h"

#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/Divider.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ThinScrollBar.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Dashboard/DashboardEmptyLaneSummary.h"
#include "Views/Dashboard/DashboardWorkRow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>

#include <functional>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderHeight = 44;

// The cards' list: Return, Enter or Space opens the current card, a key that moves the current
// card chooses it.
class LaneListView final : public QListView
{
public:
    using QListView::QListView;

    // Both callbacks are called without a check, so they must be set before the list receives
    // keys; the column sets them right after making it.
    std::function<void(const QModelIndex &)> onOpen;
    std::function<void(const QModelIndex &)> onMoved;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QModelIndex before = currentIndex();
        const int key = event->key();
        // An opening key with a valid current card is used up here and never reaches QListView, so
        // Space does not toggle the selection.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && before.isValid()) {
            onOpen(before);
            return;
        }
        QListView::keyPressEvent(event);
        // The default handling moves the current card; a selection is reported only when the card
        // changed to a valid one.
        if (currentIndex() != before && currentIndex().isValid())
            onMoved(currentIndex());
    }
};

} // namespace

DashboardLaneColumn::DashboardLaneColumn(RepositoryDashboardLane lane, QWidget *parent)
    : QWidget(parent)
    , m_lane(lane)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new Divider(this));

    m_stack = new QStackedWidget(this);
    // The empty page must be added first: index 0 is the empty state for updateEmptyState and
    // isShowingEmptyState.
    m_stack->addWidget(buildEmptyState());

    m_model = new DashboardLaneModel(this);
    m_delegate = new DashboardWorkRowDelegate(m_model, this);
    auto *list = new LaneListView(m_stack);
    // Keys open through activate, the same path a click takes.
    list->onOpen = [this](const QModelIndex &index) { activate(index); };
    list->onMoved = [this](const QModelIndex &index) {
        if (const DashboardWorkRow *row = m_model->rowAt(index))
            emit itemSelected(row->item);
    };
    m_list = list;
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBar(new ThinScrollBar(Qt::Vertical, m_list));
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    // Hover events on the viewport, with mouse tracking, let the delegate paint the card under the
    // pointer.
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    // The list and its viewport stay transparent, so the column's own background shows through.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setAccessibleName(title(lane));
    m_stack->addWidget(m_list);
    column->addWidget(m_stack, 1);

    connect(m_list, &QListView::clicked, this, &DashboardLaneColumn::activate);

    setMinimumHeight(0);
    // Shows the empty page and its texts before any items arrive.
    updateEmptyState();
}

QWidget *DashboardLaneColumn::buildHeader()
{
    auto *header = new QWidget(this);
    header->setFixedHeight(kHeaderHeight);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);

    auto *label = new QHBoxLayout;
    label->setSpacing(6);
    label->addWidget(new SymbolLabel(systemImage(m_lane), ViewPalette::text, 14, header));
    auto *titleLabel = new QLabel(title(m_lane), header);
    titleLabel->setFont(Fonts::ui(13, QFont::DemiBold));
    titleLabel->setTextFormat(Qt::PlainText);
    label->addWidget(titleLabel);
    row->addLayout(label);

    m_count = CapsuleLabel::count(6, 2, 10, 0.12, header);
    m_count->setFont(Fonts::ui(10));
    m_count->setText(QStringLiteral("0"));
    row->addWidget(m_count);
    row->addStretch(1);
    m_spinner = new Spinner(14, header);
    // The spinner stays hidden until a refresh starts.
    m_spinner->setVisible(false);
    row->addWidget(m_spinner);
    return header;
}

QWidget *DashboardLaneColumn::buildEmptyState()
{
    auto *page = new QWidget(m_stack);
    auto *stack = new QVBoxLayout(page);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(8);

    auto *label = new QHBoxLayout;
    label->setSpacing(6);
    m_emptySymbol = new SymbolLabel(QStringLiteral("checkmark.circle"), ViewPalette::secondaryText, 13, page);
    label->addWidget(m_emptySymbol);
    m_emptyTitle = new QLabel(page);
    m_emptyTitle->setFont(Fonts::ui(12, QFont::Medium));
    m_emptyTitle->setTextFormat(Qt::PlainText);
    ViewPalette::makeSecondary(m_emptyTitle);
    label->addWidget(m_emptyTitle);
    label->addStretch(1);
    stack->addLayout(label);

    auto *text = new QLabel(laneEmptyText(m_lane), page);
    text->setFont(Fonts::ui(11));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // setTextColor resolves the tertiary colour again when the palette changes, so the text
    // follows light and dark.
    ViewPalette::setTextColor(text, ViewPalette::tertiaryText);
    stack->addWidget(text);
    stack->addStretch(1);
    return page;
}

void DashboardLaneColumn::setItems(const QList<RepositoryDashboardItem> &items)
{
    m_model->setItems(items);
    // The model has new rows, so the chosen card is looked up again by its key.
    syncSelection();
    m_count->setText(QString::number(items.size()));
    updateEmptyState();
    // Measured last, after the model holds the new rows; the board hears of it only if the total
    // changed.
    measure();
}

void DashboardLaneColumn::setSelectedItemID(const std::optional<QString> &id)
{
    // Comparing the optionals makes a repeated ID, or a repeated absence, do nothing.
    if (m_selectedItemID == id)
        return;
    m_selectedItemID = id;
    syncSelection();
}

void DashboardLaneColumn::setRefreshing(bool refreshing)
{
    if (m_isRefreshing == refreshing)
        return;
    m_isRefreshing = refreshing;
    updateEmptyState();
}

void DashboardLaneColumn::setHasSnapshot(bool hasSnapshot)
{
    if (m_hasSnapshot == hasSnapshot)
        return;
    m_hasSnapshot = hasSnapshot;
    updateEmptyState();
}

int DashboardLaneColumn::itemCount() const
{
    return m_model->rowCount();
}

QString DashboardLaneColumn::emptyTitle() const
{
    return isFirstLoad() ? QStringLiteral("正在同步…") : QStringLiteral("暂无事项");
}

bool DashboardLaneColumn::isShowingEmptyState() const
{
    return m_stack->currentIndex() == 0;
}

void DashboardLaneColumn::updateEmptyState()
{
    // The header's spinner runs during any refresh, while the empty page's texts change only on a
    // first load.
    m_spinner->setVisible(m_isRefreshing);
    m_emptyTitle->setText(emptyTitle());
    m_emptySymbol->setSymbol(isFirstLoad() ? QStringLiteral("arrow.clockwise") : QStringLiteral("checkmark.circle"),
                             ViewPalette::secondaryText);
    // The empty page shows exactly when the model has no rows.
    m_stack->setCurrentIndex(m_model->rowCount() == 0 ? 0 : 1);
}

void DashboardLaneColumn::syncSelection()
{
    QItemSelectionModel *selection = m_list->selectionModel();
    // No ID, or an ID that is not in this lane, clears the selection; that is how the other lanes
    // drop theirs.
    const QModelIndex chosen = m_selectedItemID ? m_model->indexOfKey(*m_selectedItemID) : QModelIndex();
    if (!chosen.isValid()) {
        selection->clearSelection();
        return;
    }
    // A card that is already selected and current is left alone, so no new selection change is
    // made.
    if (selection->isSelected(chosen) && selection->currentIndex() == chosen)
        return;
    // ClearAndSelect makes the chosen card the only selected one and the current one.
    selection->setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect);
}

void DashboardLaneColumn::measure()
{
    // At the column's width, not the viewport's: a scroll bar that comes or goes with the
    // board's answer must not change the report that led to it.
    QStyleOptionViewItem option;
    option.initFrom(m_list->viewport());
    // The measure uses the column's width, with a height of 0 and a width of at least 1.
    option.rect = QRect(0, 0, qMax(1, width()), 0);
    double height = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        height += m_delegate->sizeHint(option, m_model->index(row)).height();
    // The exact comparison is what stops the loop with the board: an unchanged total reports
    // nothing.
    if (height == m_contentHeight)
        return;
    m_contentHeight = height;
    emit contentHeightChanged(m_lane, height);
}

void DashboardLaneColumn::activate(const QModelIndex &index)
{
    const DashboardWorkRow *row = m_model->rowAt(index);
    if (!row)
        return;
    // Copied: the handlers may replace the rows.
    const RepositoryDashboardItem item = row->item;
    emit itemSelected(item);
    emit itemOpened(item);
}

void DashboardLaneColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The titles wrap at the new width.
    measure();
}

void DashboardLaneColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The column's background is the window's control surface at 35 % strength.
    painter.fillRect(rect(), ViewPalette::withAlpha(ViewPalette::controlBackground(this), 0.35));
}
