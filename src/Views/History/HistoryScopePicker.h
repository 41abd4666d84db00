#pragma once

#include "Models/GitHistory.h"
#include "Views/Common/SegmentedControl.h"

class QAbstractButton;

// The segmented "历史范围" control of the history screen: one segment per scope, 190 wide.
class HistoryScopePicker : public SegmentedControl
{
    Q_OBJECT

public:
    explicit HistoryScopePicker(QWidget *parent = nullptr);

    GitHistoryScope scope() const;
    void setScope(GitHistoryScope scope);
    QAbstractButton *segment(GitHistoryScope scope) const;

signals:
    void scopeChanged(GitHistoryScope scope);
};
