#pragma once

#include <QLabel>

// A plain-text label that gives way when short of room: the text is elided (in the middle by
// default; the whole of it in the tool tip) instead of being cut at the edge. One line unless
// given more: then it wraps onto at most that many lines, the last one elided at its end.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(Qt::TextElideMode mode = Qt::ElideMiddle, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    void setMaximumLines(int lines);
    QString fullText() const { return m_fullText; }
    bool isElided() const { return m_elided; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateText();

    Qt::TextElideMode m_mode;
    int m_maximumLines = 1;
    QString m_fullText;
    bool m_elided = false;
};
