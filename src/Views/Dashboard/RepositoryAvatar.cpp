/*
 * Paints repository avatars: a rounded square filled with a palette colour picked by hashing the
 * name, with the name's first grapheme centred in bold. The free functions draw into any rect, so
 * list delegates can paint avatars without widgets. RepositoryAvatar is a fixed-size widget that
 * repaints through the same paint function when its name changes.
 */
#include "Views/Dashboard/RepositoryAvatar.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/ViewPalette.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace RepositoryAvatarStyle {

int colorIndex(const QString &name)
{
    quint64 hash = 1469598103934665603ULL;
    for (const char32_t codePoint : name.toUcs4()) {
        hash ^= codePoint;
        hash *= 1099511628211ULL;
    }
    // The modulo keeps the index inside the avatar palette. An empty name leaves the hash at its
    // start value.
    return int(hash % quint64(ColorPalette::avatarPalette().size()));
}

QString letter(const QString &name)
{
    if (name.isEmpty())
        return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    // toNextBoundary gives -1 when there is no boundary, and then the whole name is used.
    const qsizetype end = graphemes.toNextBoundary();
    return name.left(end > 0 ? end : name.size()).toUpper();
}

double cornerRadius(double size)
{
    // A quarter of the size, capped at 7: 18 gives 4.5, and 28 gives 7.
    return std::min(size * 0.25, 7.0);
}

double letterPointSize(double size)
{
    // 0.48 of the size, at least 10 points: 18 gives 10 (not 8.64), and 28 gives 13.44.
    return std::max(size * 0.48, 10.0);
}

void paint(QPainter &painter, const QRectF &rect, const QString &name, const QPalette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double size = std::min(rect.width(), rect.height());
    // A non-square rect gets the largest square centred in it.
    const QRectF square(rect.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
    QPainterPath shape;
    shape.addRoundedRect(square, cornerRadius(size), cornerRadius(size));
    painter.fillPath(shape, ColorPalette::avatarPalette().at(colorIndex(name)).resolve(palette));
    QFont font = painter.font();
    font.setPointSizeF(letterPointSize(size));
    font.setBold(true);
    painter.setFont(font);
    // White on the saturated square in both appearances, as text on the accent.
    painter.setPen(ViewPalette::accentText(palette));
    painter.drawText(square, Qt::AlignCenter, letter(name));
    painter.restore();
}

} // namespace RepositoryAvatarStyle

RepositoryAvatar::RepositoryAvatar(const QString &name, int size, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
{
    setFixedSize(size, size);
}

void RepositoryAvatar::setName(const QString &name)
{
    // An unchanged name skips the repaint.
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void RepositoryAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    RepositoryAvatarStyle::paint(painter, rect(), m_name, palette());
}
