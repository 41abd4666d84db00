/*
 * Presents the loaded commit history as a single-selection table of fixed-height rows, and turns
 * the user's clicks, keys, wheel pulls and menu choices into signals for the screen. Content
 * arrives through setContent, which hands it to the model, lays out the columns again from the
 * viewport width and the stored widths, restores the scroll position by commit hash, and
 * re-applies the screen's selection. The selection is kept as a full hash in m_selectedHash.
 * applySelection pushes it into the selection model under the m_applyingSelection guard, so
 * userSelectionChanged only reacts to changes the user makes. Wheel overscroll at the top feeds
 * setPullDistance, whose logic decides when to request a refresh, and a single-shot timer springs
 * the pull back after a pause.
 */
#include "Views/History/GitHistoryTable.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Platform/Gui/SymbolIcon.h"
#include "Views/Common/RowMenuRequests.h"
#include "Views/History/GitGraphCanvas.h"
#include "Views/History/GitHistoryHeaderView.h"
#include "Views/History/GitHistoryTableRow.h"
#include "Views/History/GitHistoryTableRowDelegate.h"
#include "Views/History/GitReferenceBadge.h"
#include "Views/History/HistoryPullIndicator.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace {

// Menu texts treat "&" as a mnemonic marker; outside names keep theirs as text.
QString menuText(QString text)
{
    // For example, a branch named "R&D" becomes "R&&D", which the menu shows as "R&D" instead of
    // underlining "D" as a shortcut.
    return text.replace(u'&', QStringLiteral("&&"));
}

void copyToClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace

