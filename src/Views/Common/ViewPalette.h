#pragma once

#include <QColor>
#include <QPalette>

#include <functional>

class QWidget;

// The colours screens derive from the palette at hand, never typed: text strengths,
// hairlines, the control surface of bars and forms, the accent. Named hues (orange, green…)
// come from ColorPalette.
namespace ViewPalette {

// A colour worked out from a palette when painting, so it follows light and dark.
using ColorRule = std::function<QColor(const QPalette &palette)>;

QColor text(const QPalette &palette);
// The palette's text at reduced strength: captions, counts, details.
QColor secondaryText(const QPalette &palette);
// Fainter still: a list's "nothing here" line.
QColor tertiaryText(const QPalette &palette);
// Hairline dividers and the disabled accent button.
QColor separator(const QPalette &palette);
// Header bars, section headers and forms: between the window and the base colour. Read
// from the palette of the widget's window: a pane may give its own Window role another
// colour (the main window's detail area is on the base colour), the surfaces stay.
QColor controlBackground(const QWidget *widget);
QColor controlBackground(const QPalette &windowPalette);
QColor accent(const QPalette &palette);
QColor accentText(const QPalette &palette);

// ColorPalette's system hues resolved against the palette at hand: status texts and symbols.
QColor red(const QPalette &palette);
QColor green(const QPalette &palette);
QColor blue(const QPalette &palette);
QColor orange(const QPalette &palette);

// The colour at another opacity.
QColor withAlpha(QColor color, qreal alpha);

// Puts the widget and what it holds on the application's window colour, over a pane
// that repainted its Window role.
void useWindowBackground(QWidget *widget);

// Gives the widget's text (QPalette::WindowText) the colour the rule works out from the
// surrounding palette, and works it out again whenever that palette changes (a switch
// between light and dark), so a tinted text stays readable.
void setTextColor(QWidget *widget, ColorRule rule);
// The same for another role (a flat button's QPalette::ButtonText).
void setRoleColor(QWidget *widget, QPalette::ColorRole role, ColorRule rule);
// Secondary text for a label, and plain text only.
void makeSecondary(QWidget *widget);

} // namespace ViewPalette
