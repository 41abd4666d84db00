/*
 * Builds fonts from the system's general and fixed faces through a per-thread cache. It measures
 * text with fractional metrics and touches the monospaced faces ahead of their first use.
 */
#include "Views/Common/Fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>

#include <cmath>

namespace Fonts {

namespace {

// Asking the platform for its font costs more than painting a row; delegates ask per cell.
QFont sized(QFontDatabase::SystemFont which, qreal pixelSize, QFont::Weight weight)
{
    // thread_local gives each thread its own cache, so no locking is needed.
    thread_local QHash<quint64, QFont> fonts;
    // The key packs the face, the size in quarter pixels and the weight. For example, 11 px gives
    // 44 shifted left by 16 bits.
    const quint64 key = (quint64(which) << 40) | (quint64(qRound(pixelSize * 4)) << 16) | quint64(weight);
    auto it = fonts.constFind(key);
    if (it == fonts.cend()) {
        QFont font = QFontDatabase::systemFont(which);
        font.setPixelSize(qRound(pixelSize));
        font.setWeight(weight);
        it = fonts.insert(key, font);
    }
    return *it;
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

QString Fonts::fitted(const QString &text, const QFont &font, qreal width, Qt::TextElideMode mode)
{
    const QFontMetricsF metrics(font);
    // Text that fits is returned as it is and never goes through elision.
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text, mode, width);
}

int Fonts::advance(const QString &text, const QFont &font)
{
    // Rounding up means that an advance of 20.2 becomes 21, so the text is never clipped.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

void Fonts::prepareMonospace()
{
    const QString sample = QStringLiteral("M 中文");
    for (const QFont &font :
         {monospace(10), monospace(11), monospace(12), monospace(11, QFont::Medium), monospace(12, QFont::DemiBold)})
        (void)QFontMetricsF(font).horizontalAdvance(sample);
}
