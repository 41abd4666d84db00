#pragma once

#include "Models/WorkspaceOperations.h"

#include <QAbstractButton>

// One pull strategy as a choice of the pull sheet: a check mark, the strategy's symbol, its
// title over its one-line explanation. The whole row takes the click; the chosen one is
// marked in blue on a faint blue fill.
class PullStrategyOption : public QAbstractButton
{
    Q_OBJECT

public:
    PullStrategyOption(GitPullStrategy strategy, QWidget *parent = nullptr);

    GitPullStrategy strategy() const { return m_strategy; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GitPullStrategy m_strategy;
};
