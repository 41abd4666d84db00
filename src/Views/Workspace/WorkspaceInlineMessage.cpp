/*
 * A widget showing a symbol, a bold title and a wrapped secondary detail, used for in-place
 * notices. The constructor builds the layout once and setMessage fills it, so the same widget can
 * be reused for a new message. Colours derived from the palette are reapplied whenever the palette
 * changes.
 */
#include "Views/Workspace/WorkspaceInlineMessage.h"

#include "Platform/Gui/SymbolIcon.h"
#include "Views/Workspace/WorkspaceGlyphs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

WorkspaceInlineMessage::WorkspaceInlineMessage(const QString &title, const QString &detail,
                                               const QString &systemImage, QWidget *parent)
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
    label->addStretch();
    column->addLayout(label);
    column->addWidget(m_detail);
    // The trailing stretch keeps the message at the top when the widget is taller than its text.
    column->addStretch();

    // Plain text, so titles or details containing markup characters are shown literally.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(WorkspaceGlyphs::uiFont(13, QFont::DemiBold));
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setFont(WorkspaceGlyphs::uiFont(11));
    m_detail->setWordWrap(true);
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMessage(title, detail, systemImage);
}

void WorkspaceInlineMessage::setMessage(const QString &title, const QString &detail, const QString &systemImage)
{
    m_title->setText(title);
    m_detail->setText(detail);
    m_systemImage = systemImage;
    updateSymbol();
}

QString WorkspaceInlineMessage::title() const
{
    return m_title->text();
}

QString WorkspaceInlineMessage::detail() const
{
    return m_detail->text();
}

// Both the symbol pixmap and the detail colour are computed from the current palette and baked in,
// which is why changeEvent must call this again.
void WorkspaceInlineMessage::updateSymbol()
{
    const QPalette palette = this->palette();
    m_symbol->setPixmap(SymbolIcon::pixmap(m_systemImage, QSize(15, 15), palette.color(QPalette::WindowText),
                                           devicePixelRatioF()));
    QPalette detailPalette = m_detail->palette();
    detailPalette.setColor(QPalette::WindowText, WorkspaceGlyphs::secondaryColor(palette));
    m_detail->setPalette(detailPalette);
}

void WorkspaceInlineMessage::changeEvent(QEvent *event)
{
    // The base handler runs first so the new palette is in place before updateSymbol reads it.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateSymbol();
}
