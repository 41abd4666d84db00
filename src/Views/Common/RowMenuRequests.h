#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPoint>

#include <functional>

class QAbstractItemView;

// Where a row's context menu is asked for and which row it acts on. The mouse asks for the
// row under the pointer, at the pointer. The keyboard (the Menu key, Shift+F10) asks for the
// selected row, opened at that row, wherever the pointer rests: a platform that sends the
// pointer's position, or the view's current cell, with a keyboard request is not followed.
// Installed on a list, table or tree view, it takes over the view's context-menu events; the
// view's owner builds the menu for `requested` and pops it up at the position given.
class RowMenuRequests : public QObject
{
    Q_OBJECT

public:
    // `selectedRow` names the row the keyboard acts on; the view's current index without it.
    explicit RowMenuRequests(QAbstractItemView *view, std::function<QModelIndex()> selectedRow = {});

    // Where a menu asked for from the keyboard opens for `index`: near the row's leading edge
    // at its foot, kept inside the visible part of the view.
    static QPoint keyboardPosition(const QAbstractItemView *view, const QModelIndex &index);

signals:
    void requested(const QModelIndex &index, const QPoint &globalPosition);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void requestFromKeyboard();

    QAbstractItemView *m_view;
    std::function<QModelIndex()> m_selectedRow;
};
