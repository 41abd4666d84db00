#pragma once

#include <QCheckBox>

// A check box whose label gives way when the row is short of room: the label is elided in
// the middle (the whole of it in the tool tip) instead of pushing its neighbours out of the
// window. Its label is plain text: "&" is shown as it is, never as a shortcut mark.
class ElidedCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit ElidedCheckBox(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }
    // True while the label shows less than the whole text.
    bool isElided() const { return m_elided; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The room the box itself and the gap before the label take.
    int indicatorWidth() const;
    void updateLabel();

    QString m_fullText;
    bool m_elided = false;
};
