/*
 * The field paints its own rounded frame and base fill. The borderless, unfilled editor is laid
 * out inside it, clear of the border. placeOverlay records a child and its inset, and resizeEvent
 * moves it back to the top-right corner after every resize.
 */
#include "Views/Common/TextEditorField.h"

#include "Views/Common/ViewPalette.h"

#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
constexpr qreal fieldCornerRadius = 7;
constexpr int border = 1;
constexpr int padding = 4;
} // namespace

TextEditorField::TextEditorField(int trailingInset, QWidget *parent)
    : QWidget(parent)
    , m_editor(new QPlainTextEdit(this))
{
    auto *layout = new QVBoxLayout(this);
    // The right margin is border plus the larger of padding and trailingInset: an inset of 24
    // gives 25 against 5 on the other sides, so text stays clear of the overlay.
    layout->setContentsMargins(border + padding, border + padding, border + qMax(padding, trailingInset),
                               border + padding);
    layout->addWidget(m_editor);
    m_editor->setFrameShape(QFrame::NoFrame);
    // The field paints the base colour; the editor lets it through.
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setAutoFillBackground(false);
    // Focus given to the field, by Tab or setFocus, goes to the editor.
    setFocusProxy(m_editor);
}

void TextEditorField::placeOverlay(QWidget *overlay, int inset)
{
    m_overlay = overlay;
    m_overlayInset = inset;
    overlay->move(width() - overlay->width() - inset, inset);
    overlay->raise();
}

void TextEditorField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, fieldCornerRadius, fieldCornerRadius);
    painter.fillPath(shape, pal.color(QPalette::Base));
    painter.setPen(QPen(ViewPalette::separator(pal), border));
    painter.drawPath(shape);
}

void TextEditorField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_overlay)
        placeOverlay(m_overlay, m_overlayInset);
}
