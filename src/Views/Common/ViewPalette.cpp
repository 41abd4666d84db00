#include "Views/Common/ViewPalette.h"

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

void useWindowBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Window));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void makeSecondary(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setTextFormat(Qt::PlainText);
    setTextColor(widget, secondaryText(widget->palette()));
}

} // namespace ViewPalette
