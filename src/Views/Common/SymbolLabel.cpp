#include "Views/Common/SymbolLabel.h"

#include "Platform/Gui/SymbolIcon.h"

#include <QEvent>

SymbolLabel::SymbolLabel(const QString &name, ViewPalette::ColorRule tint, int size, QWidget *parent)
    : QLabel(parent)
    , m_name(name)
    , m_tint(std::move(tint))
    , m_size(size)
{
    setFixedWidth(size + 2);
    setAlignment(Qt::AlignCenter);
    updatePixmap();
}

void SymbolLabel::setSymbol(const QString &name, ViewPalette::ColorRule tint)
{
    m_name = name;
    m_tint = std::move(tint);
    updatePixmap();
}

void SymbolLabel::updatePixmap()
{
    const bool known = SymbolIcon::has(m_name);
    if (known)
        setPixmap(SymbolIcon::pixmap(m_name, QSize(m_size, m_size), m_tint(palette()), devicePixelRatioF()));
    else
        clear();
    // Hidden while it has no symbol. A label made before its parent is not shown here: it
    // would open as a window of its own and take the activation from the program's window.
    if (parentWidget() || !known)
        setVisible(known);
}

void SymbolLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updatePixmap();
}