// The model, header, indicator and timer are all parented to the table, so Qt deletes them with
// it.
GitHistoryTable::GitHistoryTable(UserDefaults &defaults, QWidget *parent)
    : QTableView(parent)
    , m_defaults(defaults)
    , m_model(new GitHistoryTableModel(this))
    , m_header(new GitHistoryHeaderView(this))
    , m_indicator(new HistoryPullIndicator(this))
    , m_pullRelease(new QTimer(this))
{
    setHorizontalHeader(m_header);
    setModel(m_model);
    setItemDelegate(new GitHistoryTableRowDelegate(this));
    verticalHeader()->hide();
    // Every row has the same fixed height. setContent relies on this when it restores the position
    // as row times rowHeight.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(GitHistoryColumnLayout::rowHeight);
    verticalHeader()->setDefaultSectionSize(GitHistoryColumnLayout::rowHeight);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Whole-row single selection matches the one hash the table keeps, so selectedRows holds at
    // most one entry.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Tab moves focus out of the table instead of walking its cells.
    setTabKeyNavigation(false);
    setAutoScroll(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Rows paint their own selection; the style's highlight would show through dimmed rows.
    QPalette plain = palette();
    plain.setBrush(QPalette::Highlight, Qt::transparent);
    setPalette(plain);

    // The header reports a width the user dragged to. storeWidth persists it and lays the columns
    // out again.
    connect(m_header, &GitHistoryHeaderView::widthReported, this, &GitHistoryTable::storeWidth);
    // Every selection change reaches userSelectionChanged, including the ones applySelection makes
    // itself. That is why the m_applyingSelection guard exists.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &GitHistoryTable::userSelectionChanged);

    // Without a touchpad's end-of-gesture, a pause in the wheel lets the list spring back.
    m_pullRelease->setSingleShot(true);
    // A gap of 250 ms without a wheel event counts as releasing the pull.
    m_pullRelease->setInterval(250);
    // Going through setPullDistance lets both the pull logic and the indicator see the release,
    // not just the stored distance.
    connect(m_pullRelease, &QTimer::timeout, this, [this] { setPullDistance(0); });

    // The keyboard's menu is the selected commit's.
    auto *menus = new RowMenuRequests(this, [this] {
        // Resolves the screen's hash to a row. With no selection, or a hash that is not in the
        // loaded history, this yields an invalid index.
        const std::optional<int> row = m_selectedHash ? m_model->rowOf(*m_selectedHash) : std::nullopt;
        return row ? m_model->index(*row, 0) : QModelIndex();
    });
    connect(menus, &RowMenuRequests::requested, this, [this](const QModelIndex &index, const QPoint &position) {
        // A new menu is built for every request. Because createContextMenu leaves ownership to the
        // caller, WA_DeleteOnClose frees it once it closes.
        QMenu *menu = createContextMenu(index.row(), this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(position);
    });

    // Lays out the columns and places the indicator once, before the first resize event arrives.
    updateColumnLayout();
    placeIndicator();
}

void GitHistoryTable::setContent(GitHistoryTableContent content)
{
    // Keep the row at the top of the view where it was, unless the list sat at its top.
    std::optional<QString> topHash;
    int topOffset = 0;
    // When the list sits at its top, nothing is recorded, so the reset leaves it at the top.
    // Otherwise the hash of the top row and that row's offset are kept, because row numbers may
    // shift in the new content.
    if (verticalScrollBar()->value() > 0) {
        const int top = rowAt(0);
        // rowAt(0) returns -1 when no row covers the viewport's top edge, for example in an empty
        // table.
        if (top >= 0) {
            topHash = m_model->hash(top);
            // The offset is zero or negative when the row is partly scrolled off the top. For
            // example, with 24-pixel rows, a row whose top sits at -12 gives a topOffset of -12.
            topOffset = rowViewportPosition(top);
        }
    }
    // The model reset invalidates every index, which is why the hash was captured beforehand.
    m_model->setContent(std::move(content));
    updateColumnLayout();
    updateGeometries(); // the scroll range, before a position is restored
    if (topHash) {
        // Continuing the example, if that commit is now row 23 the value becomes 23 * 24 + 12 =
        // 564, so the row again starts 12 pixels above the top. If the commit has gone, the
        // position is left as the reset made it.
        if (const auto row = m_model->rowOf(*topHash))
            verticalScrollBar()->setValue(*row * GitHistoryColumnLayout::rowHeight - topOffset);
    }
    // Re-selects the screen's hash among the new rows without scrolling, so the restored position
    // holds. If the hash is no longer present, the selection is cleared.
    applySelection(false);
}

void GitHistoryTable::setSelectedHash(const std::optional<QString> &hash)
{
    // Scrolling happens only for a new hash, so sending the same selection again never moves the
    // view.
    const bool changed = hash != m_selectedHash;
    m_selectedHash = hash;
    applySelection(changed);
}

void GitHistoryTable::setSearchText(const QString &text)
{
    m_model->setSearchText(text);
    // Repaints the visible rows so their dimming follows the new text, even when the model emitted
    // nothing.
    viewport()->update();
}

void GitHistoryTable::setCurrentCommitHash(const std::optional<QString> &hash)
{
    // Only stored here. The value is read when a context menu is built, so a menu that is already
    // open keeps the state it was built with.
    m_currentCommitHash = hash;
}

void GitHistoryTable::setRunningOperation(bool running)
{
    // Like the current commit, this value is only consulted by createContextMenu.
    m_isRunningOperation = running;
}

void GitHistoryTable::setPullRefreshing(bool refreshing)
{
    // Repeated values are ignored so the indicator is not reset needlessly.
    if (refreshing == m_isPullRefreshing)
        return;
    m_isPullRefreshing = refreshing;
    m_indicator->setState(m_pullDistance, m_isPullRefreshing);
}

GitHistoryColumnLayout GitHistoryTable::columnLayout() const
{
    // The layout depends on three inputs: the viewport's width (not the table's), the widest lane
    // count of the graph, and the widths the user stored.
    return GitHistoryColumnLayout::compute(viewport()->width(), m_model->maximumLaneCount(),
                                           GitHistoryColumnLayout::storedWidths(m_defaults));
}

void GitHistoryTable::updateColumnLayout()
{
    m_header->setColumnLayout(columnLayout());
}

void GitHistoryTable::storeWidth(int column, double width)
{
    // The width is written to the defaults before relaying out, so the layout computed next reads
    // it back.
    GitHistoryColumnLayout::storeWidth(m_defaults, GitHistoryColumnLayout::Column(column), width);
    updateColumnLayout();
}

void GitHistoryTable::applySelection(bool scroll)
{
    // This is nullopt both when nothing is selected and when the selected hash is not in the
    // loaded rows.
    const std::optional<int> row = m_selectedHash ? m_model->rowOf(*m_selectedHash) : std::nullopt;
    m_applyingSelection = true;
    if (row) {
        // Makes the row both current and fully selected, so keyboard navigation and the painted
        // selection agree.
        selectionModel()->setCurrentIndex(m_model->index(*row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        // Clears the current index as well as the selection, so no row keeps focus or highlight.
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
    m_applyingSelection = false;
    // Scrolling happens after the guard is lowered. It only moves the scroll bar and does not
    // touch the selection.
    if (row && scroll)
        scrollRowIntoView(*row);
}

void GitHistoryTable::userSelectionChanged()
{
    if (m_applyingSelection)
        return;
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        // A click never leaves the table without a selection: put the screen's back.
        applySelection(false);
        return;
    }
    // Under single selection the first selected row is the only one.
    const QString hash = m_model->hash(rows.first().row());
    // Clicking another cell of the already selected row ends here, with no signal.
    if (m_selectedHash == hash)
        return;
    m_selectedHash = hash;
    scrollRowIntoView(rows.first().row());
    emit selectedHashChanged(m_selectedHash);
}

void GitHistoryTable::scrollRowIntoView(int row)
{
    // Moves by the least amount. A row whose top is at -10 scrolls the view up by 10. With a
    // 300-pixel viewport and a 24-pixel row at 290, the bottom is 314, so the view scrolls down by
    // min(290, 14) = 14. The min with top keeps the top of a row taller than the viewport visible.
    const int top = rowViewportPosition(row);
    const int bottom = top + rowHeight(row);
    const int height = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    if (top < 0)
        bar->setValue(bar->value() + top);
    else if (bottom > height)
        bar->setValue(bar->value() + std::min(top, bottom - height));
}

// Used by keyboard navigation. It always scrolls the row into view, but emits only when the hash
// really changed.
void GitHistoryTable::selectRow(int row)
{
    const QString hash = m_model->hash(row);
    const bool changed = m_selectedHash != hash;
    m_selectedHash = hash;
    applySelection(true);
    if (changed)
        emit selectedHashChanged(m_selectedHash);
}

void GitHistoryTable::placeIndicator()
{
    // Centres the indicator across the table. The shadow margin is subtracted so its visible body,
    // not its shadow, starts at indicatorTop.
    m_indicator->move((width() - m_indicator->width()) / 2, indicatorTop - HistoryPullIndicator::shadowMargin);
    // Keeps the indicator above the viewport, which would otherwise cover it.
    m_indicator->raise();
}

QPointF GitHistoryTable::nodeCentre(int row) const
{
    const QRect cell = visualRect(m_model->index(row, GitHistoryColumnLayout::graph));
    // The canvas gives the node's offset within the cell for the row's lane. Adding the cell's
    // top-left turns it into viewport coordinates.
    return QPointF(cell.topLeft()) + GitGraphCanvas::nodeCentre(m_model->node(row).lane, cell.height());
}

std::optional<QRect> GitHistoryTable::overflowBadgeRect(int row) const
{
    const QRect cell = visualRect(m_model->index(row, GitHistoryColumnLayout::description));
    // Lays the badge-ordered references into the description cell. Only a row with more references
    // than the inline limit gets an overflow rectangle.
    const auto layout = GitHistoryTableRow::badgeLayout(m_model->sortedReferences(row), cell);
    if (!layout.overflow)
        return std::nullopt;
    // Rounds the fractional rectangle outward to whole pixels that cover it.
    return layout.overflow->toAlignedRect();
}

void GitHistoryTable::showReferences(int row)
{
    // Rows without an overflow badge open no popover.
    const auto rect = overflowBadgeRect(row);
    if (!rect)
        return;
    auto *popover = new ReferenceListPopover(m_model->sortedReferences(row), this);
    // The badge rectangle is mapped from viewport to screen coordinates so the popover appears
    // right under it.
    popover->showBelow(QRect(viewport()->mapToGlobal(rect->topLeft()), rect->size()));
}

QMenu *GitHistoryTable::createContextMenu(int row, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const Commit commit = m_model->commit(row);
    // The operation items are disabled while an operation runs or when the row is the commit the
    // current reference points at.
    const bool isCurrent = m_currentCommitHash && *m_currentCommitHash == commit.hash;
    const bool disabled = m_isRunningOperation || isCurrent;

    struct OperationItem
    {
        GitHistoryOperation operation;
        const char *text;
        const char *symbol;
    };
    // The three operation items, built in this order, share one disabled state.
    static const OperationItem items[] = {
        {GitHistoryOperation::merge, "合并到当前分支…", "arrow.triangle.merge"},
        {GitHistoryOperation::rebase, "将当前分支变基到此提交…", "arrow.triangle.2.circlepath"},
        {GitHistoryOperation::cherryPick, "拣选到当前分支…", "leaf"},
    };
    for (const OperationItem &item : items) {
        QAction *action =
            menu->addAction(SymbolIcon::icon(QString::fromUtf8(item.symbol)), QString::fromUtf8(item.text));
        action->setEnabled(!disabled);
        const GitHistoryOperation operation = item.operation;
        connect(action, &QAction::triggered, this,
                [this, operation, commit] { emit operationRequested(operation, commit); });
    }
    menu->addSeparator();

    // No branch name adds no copy item. One name adds a single direct item. Several names add a
    // submenu with one item per name plus one that copies all of them, separated by newlines.
    const QList<QString> names = branchNames(m_model->references(row));
    const QString copyBranchName = QStringLiteral("复制分支名称");
    if (names.size() == 1) {
        const QString name = names.first();
        connect(menu->addAction(copyBranchName), &QAction::triggered, this, [name] { copyToClipboard(name); });
    } else if (names.size() > 1) {
        QMenu *submenu = menu->addMenu(copyBranchName);
        for (const QString &name : names)
            connect(submenu->addAction(menuText(name)), &QAction::triggered, this, [name] { copyToClipboard(name); });
        submenu->addSeparator();
        const QString all = names.join(u'\n');
        connect(submenu->addAction(QStringLiteral("复制全部分支名称")), &QAction::triggered, this,
                [all] { copyToClipboard(all); });
    }
    connect(menu->addAction(QStringLiteral("复制提交 Hash")), &QAction::triggered, this,
            [hash = commit.hash] { copyToClipboard(hash); });
    connect(menu->addAction(QStringLiteral("复制提交描述")), &QAction::triggered, this,
            [message = commit.message] { copyToClipboard(message); });
    return menu;
}

void GitHistoryTable::setPullDistance(double distance)
{
    // Negative distances are clamped to zero. For example, with a pull of 20, a delta of -30 gives
    // -10, which is stored as 0.
    m_pullDistance = std::max(distance, 0.0);
    // The refresh signal is sent only on the calls where the pull logic's update returns true. The
    // refreshing flag is passed in with the distance.
    if (m_pullLogic.update(m_pullDistance, m_isPullRefreshing))
        emit pullToRefreshRequested();
    m_indicator->setState(m_pullDistance, m_isPullRefreshing);
}

void GitHistoryTable::paintEvent(QPaintEvent *event)
{
    // Builds the graph pieces of the visible rows before the delegates paint them. For example,
    // rows 40 to 59 on screen lead to prepareBand(40, 20).
    const int first = rowAt(0);
    if (first >= 0) {
        int last = rowAt(viewport()->height() - 1);
        // When the rows end above the viewport's bottom, rowAt returns -1 and the band runs to the
        // last row.
        if (last < 0)
            last = m_model->rowCount() - 1;
        m_model->prepareBand(first, last - first + 1);
    }
    QTableView::paintEvent(event);
}

void GitHistoryTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // A new width changes both the column layout and the indicator's centred position.
    updateColumnLayout();
    placeIndicator();
}

bool GitHistoryTable::viewportEvent(QEvent *event)
{
    // The viewport can change size without the table resizing, for example when the vertical
    // scroll bar appears. The base class runs first so the new geometry is in place before
    // relaying out.
    if (event->type() == QEvent::Resize) {
        const bool handled = QTableView::viewportEvent(event);
        updateColumnLayout();
        return handled;
    }
    if (event->type() == QEvent::ToolTip) {
        // The only tips shown are the node tips over a graph node and one over the overflow badge.
        // Any other position hides the tip. Returning true keeps the base class from showing item
        // tooltips.
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        QString tip;
        if (index.isValid() && index.column() == GitHistoryColumnLayout::graph) {
            const QRect cell = visualRect(index);
            // The hit test works in cell coordinates, hence the position minus the cell's
            // top-left.
            if (GitGraphCanvas::hitsNode(help->pos() - cell.topLeft(), m_model->node(index.row()).lane, cell.height()))
                tip = GitGraphCanvas::nodeToolTip(m_model->references(index.row()));
        } else if (index.isValid() && index.column() == GitHistoryColumnLayout::description) {
            const auto badge = overflowBadgeRect(index.row());
            if (badge && badge->contains(help->pos()))
                tip = QStringLiteral("查看其余引用");
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), PlainToolTip::text(tip), viewport());
        return true;
    }
    return QTableView::viewportEvent(event);
}

void GitHistoryTable::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Left and Right are swallowed so the current cell never moves between columns.
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        event->accept();
        return;
    }
    // Up and Down move by one row when no modifier other than the keypad flag is held. With row 0
    // selected, Up stays on 0. With nothing selected, i is 0, so Down selects row 1 and Up selects
    // row 0.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        const int count = m_model->rowCount();
        if (count == 0)
            return;
        const std::optional<int> selected = m_selectedHash ? m_model->rowOf(*m_selectedHash) : std::nullopt;
        const int i = selected.value_or(0);
        selectRow(key == Qt::Key_Up ? std::max(i, 1) - 1 : std::min(i + 1, count - 1));
        return;
    }
    // Home and End, with or without Ctrl, go to the first and last commit (the table's own
    // Home and End would only move between the columns).
    if ((key == Qt::Key_Home || key == Qt::Key_End)
        && !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier))) {
        event->accept();
        // In an empty table the key is consumed without selecting anything.
        if (const int count = m_model->rowCount(); count > 0)
            selectRow(key == Qt::Key_Home ? 0 : count - 1);
        return;
    }
    QTableView::keyPressEvent(event);
}

