#pragma once

#include <QWidget>

// The rounded panel a group of form rows sits on: the text colour as a faint veil (so it
// reads on light and dark alike), with or without a hairline edge.
class FormPanel : public QWidget
{
    Q_OBJECT

public:
    FormPanel(qreal veilOpacity, bool outlined, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_veilOpacity;
    bool m_outlined;
};
