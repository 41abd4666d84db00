/*
 * Turns a QTreeView into a change list driven by clicks and keys, over WorkingTreeChangeListModel.
 * The view keeps no selection of its own. Each click, key or menu choice becomes a copy of a
 * WorkingTreeChange, which is handed to the onSelect or onToggleStaging callback. Folder expansion
 * lives in the model: the view follows its expansionChanged signal and reapplies the expanded
 * folder ids after a reset or a layout change. Up, Down, Home and End walk the rows in view with
 * indexAbove and indexBelow, skip folder rows, and start from the model's selected change id.
 */
#include "Views/Workspace/WorkingTreeChangeListView.h"

#include "Views/Common/RowMenuRequests.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Workspace/WorkingTreeChangeDelegate.h"
#include "Views/Workspace/WorkingTreeChangeListModel.h"
#include "Views/Workspace/WorkingTreeChangeRow.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

WorkingTreeChangeListView::WorkingTreeChangeListView(WorkingTreeChangeListModel *model, QWidget *parent)
    : QTreeView(parent)
    , m_model(model)
{
    setModel(model);
    setItemDelegate(new WorkingTreeChangeDelegate(model, this));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    // The selected change is the model's id, set by the screen through onSelect, so the tree
    // view's own selection is switched off rather than kept in step.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setExpandsOnDoubleClick(false);
    // With this and double-click expansion off, QTreeView cannot open folders by itself; only the
    // model's expanded set does.
    setItemsExpandable(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    // List columns sit on the window colour, so folder rows (control colour) stand out.
    viewport()->setBackgroundRole(QPalette::Window);

    connect(model, &WorkingTreeChangeListModel::expansionChanged, this,
            [this](const QModelIndex &index, bool expanded) { setExpanded(index, expanded); });
    // A reset or layout change can leave the view's expanded state out of step with the model, so
    // it is read again from the model's expanded folder ids.
    connect(model, &QAbstractItemModel::modelReset, this, &WorkingTreeChangeListView::applyExpansion);
    connect(model, &QAbstractItemModel::layoutChanged, this, &WorkingTreeChangeListView::applyExpansion);
    applyExpansion();

    // RowMenuRequests gets selectedIndex so a menu request can reach the selected change's row;
    // each request lands in showMenu.
    auto *menus = new RowMenuRequests(this, [this] { return selectedIndex(); });
    connect(menus, &RowMenuRequests::requested, this, &WorkingTreeChangeListView::showMenu);
}

QModelIndex WorkingTreeChangeListView::selectedIndex() const
{
    // Only an id is stored, so the index is looked up afresh each time, because refreshes may have
    // moved the row.
    const std::optional<QString> id = m_model->selectedChangeId();
    return id ? m_model->indexOfId(*id) : QModelIndex();
}

void WorkingTreeChangeListView::applyExpansion()
{
    // Only top-level rows are walked, since folders sit at depth 0 and their changes at depth 1.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (const WorkingTreeChangeDirectoryGroup *group = m_model->groupAt(index))
            setExpanded(index, m_model->isExpanded(group->id()));
    }
}

void WorkingTreeChangeListView::activateAt(const QPoint &viewportPoint)
{
    const QModelIndex index = indexAt(viewportPoint);
    if (!index.isValid())
        return;
    // A folder row never selects anything, and while disabled a click on it does nothing.
    if (const WorkingTreeChangeDirectoryGroup *group = m_model->groupAt(index)) {
        if (!m_model->isDisabled())
            m_model->toggleExpanded(group->id());
        return;
    }
    const WorkingTreeChange *found = m_model->changeAt(index);
    if (!found)
        return;
    const WorkingTreeChange change = *found; // the action may refresh the model
    // The staging box is tested before selection, so a click on the box stages or unstages without
    // selecting the change.
    if (stagingBoxChangeAt(viewportPoint)) {
        if (!m_model->isDisabled() && m_onToggleStaging)
            m_onToggleStaging(change);
        return;
    }
    if (m_onSelect)
        m_onSelect(change);
}

const WorkingTreeChange *WorkingTreeChangeListView::stagingBoxChangeAt(const QPoint &viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    const WorkingTreeChangeListModel::Row *row = m_model->rowAt(index);
    const auto *change = row ? std::get_if<WorkingTreeChangeRow>(row) : nullptr;
    if (!change)
        return nullptr;
    QRect rowRect = visualRect(index);
    // stagingBoxRect adds its own depth indent, so it is measured from the viewport's left edge,
    // not from visualRect's left.
    rowRect.setLeft(0);
    // The pointer is into the model's prepared row and holds only until the model next changes.
    return change->stagingBoxRect(rowRect).contains(viewportPoint) ? &change->change : nullptr;
}

QString WorkingTreeChangeListView::toolTipAt(const QPoint &viewportPoint) const
{
    if (const WorkingTreeChange *change = stagingBoxChangeAt(viewportPoint))
        return change->area == WorkingTreeArea::staged ? QStringLiteral("取消暂存") : QStringLiteral("暂存文件");
    return indexAt(viewportPoint).data(Qt::ToolTipRole).toString();
}

