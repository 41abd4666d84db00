#pragma once

#include <QScrollBar>

// A thin scroll bar without arrows for narrow columns: a rounded handle in faint text
// colour on a clear track, 8 points wide.
class ThinScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit ThinScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~ThinScrollBar() override;

    static constexpr int thickness = 8;
    static constexpr int inset = 2;
    static constexpr int minimumHandle = 24;

    // The handle's rectangle, as painted and as mouse presses find it.
    QRect handleRect() const;
};
