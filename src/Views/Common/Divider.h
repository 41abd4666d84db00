#pragma once

#include <QWidget>

// A horizontal hairline in the separator colour, between bars, sections and panes.
class Divider : public QWidget
{
    Q_OBJECT

public:
    explicit Divider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
