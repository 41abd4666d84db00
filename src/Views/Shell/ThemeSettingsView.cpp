/*
 * Builds the settings form: a combo box with one entry per theme, and a row of accent swatch
 * buttons. Both controls write through ThemeManager and listen to its signals, so a change made
 * anywhere else (loadTheme, another window) also shows here. Each theme entry shows its raw text
 * and carries the enum's integer as item data. Swatch icons are redrawn whenever the accent
 * changes, and a ring marks the one equal to the manager's colour.
 */
#include "Views/Shell/ThemeSettingsView.h"

#include "Utilities/ColorPalette.h"

#include "Views/Shell/ThemeManager.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The 2 px pen is centred on the outline, so it reaches 1 px outside the 22 px disc: from 0 to 24,
// just filling the 24 px pixmap without clipping.
QIcon swatchIcon(const QColor &color, bool selected, const QColor &ring)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(selected ? QPen(ring, 2) : Qt::NoPen);
    painter.drawEllipse(QRectF(1, 1, 22, 22));
    return QIcon(pixmap);
}

} // namespace

// The order here is the order of m_swatches. refreshSwatches pairs the two by index, so both must
// come from this one list.
QList<QColor> ThemeSettingsView::swatchColors()
{
    // Blue, purple, pink, orange, green, red: the palette's tints, as they read on light.
    return {ColorPalette::systemBlue().light(),  ColorPalette::systemPurple().light(),
            ColorPalette::systemPink().light(),  ColorPalette::systemOrange().light(),
            ColorPalette::systemGreen().light(), ColorPalette::systemRed().light()};
}

ThemeSettingsView::ThemeSettingsView(ThemeManager &themeManager, QWidget *parent)
    : QWidget(parent)
    , m_themeManager(themeManager)
    , m_picker(new QComboBox(this))
{
    setFixedWidth(400);
    for (ThemeManager::AppTheme theme : ThemeManager::allCases())
        m_picker->addItem(ThemeManager::rawValue(theme), int(theme));
    // findData looks up the enum's integer; a theme missing from allCases would give -1 and leave
    // the picker with no selection.
    m_picker->setCurrentIndex(m_picker->findData(int(themeManager.currentTheme())));
    // activated fires only on a user choice, not on setCurrentIndex, so the sync from
    // currentThemeChanged below does not loop back into setTheme.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const auto theme = ThemeManager::AppTheme(m_picker->itemData(index).toInt());
        if (theme != m_themeManager.currentTheme())
            m_themeManager.setTheme(theme);
    });
    connect(&themeManager, &ThemeManager::currentThemeChanged, this,
            [this](ThemeManager::AppTheme theme) { m_picker->setCurrentIndex(m_picker->findData(int(theme))); });

    auto *appearance = new QGroupBox(QStringLiteral("外观"), this);
    auto *form = new QFormLayout(appearance);
    form->addRow(QStringLiteral("主题"), m_picker);

    auto *accent = new QGroupBox(QStringLiteral("强调色"), this);
    auto *row = new QHBoxLayout(accent);
    row->setSpacing(12);
    for (const QColor &color : swatchColors()) {
        auto *swatch = new QToolButton(accent);
        swatch->setAutoRaise(true);
        swatch->setIconSize(QSize(24, 24));
        // The colour is captured by value, so each button keeps its own swatch colour.
        connect(swatch, &QToolButton::clicked, this, [this, color] { m_themeManager.setAccentColor(color); });
        m_swatches.append(swatch);
        row->addWidget(swatch);
    }
    row->addStretch(1);
    connect(&themeManager, &ThemeManager::accentColorChanged, this, &ThemeSettingsView::refreshSwatches);
    // The first refresh marks the swatch equal to the manager's current accent; with the
    // constructor's default, that is the blue one.
    refreshSwatches();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(appearance);
    layout->addWidget(accent);
}

void ThemeSettingsView::refreshSwatches()
{
    const QList<QColor> colors = swatchColors();
    // The ring takes the widget's text colour at the moment of each refresh, so it matches the
    // palette in effect when the accent last changed.
    const QColor ring = palette().color(QPalette::WindowText);
    for (int i = 0; i < m_swatches.size(); ++i) {
        // Exact QColor equality: a colour set from elsewhere that matches no swatch leaves every
        // swatch unmarked.
        const bool selected = colors.at(i) == m_themeManager.accentColor();
        m_swatches.at(i)->setIcon(swatchIcon(colors.at(i), selected, ring));
        // Holds the same flag as the ring, as a dynamic property on the button.
        m_swatches.at(i)->setProperty("selectedSwatch", selected);
    }
}
