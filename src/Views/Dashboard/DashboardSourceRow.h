#pragma once

#include "Models/RepositoryDashboard.h"

#include <QAbstractButton>

// A kind of work in the home sidebar: its symbol, its title and its item count on a capsule,
// tinted with the accent while it is the chosen source. Clicking it (or Space) chooses it.
class DashboardSourceRow : public QAbstractButton
{
    Q_OBJECT

public:
    DashboardSourceRow(RepositoryDashboardSource source, qint64 count, bool isSelected, QWidget *parent = nullptr);

    RepositoryDashboardSource source() const { return m_source; }
    qint64 count() const { return m_count; }
    bool isSelected() const { return m_isSelected; }
    void setCount(qint64 count);
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    RepositoryDashboardSource m_source;
    qint64 m_count;
    bool m_isSelected;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
};
