/*
 * Draws the rounded panels that settings and statistics screens group their controls in, and
 * supplies small builders for labels, symbol rows and headings. A SettingsPanel owns a vertical
 * layout that callers fill through column(), and it paints one of two looks behind it. The
 * SettingsParts helpers return parented widgets ready to add to such a column. Colours are passed
 * as palette rules, so labels follow theme changes.
 */
#include "Views/Settings/SettingsPanel.h"

#include "Views/Common/Fonts.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

#include <QPainter>
#include <QPainterPath>

SettingsPanel::SettingsPanel(Look look, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
    , m_column(new QVBoxLayout(this))
{
    // A fixed 12 px inset on every side, whatever the look.
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(spacing);
}

void SettingsPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    QPainterPath shape;
    if (m_look == Look::card) {
        // The card covers the whole rectangle, with 12 px corners and no outline.
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(shape, ViewPalette::controlBackground(this));
        return;
    }
    // The half-pixel inset puts the 1 px outline on whole pixels so it stays sharp and is not
    // clipped at the edges.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    // A 3.5% wash of the text colour, so the fill is faintly darker on light themes and faintly
    // lighter on dark ones.
    painter.fillPath(shape, ViewPalette::withAlpha(ViewPalette::text(pal), 0.035));
    painter.setPen(QPen(ViewPalette::separator(pal), 1));
    painter.drawPath(shape);
}

namespace SettingsParts {

QLabel *label(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so an ampersand or angle bracket in the text is shown as typed and never read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

QLabel *tintedLabel(const QString &text, const QFont &font, ViewPalette::ColorRule rule, QWidget *parent)
{
    QLabel *tinted = label(text, font, parent);
    ViewPalette::setTextColor(tinted, std::move(rule));
    return tinted;
}

QWidget *symbolRow(const QString &symbol, const QString &text, const QFont &font, ViewPalette::ColorRule rule,
                   QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // With no rule the symbol falls back to the text colour; the words then use an untinted label
    // below.
    const ViewPalette::ColorRule colour = rule ? rule : ViewPalette::ColorRule(&ViewPalette::text);
    // pixelSize() is -1 for a font set in points, so such fonts get a 13 px symbol.
    const int size = font.pixelSize() > 0 ? font.pixelSize() : 13;
    auto *glyph = new SymbolLabel(symbol, colour, size, row);
    // Centred on the first line of a text that may wrap.
    glyph->setContentsMargins(0, qMax(0, (QFontMetrics(font).height() - size) / 2), 0, 0);
    layout->addWidget(glyph, 0, Qt::AlignTop);
    QLabel *words = rule ? tintedLabel(text, font, rule, row) : label(text, font, row);
    words->setWordWrap(true);
    layout->addWidget(words, 1);
    return row;
}

QWidget *heading(const QString &symbol, const QString &text, QWidget *parent)
{
    // An empty rule, so a heading is always in the text colour.
    return symbolRow(symbol, text, Fonts::ui(13, QFont::DemiBold), {}, parent);
}

ViewPalette::ColorRule hue(const AppColor &color)
{
    // Same reference capture as the review rules: the AppColor must outlive the returned rule.
    return [&color](const QPalette &palette) { return color.resolve(palette); };
}

} // namespace SettingsParts
