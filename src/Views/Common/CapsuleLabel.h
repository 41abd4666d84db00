#pragma once

#include "Views/Common/ViewPalette.h"

#include <QLabel>

// A short text on a capsule of faint text colour, in the secondary text colour: section
// counts, the stash count, a version.
class CapsuleLabel : public QLabel
{
    Q_OBJECT

public:
    // The text sits `horizontalInset` and `verticalInset` inside the capsule; the capsule is
    // the text colour at `fillOpacity`, its corners `radius` round (< 0: a full capsule).
    CapsuleLabel(int horizontalInset, int verticalInset, qreal fillOpacity, int radius = -1, QWidget *parent = nullptr);

    // The count capsule of a bar: a medium-weight number of `pixelSize`.
    static CapsuleLabel *count(int horizontalInset, int verticalInset, qreal pixelSize, qreal fillOpacity,
                               QWidget *parent = nullptr);

    // The capsule in a colour of its own (a tint of the accent), in place of the text colour.
    void setFillRule(ViewPalette::ColorRule rule);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor surroundingText() const;
    void updateMargins();

    int m_horizontalInset;
    int m_verticalInset;
    qreal m_fillOpacity;
    int m_radius;
    ViewPalette::ColorRule m_fill;
};
