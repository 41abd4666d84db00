/*
 * Keeps the full text apart from what QLabel shows, and refits it on a resize, show, font change,
 * new text or new line limit. A single line is elided with Fonts::fitted in the chosen mode. More
 * lines go through RowGlyphs::wrapText and are joined with newlines. sizeHint asks for the whole
 * text's width, so the label shrinks only when the layout must shrink it.
 */
#include "Views/Common/ElidedLabel.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"

#include <QEvent>

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget *parent)
    : QLabel(parent)
    , m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_fullText = text;
    updateGeometry();
    updateText();
}

void ElidedLabel::setMaximumLines(int lines)
{
    // Any limit below 1 is treated as 1.
    m_maximumLines = qMax(1, lines);
    updateGeometry();
    updateText();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return QSize(Fonts::advance(m_fullText, font()) + margins.left() + margins.right(), QLabel::sizeHint().height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // An ellipsis and a few characters either side of it.
    const QMargins margins = contentsMargins();
    // qMin keeps a short text from asking for a larger minimum width than its whole width.
    return QSize(qMin(sizeHint().width(), 4 * fontMetrics().height() + margins.left() + margins.right()),
                 QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateText();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateText();
}

void ElidedLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    updateText();
}

void ElidedLabel::updateText()
{
    // Until it is on screen the label has no width of its own yet: the whole text stands.
    QString shown = m_fullText;
    if (isVisible() && m_maximumLines == 1)
        shown = Fonts::fitted(m_fullText, font(), contentsRect().width(), m_mode);
    else if (isVisible())
        shown = RowGlyphs::wrapText(m_fullText, font(), contentsRect().width(), m_maximumLines).join(u'\n');
    // Both texts are compared after simplified(), so newlines that wrapping adds at spaces do not
    // count as elision.
    m_elided = shown.simplified() != m_fullText.simplified();
    if (text() != shown) {
        const bool linesChanged = text().count(u'\n') != shown.count(u'\n');
        QLabel::setText(shown);
        // Another number of lines asks the layout for another height.
        if (linesChanged)
            updateGeometry();
    }
    // Unlike the check box, the label keeps the full text in its tool tip whenever the text is
    // non-empty, elided or not.
    setToolTip(m_fullText.isEmpty() ? QString() : PlainToolTip::text(m_fullText));
}
