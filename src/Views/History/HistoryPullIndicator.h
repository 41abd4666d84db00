#pragma once

#include <QWidget>

class QVariantAnimation;
class Spinner;

// The pull-to-refresh indicator over the history table: an arrow that fades in with the
// pull and turns to point up once the pull reaches the threshold, then a spinner while the
// refresh runs; both on a small round plate with a soft shadow.
class HistoryPullIndicator : public QWidget
{
    Q_OBJECT

public:
    static constexpr int plateDiameter = 28;
    static constexpr int shadowMargin = 4;

    explicit HistoryPullIndicator(QWidget *parent = nullptr);

    void setState(double pullDistance, bool isRefreshing);

    enum class Mode { hidden, arrow, spinner };
    Mode mode() const { return m_mode; }
    // The arrow's opacity (pull / threshold, at most 1) and whether it points up.
    double progress() const { return m_progress; }
    bool pointsUp() const { return m_pointsUp; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Mode m_mode = Mode::hidden;
    double m_progress = 0;
    bool m_pointsUp = false;
    double m_rotation = 0;
    Spinner *m_spinner;
    QVariantAnimation *m_rotationAnimation;
};
