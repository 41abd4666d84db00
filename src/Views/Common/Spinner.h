#pragma once

#include <QTimer>
#include <QWidget>

// The indeterminate progress indicator of every screen: a turning arc in the text colour,
// animated only while visible.
class Spinner : public QWidget
{
    Q_OBJECT

public:
    explicit Spinner(int diameter = 14, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }
    // True while it turns (shown on screen).
    bool isSpinning() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    int m_angle = 0;
    QTimer m_timer;
};