bool WorkingTreeChangeListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        // Every tooltip event is consumed, even with empty text, so the staging box's text
        // replaces the row's own tooltip there.
        return true;
    }
    return QTreeView::viewportEvent(event);
}

QModelIndex WorkingTreeChangeListView::neighbourChange(bool down) const
{
    QModelIndex from;
    if (const std::optional<QString> id = m_model->selectedChangeId())
        from = m_model->indexOfId(*id);
    // A change inside a closed folder steps from its folder row.
    if (from.isValid() && from.parent().isValid() && !isExpanded(from.parent()))
        from = from.parent();
    if (!from.isValid())
        return edgeChange(!down);
    QModelIndex step = down ? indexBelow(from) : indexAbove(from);
    while (step.isValid() && !m_model->changeAt(step))
        step = down ? indexBelow(step) : indexAbove(step);
    return step;
}

QModelIndex WorkingTreeChangeListView::edgeChange(bool last) const
{
    if (m_model->rowCount() == 0)
        return {};
    // For Home, a folder at row 0 is stepped past by indexBelow: into its first child if it is
    // open, else on to the next top-level row.
    QModelIndex step = m_model->index(last ? m_model->rowCount() - 1 : 0, 0);
    // The last row in view is the last child of an open last folder.
    while (last && isExpanded(step) && m_model->rowCount(step) > 0)
        step = m_model->index(m_model->rowCount(step) - 1, 0, step);
    while (step.isValid() && !m_model->changeAt(step))
        step = last ? indexAbove(step) : indexBelow(step);
    return step;
}

void WorkingTreeChangeListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                            const QList<int> &roles)
{
    // Rows inside a closed folder are not drawn, and the tree view would look each changed run
    // up among all shown rows: line counts arriving for thousands of files in closed folders
    // made as many scans of the whole list.
    const QModelIndex parent = topLeft.parent();
    if (parent.isValid() && !isExpanded(parent))
        return;
    QTreeView::dataChanged(topLeft, bottomRight, roles);
}

void WorkingTreeChangeListView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Keypad is removed so the keypad's arrows, Home and End act like the main ones.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool step = (key == Qt::Key_Up || key == Qt::Key_Down) && !modifiers;
    // Home and End (with or without Ctrl) go to the first or last change in view.
    const bool edge = (key == Qt::Key_Home || key == Qt::Key_End) && !(modifiers & ~Qt::ControlModifier);
    if (step || edge) {
        const QModelIndex next = step ? neighbourChange(key == Qt::Key_Down) : edgeChange(key == Qt::Key_End);
        if (const WorkingTreeChange *found = m_model->changeAt(next)) {
            const WorkingTreeChange change = *found; // the action may refresh the model
            // scrollTo runs before the action while next still names the row, because a refresh
            // from onSelect may move or remove it.
            scrollTo(next);
            if (m_onSelect)
                m_onSelect(change);
        }
        // The key is accepted even when no change is found, so QTreeView never moves its current
        // index on its own.
        event->accept();
        return;
    }
    if (key == Qt::Key_Space && !modifiers) {
        // As the selected change's box does.
        if (const WorkingTreeChange *found = m_model->changeAt(selectedIndex())) {
            const WorkingTreeChange change = *found;
            if (!m_model->isDisabled() && m_onToggleStaging)
                m_onToggleStaging(change);
        }
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void WorkingTreeChangeListView::mousePressEvent(QMouseEvent *event)
{
    // Presses and double-clicks are swallowed so QTreeView neither changes its current index nor
    // expands; activation happens only on release.
    event->accept();
}

void WorkingTreeChangeListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        activateAt(event->position().toPoint());
    event->accept();
}

void WorkingTreeChangeListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void WorkingTreeChangeListView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    // The focus frame is drawn only while focused, so gaining or losing focus repaints the whole
    // viewport.
    viewport()->update();
}

void WorkingTreeChangeListView::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

void WorkingTreeChangeListView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    if (!hasFocus())
        return;
    // Which of the two lists Space and the arrows act on.
    QPainter painter(viewport());
    QPen pen(ViewPalette::accent(palette()));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inset by 1 so the 2-pixel pen, which is centred on the rectangle's edge, stays inside the
    // viewport.
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

void WorkingTreeChangeListView::showMenu(const QModelIndex &index, const QPoint &globalPosition)
{
    const WorkingTreeChange *found = m_model->changeAt(index);
    if (!found)
        return;
    const WorkingTreeChange change = *found;
    // No nested event loop: a refresh may replace this list while the menu is up.
    auto *menu = new QMenu(this);
    // With no exec, the menu deletes itself once closed instead of being freed by this method.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool staged = change.area == WorkingTreeArea::staged;
    QAction *toggle = menu->addAction(staged ? QStringLiteral("取消暂存") : QStringLiteral("暂存"));
    // The lambda captures the copied change, not the row, which may be gone by the time the entry
    // is chosen. There is no disabled check on this path.
    connect(toggle, &QAction::triggered, this, [this, change] {
        if (m_onToggleStaging)
            m_onToggleStaging(change);
    });
    menu->popup(globalPosition);
}
