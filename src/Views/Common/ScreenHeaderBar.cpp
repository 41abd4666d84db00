/*
 * Builds a fixed-height bar around one horizontal layout. Each add call appends to that row in
 * call order, so items appear left to right as added. symbolText builds the symbol-and-label item
 * without placing it, and addSymbolText places it in the bar.
 */
#include "Views/Common/ScreenHeaderBar.h"

#include "Views/Common/SymbolLabel.h"

#include <QHBoxLayout>
#include <QLabel>

ScreenHeaderBar::ScreenHeaderBar(int height, int horizontalInset, int spacing, QWidget *parent)
    : ControlSurface(parent)
    , m_row(new QHBoxLayout(this))
{
    setFixedHeight(height);
    // Only the left and right are inset, so items can use the bar's full fixed height.
    m_row->setContentsMargins(horizontalInset, 0, horizontalInset, 0);
    m_row->setSpacing(spacing);
}

void ScreenHeaderBar::addWidget(QWidget *widget, int stretch)
{
    m_row->addWidget(widget, stretch);
}

void ScreenHeaderBar::addStretch(int stretch)
{
    m_row->addStretch(stretch);
}

QWidget *ScreenHeaderBar::addSymbolText(const QString &symbol, QLabel *text, ViewPalette::ColorRule tint,
                                        int symbolSize, int spacing)
{
    // The item is parented to the bar and appended after whatever is already in the row.
    QWidget *item = symbolText(symbol, text, std::move(tint), symbolSize, spacing, this);
    m_row->addWidget(item);
    return item;
}

QWidget *symbolText(const QString &symbol, QLabel *text, ViewPalette::ColorRule tint, int symbolSize, int spacing,
                    QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(new SymbolLabel(symbol, std::move(tint), symbolSize, box));
    // The label is reparented into the box and forced to plain text, so any markup in it shows
    // literally.
    text->setParent(box);
    text->setTextFormat(Qt::PlainText);
    row->addWidget(text);
    return box;
}
