#include "Views/Common/RowMenuRequests.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>

RowMenuRequests::RowMenuRequests(QAbstractItemView *view, std::function<QModelIndex()> selectedRow)
    : QObject(view)
    , m_view(view)
    , m_selectedRow(std::move(selectedRow))
{
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

QPoint RowMenuRequests::keyboardPosition(const QAbstractItemView *view, const QModelIndex &index)
{
    const QRect row = view->visualRect(index);
    const QRect shown = view->viewport()->rect();
    // A little in from the leading edge and at the row's foot, so the row stays readable over
    // the menu; a row cut by the view's edge opens where it shows.
    const int x = qBound(shown.left(), qMax(row.left(), shown.left()) + 16, shown.right());
    const int y = qBound(shown.top(), row.bottom(), shown.bottom());
    return view->viewport()->mapToGlobal(QPoint(x, y));
}

bool RowMenuRequests::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == m_view) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool menuKey = key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier;
        const bool shiftF10 = key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
        if (!menuKey && !shiftF10)
            return false;
        requestFromKeyboard();
        return true;
    }
    if (event->type() != QEvent::ContextMenu || (watched != m_view && watched != m_view->viewport()))
        return false;
    const auto *menu = static_cast<QContextMenuEvent *>(event);
    if (menu->reason() == QContextMenuEvent::Mouse && watched == m_view->viewport()) {
        const QModelIndex index = m_view->indexAt(menu->pos());
        if (index.isValid())
            emit requested(index, menu->globalPos());
        return true;
    }
    // The Menu key on its way from the platform, which names the pointer or the current cell.
    requestFromKeyboard();
    return true;
}

void RowMenuRequests::requestFromKeyboard()
{
    const QModelIndex index = m_selectedRow ? m_selectedRow() : m_view->currentIndex();
    if (!index.isValid())
        return;
    m_view->scrollTo(index);
    emit requested(index, keyboardPosition(m_view, index));
}
