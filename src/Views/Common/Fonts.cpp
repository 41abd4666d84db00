#include "Views/Common/Fonts.h"

#include <QFontDatabase>

namespace Fonts {

namespace {

QFont sized(QFontDatabase::SystemFont which, qreal pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(which);
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}

} // namespace

QFont ui(qreal pixelSize, QFont::Weight weight)
{
    return sized(QFontDatabase::GeneralFont, pixelSize, weight);
}

QFont monospace(qreal pixelSize, QFont::Weight weight)
{
    return sized(QFontDatabase::FixedFont, pixelSize, weight);
}

} // namespace Fonts
