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
    if (!SymbolIcon::has(m_name)) {
        clear();
        hide();
        return;
    }
    setPixmap(SymbolIcon::pixmap(m_name, QSize(m_size, m_size), m_tint(palette()), devicePixelRatioF()));
    show();
}

void SymbolLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updatePixmap();
}
