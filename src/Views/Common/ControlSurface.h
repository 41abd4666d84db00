#pragma once

#include <QWidget>

// A surface on the control colour (between window and base): bars, forms, summaries. What
// it holds is drawn against that colour too (its Window role), and it follows a change of
// the window's palette.
class ControlSurface : public QWidget
{
    Q_OBJECT

public:
    explicit ControlSurface(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void updateColor();

    bool m_updating = false;
};
