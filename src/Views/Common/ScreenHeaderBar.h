#pragma once

#include "Views/Common/ControlSurface.h"
#include "Views/Common/ViewPalette.h"

class QHBoxLayout;
class QLabel;

// A bar of fixed height on the control colour with one row of items: the header of a
// screen ("main  领先 1 … ↻"), of a pane (a diff's path and counts) or of a section.
class ScreenHeaderBar : public ControlSurface
{
    Q_OBJECT

public:
    ScreenHeaderBar(int height, int horizontalInset, int spacing, QWidget *parent = nullptr);

    QHBoxLayout *row() const { return m_row; }
    void addWidget(QWidget *widget, int stretch = 0);
    void addStretch(int stretch = 1);

    // A symbol beside a text, as one item of the bar; the label is reparented into it and
    // shows plain text. Returns the item, to show or hide it as a whole.
    QWidget *addSymbolText(const QString &symbol, QLabel *text, ViewPalette::ColorRule tint, int symbolSize = 12,
                           int spacing = 4);

private:
    QHBoxLayout *m_row;
};

// A symbol beside a text as one widget, for bars and summary rows.
QWidget *symbolText(const QString &symbol, QLabel *text, ViewPalette::ColorRule tint, int symbolSize, int spacing,
                    QWidget *parent);
