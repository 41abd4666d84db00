#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// Exclusive segments on a faint track, the chosen one on a raised plate: a screen's scope
// or filter, usually in the window's toolbar. Segments are numbered from 0 in the order of
// their titles. A segment given an icon (segment(i)->setIcon) shows it before its title.
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    SegmentedControl(const QStringList &titles, int width, QWidget *parent = nullptr);

    int currentIndex() const { return m_current; }
    // Emits currentIndexChanged when the index changes.
    void setCurrentIndex(int index);
    QAbstractButton *segment(int index) const;

signals:
    // Also when a segment is clicked.
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_current = 0;
    QButtonGroup *m_group;
};
