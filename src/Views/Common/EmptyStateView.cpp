/*
 * Lays out a symbol and a bold title side by side above a word-wrapped detail, with a trailing
 * stretch that holds them at the top. setMessage replaces all three at once. The symbol is a
 * pixmap drawn in the palette's text colour, so it is redrawn on every palette change. Buttons
 * from addButton go in rows placed before the closing stretch, in the order they are added.
 */
#include "Views/Common/EmptyStateView.h"

#include "Platform/Gui/SymbolIcon.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EmptyStateView::EmptyStateView(const QString &title, const QString &detail, const QString &systemImage, QWidget *parent)
    : QWidget(parent)
    , m_symbol(new QLabel(this))
    , m_title(new QLabel(this))
    , m_detail(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(7);
    auto *label = new QHBoxLayout;
    label->setSpacing(6);
    label->addWidget(m_symbol);
    label->addWidget(m_title);
    // The stretch keeps the symbol and title packed at the leading edge instead of spreading
    // across the row.
    label->addStretch();
    column->addLayout(label);
    column->addWidget(m_detail);
    column->addStretch();

    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Fonts::ui(13, QFont::DemiBold));
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setFont(Fonts::ui(11));
    m_detail->setWordWrap(true);
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ViewPalette::setTextColor(m_detail, ViewPalette::secondaryText);
    setMessage(title, detail, systemImage);
}

void EmptyStateView::setMessage(const QString &title, const QString &detail, const QString &systemImage)
{
    m_title->setText(title);
    m_detail->setText(detail);
    m_systemImage = systemImage;
    updateColors();
}

QPushButton *EmptyStateView::addButton(const QString &text)
{
    auto *button = new QPushButton(text, this);
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Above the closing stretch, beside nothing.
    auto *row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch();
    // count() - 1 is the index of the closing stretch. Inserting there keeps the stretch last and
    // puts each new button row below the earlier ones.
    column->insertLayout(column->count() - 1, row);
    return button;
}

QString EmptyStateView::title() const
{
    return m_title->text();
}

QString EmptyStateView::detail() const
{
    return m_detail->text();
}

void EmptyStateView::updateColors()
{
    const QPalette palette = this->palette();
    // The pixmap is drawn at the widget's device pixel ratio, so the 15 × 15 symbol stays sharp on
    // high-density screens.
    m_symbol->setPixmap(
        SymbolIcon::pixmap(m_systemImage, QSize(15, 15), ViewPalette::text(palette), devicePixelRatioF()));
}

void EmptyStateView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateColors();
}
