/*
 * Draws a row of checkable segments on a rounded translucent track. A QButtonGroup keeps one
 * segment checked, and each button's id is its title's position. The control mirrors the checked
 * id in m_current and emits currentIndexChanged only when that number changes, both on clicks and
 * from setCurrentIndex. Each segment paints its own plate, focus ring and text; the control paints
 * only the track beneath them.
 */
#include "Views/Common/SegmentedControl.h"

#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// Used both as the segments' height and as the control's height, so the segments fill the track
// exactly.
constexpr int segmentHeight = 24;

// One segment: the selected one on a raised plate, the others as plain secondary text.
class Segment : public QAbstractButton
{
public:
    Segment(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        // Focus comes from Tab only, not from a click, so the focus ring appears only during
        // keyboard navigation.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(segmentHeight);
    }

    // Only a starting hint: the Expanding policy and the control's fixed width share the width out
    // evenly.
    QSize sizeHint() const override { return {80, segmentHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette &pal = palette();
        if (isChecked()) {
            QPainterPath plate;
            // The plate is inset by 2 so a rim of the track shows around the chosen segment.
            plate.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 5, 5);
            painter.fillPath(plate, pal.color(QPalette::Base));
            painter.strokePath(plate, QPen(ViewPalette::separator(pal), 1));
        }
        if (hasFocus()) {
            painter.setPen(QPen(ViewPalette::accent(pal), 1.5));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
        }
        const QFont font = Fonts::ui(12, isChecked() ? QFont::DemiBold : QFont::Normal);
        painter.setFont(font);
        // Unchecked text darkens while hovered, which is why the enter and leave events repaint.
        painter.setPen(isChecked() || underMouse() ? ViewPalette::text(pal) : ViewPalette::secondaryText(pal));
        if (icon().isNull()) {
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
            return;
        }
        // A symbol before the title, the two centred together.
        constexpr int symbol = 13;
        constexpr int gap = 5;
        const int width = symbol + gap + Fonts::advance(text(), font);
        // With a width of 120 and a 40-wide title, the content is 13 + 5 + 40 = 58, so it starts
        // at 31. Content wider than the segment starts at 4.
        const int left = qMax(4, (this->width() - width) / 2);
        icon().paint(&painter, QRect(left, (height() - symbol) / 2, symbol, symbol));
        painter.drawText(QRect(left + symbol + gap, 0, this->width() - left - symbol - gap, height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }
};

} // namespace

SegmentedControl::SegmentedControl(const QStringList &titles, int width, QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    setFixedWidth(width);
    setFixedHeight(segmentHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group->setExclusive(true);
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new Segment(titles.at(i), this);
        // m_current starts at 0, so the first segment is checked. An empty title list makes no
        // buttons at all.
        button->setChecked(i == m_current);
        m_group->addButton(button, i);
        row->addWidget(button);
    }
    // idClicked also fires when the checked segment is clicked again, and the id check keeps that
    // from emitting.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == m_current)
            return;
        m_current = id;
        emit currentIndexChanged(id);
    });
}

void SegmentedControl::setCurrentIndex(int index)
{
    // setChecked does not emit idClicked, so the signal is emitted here. An index with no button
    // checks nothing and emits nothing.
    if (QAbstractButton *button = m_group->button(index))
        button->setChecked(true);
    if (index == m_current || !m_group->button(index))
        return;
    m_current = index;
    emit currentIndexChanged(index);
}

QAbstractButton *SegmentedControl::segment(int index) const
{
    return m_group->button(index);
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // The track is the text colour at alpha 0.07, inset by half a unit so its edge falls on pixel
    // centres.
    painter.fillPath(track, ViewPalette::withAlpha(ViewPalette::text(palette()), 0.07));
}
