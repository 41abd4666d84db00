/*
 * Keeps the whole label in m_fullText and puts on the QCheckBox only the part that fits beside the
 * indicator, escaped so that "&" is not read as a mnemonic. updateLabel refits the label after a
 * resize, a font or style change, or new text. sizeHint reports the width the whole text needs, so
 * layouts give full width when they can.
 */
#include "Views/Common/ElidedCheckBox.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Views/Common/Fonts.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

QString escaped(QString text)
{
    // Doubling each "&" makes QCheckBox draw it literally instead of treating it as a shortcut
    // mark.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

ElidedCheckBox::ElidedCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedCheckBox::setFullText(const QString &text)
{
    // The same text is skipped only once something is already shown, so a label still showing
    // nothing is fitted again.
    if (text == m_fullText && !QCheckBox::text().isEmpty())
        return;
    m_fullText = text;
    updateGeometry();
    updateLabel();
}

int ElidedCheckBox::indicatorWidth() const
{
    QStyleOptionButton option;
    option.initFrom(this);
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this)
        + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this) + 2;
}

QSize ElidedCheckBox::sizeHint() const
{
    // As wide as the whole label, however it is elided now.
    const QSize shown = QCheckBox::sizeHint();
    // The shown text is unescaped before it is measured, so "&&" counts as one character.
    // Subtracting that width from QCheckBox's hint leaves the indicator and the style's padding,
    // and the full text's advance is then added back on.
    const int shownText =
        fontMetrics().horizontalAdvance(QCheckBox::text().replace(QStringLiteral("&&"), QStringLiteral("&")));
    return QSize(shown.width() - shownText + Fonts::advance(m_fullText, font()), shown.height());
}

QSize ElidedCheckBox::minimumSizeHint() const
{
    // The box and about three characters of the label (wide ones) before the ellipsis.
    return QSize(indicatorWidth() + 3 * fontMetrics().height() + fontMetrics().horizontalAdvance(QStringLiteral("…")),
                 sizeHint().height());
}

void ElidedCheckBox::resizeEvent(QResizeEvent *event)
{
    QCheckBox::resizeEvent(event);
    updateLabel();
}

void ElidedCheckBox::changeEvent(QEvent *event)
{
    QCheckBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateLabel();
}

void ElidedCheckBox::updateLabel()
{
    const int room = width() - indicatorWidth();
    // qMax clamps the room to 0 when the box is narrower than its own indicator.
    const QString shown = Fonts::fitted(m_fullText, font(), qMax(0, room), Qt::ElideMiddle);
    m_elided = shown != m_fullText;
    if (QCheckBox::text() != escaped(shown))
        QCheckBox::setText(escaped(shown));
    // The tool tip appears only while part of the label is hidden.
    setToolTip(m_elided ? PlainToolTip::text(m_fullText) : QString());
}
