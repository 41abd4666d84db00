#pragma once

#include <QColor>
#include <QPalette>

// A named colour of the interface: a light/dark pair of opaque sRGB values, or a role of
// the application palette. It is resolved when painting, so a change of appearance
// needs no stored colour to change.
class AppColor
{
public:
    struct Rgb
    {
        double red;
        double green;
        double blue;
    };

    static AppColor adaptive(Rgb dark, Rgb light);
    static AppColor system(QPalette::ColorRole role);

    // True when the palette is a dark one: its window is darker than its text.
    static bool isDark(const QPalette &palette);

    QColor resolve(const QPalette &palette) const;
    // Against the application palette of the moment.
    QColor resolve() const;

    QColor dark() const;
    QColor light() const;

    friend bool operator==(const AppColor &, const AppColor &) = default;

private:
    AppColor() = default;

    bool m_isSystem = false;
    QPalette::ColorRole m_role = QPalette::Window;
    Rgb m_dark{0, 0, 0};
    Rgb m_light{0, 0, 0};

    friend bool operator==(const Rgb &a, const Rgb &b)
    {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
};
