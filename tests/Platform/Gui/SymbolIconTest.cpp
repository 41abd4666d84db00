#include "Platform/Gui/SymbolIcon.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage render(const QString &name)
{
    return SymbolIcon::pixmap(name, QSize(24, 24), Qt::black).toImage();
}

int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

} // namespace

TEST(SymbolIconTest, EveryGlyphTheShellUsesIsBundledAndDrawn)
{
    const QImage fallback = render(SymbolIcon::fallbackName());
    for (const char *name : {"hand.wave", "arrow.triangle.branch", "brain.head.profile", "person.3", "flag",
                             "checkmark.circle", "keyboard", "bell", "xmark.circle.fill", "link",
                             "arrow.down.circle", "exclamationmark.triangle.fill"}) {
        SCOPED_TRACE(name);
        const QString symbol = QString::fromLatin1(name);
        EXPECT_TRUE(SymbolIcon::has(symbol));
        const QImage image = render(symbol);
        EXPECT_GT(opaquePixels(image), 20);
        EXPECT_NE(image, fallback);
        EXPECT_FALSE(SymbolIcon::icon(symbol).isNull());
    }
}

TEST(SymbolIconTest, UnknownOrOddNamesGiveTheNeutralFallback)
{
    const QImage fallback = render(SymbolIcon::fallbackName());
    EXPECT_GT(opaquePixels(fallback), 20);
    for (const char *name : {"no.such.symbol", "", "../icons/flag", ":/symbols/flag", "Flag"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SymbolIcon::has(QString::fromLatin1(name)));
        EXPECT_EQ(render(QString::fromLatin1(name)), fallback);
        EXPECT_FALSE(SymbolIcon::icon(QString::fromLatin1(name)).pixmap(16, 16).isNull());
    }
}

TEST(SymbolIconTest, GlyphsTakeTheTintAsked)
{
    const QImage red = SymbolIcon::pixmap(QStringLiteral("flag"), QSize(24, 24), QColor(255, 0, 0)).toImage();
    bool sawRed = false;
    for (int y = 0; y < red.height(); ++y)
        for (int x = 0; x < red.width(); ++x) {
            const QRgb p = red.pixel(x, y);
            if (qAlpha(p) == 255) {
                EXPECT_EQ(qRed(p), 255);
                EXPECT_EQ(qGreen(p), 0);
                sawRed = true;
            }
        }
    EXPECT_TRUE(sawRed);
    EXPECT_FALSE(SymbolIcon::logo(QSize(64, 64)).isNull());
}
