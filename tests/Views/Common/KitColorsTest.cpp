// The kit's surfaces and buttons paint from the palette they are shown with, light and dark.
#include "Views/Common/AccentButton.h"
#include "Views/Common/ControlSurface.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Shell/ThemeManager.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Grabs the widget's rendered pixels into an image and reads one colour from it, so the checks
// compare what was actually painted rather than what a palette says.
QColor pixel(QWidget *widget, QPoint at)
{
    return widget->grab().toImage().pixelColor(at);
}

// Composites a possibly translucent top colour over an opaque bottom one with the source-over
// formula. For example, top red 1.0 at alpha 0.25 over bottom red 0.0 gives 1.0 × 0.25 + 0.0 ×
// 0.75 = 0.25. The result is opaque, like a grabbed pixel.
QColor over(const QColor &top, const QColor &bottom)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

// Each RGB channel may differ by up to 2 of 255, so rounding in blending does not fail a
// comparison; alpha is not compared.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

// Each test runs once per theme given in the instantiation at the end, with that theme's palette
// installed for the whole application.
class KitColorsTest : public ::testing::TestWithParam<ThemeManager::AppTheme>
{
protected:
    void SetUp() override
    {
        // The previous palette is kept so TearDown can put it back and later suites do not inherit
        // the theme.
        saved = QApplication::palette();
        QApplication::setPalette(*ThemeManager::appearance(GetParam()));
    }
    void TearDown() override { QApplication::setPalette(saved); }
    QPalette saved;
};

} // namespace

TEST_P(KitColorsTest, ControlSurfaceKeepsTheWindowsControlColourInsideARepaintedPane)
{
    QWidget window;
    auto *pane = new QWidget(&window);
    // The main window's detail area puts its Window role on the base colour.
    QPalette onBase = pane->palette();
    onBase.setColor(QPalette::Window, onBase.color(QPalette::Base));
    pane->setPalette(onBase);
    auto *surface = new ControlSurface(pane);
    surface->resize(40, 20);
    // The sample is taken at the centre of the 40 by 20 surface, away from its edges. The next
    // check gives this one its meaning: were the control colour equal to the pane's base colour,
    // the surface could pass just by inheriting its parent's Window role.
    EXPECT_TRUE(near(pixel(surface, {20, 10}), ViewPalette::controlBackground(QApplication::palette())));
    EXPECT_NE(ViewPalette::controlBackground(QApplication::palette()), onBase.color(QPalette::Base));
}

TEST_P(KitColorsTest, AccentButtonIsTheAccentAndGreysOutWhenDisabled)
{
    QWidget window;
    auto *button = new AccentButton("创建", 5, 14, &window);
    button->resize(button->sizeHint());
    const QPalette palette = QApplication::palette();
    // Samples three pixels in from the left at mid-height, where the fill shows rather than the
    // label text.
    EXPECT_TRUE(near(pixel(button, {3, button->height() / 2}), palette.color(QPalette::Highlight)));
    button->setEnabled(false);
    const QColor behind = palette.color(QPalette::Window);
    const QColor shown = pixel(button, {3, button->height() / 2});
    // A disabled button paints the separator colour, which may be translucent, so the expected
    // pixel is that colour composited over the window colour behind it. On failure the stream
    // prints both colours, the separator with its alpha.
    EXPECT_TRUE(near(shown, over(ViewPalette::separator(button->palette()), behind)))
        << shown.name().toStdString() << " "
        << ViewPalette::separator(button->palette()).name(QColor::HexArgb).toStdString();
    // The hint must exceed the label's text advance by more than 27 pixels.
    EXPECT_GT(button->sizeHint().width(), button->fontMetrics().horizontalAdvance("创建") + 27);
}

// Not parameterised: it installs light and then dark itself, to show that colours set through
// rules are recomputed on a palette change rather than frozen at their first values.
TEST(KitColorsFollowTest, TintedTextsFollowASwitchBetweenLightAndDark)
{
    const QPalette saved = QApplication::palette();
    const QPalette light = *ThemeManager::appearance(ThemeManager::AppTheme::light);
    const QPalette dark = *ThemeManager::appearance(ThemeManager::AppTheme::dark);
    QApplication::setPalette(light);
    QWidget window;
    auto *caption = new QLabel("说明", &window);
    ViewPalette::makeSecondary(caption);
    auto *warning = new QLabel("警告", &window);
    // The rule is a function of the palette, so it can be evaluated again against whichever
    // palette is current.
    ViewPalette::setTextColor(warning, [](const QPalette &p) { return ViewPalette::accent(p); });
    // A selectable label holds a text control of its own beside the rule: a second rule
    // replaces the first, whatever other children the label has.
    auto *hash = new QLabel("5a06d33", &window);
    hash->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewPalette::makeSecondary(hash);
    ViewPalette::setTextColor(hash, [](const QPalette &p) { return ViewPalette::accent(p); });
    window.show();
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), ViewPalette::secondaryText(light));
    EXPECT_EQ(hash->palette().color(QPalette::WindowText), light.color(QPalette::Highlight));

    QApplication::setPalette(dark);
    // Delivers the palette-change events, so the labels' rules run again before the checks read
    // their palettes.
    QCoreApplication::processEvents();
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), ViewPalette::secondaryText(dark));
    EXPECT_EQ(warning->palette().color(QPalette::WindowText), dark.color(QPalette::Highlight));
    EXPECT_EQ(hash->palette().color(QPalette::WindowText), dark.color(QPalette::Highlight));
    // The rest of the label's palette is the dark one.
    EXPECT_EQ(caption->palette().color(QPalette::Window), dark.color(QPalette::Window));
    // Runs only when no ASSERT above has aborted the test; the checks use EXPECT, so in practice
    // it always runs.
    QApplication::setPalette(saved);
}

INSTANTIATE_TEST_SUITE_P(Appearances, KitColorsTest,
                         ::testing::Values(ThemeManager::AppTheme::light, ThemeManager::AppTheme::dark));
