/*
 * Builds one lane column: a header, a divider, and a stacked widget whose page 0 is the empty
 * state and page 1 is the list, backed by a keyed model and a row delegate. setActions and
 * setSelectedActionID store their input and then call syncSelection. syncSelection moves the
 * list's current index to the stored id's row, or clears the selection when the id is not in this
 * lane. m_syncing marks those programmatic moves so currentChanged does not emit for them. Only
 * moves and clicks by the user emit actionSelected, and the board returns the chosen id through
 * setSelectedActionID.
 */
#include "Views/TodoInbox/TodoInboxLaneColumn.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/Divider.h"
#include "Views/Common/SectionHeader.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ThinScrollBar.h"
#include "Views/Common/ViewPalette.h"
#include "Views/TodoInbox/TodoInboxActionRow.h"
#include "Views/TodoInbox/TodoInboxStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr qreal kCornerRadius = 9;

} // namespace

TodoInboxLaneColumn::TodoInboxLaneColumn(TodoInboxLane lane, QWidget *parent)
    : QWidget(parent)
    , m_lane(lane)
{
    // The lane's raw value is appended, so each column gets its own object name.
    setObjectName(QStringLiteral("todoInboxLane-") + rawValue(lane));
    auto *layout = new QVBoxLayout(this);
    // The 1-pixel margins keep the children inside the border that paintEvent strokes.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    m_header = new SectionHeader(title(lane), this);
    m_header->setFixedHeight(kHeaderHeight);
    // On the column's own surface, inside its rounded corners.
    m_header->setAutoFillBackground(false);
    m_header->row()->setContentsMargins(13, 0, 13, 0);
    m_header->row()->setSpacing(8);
    m_header->titleLabel()->setFont(TodoInboxStyle::headline());
    // The symbol is inserted at index 0, so it comes before the title.
    m_symbol = new SymbolLabel(systemImage(lane), TodoInboxStyle::laneColorRule(lane), 14, m_header);
    m_header->row()->insertWidget(0, m_symbol);
    m_spinner = new Spinner(12, m_header);
    m_spinner->hide();
    m_header->addTrailing(m_spinner);
    // The count stays at 0 until the first setActions.
    m_header->setCount(0);
    layout->addWidget(m_header);
    layout->addWidget(new Divider(this));

    // Page 0 is the empty state and page 1 is the list. isShowingEmptyState and setActions both
    // depend on this order.
    m_stack = new QStackedWidget(this);
    auto *empty = new QWidget(m_stack);
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(16, 16, 16, 16);
    emptyLayout->setSpacing(9);
    auto *check = new SymbolLabel(
        QStringLiteral("checkmark.circle"),
        [](const QPalette &palette) { return ColorPalette::themeGreen().resolve(palette); }, 18, empty);
    emptyLayout->addWidget(check, 0, Qt::AlignLeft);
    m_emptyText = new QLabel(emptyMessage(lane), empty);
    m_emptyText->setTextFormat(Qt::PlainText);
    m_emptyText->setWordWrap(true);
    m_emptyText->setFont(TodoInboxStyle::callout());
    ViewPalette::makeSecondary(m_emptyText);
    emptyLayout->addWidget(m_emptyText);
    emptyLayout->addStretch(1);
    m_stack->addWidget(empty);

    m_model = new TodoInboxLaneModel(this);
    m_list = new QListView(m_stack);
    m_list->setObjectName(QStringLiteral("todoInboxLaneList"));
    m_list->setModel(m_model);
    // The delegate is given the model so it can read typed rows directly.
    m_delegate = new TodoInboxActionRowDelegate(m_model, m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setUniformItemSizes(false);
    // Titles wrap again at a new width.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setVerticalScrollBar(new ThinScrollBar(Qt::Vertical, m_list));
    m_list->setMouseTracking(true);
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAccessibleName(title(lane));
    m_stack->addWidget(m_list);
    m_stack->setCurrentIndex(0);
    layout->addWidget(m_stack, 1);

    // Programmatic moves are ignored. An index with no row gives a null pointer, and then nothing
    // is emitted.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (m_syncing)
            return;
        if (const TodoInboxActionRow *row = m_model->rowAt(current))
            emit actionSelected(row->action);
    });
    // A click on the row already current still chooses it (another lane may hold the selection).
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (const TodoInboxActionRow *row = m_model->rowAt(index))
            emit actionSelected(row->action);
    });
}

CapsuleLabel *TodoInboxLaneColumn::countBadge() const
{
    return m_header->countBadge();
}

bool TodoInboxLaneColumn::isShowingEmptyState() const
{
    return m_stack->currentIndex() == 0;
}

// Rows that the model inserts or removes can move the current index, so the guard keeps those
// moves silent. An empty list switches to page 0. syncSelection then maps the stored id onto the
// new rows.
void TodoInboxLaneColumn::setActions(const QList<TodoInboxAction> &actions, const QDateTime &now)
{
    m_syncing = true;
    m_model->setActions(actions, now);
    m_syncing = false;
    m_header->setCount(actions.size());
    m_stack->setCurrentIndex(actions.isEmpty() ? 0 : 1);
    syncSelection();
}

// The id may belong to another lane, in which case syncSelection clears this lane's highlight.
void TodoInboxLaneColumn::setSelectedActionID(const std::optional<QString> &id)
{
    m_selectedActionID = id;
    syncSelection();
}

void TodoInboxLaneColumn::setRefreshing(bool refreshing)
{
    m_spinner->setVisible(refreshing);
}

// When the id is not found here, the selection is cleared and the current index is reset with
// NoUpdate, so no row in this lane looks chosen.
void TodoInboxLaneColumn::syncSelection()
{
    m_syncing = true;
    const QModelIndex index = m_selectedActionID ? m_model->indexOfKey(*m_selectedActionID) : QModelIndex();
    if (index.isValid()) {
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        m_list->selectionModel()->clearSelection();
        m_list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    m_syncing = false;
}

// Draws the column surface. The half-pixel inset keeps the 1-pixel border inside the widget, the
// corners use radius 9, the fill is control background at 34%, and the border is secondary text at
// 14%.
void TodoInboxLaneColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, kCornerRadius, kCornerRadius);
    painter.fillPath(path, ViewPalette::withAlpha(ViewPalette::controlBackground(this), 0.34));
    painter.setPen(QPen(ViewPalette::withAlpha(ViewPalette::secondaryText(palette()), 0.14), 1));
    painter.drawPath(path);
}
