/*
 * Draws named glyphs from the bundled resources as tinted pixmaps and icons. Every path goes
 * through renderTinted: it draws the SVG square and centred, then fills the tint through the
 * glyph's shape. Icons carry a SymbolIconEngine that works out the colour each time it paints,
 * while pixmap() keeps its results in QPixmapCache. Names are checked by has() before they become
 * a resource path, and has() and logo() register the resource first.
 */
#include "Platform/Gui/SymbolIcon.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QPalette>
#include <QSvgRenderer>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initSymbolResources()
{
    Q_INIT_RESOURCE(icons);
}

void SymbolIcon::ensureResources()
{
    // A function-local static is initialised once, even when several threads call at the same
    // time, so the resource is registered a single time.
    static const bool once = [] {
        initSymbolResources();
        return true;
    }();
    Q_UNUSED(once);
}

namespace {

QPixmap renderTinted(const QString &path, const QSize &size, const QColor &tint, qreal dpr)
{
    if (size.isEmpty())
        return {};
    // The backing store is in device pixels: 16x16 at a ratio of 2 gives 32x32 pixels, still
    // painted in 16 logical units.
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keep the glyph square and centred in whatever box is asked for.
    const qreal side = qMin(size.width(), size.height());
    // For a 24x16 box, side is 16 and the glyph lands at (4, 0, 16, 16), leaving 4 blank units on
    // each side.
    const QRectF box((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side);
    renderer.render(&painter, box);
    // Glyphs are drawn in black; paint the tint through their shape.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), tint);
    painter.end();
    return pixmap;
}

class SymbolIconEngine final : public QIconEngine
{
public:
    SymbolIconEngine(QString path, QColor tint)
        : m_path(std::move(path))
        , m_tint(std::move(tint))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // A painter without a device falls back to a ratio of 1.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, dpr));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        return renderTinted(m_path, size, colorFor(mode), scale);
    }

    QIconEngine *clone() const override { return new SymbolIconEngine(m_path, m_tint); }
    QString key() const override { return QStringLiteral("RavidivSymbol"); }

private:
    // Resolved at paint time so a theme switch recolours icons already in place.
    QColor colorFor(QIcon::Mode mode) const
    {
        const QPalette palette = QGuiApplication::palette();
        // Disabled wins even over an explicit tint, so disabled icons always look greyed; a tint
        // does override the Selected highlight colour.
        if (mode == QIcon::Disabled)
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        if (m_tint.isValid())
            return m_tint;
        if (mode == QIcon::Selected)
            return palette.color(QPalette::HighlightedText);
        return palette.color(QPalette::WindowText);
    }

    QString m_path;
    QColor m_tint;
};

} // namespace

QString SymbolIcon::fallbackName()
{
    return QStringLiteral("questionmark.square.dashed");
}

bool SymbolIcon::has(const QString &name)
{
    ensureResources();
    // Names are dotted words only; anything else can't address a bundled glyph.
    static const QString allowed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789.");
    if (name.isEmpty())
        return false;
    // Uppercase letters, slashes and spaces all fail here, so only this alphabet reaches the path
    // built below.
    for (const QChar c : name) {
        if (!allowed.contains(c))
            return false;
    }
    // A well-formed name with no bundled SVG still returns false, and resourcePath then swaps in
    // the fallback.
    return QFile::exists(QStringLiteral(":/symbols/%1.svg").arg(name));
}

QString SymbolIcon::resourcePath(const QString &name)
{
    return QStringLiteral(":/symbols/%1.svg").arg(has(name) ? name : fallbackName());
}

QIcon SymbolIcon::icon(const QString &name)
{
    return icon(name, QColor());
}

QIcon SymbolIcon::icon(const QString &name, const QColor &tint)
{
    return QIcon(new SymbolIconEngine(resourcePath(name), tint));
}

QPixmap SymbolIcon::pixmap(const QString &name, const QSize &size, const QColor &tint, qreal devicePixelRatio)
{
    // The key holds the resolved colour, so after a palette change the lookup misses and renders
    // again instead of returning the old tint; black at ratio 2 gives a key ending ":ff000000:2".
    const QColor color = tint.isValid() ? tint : QGuiApplication::palette().color(QPalette::WindowText);
    // Rows paint their glyphs on every paint; rendering the SVG each time would dominate.
    const QString key = QStringLiteral("symbol:%1:%2x%3:%4:%5")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    // An empty size renders a null pixmap, and that is cached under its key too.
    cached = renderTinted(resourcePath(name), size, color, devicePixelRatio);
    QPixmapCache::insert(key, cached);
    return cached;
}

QPixmap SymbolIcon::logo(const QSize &size, qreal devicePixelRatio)
{
    ensureResources();
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/images/RevivuvAvuv.svg"));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon SymbolIcon::applicationIcon()
{
    QIcon icon;
    // Each size is rendered at a ratio of 1, and QIcon picks whichever entry is nearest to the
    // size it is asked for.
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(logo(QSize(side, side)));
    return icon;
}
