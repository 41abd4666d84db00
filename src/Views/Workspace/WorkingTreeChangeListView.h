#pragma once

#include "Models/WorkingTreeChange.h"

#include <QTreeView>

#include <functional>

class WorkingTreeChangeListModel;

// One area's change list. A click selects a change, the staging box stages or unstages it,
// a folder row opens and closes (not while an operation runs); the context menu's single
// entry always reaches onToggleStaging. A click also takes the keyboard focus, and Up and
// Down then select the change above or below among the rows in view, Space stages or
// unstages the selected change as its box does, and the Menu key or Shift+F10 opens the
// selected change's menu at its row. The list with the focus draws a focus frame and
// outlines its selected row. The screen hands in the actions.
class WorkingTreeChangeListView : public QTreeView
{
    Q_OBJECT

public:
    using ChangeAction = std::function<void(const WorkingTreeChange &)>;

    explicit WorkingTreeChangeListView(WorkingTreeChangeListModel *model, QWidget *parent = nullptr);

    void setOnSelect(ChangeAction action) { m_onSelect = std::move(action); }
    void setOnToggleStaging(ChangeAction action) { m_onToggleStaging = std::move(action); }

    WorkingTreeChangeListModel *changeModel() const { return m_model; }

    // What a click at this viewport point does; also used by tests.
    void activateAt(const QPoint &viewportPoint);
    // The tooltip at this point: the staging box's action, else the row's help text.
    QString toolTipAt(const QPoint &viewportPoint) const;

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void showMenu(const QModelIndex &index, const QPoint &globalPosition);
    QModelIndex selectedIndex() const;
    void applyExpansion();
    // The change row next to the selected one (the first or last row in view without one).
    QModelIndex neighbourChange(bool down) const;
    // The first or last change row in view.
    QModelIndex edgeChange(bool last) const;
    // The staging box of the change row at this point, if the point is on it.
    const WorkingTreeChange *stagingBoxChangeAt(const QPoint &viewportPoint) const;

    WorkingTreeChangeListModel *m_model;
    ChangeAction m_onSelect;
    ChangeAction m_onToggleStaging;
};
