#pragma once

#include <QToolButton>

// A toolbar button with its symbol and title side by side; a badge count of 1 or more puts
// a small red dot over the symbol's top-trailing corner (the number is not shown).
class WorkspaceToolbarLabel : public QToolButton
{
    Q_OBJECT
public:
    WorkspaceToolbarLabel(const QString &title, const QString &systemImage, QWidget *parent = nullptr);

    int badgeCount() const { return m_badgeCount; }
    void setBadgeCount(int count);
    bool showsBadge() const { return m_badgeCount >= 1; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_badgeCount = 0;
};
