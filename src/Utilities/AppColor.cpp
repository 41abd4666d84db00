/*
 * Holds either a fixed dark/light pair or a palette role, and picks the actual colour only at
 * resolve time, from the palette given or the application's current one.
 */
#include "Utilities/AppColor.h"

#include <QGuiApplication>

AppColor AppColor::adaptive(Rgb dark, Rgb light)
{
    AppColor color;
    color.m_dark = dark;
    color.m_light = light;
    return color;
}

AppColor AppColor::system(QPalette::ColorRole role)
{
    AppColor color;
    color.m_isSystem = true;
    color.m_role = role;
    return color;
}

bool AppColor::isDark(const QPalette &palette)
{
    // Compares the lightness of the window and its text, so light text on a dark window counts as
    // dark. Equal lightness counts as light.
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

QColor AppColor::dark() const
{
    return QColor::fromRgbF(float(m_dark.red), float(m_dark.green), float(m_dark.blue), 1.0f);
}

QColor AppColor::light() const
{
    return QColor::fromRgbF(float(m_light.red), float(m_light.green), float(m_light.blue), 1.0f);
}

QColor AppColor::resolve(const QPalette &palette) const
{
    if (m_isSystem)
        return palette.color(m_role);
    return isDark(palette) ? dark() : light();
}

QColor AppColor::resolve() const
{
    return resolve(QGuiApplication::palette());
}
