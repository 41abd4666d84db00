#pragma once

#include <QWidget>

class FlowLayout;
class QBoxLayout;

// The header of a reference's detail: the texts (a name and a line under it) at the leading
// edge and the actions at the trailing edge. When the pane is too narrow for both on one
// line, the actions move under the texts and wrap, so the smallest window keeps them whole.
class ReferenceDetailHeader : public QWidget
{
    Q_OBJECT

public:
    // The texts keep at least `leadingMinimum` points beside the actions.
    ReferenceDetailHeader(QWidget *leading, int leadingMinimum, QWidget *parent = nullptr);

    void addAction(QWidget *action);
    bool isStacked() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void arrange(int width);

    QBoxLayout *m_box;
    QWidget *m_actions;
    FlowLayout *m_flow;
    int m_leadingMinimum;
};
