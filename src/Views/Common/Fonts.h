#pragma once

#include <QFont>
#include <QString>

// The system's interface and monospaced fonts at a size in logical pixels (1 point = 1
// pixel), the sizes the screens are laid out in.
namespace Fonts {

QFont ui(qreal pixelSize, QFont::Weight weight = QFont::Normal);
QFont monospace(qreal pixelSize, QFont::Weight weight = QFont::Normal);

// The text as drawn in `width`: whole when it fits, elided otherwise. Measured in fractions
// of a pixel: a width taken from the whole-pixel advance of the text itself would elide it.
QString fitted(const QString &text, const QFont &font, qreal width, Qt::TextElideMode mode = Qt::ElideRight);
// The fractional advance of the text, rounded up: the room it needs to be drawn whole.
int advance(const QString &text, const QFont &font);
// Opens the monospaced faces the change lists and diffs draw with, Chinese fallback included.
// The first use of a face reads its font files (tens of milliseconds for the CJK collection);
// a window does it while idle after it shows, so the first opened repository does not.
void prepareMonospace();

} // namespace Fonts
