/*
 * Shows a destination's symbol and title centred on an empty page, both in the muted placeholder
 * colour. showItem swaps the item, redraws both, and emits headerChanged so the window reads
 * title() again.
 */
#include "Views/Shell/PlaceholderScreen.h"

#include "Platform/Gui/SymbolIcon.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const SidebarItem &item, QWidget *parent)
    : ScreenPage(parent)
    , m_item(item)
    , m_icon(new QLabel(this))
    , m_title(new QLabel(this))
{
    setObjectName(QStringLiteral("placeholderScreen"));
    m_title->setObjectName(QStringLiteral("placeholderTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont font = m_title->font();
    font.setPointSizeF(font.pointSizeF() * 1.35);
    font.setWeight(QFont::DemiBold);
    m_title->setFont(font);
    m_title->setForegroundRole(QPalette::PlaceholderText);
    m_icon->setForegroundRole(QPalette::PlaceholderText);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // Drawing the first item through showItem keeps one path. Its headerChanged reaches no
    // receiver yet, since nothing can be connected during construction.
    showItem(item);
}

void PlaceholderScreen::showItem(const SidebarItem &item)
{
    m_item = item;
    const QColor tint = palette().color(QPalette::PlaceholderText);
    // The tint is read from the palette at each call, and the icon is 44 logical pixels.
    m_icon->setPixmap(SymbolIcon::pixmap(item.systemImage(), QSize(44, 44), tint, devicePixelRatioF()));
    m_title->setText(item.title());
    emit headerChanged();
}
