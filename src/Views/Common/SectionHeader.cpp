/*
 * Lays out the title, the count badge and then a stretch, so anything added later through
 * addTrailing lands at the right end.
 */
#include "Views/Common/SectionHeader.h"

#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>

SectionHeader::SectionHeader(const QString &title, QWidget *parent)
    : ScreenHeaderBar(height, 10, 7, parent)
    , m_title(new QLabel(title, this))
    , m_count(CapsuleLabel::count(6, 1, 10, 0.12, this))
{
    m_title->setFont(Fonts::ui(11, QFont::DemiBold));
    addWidget(m_title);
    addWidget(m_count);
    addStretch(1);
}

void SectionHeader::setCount(qsizetype count)
{
    // The badge shows only the number, for example "0" for an empty section.
    m_count->setText(QString::number(count));
}

void SectionHeader::addTrailing(QWidget *widget)
{
    addWidget(widget);
}
