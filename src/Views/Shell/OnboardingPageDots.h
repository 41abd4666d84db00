#pragma once

#include <QWidget>

// The row of page dots under the onboarding pages; clicking a dot picks its page.
class OnboardingPageDots : public QWidget
{
    Q_OBJECT
public:
    explicit OnboardingPageDots(int count, QWidget *parent = nullptr);

    int count() const { return m_count; }
    int current() const { return m_current; }
    void setCurrent(int index);

    QSize sizeHint() const override;
    QRect dotRect(int index) const;

signals:
    void pageClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_count;
    int m_current = 0;
};
