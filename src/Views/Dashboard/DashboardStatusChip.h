#pragma once

#include "Models/RepositoryDashboard.h"

#include <QColor>
#include <QPalette>
#include <QSize>
#include <QString>

class QPainter;

// The one colour of each tone, resolved against the palette at hand so it follows light and
// dark: accent, amber, red, green, secondary text.
QColor toneColor(RepositoryDashboardTone tone, const QPalette &palette);

// A short status text in its tone's colour on a faint rounded fill of the same colour: the
// chips of the home sidebar's repository rows. Painted by delegates, never a widget per chip.
struct DashboardStatusChip
{
    QString text{};
    RepositoryDashboardTone tone = RepositoryDashboardTone::neutral;

    // The text padded 7 left and right and 3 above and below; an empty text keeps its padding.
    QSize size() const;
    // Paints the chip with its top-left corner at `topLeft`, at most `maxWidth` wide (the text
    // elided to fit); returns the width painted.
    int paint(QPainter *painter, const QPoint &topLeft, int maxWidth, const QPalette &palette) const;

    bool operator==(const DashboardStatusChip &) const = default;
};
