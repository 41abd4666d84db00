/*
 * Colours for views are worked out from a QPalette. Text shades are WindowText with a lower alpha,
 * accents come from Highlight, and named colours come from ColorPalette. setRoleColor keeps one
 * colour role of a widget following a rule. It does this through a TextColorRule child, which
 * applies the rule at once and again whenever the widget's palette or parent changes.
 * setTextColor, makeSecondary and useWindowBackground all go through it.
 */
#include "Views/Common/ViewPalette.h"

#include "Utilities/ColorPalette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QWidget>

namespace ViewPalette {

QColor text(const QPalette &palette)
{
    return palette.color(QPalette::WindowText);
}

QColor withAlpha(QColor color, qreal alpha)
{
    // setAlphaF replaces the alpha rather than scaling it, so a colour that is already half
    // transparent comes back at exactly `alpha`.
    color.setAlphaF(float(alpha));
    return color;
}

QColor secondaryText(const QPalette &palette)
{
    return withAlpha(text(palette), 0.55);
}

QColor tertiaryText(const QPalette &palette)
{
    return withAlpha(text(palette), 0.35);
}

QColor separator(const QPalette &palette)
{
    return withAlpha(text(palette), 0.12);
}

QColor controlBackground(const QWidget *widget)
{
    return controlBackground(widget->window()->palette());
}

QColor controlBackground(const QPalette &palette)
{
    // Two parts window to one part base, in light and dark alike.
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    // Each channel uses integer division: a window of 240 and a base of 255 give (480 + 255) / 3 =
    // 245.
    return QColor((window.red() * 2 + base.red()) / 3, (window.green() * 2 + base.green()) / 3,
                  (window.blue() * 2 + base.blue()) / 3);
}

QColor accent(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

QColor accentText(const QPalette &palette)
{
    return palette.color(QPalette::HighlightedText);
}

QColor red(const QPalette &palette)
{
    return ColorPalette::systemRed().resolve(palette);
}

QColor green(const QPalette &palette)
{
    return ColorPalette::systemGreen().resolve(palette);
}

QColor blue(const QPalette &palette)
{
    return ColorPalette::systemBlue().resolve(palette);
}

QColor orange(const QPalette &palette)
{
    return ColorPalette::systemOrange().resolve(palette);
}

void useWindowBackground(QWidget *widget)
{
    // A rule, so it follows a switch between light and dark.
    setRoleColor(widget, QPalette::Window,
                 [](const QPalette &) { return QGuiApplication::palette().color(QPalette::Window); });
    // Without auto-fill, the Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

namespace {

// Keeps one colour role of a widget worked out from the palette around it.
class TextColorRule : public QObject
{
public:
    TextColorRule(QWidget *widget, QPalette::ColorRole role, ColorRule rule)
        : QObject(widget)
        , m_widget(widget)
        , m_role(role)
        , m_rule(std::move(rule))
    {
        widget->installEventFilter(this);
        apply();
    }

    QPalette::ColorRole role() const { return m_role; }
    void setRule(ColorRule rule)
    {
        m_rule = std::move(rule);
        apply();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // m_applying stops the PaletteChange sent by apply's own setPalette from running apply
        // again.
        if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) && !m_applying)
            apply();
        return false;
    }

private:
    void apply()
    {
        m_applying = true;
        const QWidget *parent = m_widget->parentWidget();
        // The rule is given the parent's palette, or the application's when there is no parent,
        // never the widget's own. A colour it has already set therefore does not feed into the
        // next one.
        const QPalette surrounding = parent ? parent->palette() : QGuiApplication::palette();
        QPalette own = m_widget->palette();
        // The disabled group keeps the surrounding colour, so a disabled control looks it.
        const QColor color = m_rule(surrounding);
        own.setColor(QPalette::Active, m_role, color);
        own.setColor(QPalette::Inactive, m_role, color);
        own.setColor(QPalette::Disabled, m_role, surrounding.color(QPalette::Disabled, m_role));
        m_widget->setPalette(own);
        m_applying = false;
    }

    QWidget *m_widget;
    QPalette::ColorRole m_role;
    ColorRule m_rule;
    bool m_applying = false;
};

} // namespace

void setRoleColor(QWidget *widget, QPalette::ColorRole role, ColorRule rule)
{
    // By dynamic_cast: the rule has no meta-object of its own, so findChildren<TextColorRule *>
    // would take any child (the text control of a selectable label) for one.
    for (QObject *child : widget->children()) {
        auto *existing = dynamic_cast<TextColorRule *>(child);
        // There is one rule per role: a second call for the same role replaces the rule and
        // applies it at once. It does not add a second filter that would compete with the first.
        if (existing && existing->role() == role) {
            existing->setRule(std::move(rule));
            return;
        }
    }
    new TextColorRule(widget, role, std::move(rule));
}

void setTextColor(QWidget *widget, ColorRule rule)
{
    setRoleColor(widget, QPalette::WindowText, std::move(rule));
}

void makeSecondary(QWidget *widget)
{
    // For a label, markup in the text is shown as typed.
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setTextFormat(Qt::PlainText);
    setTextColor(widget, secondaryText);
}

} // namespace ViewPalette
