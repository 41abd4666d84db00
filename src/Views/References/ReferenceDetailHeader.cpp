/*
 * Holds a box layout with the leading widget and an actions container laid out by a FlowLayout.
 * The box switches between a row and a column as the width changes. Each path that can change the
 * fit (a resize, an added action or a layout request) goes through arrange.
 */
#include "Views/References/ReferenceDetailHeader.h"

#include "Views/Common/FlowLayout.h"

#include <QBoxLayout>
#include <QResizeEvent>

namespace {

constexpr int kHeaderSpacing = 10;

} // namespace

ReferenceDetailHeader::ReferenceDetailHeader(QWidget *leading, int leadingMinimum, QWidget *parent)
    : QWidget(parent)
    , m_box(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , m_actions(new QWidget(this))
    , m_flow(new FlowLayout(m_actions, 8, 8))
    , m_leadingMinimum(leadingMinimum)
{
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(kHeaderSpacing);
    leading->setParent(this);
    // Stretch factor 1 gives the leading texts all spare width in the row layout.
    m_box->addWidget(leading, 1);
    m_box->addWidget(m_actions, 0, Qt::AlignRight | Qt::AlignVCenter);
}

void ReferenceDetailHeader::addAction(QWidget *action)
{
    action->setParent(m_actions);
    m_flow->addWidget(action);
    arrange(width());
}

bool ReferenceDetailHeader::isStacked() const
{
    return m_box->direction() == QBoxLayout::TopToBottom;
}

void ReferenceDetailHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width());
}

bool ReferenceDetailHeader::event(QEvent *event)
{
    // An action shown or hidden changes what fits on one line.
    if (event->type() == QEvent::LayoutRequest)
        arrange(width());
    return QWidget::event(event);
}

void ReferenceDetailHeader::arrange(int width)
{
    // With leadingMinimum 200 and actions wanting 180, one line needs 200 + 10 + 180 = 390; at 389
    // the actions stack below.
    const bool fits = width >= m_leadingMinimum + kHeaderSpacing + m_flow->sizeHint().width();
    const QBoxLayout::Direction direction = fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // While the fit holds, repeated resizes and layout requests change nothing.
    if (m_box->direction() == direction)
        return;
    m_box->setDirection(direction);
    // Stacked actions sit at the leading edge under the texts.
    m_box->setAlignment(m_actions, fits ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignTop);
}
