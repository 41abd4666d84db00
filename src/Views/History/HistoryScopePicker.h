#pragma once

#include "Models/GitHistory.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// The segmented "历史范围" control of the history screen: one segment per scope, 190 wide.
class HistoryScopePicker : public QWidget
{
    Q_OBJECT

public:
    explicit HistoryScopePicker(QWidget *parent = nullptr);

    GitHistoryScope scope() const { return m_scope; }
    void setScope(GitHistoryScope scope);
    QAbstractButton *segment(GitHistoryScope scope) const;

signals:
    void scopeChanged(GitHistoryScope scope);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GitHistoryScope m_scope = GitHistoryScope::allReferences;
    QButtonGroup *m_group;
};
