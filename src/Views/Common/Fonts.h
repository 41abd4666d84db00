#pragma once

#include <QFont>

// The system's interface and monospaced fonts at a size in logical pixels (1 point = 1
// pixel), the sizes the screens are laid out in.
namespace Fonts {

QFont ui(qreal pixelSize, QFont::Weight weight = QFont::Normal);
QFont monospace(qreal pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace Fonts
