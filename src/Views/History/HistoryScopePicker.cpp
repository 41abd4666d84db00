#include "Views/History/HistoryScopePicker.h"

#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int segmentHeight = 24;

// One segment: the selected one on a raised plate, the others as plain secondary text.
class Segment : public QAbstractButton
{
public:
    Segment(const QString &text, QWidget *parent) : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(segmentHeight);
    }

    QSize sizeHint() const override { return {80, segmentHeight}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette &pal = palette();
        if (isChecked()) {
            QPainterPath plate;
            plate.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 5, 5);
            painter.fillPath(plate, pal.color(QPalette::Base));
            painter.strokePath(plate, QPen(ViewPalette::separator(pal), 1));
        }
        if (hasFocus()) {
            painter.setPen(QPen(ViewPalette::accent(pal), 1.5));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
        }
        painter.setFont(Fonts::ui(12, isChecked() ? QFont::DemiBold : QFont::Normal));
        painter.setPen(isChecked() || underMouse() ? ViewPalette::text(pal) : ViewPalette::secondaryText(pal));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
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

HistoryScopePicker::HistoryScopePicker(QWidget *parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("historyScopePicker"));
    setAccessibleName(QStringLiteral("历史范围"));
    setToolTip(QStringLiteral("历史范围"));
    setFixedWidth(190);
    setFixedHeight(segmentHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group->setExclusive(true);
    for (GitHistoryScope scope : allCases<GitHistoryScope>()) {
        auto *button = new Segment(title(scope), this);
        button->setChecked(scope == m_scope);
        m_group->addButton(button, int(scope));
        row->addWidget(button);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        const auto scope = GitHistoryScope(id);
        if (scope == m_scope)
            return;
        m_scope = scope;
        emit scopeChanged(scope);
    });
}

void HistoryScopePicker::setScope(GitHistoryScope scope)
{
    if (QAbstractButton *button = m_group->button(int(scope)))
        button->setChecked(true);
    if (scope == m_scope)
        return;
    m_scope = scope;
    emit scopeChanged(scope);
}

QAbstractButton *HistoryScopePicker::segment(GitHistoryScope scope) const
{
    return m_group->button(int(scope));
}

void HistoryScopePicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(track, ViewPalette::withAlpha(ViewPalette::text(palette()), 0.07));
}