void GitHistoryTable::mousePressEvent(QMouseEvent *event)
{
    // A left click on the overflow badge opens the popover and never reaches selection handling.
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && index.column() == GitHistoryColumnLayout::description) {
            const auto badge = overflowBadgeRect(index.row());
            if (badge && badge->contains(event->position().toPoint())) {
                showReferences(index.row());
                event->accept();
                return;
            }
        }
    }
    QTableView::mousePressEvent(event);
    // Focus is taken after any press that reaches the base class, so the arrow keys act on the
    // table right away.
    setFocus(Qt::MouseFocusReason);
}

void GitHistoryTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // The event is accepted on every path, so the base class never receives a double-click.
    event->accept();
    if (!index.isValid() || index.column() != GitHistoryColumnLayout::graph || event->button() != Qt::LeftButton)
        return;
    const QRect cell = visualRect(index);
    const int row = index.row();
    // Only a double-click on the node itself counts, not anywhere in the graph cell.
    if (!GitGraphCanvas::hitsNode(position - cell.topLeft(), m_model->node(row).lane, cell.height()))
        return;
    emit checkoutRequested(m_model->references(row), m_model->commit(row));
}

void GitHistoryTable::wheelEvent(QWheelEvent *event)
{
    // A touchpad's end-of-gesture releases the pull at once and cancels the timer, which would
    // otherwise release it again.
    if (event->phase() == Qt::ScrollEnd) {
        m_pullRelease->stop();
        setPullDistance(0);
        QTableView::wheelEvent(event);
        return;
    }
    // Momentum after the fingers left never pulls.
    if (event->phase() != Qt::ScrollMomentum) {
        const QPoint pixels = event->pixelDelta();
        // A wheel notch (120) counts as 30 points of pull.
        const double dy = !pixels.isNull() ? pixels.y() : event->angleDelta().y() / 4.0;
        // Pulling starts only at the top. Once the list is pulled, the pull takes every non-zero
        // delta, including upward ones, so scrolling back first shrinks the pull before the list
        // moves.
        const bool atTop = verticalScrollBar()->value() == verticalScrollBar()->minimum();
        if ((dy > 0 && atTop) || (m_pullDistance > 0 && dy != 0)) {
            setPullDistance(m_pullDistance + dy);
            // The timer is restarted on each pulling event, so the release fires 250 ms after the
            // last one.
            m_pullRelease->start();
            event->accept();
            return;
        }
    }
    QTableView::wheelEvent(event);
}
